#!/usr/bin/env bash
# Bakes the game's two bitmap fonts ("text" and "big_digits") from the free font Comfortaa
# (Debian's fonts-comfortaa, SIL Open Font License) into bundle/: textures at scale 1 and 2 and
# their descriptions for the program to embed. Deterministic; needs no network once the package is in.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! dpkg-query -W -f='${Status}' fonts-comfortaa 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""; if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends fonts-comfortaa
fi
bin=$(tools/build-tools.sh)
for recipe in assets/fonts/*.font; do
  "$bin/fontgen/fontgen" "$recipe" /usr/share/fonts/truetype bundle
done
# The font's licence travels with everything made from it.
for dir in bundle/fonts_1 bundle/fonts_2 bundle/embedded assets/fonts; do
  cp /usr/share/doc/fonts-comfortaa/copyright "$dir/Comfortaa-LICENSE.txt"
done
