#!/usr/bin/env bash
# .vesklib benchmark: `vesklib unpack` against `bzip2 -d` on the same corpus
# in the same run.
#
#   bench/vesklib_bench.sh [BUILD_DIR]        (default: build)
#
# Builds the deterministic corpus of about 60 MB (bench/corpus.py: some
# 4,300 files, most of them small, and large ones) under
# BUILD_DIR/bench-vesklib, packs it with `vesklib pack` (timed once) and with
# `bzip2 -9` file by file, the streams joined into one file (bzip2 reads them
# back as one), so both sides restart their model at every file. Times both
# unpackers (best of RUNS runs, default 3; vesklib with its default threads
# and with --threads 1) and prints the wall and CPU times,
# the ratio of ours to bzip2, both compressed sizes, the peak memory (maximum
# resident set) and whether our output is identical to the corpus. Output
# goes to OUT (default: a folder in /dev/shm when it exists). VESKLIB=path
# names another vesklib.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench-vesklib
RUNS=${RUNS:-3}
CORPUS_MB=${CORPUS_MB:-60}
RANDOM_MB=${RANDOM_MB:-8}
VESKLIB=${VESKLIB:-$BUILD/bin/vesklib}

for tool in bzip2 /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (make bootstrap installs it)" >&2; exit 1; }
done
[[ -x $VESKLIB ]] || { echo "build vesklib first ($VESKLIB)" >&2; exit 1; }

source "$ROOT/bench/bench_lib.sh"
bench_folders vesklib
ARC=$WORK/corpus.vesklib
BZ=$WORK/corpus.bz2
# Packed on every run, so that the archive always comes from this vesklib.
/usr/bin/time -f "%e %M" -o "$WORK/pack.txt" sh -c 'cd "$1" && exec "$2" pack "$3" -- *' sh \
    "$CORPUS" "$VESKLIB" "$ARC" >/dev/null
read -r pack_s pack_kb <"$WORK/pack.txt"
if [[ ! -f $BZ ]]; then
    (cd "$CORPUS" && bzip2 -9 -c -- * >"$BZ.tmp") && mv "$BZ.tmp" "$BZ"
fi

mb() { awk "BEGIN{printf \"%.2f\", $1 / 1048576}"; }
corpus_b=$(du -sb "$CORPUS" | cut -f1)
echo "corpus: $(mb "$corpus_b") MB in $(ls "$CORPUS" | wc -l) files; best of $RUNS; output in $OUT"
echo "packed: vesklib $(mb "$(stat -c %s "$ARC")") MB (pack ${pack_s} s, peak $(mb $((pack_kb * 1024))) MB)," \
     "bzip2 -9 $(mb "$(stat -c %s "$BZ")") MB"
printf '%-8s %7s %7s %8s\n' tool wall_s cpu_s peakMB
time_best "$OUT" sh -c 'exec bzip2 -d -c "$1" >"$2/corpus"' sh "$BZ" "$OUT"
t_bz=$T; c_bz=$C
printf '%-8s %7s %7s %8.1f\n' bzip2 "$T" "$C" "$(awk "BEGIN{print $KB/1024}")"
time_best "$OUT" "$VESKLIB" unpack "$ARC" "$OUT"
check=$(diff -rq "$CORPUS" "$OUT" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
printf '%-8s %7s %7s %8.1f %s\n' vesklib "$T" "$C" "$(awk "BEGIN{print $KB/1024}")" "$check"
t_v=$T; c_v=$C
time_best "$OUT" "$VESKLIB" unpack --threads 1 "$ARC" "$OUT"
check=$(diff -rq "$CORPUS" "$OUT" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
printf '%-8s %7s %7s %8.1f %s (--threads 1)\n' vesklib "$T" "$C" "$(awk "BEGIN{print $KB/1024}")" "$check"
echo "vesklib / bzip2: wall $(ratio "$t_v" "$t_bz"), cpu $(ratio "$c_v" "$c_bz");" \
     "size $(ratio "$(stat -c %s "$ARC")" "$(stat -c %s "$BZ")")"
echo "vesklib --threads 1 / bzip2: wall $(ratio "$T" "$t_bz"), cpu $(ratio "$C" "$c_bz")"
echo "target: unpack wall <= 1.0 of bzip2 -d"
