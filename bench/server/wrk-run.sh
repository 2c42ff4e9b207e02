# Sourced by the server benchmarks: runs wrk and keeps its figures. Needs $threads, $connections
# and $duration.
#   run NAME URL [SCRIPT]   prints one line; sets rps[NAME] (requests/s) and p99[NAME] (ms)
to_ms() { # wrk latency text (e.g. 812.00us, 2.31ms, 1.02s) -> milliseconds
  awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n *= 1000; printf "%.2f", n }'
}
declare -A rps p99
run() {
  local name=$1 url=$2 script=${3:-}
  local args=(-t "$threads" -c "$connections" -d "${duration}s" --timeout 5s --latency)
  [ -n "$script" ] && args+=(-s "$script")
  wrk "${args[@]}" -d 2s "$url" >/dev/null  # warm-up
  local out
  out=$(wrk "${args[@]}" "$url")
  rps[$name]=$(awk '/^Requests\/sec:/ { printf "%.0f", $2 }' <<<"$out")
  p99[$name]=$(to_ms "$(awk '$1 == "99%" { print $2 }' <<<"$out")")
  local errors
  errors=$(grep -E 'Non-2xx|Socket errors' <<<"$out" || true)
  printf '%-22s %10s req/s   p99 %8s ms   %s\n' "$name" "${rps[$name]}" "${p99[$name]}" "$errors"
}
