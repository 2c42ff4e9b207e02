#!/usr/bin/env bash
# Installs the browser tests' npm packages (tests/browser/node_modules) from their lock file when
# they are missing or the lock file has changed since; a quick no-op otherwise.
set -euo pipefail
dir=$(cd "$(dirname "$0")/../tests/browser" && pwd)
stamp=$dir/node_modules/.installed-package-lock.json
if [[ -f "$stamp" ]] && cmp -s "$dir/package-lock.json" "$stamp"; then
  exit 0
fi
command -v npm >/dev/null || { echo "error: npm is missing; run scripts/install-deps.sh" >&2; exit 1; }
echo "Installing the browser tests' npm packages"
(cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
cp "$dir/package-lock.json" "$stamp"
