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
  # No window to open: the game tours the demo headless instead, on a copy
  # of its data, as a player would click through it (the title, two pages,
  # the system menu, a save into slot 1, back to the game, the exit), and
  # leaves a picture of every step.
  tour=build/normal/tour
  rm -rf "$tour"
  mkdir -p "$tour"
  cp -r build/normal/demo "$tour/data"
  steps=(
    "110 01-title click 660 362"
    "200 02-first-page click 400 300"
    "290 03-second-page click 776 475"
    "310 04-system-menu click 400 190"
    "330 05-save-screen dblclick 446 83"
    "350 06-saved-slot rclick 446 83"
    "370 07-game-again click 776 475"
    "390 08-system-menu-again click 400 366"
    "410 09-exit-dialog click 335 318"
  )
  input="" pngs=()
  for step in "${steps[@]}"; do
    read -r frame name action x y <<<"$step"
    input+="${input:+; }$((frame + 1)):$action $x $y"
    pngs+=(--png "$frame:$tour/$name.png")
  done
  build/normal/tools/scnrun/scnrun --game "$tour/data" --real-fonts --frames 450 \
    --settings "$tour/settings.ini" --lock "$tour/game.lock" --input "$input" "${pngs[@]}" \
    >"$tour/run.txt"
  echo "No display to open the game's window on: the demo was toured headless instead."
  echo "Its pictures are in $tour/, what it did in $tour/run.txt."
  echo "To play it yourself, start the run command where a display is (see README.md)."
  exit 0
fi
exec build/normal/shell/Pomu build/normal/demo "$@"
