#!/usr/bin/env bash
# Cabinet extraction benchmark: cabx against cabextract and gcab -x on the
# same cabinet in the same run.
#
#   bench/cab_bench.sh [BUILD_DIR]        (default: build)
#
# Builds the deterministic corpus of about 60 MB (bench/corpus.py: some
# 4,300 files, most of them small, so that per-file costs show, and large
# ones) under
# BUILD_DIR/bench-cab, packs it with `gcab -z` (MSZIP), and times every
# extractor on the cabinet (best of RUNS runs, default 3). Prints the wall
# and CPU times, the ratios of ours to each peer, our peak memory (maximum
# resident set) and whether the output is identical to the corpus. Extracted
# files go to OUT (default: a folder in /dev/shm when it exists). CABX=path
# names another cabx.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench-cab
RUNS=${RUNS:-3}
CORPUS_MB=${CORPUS_MB:-60}
RANDOM_MB=${RANDOM_MB:-8}
CABX=${CABX:-$BUILD/bin/cabx}

for tool in gcab cabextract /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (make bootstrap installs it)" >&2; exit 1; }
done
[[ -x $CABX ]] || { echo "build cabx first ($CABX)" >&2; exit 1; }

source "$ROOT/bench/bench_lib.sh"
bench_folders cab
ARC=$WORK/corpus.cab
if [[ ! -f $ARC ]]; then
    (cd "$CORPUS" && gcab -c -z "$ARC.tmp" -- *) && mv "$ARC.tmp" "$ARC"
fi

echo "corpus: $(( $(du -sb "$CORPUS" | cut -f1) / 1048576 )) MB in $(ls "$CORPUS" | wc -l) files," \
     "cabinet $(( $(stat -c %s "$ARC") / 1048576 )) MB (gcab -z, MSZIP); best of $RUNS; output in $OUT"
printf '%-11s %7s %7s %8s\n' tool wall_s cpu_s peakMB
declare -A wall cpu
for peer in cabextract gcab; do
    case $peer in
        cabextract) time_best "$OUT" cabextract -q -d "$OUT" "$ARC" ;;
        gcab) time_best "$OUT" sh -c 'cd "$1" && exec gcab -x "$2"' sh "$OUT" "$ARC" ;;
    esac
    wall[$peer]=$T; cpu[$peer]=$C
    printf '%-11s %7s %7s %8.1f\n' "$peer" "$T" "$C" "$(awk "BEGIN{print $KB/1024}")"
done
time_best "$OUT" "$CABX" "$ARC" "$OUT"
check=$(diff -rq "$CORPUS" "$OUT" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
printf '%-11s %7s %7s %8.1f %s\n' cabx "$T" "$C" "$(awk "BEGIN{print $KB/1024}")" "$check"
for peer in cabextract gcab; do
    echo "cabx / $peer: wall $(ratio "$T" "${wall[$peer]}"), cpu $(ratio "$C" "${cpu[$peer]}")"
done
echo "target: wall <= 0.70 of gcab -x"
