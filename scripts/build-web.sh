#!/usr/bin/env bash
# Configures and builds the browser caller with Debian's emscripten into build-web/ (or
# $BANKO_WEB_BUILD_DIR): its folder build-web/caller/ is what banko-server serves at /caller/, and
# build-web/test-program/ the browser tests' build of its program. Uses ccache when it is installed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_WEB_BUILD_DIR:-$top/build-web}
# emscripten's tools find their node modules (acorn) only here when node is not Debian's own.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ! -f "$build/build.ninja" ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  emcmake cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBANKO_WERROR=ON "${launcher[@]}" "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
