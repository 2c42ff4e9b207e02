#!/usr/bin/env bash
# How soon the hall hears the caller: the delay from the start press to "Spillet er i gang",
# from a number's draw to its announcement, and from a draw to its click with speech off,
# each against a reference beep through the same private PulseAudio sink (see
# CallerSoundBench.cpp for exactly what is measured). Goal: 0.3 s or less.
# Usage: caller-sound-bench.sh [BIN_DIR]   (BIN_DIR defaults to build/bin)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-$top/build/bin}" && pwd)
[[ -x "$bin/caller_sound_bench" ]] || { echo "no caller_sound_bench in $bin; build it first" >&2; exit 1; }
for tool in pulseaudio pactl parec paplay; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$bin/caller_sound_bench"
