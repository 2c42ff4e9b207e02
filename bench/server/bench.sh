#!/usr/bin/env bash
# Load benchmark of banko-server against nginx serving a static file, both on 127.0.0.1.
# Prints requests/s and p99 latency for update posts, polls and nginx's static file, and the
# ratio of update posts to the static rate. Bounded: each run lasts DURATION seconds.
# With FOLLOWERS=N the update posts run once more while N followers hold event streams of a
# game of their own that gets a draw every second (build/bin/followers_bench --hold). With
# HALLS=N they run once more from N halls, each caller with its own hall's secret, in the same
# run as the posts of the one (default) hall, so that the two ratios to nginx compare.
#
#   bench/server/bench.sh            (uses build/bin/banko-server)
#   BANKO_BUILD_DIR=build-x DURATION=10 CONNECTIONS=64 SYNC=full FOLLOWERS=1000 bench/server/bench.sh
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${BANKO_BUILD_DIR:-$top/build}
case "$build" in /*) ;; *) build=$top/$build ;; esac
server_bin=${BANKO_SERVER_BIN:-$build/bin/banko-server}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
threads=${WRK_THREADS:-2}
sync=${SYNC:-normal}  # full: also fsync every group commit
followers=${FOLLOWERS:-0}
halls=${HALLS:-0}
followers_bin=$build/bin/followers_bench
cores=$(nproc)

for tool in wrk nginx python3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "missing $tool" >&2; exit 1; }
done
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$server_bin" ] || { echo "no server at $server_bin; build the banko-server target first" >&2; exit 1; }
[ "$followers" -eq 0 ] || [ -x "$followers_bin" ] || { echo "no $followers_bin; build the followers_bench target" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/banko-bench.XXXXXX")
# shellcheck source=bench/server/nodes.sh
. "$here/nodes.sh"
nginx_pid=""
followers_pid=""
cleanup() {
  [ -n "$followers_pid" ] && kill "$followers_pid" 2>/dev/null && wait "$followers_pid" 2>/dev/null || true
  stop_nodes
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

# --- banko-server on a fresh database ---
start_node server --db "$work/bench.sqlite" --threads "$cores" --sync "$sync"
server_port=$node_port
server="http://127.0.0.1:$server_port"

# --- nginx with its own config, prefix and port; no root paths, no system service ---
nginx_port=$(free_port)
mkdir -p "$work/nginx/html" "$work/nginx/tmp"
cp "$(dirname "$server_bin")/site/Kuglesalen.html" "$work/nginx/html/static.html"
# Started as root, nginx's workers drop to an unprivileged user that must still read the page.
chmod a+rx "$work" "$work/nginx" "$work/nginx/html"
chmod a+r "$work/nginx/html/static.html"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes $cores;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/tmp/body;
  proxy_temp_path $work/nginx/tmp/proxy;
  fastcgi_temp_path $work/nginx/tmp/fastcgi;
  uwsgi_temp_path $work/nginx/tmp/uwsgi;
  scgi_temp_path $work/nginx/tmp/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/nginx/html;
  }
}
CONF
"$nginx_bin" -p "$work/nginx" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" -g 'daemon off;' &
nginx_pid=$!
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$nginx_port/static.html" >/dev/null && break; sleep 0.05; done
curl -sf "http://127.0.0.1:$nginx_port/static.html" >/dev/null || { echo "nginx does not serve the page" >&2; cat "$work/nginx/error.log" >&2; exit 1; }

# --- request scripts: update.lua and poll.lua beside this script ---
# A few player records, so the polls answer with real JSON.
curl -sf -d "secretWord=83kwzt5hn6&item1=Klar&item2=&item3=100001&item4=" "$server/Kuglesalen/Spille/BankoUpdate.php" >/dev/null
for name in Anna Bo; do
  curl -sf -H 'Content-Type: application/json' -d "{\"name\":\"$name\"}" "$server/api/games/100001/claims" >/dev/null
done

# shellcheck source=bench/server/wrk-run.sh
. "$here/wrk-run.sh"

echo "banko-server benchmark: $connections connections, $threads wrk threads, ${duration}s per run, $cores cores, --sync $sync"
run nginx-static "http://127.0.0.1:$nginx_port/static.html"
run update-posts "$server/Kuglesalen/Spille/BankoUpdate.php" "$here/update.lua"
run polls "$server/Kuglesalen/Spille/BankoGet.php" "$here/poll.lua"
if [ "$halls" -gt 0 ]; then
  # Added with the server running, as an operator would; each secret is printed once.
  for i in $(seq "$halls"); do
    "$server_bin" hall add "hall-$i" --name "Hall $i" --db "$work/bench.sqlite" >>"$work/hall-secrets"
  done
  sleep 1  # the server reads the halls again within a quarter second
  export BANKO_HALL_SECRETS="$work/hall-secrets"
  run "update-posts-$halls-halls" "$server/Kuglesalen/Spille/BankoUpdate.php" "$here/update-halls.lua"
fi
if [ "$followers" -gt 0 ]; then
  # The followers come from 127.0.1.x, at most 1,000 from one address (the server's default cap).
  "$followers_bin" --port "$server_port" --game 999999 --followers "$followers" --processes 2 \
    --sources $(( (followers + 999) / 1000 )) --hold >"$work/followers.out" 2>&1 &
  followers_pid=$!
  for _ in $(seq 600); do grep -q '^opened' "$work/followers.out" && break; sleep 0.1; done
  echo "followers: $(grep '^opened' "$work/followers.out" || echo 'did not open')"
  run update-posts+followers "$server/Kuglesalen/Spille/BankoUpdate.php" "$here/update.lua"
  kill "$followers_pid" 2>/dev/null && wait "$followers_pid" 2>/dev/null || true
  followers_pid=""
fi
ratio() { # NAME -> one line with the ratio of NAME's rate to nginx's
  awk -v n="$1" -v u="${rps[$1]}" -v s="${rps[nginx-static]}" -v p="${p99[$1]}" 'BEGIN {
    r = s > 0 ? u / s : 0
    printf "%s / nginx static = %.2f (goal >= 0.50), p99 %.2f ms (goal < 10 ms)\n", n, r, p
  }'
}
ratio update-posts
[ "$halls" -gt 0 ] && ratio "update-posts-$halls-halls"
[ "$followers" -gt 0 ] && ratio update-posts+followers
true
