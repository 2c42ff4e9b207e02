#!/usr/bin/env bash
# Installs what is missing, builds everything, then starts the local game server and the caller.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
bin=${BANKO_BUILD_DIR:-$top/build}/bin
port=${BANKO_PORT:-8080}
data=${XDG_DATA_HOME:-$HOME/.local/share}/banko
mkdir -p "$data"

server_pid=
cleanup() { [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null; true; }
trap cleanup EXIT

base=
if [[ -x "$bin/banko-server" ]]; then
  "$bin/banko-server" --listen "127.0.0.1:$port" --db "$data/banko.sqlite" &
  server_pid=$!
  base="http://127.0.0.1:$port"
  for _ in $(seq 50); do
    curl -fsS "$base/healthz" >/dev/null 2>&1 && break
    kill -0 "$server_pid" 2>/dev/null || { echo "The game server did not start." >&2; exit 1; }
    sleep 0.1
  done
  echo "Players' page: $base/"
else
  echo "The game server (banko-server) is not built yet."
fi

if [[ ! -x "$bin/banko-caller" ]]; then
  echo "The caller (banko-caller) is not built yet."
  [[ -n "$server_pid" ]] && { echo "The game server runs until Ctrl-C."; wait "$server_pid"; }
  exit 0
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: the caller's window cannot open here (set DISPLAY, or run under xvfb-run)."
  exit 0
fi
args=()
[[ -n "$base" ]] && args=(--server-url "$base" --site-url "$base")
"$bin/banko-caller" "${args[@]}"
