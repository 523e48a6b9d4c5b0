#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with.
# Silent when everything is present; runs apt-get update only when a
# package cannot be found in the current package lists.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config
  zlib1g-dev libisal-dev qt6-base-dev libmspack-dev libarchive-dev libdivsufsort-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  arj zip unzip gcab cabextract p7zip-full libarchive-tools cpio ncompress bzip2 xz-utils
  tzdata xdg-utils time python3
  clang
)

SUDO=
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive

ensure() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "bootstrap: installing ${missing[*]}"
  if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/qor-bootstrap.log 2>&1; then
    echo "bootstrap: refreshing package lists"
    $SUDO apt-get update -q >>/tmp/qor-bootstrap.log 2>&1
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" >>/tmp/qor-bootstrap.log 2>&1 || {
      echo "bootstrap: apt-get failed, see /tmp/qor-bootstrap.log" >&2; tail -20 /tmp/qor-bootstrap.log >&2; exit 1; }
  fi
}

ensure "${PACKAGES[@]}"
# The sanitizer and libFuzzer runtimes of the make fuzz tree come with the
# compiler-rt package of the installed clang's version.
ensure "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
