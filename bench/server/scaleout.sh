#!/usr/bin/env bash
# Scale-out benchmark of banko-server on 127.0.0.1, on a private PostgreSQL cluster of its own
# (build/bin/banko-test-postgres: fsync and synchronous_commit on, every answered write durable):
#  1. update posts per second and their p99 with wrk (update.lua), one node on PostgreSQL and one
#     on SQLite (--sync normal), in the same run;
#  2. the cross-node push delay: three nodes on PostgreSQL, FOLLOWERS followers spread over them
#     (default 3 x 5,000), the caller's draws posted to the first node; p50 and p99 from the
#     answered write to receipt by the followers on the other two nodes.
# The last lines give each figure beside its goal.
#
#   bench/server/scaleout.sh
#   DURATION=10 CONNECTIONS=64 FOLLOWERS=15000 DRAWS=30 bench/server/scaleout.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
server_bin=${BANKO_SERVER_BIN:-$build/bin/banko-server}
followers_bin=$build/bin/followers_bench
cluster_bin=$build/bin/banko-test-postgres
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${WRK_THREADS:-2}
followers=${FOLLOWERS:-15000}
draws=${DRAWS:-30}
node_threads=${NODE_THREADS:-$(nproc)}

for tool in wrk psql; do command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }; done
for bin in "$server_bin" "$followers_bin" "$cluster_bin"; do
  [ -x "$bin" ] || { echo "no $bin; build banko-server, followers_bench and banko-test-postgres first" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/banko-scaleout.XXXXXX")
chmod 0711 "$work"
# shellcheck source=bench/server/nodes.sh
. "$here/nodes.sh"
cluster_pid=""
cleanup() {
  stop_nodes
  if [ -n "$cluster_pid" ]; then
    echo quit >&3 || true
    wait "$cluster_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the cluster; it runs until its input closes ---
mkfifo "$work/cluster.in"
"$cluster_bin" <"$work/cluster.in" >"$work/cluster.out" 2>&1 &
cluster_pid=$!
exec 3>"$work/cluster.in"
for _ in $(seq 600); do grep -q '^ready' "$work/cluster.out" && break; sleep 0.1; done
grep -q '^ready' "$work/cluster.out" || { cat "$work/cluster.out" >&2; exit 1; }
url=$(sed -n 's/^url=//p' "$work/cluster.out")
socket_url=$(sed -n 's/^socket_url=//p' "$work/cluster.out")
first_db=${url##*/}
settings=$(psql "$socket_url" -AtF'=' -c "SELECT name, current_setting(name) FROM pg_settings WHERE name IN ('fsync',
  'synchronous_commit', 'full_page_writes', 'wal_sync_method', 'shared_buffers', 'max_connections') ORDER BY name" |
  tr '\n' ' ')

# database_url NAME -> a new empty database's URL (over TCP, as a node elsewhere would reach it)
database_url() {
  psql "$socket_url" -q -c "CREATE DATABASE $1" >/dev/null
  echo "${url%/"$first_db"}/$1"
}

# shellcheck source=bench/server/wrk-run.sh
. "$here/wrk-run.sh"

echo "banko-server scale-out benchmark: $(nproc) cores, $node_threads threads per node; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "PostgreSQL $(psql "$socket_url" -Atc 'SHOW server_version'): $settings"

# --- 1. update posts, one node on each store ---
echo "update posts: $connections connections, $threads wrk threads, ${duration}s per run"
start_node posts-postgresql --db "$(database_url bench_posts)" --threads "$node_threads"
run update-posts-postgresql "http://127.0.0.1:$node_port/Kuglesalen/Spille/BankoUpdate.php" "$here/update.lua"
kill "$node_pid" && wait "$node_pid" 2>/dev/null || true
start_node posts-sqlite --db "$work/bench.sqlite" --threads "$node_threads"
run update-posts-sqlite "http://127.0.0.1:$node_port/Kuglesalen/Spille/BankoUpdate.php" "$here/update.lua"
kill "$node_pid" && wait "$node_pid" 2>/dev/null || true

# --- 2. three nodes, the followers spread over them, the draws posted to the first ---
push_db=$(database_url bench_push)
ports=()
for n in 1 2 3; do
  start_node "push-$n" --db "$push_db" --threads "$node_threads"
  ports+=("$node_port")
done
split_followers "$followers"
echo "cross-node push: $followers followers over 3 nodes, $processes client processes, $sources client addresses," \
     "$draws draws a second apart, posted to the first node"
push=$("$followers_bin" --ports "$(IFS=,; echo "${ports[*]}")" --post-port "${ports[0]}" --followers "$followers" \
  --processes "$processes" --sources "$sources" --draws "$draws")
echo "$push"

# --- the figures beside their goals ---
awk -v r="${rps[update-posts-postgresql]}" -v p="${p99[update-posts-postgresql]}" 'BEGIN {
  printf "update posts on PostgreSQL: %d/s, p99 %.2f ms (goal >= 15000/s)\n", r, p }'
awk -v r="${rps[update-posts-sqlite]}" -v p="${p99[update-posts-sqlite]}" 'BEGIN {
  printf "update posts on SQLite:     %d/s, p99 %.2f ms\n", r, p }'
other=$(grep '^other_nodes' <<<"$push")
all=$(grep '^followers=' <<<"$push")
echo "cross-node push: $all; the other two nodes' followers: ${other#other_nodes } (goal p99 < 150 ms)"
