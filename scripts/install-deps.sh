#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing.
# A quick no-op when everything is there; uses sudo when not run as root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/debian-packages.txt" | grep -v '^$')

# What installed packages provide counts as installed: NodeSource's nodejs, for one, brings npm
# and conflicts with Debian's npm package.
declare -A provided=()
while read -r name; do
  [[ -n "$name" ]] && provided[$name]=1
done < <(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g')
missing=()
for pkg in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "install ok installed" || -n "${provided[$pkg]:-}" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "error: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Debian's postgresql would make a system cluster on port 5432 and try to start it. The tests start
# private clusters of their own, so a first install here makes none (postgresql-common reads this
# file); a machine where PostgreSQL is already set up is left as it is.
if [[ " ${missing[*]} " == *" postgresql "* && ! -d /etc/postgresql ]]; then
  "${sudo[@]}" mkdir -p /etc/postgresql-common/createcluster.d
  echo "create_main_cluster = false" |
    "${sudo[@]}" tee /etc/postgresql-common/createcluster.d/banko-no-system-cluster.conf >/dev/null
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
