#!/usr/bin/env bash
# Runs the fuzz targets of a `make fuzz` tree, one after another, each for
# SECONDS, and fails when any of them finds something.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     (targets: commands handles ...)
#
# Each target starts from its seeds in fuzz/corpus/TARGET, which it only
# reads: what it adds goes to a temporary folder that is removed afterwards.
# A finding (crash, sanitizer report, timeout, memory limit, a check of the
# targets) is kept as BUILD_DIR/fuzz-findings/TARGET-*, and the end of the
# target's log is printed. Environment: FUZZ_TIMEOUT (seconds per input,
# default 5), FUZZ_FLAGS (more libFuzzer flags), FUZZ_KEEP=1 keeps the
# temporary folder.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}" && pwd)
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]}
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/bin/fuzz_*; do targets+=("${bin##*/fuzz_}"); done
fi

findings="$build/fuzz-findings"
mkdir -p "$findings"
work=$(mktemp -d "${TMPDIR:-/tmp}/kelt-fuzz-run-XXXXXX")
[ "${FUZZ_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

# The dictionary of each target's format (none for raw member data).
declare -A dictionaries=([commands]=arj [handles]=arj [memory]=arj [volumes]=arj [zip]=zip [vesklib]=vesklib)

failed=()
for t in "${targets[@]}"; do
  dict=()
  [ -n "${dictionaries[$t]:-}" ] && dict=(-dict="$root/fuzz/${dictionaries[$t]}.dict")
  bin="$build/bin/fuzz_$t"
  [ -x "$bin" ] || { echo "fuzz: no target $bin" >&2; failed+=("$t"); continue; }
  mkdir -p "$work/$t/new" "$work/$t/tmp"
  log="$work/$t/log"
  # shellcheck disable=SC2086
  TMPDIR="$work/$t/tmp" "$bin" "$work/$t/new" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-5}" \
    -rss_limit_mb=2560 -malloc_limit_mb=1024 -max_len=32768 \
    "${dict[@]}" -artifact_prefix="$findings/$t-" \
    -print_final_stats=1 -close_fd_mask=1 ${FUZZ_FLAGS:-} >"$log" 2>&1
  rc=$?
  cov=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$log" | tail -1 |
        grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*')
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  if [ $rc -eq 0 ]; then
    echo "fuzz: $t: ${execs:-?} runs in ${seconds} s, ${cov:-no coverage line}, peak ${rss:-?} MB"
  else
    echo "fuzz: $t: FINDING (exit $rc) after ${execs:-?} runs"
    grep -E -m 20 'FINDING|ERROR: |SUMMARY: |runtime error|Test unit written|==[0-9]+==' "$log" | cut -c1-300
    echo "---- end of the log of $t ----"
    tail -n 40 "$log" | cut -c1-300
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs kept in $findings)"
  exit 1
fi
echo "fuzz: no findings"
