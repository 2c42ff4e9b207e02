#!/usr/bin/env bash
# Measures banko-caller as a caller runs it: time from launch to the first drawn frame, peak
# memory of a running caller, and the CPU time it uses over 60 idle seconds (clock ticking,
# server polled every second, audio stream open, no game running).
# Usage: caller-bench.sh [BIN_DIR] [IDLE_SECONDS]   (BIN_DIR defaults to build/bin)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
idle=${2:-60}
caller=$bin/banko-caller
[[ -x "$caller" ]] || { echo "no banko-caller in $bin; build it first" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is missing" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# Its own settings and data, never the user's.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# A display of our own (a running Xvfb, so its start-up is not counted), unless asked for offscreen.
if [[ "${QT_QPA_PLATFORM:-}" != offscreen ]]; then
  if command -v Xvfb >/dev/null; then
    display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=$display
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
    platform="xcb on Xvfb"
  else
    export QT_QPA_PLATFORM=offscreen
    platform=offscreen
  fi
else
  platform=offscreen
fi

# A private PulseAudio server with a null sink when PulseAudio is installed, so the caller
# keeps its audio stream open as on a machine with sound; else it runs silent.
audio="none (the caller runs silent)"
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
  mkdir -p "$work/pulse/home" "$work/pulse/state"
  printf '%s\n' "load-module module-null-sink sink_name=bench rate=44100" "set-default-sink bench" \
    "load-module module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" >"$work/pulse/server.pa"
  HOME=$work/pulse/home PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR PULSE_STATE_PATH=$work/pulse/state \
    pulseaudio -n -F "$work/pulse/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --realtime=no --high-priority=no --log-level=error >/dev/null 2>&1 &
  pids+=($!)
  export PULSE_SERVER=unix:$work/pulse/native PULSE_COOKIE=$work/pulse/client-cookie
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && audio="a private PulseAudio null sink" && break; sleep 0.1; done
fi

# The local game server when it is built (as ./run.sh runs it); else an address that refuses at once.
base=http://127.0.0.1:1
if [[ -x "$bin/banko-server" ]]; then
  port=$((20000 + RANDOM % 20000))
  "$bin/banko-server" --listen "127.0.0.1:$port" --db "$work/bench.sqlite" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do curl -fsS "http://127.0.0.1:$port/healthz" >/dev/null 2>&1 && base=http://127.0.0.1:$port && break; sleep 0.1; done
fi
args=(--server-url "$base" --site-url "$base")
echo "platform: $platform; game server: $base; audio: $audio"

echo
echo "== Launch to first drawn frame (whole process, start to exit, hyperfine)"
hyperfine --warmup 3 --runs 20 --style basic \
  "$caller ${args[*]} --quit-after-first-frame" 2>&1 | grep -v '^$'

echo
echo "== Launch to first drawn frame (inside the process, from main() to the end of the first paint)"
times=()
for _ in $(seq 20); do
  t=$("$caller" "${args[@]}" --quit-after-first-frame 2>/dev/null | sed -n 's/^first frame after \([0-9.]*\) ms$/\1/p')
  times+=("$t")
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n", a[int((NR+1)/2)], a[1], a[NR], NR}'

echo
echo "== A running caller: peak memory and CPU time over $idle idle seconds"
"$caller" "${args[@]}" >/dev/null 2>&1 &
pid=$!
pids+=("$pid")
sleep 5  # past start-up, so only the idle ticking is counted
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
ticks=$(getconf CLK_TCK)
before=$(cpu "$pid")
sleep "$idle"
after=$(cpu "$pid")
kill -0 "$pid" 2>/dev/null || { echo "the caller ended early" >&2; exit 1; }
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
awk -v b="$before" -v a="$after" -v t="$ticks" -v s="$idle" \
  'BEGIN {cpu = (a - b) / t; printf "CPU time over %d idle seconds: %.2f s (%.2f%% of one core)\n", s, cpu, 100 * cpu / s}'
echo "peak resident memory (VmHWM): $((hwm / 1024)) MiB ($hwm kB); resident now: $((rss / 1024)) MiB"
