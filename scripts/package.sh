#!/usr/bin/env bash
# Makes the Debian packages banko-caller, banko-server and banko-cards as a release is made: the
# browser caller in build-web/ (or $BANKO_WEB_BUILD_DIR, scripts/build-web.sh), whose folder
# banko-server ships as site/caller/, then a Release build with warnings as errors into
# build-release/ (or $BANKO_RELEASE_DIR), then CPack. Arguments go to the Release build's
# configure step, e.g. -DBANKO_CARD_KEY_FILE=/etc/banko/card.key or
# -DBANKO_SERVER_URL=https://banko.hall.example (-DBANKO_WEB_CALLER_DIR= ships no browser caller);
# the packages land in the build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BANKO_RELEASE_DIR:-$top/build-release}
web=${BANKO_WEB_BUILD_DIR:-$top/build-web}
"$top/scripts/build-web.sh"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBANKO_WERROR=ON -DBANKO_TESTS=OFF \
      "${launcher[@]}" -DBANKO_WEB_CALLER_DIR="$web/caller" "$@"
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
