#!/usr/bin/env bash
# Starts the unpacker window when a display is there; otherwise runs the
# unpack flow on the shipped sample archive into a fresh folder, with every
# message on the console.
set -euo pipefail
build=${1:-build}
bin="$build/bin/qorunpack"
# `make run` builds these first (the `runtime` target: the program and the
# libraries it loads, no tests or benchmarks).
for needed in "$bin" "$build/bin/somelibs/Kelt32J.DLL"; do
  if [ ! -e "$needed" ]; then
    echo "run: $needed is not built yet (make run builds it)"; exit 1
  fi
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
sample="$(pwd)/samples/sample.arj"
dest=$(mktemp -d "${TMPDIR:-/tmp}/qor-run.XXXXXX")
echo "run: no display; unpacking $sample into $dest"
# Without a desktop there is no file manager to show the folder: print it.
export QOR_SHELL_OPEN=${QOR_SHELL_OPEN:-echo}
status=0
"$bin" --console "$sample" "$dest" </dev/null || status=$?
echo "run: qorunpack exited with $status; $dest now holds:"
ls -la "$dest"
