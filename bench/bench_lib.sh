# Shared by the benchmark scripts (sourced): timing and ratios.
# Callers set WORK (scratch folder) and RUNS.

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
