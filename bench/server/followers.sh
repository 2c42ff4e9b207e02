#!/usr/bin/env bash
# Fan-out benchmark of banko-server on 127.0.0.1: FOLLOWERS followers of one game's event stream
# (default 20,000, spread over several client processes and client addresses) while the caller's
# protocol posts a draw every second for DRAWS seconds (default 40). The last line is
#   followers=N received_all=N p50_ms=X p99_ms=Y rss_mb=Z
# received_all: followers that got every draw; latency: from the answered write to receipt at each
# follower; rss_mb: the server's peak resident memory.
#
#   bench/server/followers.sh                       (uses build/bin/banko-server and build/bin/followers_bench)
#   FOLLOWERS=5000 DRAWS=30 THREADS=2 bench/server/followers.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
server_bin=${BANKO_SERVER_BIN:-$build/bin/banko-server}
client_bin=$build/bin/followers_bench
wanted=${FOLLOWERS:-20000}
draws=${DRAWS:-40}
threads=${THREADS:-$(nproc)}

for bin in "$server_bin" "$client_bin"; do
  [ -x "$bin" ] || { echo "no $bin; build the banko-server and followers_bench targets first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/banko-followers.XXXXXX")
# shellcheck source=bench/server/nodes.sh
. "$here/nodes.sh"
cleanup() {
  stop_nodes
  rm -rf "$work"
}
trap cleanup EXIT

# The server raises its soft open-file limit to the hard one by itself.
start_node server --db "$work/bench.sqlite" --threads "$threads"
server_pid=$node_pid
port=$node_port
open_files=$(grep -o 'open-file limit [0-9]*' "$work/server.out" | grep -o '[0-9]*$')
stream_cap=$(grep -o 'up to [0-9]* event streams' "$work/server.out" | grep -o '[0-9]*')

followers=$wanted
if [ "$stream_cap" -lt "$wanted" ]; then
  followers=$stream_cap
  echo "note: one server process holds at most $stream_cap event streams here: its open-file limit is" \
       "$open_files (the hard limit, which this user cannot raise), less the files the server keeps for" \
       "itself and the connections it keeps free for ordinary requests. So this run has $followers" \
       "followers, not $wanted."
fi

split_followers "$followers"

echo "banko-server fan-out: $followers followers of one game, $processes client processes, $sources client" \
     "addresses, $draws draws a second apart, $threads server threads, $(nproc) cores; load: $(cut -d' ' -f1-3 /proc/loadavg)"
out=$("$client_bin" --port "$port" --followers "$followers" --processes "$processes" --sources "$sources" --draws "$draws")
echo "$out" | grep -v '^followers='
rss_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$server_pid/status")
result=$(echo "$out" | grep '^followers=')
awk -v r="$result" -v k="$rss_kib" 'BEGIN { printf "%s rss_mb=%.0f\n", r, k / 1024 }'
