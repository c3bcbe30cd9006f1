#!/usr/bin/env bash
# Sets up, builds and runs the program: in a window when there is a display, else headless with a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)" --target drifton
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot="$PWD/build/drifton-screenshot.png"
  echo "No display: running headless."
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/release/app/drifton --headless --frames 120 --screenshot "$shot" "$@"
else
  exec build/release/app/drifton "$@"
fi
