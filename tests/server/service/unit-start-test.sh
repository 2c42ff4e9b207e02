#!/usr/bin/env bash
# The service unit's start line as systemd hands it to sh: BANKO_OPTIONS is split into words and
# nothing in it is matched against file names; and the unit keeps core dumps off.
# Usage: unit-start-test.sh UNIT_TEMPLATE
set -euo pipefail
template=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

grep -qx 'LimitCORE=0' "$template" || fail "no LimitCORE=0: a core dump would hold the secret and the card key"

# The shell command between the quotes of ExecStart=/bin/sh -c '...', with systemd's own
# replacements made: $$ is a $, %d the credentials folder, %S the state folder.
command=$(sed -n "s|^ExecStart=/bin/sh -c '\(.*\)'\$|\1|p" "$template")
[[ -n $command ]] || fail "no ExecStart=/bin/sh -c '...' in $template"
mkdir -p "$scratch/credentials" "$scratch/state" "$scratch/cwd"
touch "$scratch/cwd/banko.sqlite" "$scratch/cwd/secret.txt"
printf '#!/bin/sh\nprintf "%%s\\n" "$@"\n' >"$scratch/show-args"
chmod +x "$scratch/show-args"
command=${command//'$$'/'$'}
command=${command//'%d'/$scratch/credentials}
command=${command//'%S'/$scratch/state}
command=${command//'@BANKO_SERVER_PROGRAM@'/$scratch/show-args}

args=$(cd "$scratch/cwd" && env -i PATH="$PATH" BANKO_LISTEN=127.0.0.1:8080 BANKO_SYNC=normal BANKO_LANG=da \
  BANKO_OPTIONS='--trust-proxy --access-log * --public-url https://hall.example/?' /bin/sh -c "$command")
expected="--listen
127.0.0.1:8080
--sync
normal
--lang
da
--db
$scratch/state/banko/banko.sqlite
--secret-file
$scratch/credentials/secret
--trust-proxy
--access-log
*
--public-url
https://hall.example/?"
[[ $args == "$expected" ]] || fail "the program got these arguments:
$args"
echo "unit start line: ok"
