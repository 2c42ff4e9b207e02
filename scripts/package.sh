#!/usr/bin/env bash
# Makes the Debian packages banko-caller, banko-server and banko-cards as a release is made: a
# Release build with warnings as errors into build-release/ (or $BANKO_RELEASE_DIR), then CPack.
# Arguments go to the configure step, e.g. -DBANKO_CARD_KEY_FILE=/etc/banko/card.key or
# -DBANKO_SERVER_URL=https://banko.hall.example; the packages land in the build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_RELEASE_DIR:-$top/build-release}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBANKO_WERROR=ON -DBANKO_TESTS=OFF \
      "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
