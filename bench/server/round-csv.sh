#!/usr/bin/env bash
# Round CSV benchmark of banko-server on 127.0.0.1: a round of 90 numbers and 50 claims is played into
# a fresh SQLite database, then its CSV (GET /api/games/G/rounds/1.csv) is asked for REQUESTS times
# (default 2000) over one keep-alive connection. The last line is
#   requests=N bytes=B p50_ms=X p99_ms=Y max_ms=Z
# from the request written to the whole answer read, through the real server over HTTP.
#
#   bench/server/round-csv.sh      (uses build/bin/banko-server and build/bin/round_csv_bench)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
server_bin=${BANKO_SERVER_BIN:-$build/bin/banko-server}
client_bin=$build/bin/round_csv_bench
for bin in "$server_bin" "$client_bin"; do
  [ -x "$bin" ] || { echo "no $bin; build the banko-server and round_csv_bench targets first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/banko-round-csv.XXXXXX")
# shellcheck source=bench/server/nodes.sh
. "$here/nodes.sh"
cleanup() {
  stop_nodes
  rm -rf "$work"
}
trap cleanup EXIT

start_node server --db "$work/bench.sqlite" --threads "${THREADS:-2}"
echo "banko-server round CSV: 90 numbers and 50 claims, $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$client_bin" --port "$node_port" --requests "${REQUESTS:-2000}"
