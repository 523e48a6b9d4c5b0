#!/usr/bin/env bash
# ARJ extraction benchmark: kelt x against arj x and 7z x on the same
# archives in the same run, and stored data against a plain copy.
#
#   bench/arj_bench.sh [BUILD_DIR]        (default: build)
#
# Builds a deterministic corpus of about 60 MB (files of /usr/include and
# /usr/share/doc in sorted order, then seeded random data) under
# BUILD_DIR/bench-arj, archives it with arj at -m0, -m1 and -m4, and times
# every extractor on each archive (best of RUNS runs, default 3). Prints the
# times, the ratios and the peak memory (maximum resident set).
# KELT=path overrides the program timed as ours; without bin/kelt the
# bench-only driver (reader and decoders alone) is timed instead.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench-arj
RUNS=${RUNS:-3}
CORPUS_MB=${CORPUS_MB:-60}
RANDOM_MB=${RANDOM_MB:-8}

for tool in arj 7z /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

if [[ -n "${KELT:-}" ]]; then
    OURS=("$KELT" x); OURS_NAME="$(basename "$KELT") x"
elif [[ -x $BUILD/bin/kelt ]]; then
    OURS=("$BUILD/bin/kelt" x); OURS_NAME="kelt x"
elif [[ -x $BUILD/bench/arj_extract_driver ]]; then
    OURS=("$BUILD/bench/arj_extract_driver"); OURS_NAME="driver"
else
    echo "build kelt or arj_extract_driver first" >&2; exit 1
fi

mkdir -p "$WORK"
CORPUS=$WORK/corpus
if [[ ! -f $WORK/corpus.done ]]; then
    rm -rf "$CORPUS"; mkdir -p "$CORPUS"
    python3 - "$CORPUS" "$CORPUS_MB" "$RANDOM_MB" <<'PY'
import os, random, shutil, sys
dest, total_mb, random_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
budget = (total_mb - random_mb) << 20
used = 0
n = 0
for top in ("/usr/include", "/usr/share/doc"):
    paths = []
    for d, dirs, files in os.walk(top):
        dirs.sort()
        for f in sorted(files):
            p = os.path.join(d, f)
            if os.path.isfile(p) and not os.path.islink(p):
                paths.append(p)
    for p in sorted(paths):
        size = os.path.getsize(p)
        if used + size > budget or size == 0:
            continue
        # flat names: the archive then holds the same names on every host
        name = "%05d_%s" % (n, os.path.basename(p).replace(" ", "_"))
        shutil.copyfile(p, os.path.join(dest, name))
        used += size
        n += 1
        if used >= budget - 4096:
            break
rng = random.Random(20261212)
with open(os.path.join(dest, "zz_random.bin"), "wb") as f:
    f.write(rng.randbytes(random_mb << 20))
print("corpus: %d files, %.1f MB" % (n + 1, (used + (random_mb << 20)) / 1048576))
PY
    touch "$WORK/corpus.done"
fi
CORPUS_BYTES=$(du -sb "$CORPUS" | cut -f1)

for m in 0 1 4; do
    if [[ ! -f $WORK/m$m.arj ]]; then
        (cd "$CORPUS" && arj a -m$m -y "$WORK/m$m.arj" '*' >/dev/null)
    fi
done

# time_best NAME OUTDIR CMD... : best wall time over RUNS runs; sets T and KB.
time_best() {
    local out=$1; shift
    T=""; KB=0
    for ((i = 0; i < RUNS; i++)); do
        rm -rf "$out"; mkdir -p "$out"
        sync
        /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt" || {
            echo "failed: $* (see $WORK/err.txt)" >&2; cat "$WORK/err.txt" >&2; return 1; }
        read -r t kb <"$WORK/time.txt"
        if [[ -z $T ]] || awk "BEGIN{exit !($t < $T)}"; then T=$t; fi
        (( kb > KB )) && KB=$kb
    done
}

ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }

echo "corpus: $((CORPUS_BYTES / 1048576)) MB in $(ls "$CORPUS" | wc -l) files; ours: $OURS_NAME; best of $RUNS"
printf '%-7s %10s %9s %9s %9s %9s %8s %12s %10s\n' method archiveMB ours_s arj_s 7z_s ratio peer ours_peakMB output
for m in 0 1 4; do
    arc=$WORK/m$m.arj
    out=$WORK/out
    if [[ $OURS_NAME == driver ]]; then
        time_best "$out" "${OURS[@]}" "$arc" "$out"
    else
        time_best "$out" "${OURS[@]}" "$arc" "$out/" -y
    fi
    t_ours=$T; kb_ours=$KB
    check=$(diff -rq "$CORPUS" "$out" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
    time_best "$out" sh -c "cd '$out' && arj x -y '$arc'"; t_arj=$T
    time_best "$out" 7z x -y -o"$out" "$arc"; t_7z=$T
    if [[ $m == 0 ]]; then
        time_best "$out" sh -c "cat '$arc' > '$out/copy'"; peer=$T; pname=copy
    else
        peer=$(awk "BEGIN{print ($t_arj < $t_7z) ? $t_arj : $t_7z}"); pname=fastest
    fi
    printf '%-7s %10.1f %9s %9s %9s %9s %8s %12.1f %10s\n' "-m$m" "$(awk "BEGIN{print $(stat -c %s "$arc")/1048576}")" \
        "$t_ours" "$t_arj" "$t_7z" "$(ratio "$t_ours" "$peer")" "$pname" "$(awk "BEGIN{print $kb_ours/1024}")" "$check"
done
echo "targets: -m1/-m4 ratio to the fastest peer <= 0.70; -m0 ratio to a plain copy <= 1.20; peak < 16 MB"
rm -rf "$WORK/out"
