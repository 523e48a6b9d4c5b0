# Shared by the benchmark scripts (sourced): the work folders, timing and
# ratios. Callers set ROOT, WORK (scratch folder), RUNS, CORPUS_MB and
# RANDOM_MB.

# bench_folders NAME : makes WORK; OUT (the extraction folder, in /dev/shm
# when it exists unless OUT is set), removed at exit; CORPUS, the
# deterministic corpus, made once per WORK and size.
bench_folders() {
    mkdir -p "$WORK"
    if [[ -z ${OUT:-} ]]; then
        if [[ -d /dev/shm && -w /dev/shm ]]; then OUT=/dev/shm/qor-$1-bench.$$; else OUT=$WORK/out; fi
    fi
    trap 'rm -rf "$OUT"' EXIT
    CORPUS=$WORK/corpus
    # Made again when its size changes; everything else in WORK (the
    # archives made from it) goes with the old one.
    if [[ ! -f $WORK/corpus-$CORPUS_MB-$RANDOM_MB.done ]]; then
        find "$WORK" -mindepth 1 -maxdepth 1 -exec rm -rf {} +
        mkdir -p "$CORPUS"
        python3 "$ROOT/bench/corpus.py" "$CORPUS" "$CORPUS_MB" "$RANDOM_MB"
        touch "$WORK/corpus-$CORPUS_MB-$RANDOM_MB.done"
    fi
}

# time_best OUTDIR CMD... : best wall time (T) and best CPU time (C) over
# RUNS runs, and the largest resident set in KB (KB).
time_best() {
    local out=$1; shift
    T=""; C=""; KB=0
    for ((i = 0; i < RUNS; i++)); do
        rm -rf "$out"; mkdir -p "$out"
        /usr/bin/time -f "%e %U %S %M" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt" || {
            echo "failed: $* (see $WORK/err.txt)" >&2; cat "$WORK/err.txt" >&2; return 1; }
        read -r t u s kb <"$WORK/time.txt"
        c=$(awk "BEGIN{print $u + $s}")
        if [[ -z $T ]] || awk "BEGIN{exit !($t < $T)}"; then T=$t; fi
        if [[ -z $C ]] || awk "BEGIN{exit !($c < $C)}"; then C=$c; fi
        if (( kb > KB )); then KB=$kb; fi
    done
}

ratio() { awk "BEGIN{ if ($2 > 0) printf \"%.2f\", $1 / $2; else print \"-\" }"; }
