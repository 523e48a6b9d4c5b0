#!/usr/bin/env bash
# Starts the unpacker window when a display is there; otherwise runs the
# unpack flow on the shipped sample archive with messages on the console.
set -euo pipefail
build=${1:-build}
bin="$build/bin/qorunpack"
if [ ! -x "$bin" ]; then
  echo "run: $bin is not built yet"; exit 1
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin"
fi
dest=$(mktemp -d "${TMPDIR:-/tmp}/qor-run.XXXXXX")
echo "run: no display; unpacking samples/sample.arj into $dest"
exec "$bin" --console "$(pwd)/samples/sample.arj" "$dest"
