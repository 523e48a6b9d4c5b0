#!/usr/bin/env bash
# Runs every test of a build tree through ctest. Under CI (CI=true) a test
# that skipped is a failure: the tree and the bootstrap must give every test
# what it needs.
set -uo pipefail
build=$1
jobs=${2:-$(nproc)}
cd "$build" || exit 2
ctest --output-on-failure -j "$jobs" 2>&1 | tee ctest-output.log
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || exit "$status"
if [ "${CI:-}" = true ] && grep -q "(Skipped)" ctest-output.log; then
  echo "tests: a skipped test is a failure in CI:" >&2
  grep "(Skipped)" ctest-output.log >&2
  exit 1
fi
