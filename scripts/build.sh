#!/usr/bin/env bash
# Configures and builds Sorvane in build/ (optimised, assertions kept).
set -euo pipefail
cd "$(dirname "$0")/.."
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${GEN[@]}" -DCMAKE_BUILD_TYPE=RelWithAsserts
fi
cmake --build build --parallel "$(nproc)"
