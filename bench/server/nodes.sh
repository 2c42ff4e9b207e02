# Sourced by the server benchmarks: starts banko-server nodes and spreads followers over client
# processes and addresses. Needs $server_bin and $work.
#   start_node NAME ARG...   starts $server_bin --listen 127.0.0.1:0 ARG... with its output in
#                            $work/NAME.out; sets node_port and node_pid, and adds the pid to
#                            node_pids. Prints the output and exits when it does not listen within 10 s.
#   stop_nodes               ends the nodes started (for the script's cleanup)
#   split_followers N        sets processes and sources for N followers, and raises this shell's
#                            open-file limit (which the clients inherit) to the hard one
node_pids=()
start_node() {
  local name=$1
  shift
  "$server_bin" --listen 127.0.0.1:0 "$@" >"$work/$name.out" 2>&1 &
  node_pid=$!
  node_pids+=("$node_pid")
  node_port=""
  for _ in $(seq 200); do
    node_port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/$name.out" | grep -o '[0-9]*$' || true)
    [ -n "$node_port" ] && return
    sleep 0.05
  done
  cat "$work/$name.out" >&2
  exit 1
}

stop_nodes() {
  for pid in "${node_pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
}

# Each client process holds its share of the sockets under the same hard limit, and each client
# address at most the 1,000 streams a server allows one address by default.
split_followers() {
  local hard
  hard=$(ulimit -Hn)
  processes=$(( ($1 + hard - 200 - 1) / (hard - 200) ))
  processes=$(( processes < 2 ? 2 : processes ))
  sources=$(( ($1 + 999) / 1000 ))
  ulimit -n "$hard"
}
