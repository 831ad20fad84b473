#!/usr/bin/env bash
# Builds the game and starts it on the demo data.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/setup/install-deps.sh
cmake -S . -B build/normal -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$(nproc)"
if [ ! -x build/normal/shell/Pomu ]; then
  echo "The game program is not built yet: only the libraries and their tests exist so far."
  exit 0
fi
exec build/normal/shell/Pomu build/normal/demo "$@"
