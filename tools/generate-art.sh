#!/usr/bin/env bash
# Builds the picture generator and redraws every picture of the game into bundle/ (common_art, art_1,
# art_2 and embedded/preload.png). Deterministic and offline; the results are committed.
#   tools/generate-art.sh                          regenerate the bundle
#   tools/generate-art.sh --contact-sheet OUT.png [--filter REGEX] [--scale 1|2] [--columns N]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRIFTON_TOOLS=ON -DDRIFTON_TESTS=OFF \
  -DDRIFTON_BENCH=OFF >/dev/null
cmake --build build/tools --target artgen -j "$(( $(nproc) > 6 ? 6 : $(nproc) ))"
if [ $# -gt 0 ] && [ "$1" = "--contact-sheet" ]; then
  exec build/tools/tools/artgen/artgen --assets assets "$@"
fi
exec build/tools/tools/artgen/artgen --assets assets --bundle bundle "$@"
