#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (or $BANKO_BUILD_DIR), after the browser caller
# in build-web/ (or $BANKO_WEB_BUILD_DIR, scripts/build-web.sh), whose folder the build puts in the
# game server's site as caller/. Uses ccache when it is installed, which makes rebuilds in fresh
# build folders quick.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
web=${BANKO_WEB_BUILD_DIR:-$top/build-web}
"$top/scripts/build-web.sh"
web_caller=$web/caller
if [[ ! -f "$build/build.ninja" ]]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBANKO_WERROR=ON \
        -DBANKO_WEB_CALLER_DIR="$web_caller" "${launcher[@]}" "$@"
elif ! grep -qxF "BANKO_WEB_CALLER_DIR:PATH=$web_caller" "$build/CMakeCache.txt"; then
  cmake -B "$build" -DBANKO_WEB_CALLER_DIR="$web_caller"
fi
cmake --build "$build" --parallel "$(nproc)"
