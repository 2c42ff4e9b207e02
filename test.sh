#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/install-npm-packages.sh"
"$top/scripts/build.sh"
build=${BANKO_BUILD_DIR:-$top/build}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cd "$build"
status=0
ctest --output-on-failure --timeout 900 "$@" || status=$?
# The format is checked after the tests, so that a slip of style never hides their results.
"$top/scripts/check-format.sh" || status=1
exit "$status"
