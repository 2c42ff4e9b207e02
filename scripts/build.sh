#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $BANKO_BUILD_DIR).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBANKO_WERROR=ON "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
