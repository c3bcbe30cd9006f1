#!/usr/bin/env bash
# Builds the picture generator and redraws every picture of the game into bundle/ (common_art, art_1,
# art_2 and embedded/preload.png). Deterministic and offline; the results are committed.
#   tools/generate-art.sh                          regenerate the bundle
#   tools/generate-art.sh --contact-sheet OUT.png [--filter REGEX] [--scale 1|2] [--columns N]
#   tools/generate-art.sh --scene OUT.png [--setting N] [--character N] [--scale 1|2]
# OUT.png is taken from the caller's working directory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$root" -B "$root/build/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRIFTON_TOOLS=ON -DDRIFTON_TESTS=OFF \
  -DDRIFTON_BENCH=OFF >/dev/null
cmake --build "$root/build/tools" --target artgen -j "$(( $(nproc) > 6 ? 6 : $(nproc) ))"
artgen="$root/build/tools/tools/artgen/artgen"
case "${1:-}" in
  --contact-sheet | --scene | --help | -h) exec "$artgen" --assets "$root/assets" "$@" ;;
esac
exec "$artgen" --assets "$root/assets" --bundle "$root/bundle" "$@"
