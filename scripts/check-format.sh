#!/usr/bin/env bash
# Checks that the C++ sources in the caller's style are formatted as .clang-format says; with
# --fix, formats them instead. The game server and its tests are not checked yet.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
folders=(src/base src/caller src/platform src/form src/protocol src/cards src/program src/qr
         tests/base tests/caller tests/platform tests/gui tests/cards tests/form tests/protocol tests/program
         tests/wholepath tests/webcaller)
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: the files above are not formatted; scripts/check-format.sh --fix formats them" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
