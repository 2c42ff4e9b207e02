#!/usr/bin/env bash
# Installs what is missing, builds everything, then starts the local game server and the caller.
# The server listens on 127.0.0.1:$BANKO_PORT (default 8080) with its database under the user's
# data directory and the built-in secret (or BANKO_SECRET when set, for both); closing the
# caller stops the server.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin=${BANKO_BUILD_DIR:-$top/build}/bin
port=${BANKO_PORT:-8080}
data=${XDG_DATA_HOME:-$HOME/.local/share}/banko

if [[ ! -x "$bin/banko-caller" ]]; then
  echo "The caller (banko-caller) was not built; see the build output above." >&2
  exit 1
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: the caller's window cannot open here (set DISPLAY, or run ./run.sh under xvfb-run)."
  exit 0
fi

server_pid=
cleanup() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

args=()
if [[ -x "$bin/banko-server" ]]; then
  mkdir -p "$data"
  base="http://127.0.0.1:$port"
  "$bin/banko-server" --listen "127.0.0.1:$port" --db "$data/banko.sqlite" &
  server_pid=$!
  up=
  for _ in $(seq 100); do
    if curl -fsS "$base/healthz" >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$up" ]]; then
    echo "The game server did not start on 127.0.0.1:$port (is the port taken? set BANKO_PORT)." >&2
    exit 1
  fi
  echo "Players' page: $base/"
  args=(--server-url "$base" --site-url "$base")
else
  echo "The game server (banko-server) was not built: the caller uses its built-in addresses."
fi

"$bin/banko-caller" "${args[@]}"
