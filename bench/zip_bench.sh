#!/usr/bin/env bash
# ZIP extraction benchmark: zipx against unzip, 7z and bsdtar on the same
# archive in the same run.
#
#   bench/zip_bench.sh [BUILD_DIR]        (default: build)
#
# Builds the deterministic corpus of about 60 MB (bench/corpus.py: some
# 4,300 files, most of them small, so that per-file costs show, and large
# ones) under
# BUILD_DIR/bench-zip, zips it with `zip -6`, and times every extractor on
# the archive (best of RUNS runs, default 3). Prints the wall and CPU times
# (user + system, the steadier figure on a busy machine), the ratios of ours
# to the fastest peer, our peak memory (maximum resident set) and whether the
# output is identical to the corpus. Extracted files go to OUT (default: a
# folder in /dev/shm when it exists, so that disk write-back does not blur
# the figures). ZIPX=path names another zipx.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench-zip
RUNS=${RUNS:-3}
CORPUS_MB=${CORPUS_MB:-60}
RANDOM_MB=${RANDOM_MB:-8}
ZIPX=${ZIPX:-$BUILD/bin/zipx}

for tool in zip unzip 7z bsdtar /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (make bootstrap installs it)" >&2; exit 1; }
done
[[ -x $ZIPX ]] || { echo "build zipx first ($ZIPX)" >&2; exit 1; }

source "$ROOT/bench/bench_lib.sh"
bench_folders zip
ARC=$WORK/corpus6.zip
if [[ ! -f $ARC ]]; then
    (cd "$CORPUS" && zip -q -6 -X "$ARC.tmp" -- *) && mv "$ARC.tmp" "$ARC"
fi

echo "corpus: $(( $(du -sb "$CORPUS" | cut -f1) / 1048576 )) MB in $(ls "$CORPUS" | wc -l) files," \
     "archive $(( $(stat -c %s "$ARC") / 1048576 )) MB (zip -6); best of $RUNS; output in $OUT"
printf '%-7s %7s %7s %8s\n' tool wall_s cpu_s peakMB
t_peer=""
for peer in unzip 7z bsdtar; do
    case $peer in
        unzip) time_best "$OUT" unzip -o -q "$ARC" -d "$OUT" ;;
        7z) time_best "$OUT" 7z x -y -o"$OUT" "$ARC" ;;
        bsdtar) time_best "$OUT" bsdtar -xf "$ARC" -C "$OUT" ;;
    esac
    printf '%-7s %7s %7s %8.1f\n' "$peer" "$T" "$C" "$(awk "BEGIN{print $KB/1024}")"
    if [[ -z $t_peer ]] || awk "BEGIN{exit !($T < $t_peer)}"; then t_peer=$T; c_peer=$C; peer_name=$peer; fi
done
time_best "$OUT" "$ZIPX" "$ARC" "$OUT"
check=$(diff -rq "$CORPUS" "$OUT" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
printf '%-7s %7s %7s %8.1f %s\n' zipx "$T" "$C" "$(awk "BEGIN{print $KB/1024}")" "$check"
echo "zipx / fastest peer ($peer_name): wall $(ratio "$T" "$t_peer"), cpu $(ratio "$C" "$c_peer");" \
     "output $(awk "BEGIN{printf \"%.0f\", $(du -sb "$CORPUS" | cut -f1) / 1048576 / $T}") MB/s"
echo "targets: wall <= 0.60 of the fastest peer; peak < 16 MB"
