#!/usr/bin/env bash
# Installs the Debian packages the project needs when any is missing; does nothing otherwise.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libstb-dev libpng-dev libjpeg62-turbo-dev libgif-dev libpugixml-dev nlohmann-json3-dev zlib1g-dev libcurl4-openssl-dev
  clang libclang-rt-14-dev
  glslang-tools libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
