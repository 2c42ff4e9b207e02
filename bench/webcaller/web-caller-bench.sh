#!/usr/bin/env bash
# Measures the browser caller as a hall's tablet gets it, in Debian's chromium on the loopback:
# what its page transfers (every file it keeps, gzipped), the time from navigation to its first
# frame, and the share of time the page's main thread is busy while a game is called.
# Usage: web-caller-bench.sh [URL]   (URL: a running server, e.g. http://127.0.0.1:8080 from ./run.sh;
#                                     without one a server of its own is started from build/bin)
# RUNS (first frames, default 10), CALL_SECONDS (default 60) and SCREENSHOTS=DIR (the calling page
# at a phone's and a tablet's size, and the players' page following each) change what it does.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
url=${1:-}
server_pid=
work=$(mktemp -d)
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
[[ -d $top/tests/browser/node_modules/playwright-core ]] || "$top/scripts/install-npm-packages.sh"
if [[ -z $url ]]; then
  server=$top/build/bin/banko-server
  [[ -x $server ]] || { echo "no $server; build it first (./test.sh or scripts/build.sh)" >&2; exit 1; }
  "$server" --listen 127.0.0.1:0 --db "$work/banko.sqlite" >"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    url=$(sed -n 's|.*listening on \(http://127\.0\.0\.1:[0-9]*\).*|\1|p' "$work/server.log")
    [[ -n $url ]] && break
    sleep 0.1
  done
  [[ -n $url ]] || { cat "$work/server.log" >&2; exit 1; }
fi
BANKO_CHROMIUM=${BANKO_CHROMIUM:-/usr/bin/chromium} node "$top/bench/webcaller/web-caller-bench.js" "$url"
