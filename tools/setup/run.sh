#!/usr/bin/env bash
# Builds the game and starts it on the demo data.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup/install-deps.sh
# The same tree as the test command's, with the same compiler.
clang_args=()
if command -v clang++ >/dev/null 2>&1; then
  clang_args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
fi
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=Release "${clang_args[@]}" >/dev/null
cmake --build build/normal -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to open the game's window on; to play it headless: build/normal/tools/scnrun/scnrun --game build/normal/demo --input '30:click 400 300' (see tools/scnrun/README.md)."
  exit 0
fi
exec build/normal/shell/Pomu build/normal/demo "$@"
