#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Safe to run again; runs `apt-get update` at most once, and only when it must.
#
#   install-deps.sh           what the build and the tests need
#   install-deps.sh --bench   and the references the benchmarks are timed
#                             against (the test command never needs them)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-dev clang-format
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev
  libfreetype-dev libfontconfig-dev fontconfig
  fonts-ipafont-gothic fonts-ipafont-mincho
  libjpeg62-turbo-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libvorbis-dev libogg-dev
  xvfb xfonts-base xauth x11-apps imagemagick xdotool openbox
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(liblz4-dev libpixman-1-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/install-deps.log 2>&1; then
  $SUDO apt-get update >>/tmp/install-deps.log 2>&1
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/install-deps.log 2>&1 || {
    tail -n 40 /tmp/install-deps.log >&2
    exit 1
  }
fi
