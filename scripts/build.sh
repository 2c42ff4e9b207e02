#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $BANKO_BUILD_DIR).
# Uses ccache when it is installed, which makes rebuilds in fresh build folders quick.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
if [[ ! -f "$build/build.ninja" ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBANKO_WERROR=ON "${launcher[@]}" "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
