#!/usr/bin/env bash
# Installs what is missing, builds everything, then starts the local game server and the caller.
# The server listens on 127.0.0.1:$BANKO_PORT (default 8080), or on $BANKO_LISTEN (HOST:PORT, e.g.
# 0.0.0.0:8080 for the hall's network), with its database under the user's data directory. On
# loopback the callers' built-in secret will do (or BANKO_SECRET when set, for both); anywhere else
# the server and this caller share a secret file made once in the data directory. The server
# and the caller check the cards of the build's card document with the build's card key, and the
# server serves the browser caller at /caller/. Closing the caller stops the server; without a
# display there is no desktop caller, and the server serves the browser caller until Ctrl-C.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build_dir=${BANKO_BUILD_DIR:-$top/build}
bin=$build_dir/bin
port=${BANKO_PORT:-8080}
data=${XDG_DATA_HOME:-$HOME/.local/share}/banko

if [[ ! -x "$bin/banko-caller" ]]; then
  echo "The caller (banko-caller) was not built; see the build output above." >&2
  exit 1
fi
server_pid=
cleanup() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

listen=${BANKO_LISTEN:-127.0.0.1:$port}
if [[ ! $listen =~ ^(.+):([0-9]+)$ ]]; then
  echo "BANKO_LISTEN must be HOST:PORT, e.g. 0.0.0.0:8080" >&2
  exit 1
fi
host=${BASH_REMATCH[1]} port=${BASH_REMATCH[2]}
# This machine reaches the server through the loopback when it listens on every address.
case $host in
  0.0.0.0) local_host=127.0.0.1 ;;
  "[::]") local_host="[::1]" ;;
  *) local_host=$host ;;
esac

args=()
if [[ -x "$bin/banko-server" ]]; then
  mkdir -p "$data"
  base="http://$local_host:$port"
  server_args=(--listen "$listen" --db "$data/banko.sqlite")
  caller_args=()
  # Off the loopback the callers' built-in secret is public, and the server refuses it: this
  # caller and the server share a secret of their own, made once, readable by this user alone.
  if [[ -z "${BANKO_SECRET:-}" && ! $host =~ ^(127\.[0-9.]+|localhost|\[::1\])$ ]]; then
    secret_file=$data/secret
    if [[ ! -s "$secret_file" ]]; then
      (umask 077 && openssl rand -hex 10 >"$secret_file")
    fi
    server_args+=(--secret-file "$secret_file")
    caller_args+=(--secret-file "$secret_file")
    echo "The callers' secret is in $secret_file: give other callers a copy (their --secret-file)."
  fi
  # The cards in the caller's card document are made with the build's card key; with the same key
  # the players' page checks them and the caller's card check works them out. BANKO_CARD_KEY, when
  # set, goes to both as it is.
  card_key=$(sed -n 's/^BANKO_CARD_KEY_FILE:FILEPATH=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
  [[ -z "$card_key" ]] && card_key=$build_dir/banko-card.key
  [[ $card_key == /* ]] || card_key=$build_dir/$card_key
  if [[ -z "${BANKO_CARD_KEY:-}" && -s "$card_key" ]]; then
    server_args+=(--card-key-file "$card_key")
    caller_args+=(--card-key-file "$card_key")
  fi
  "$bin/banko-server" "${server_args[@]}" &
  server_pid=$!
  up=
  for _ in $(seq 100); do
    if curl -fsS "$base/healthz" >/dev/null 2>&1; then up=1; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z "$up" ]]; then
    echo "The game server did not start on $listen (is the port taken? set BANKO_PORT or BANKO_LISTEN)." >&2
    exit 1
  fi
  if [[ $host == "$local_host" ]]; then
    echo "Players' page: $base/ (big screen: $base/tv)"
    echo "The caller in a browser: $base/caller/"
  else
    echo "Players open, on the hall's network (a caller's tablet: .../caller/, asking once for the secret):"
    shown=
    for address in $(hostname -I 2>/dev/null); do
      if [[ $address == *.* && $address != 127.* ]]; then
        echo "  http://$address:$port/   (big screen: http://$address:$port/tv, caller: http://$address:$port/caller/)"
        shown=1
      fi
    done
    [[ -n $shown ]] || echo "  http://<this machine's address>:$port/ (no network address found here)"
  fi
  args=(--server-url "$base" --site-url "$base" "${caller_args[@]}")
else
  echo "The game server (banko-server) was not built: the caller uses its built-in addresses."
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: the desktop caller's window cannot open here (set DISPLAY, or run ./run.sh under xvfb-run)."
  if [[ -n "$server_pid" ]]; then
    echo "The server goes on serving the players' pages and the browser caller; Ctrl-C stops it."
    wait "$server_pid"
  fi
  exit 0
fi

"$bin/banko-caller" "${args[@]}"
