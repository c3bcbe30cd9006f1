#!/usr/bin/env bash
# Builds the asset generators into build/tools; prints the folder of the built programs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
cmake -S . -B build/tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRIFTON_TOOLS=ON -DDRIFTON_TESTS=OFF -DDRIFTON_BENCH=OFF >&2
cmake --build build/tools -j "${JOBS:-4}" --target fontgen soundgen >&2
echo "$PWD/build/tools/tools"
