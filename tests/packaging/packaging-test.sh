#!/usr/bin/env bash
# Makes the Debian packages as a release does and checks them: their contents and dependencies,
# the desktop entry, the metainfo and the service unit; installs them into a throwaway root and
# runs the installed programs; then installs the same build with `cmake --install --prefix`.
# Usage: packaging-test.sh SOURCE_DIR WORK_DIR VERSION APP_ID [configure arguments...]
set -euo pipefail
top=$1 work=$2 version=$3 appId=$4
shift 4

release=$work/release
root=$work/root
prefix=$work/prefix
scratch=$work/scratch
rm -rf "$root" "$prefix" "$scratch"
mkdir -p "$scratch"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_contains() {  # what, text, wanted...
  local what=$1 text=$2
  shift 2
  for wanted in "$@"; do
    grep -qF -- "$wanted" <<<"$text" || fail "$what lacks \"$wanted\""
  done
}

server_pid=
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

# dpkg wants root for the owners of what it unpacks; fakeroot stands in for it otherwise.
as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(fakeroot); fi

echo "== Building the packages"
BANKO_RELEASE_DIR=$release "$top/scripts/package.sh" "$@"
declare -A deb
architecture=$(dpkg --print-architecture)
for package in banko-caller banko-server banko-cards; do
  deb[$package]=$release/${package}_${version}-1_$architecture.deb
  [[ -f ${deb[$package]} ]] || { echo "FAIL: no ${deb[$package]}" >&2; exit 1; }
done

echo "== Contents"
declare -A wanted_files=(
  [banko-caller]="./usr/bin/banko-caller ./usr/share/banko/Bankoplader.pdf
    ./usr/share/applications/$appId.desktop ./usr/share/icons/hicolor/scalable/apps/$appId.svg
    ./usr/share/metainfo/$appId.metainfo.xml ./usr/share/man/man1/banko-caller.1.gz"
  [banko-server]="./usr/bin/banko-server ./usr/share/banko/site/index.html
    ./usr/share/banko/site/Kuglesalen.html ./usr/lib/systemd/system/banko-server.service
    ./etc/default/banko-server ./usr/share/man/man1/banko-server.1.gz"
  [banko-cards]="./usr/bin/banko-cards ./usr/share/man/man1/banko-cards.1.gz"
)
for package in "${!deb[@]}"; do
  files=$(dpkg-deb --contents "${deb[$package]}" | awk '$1 !~ /^d/ {print $6}')
  for file in ${wanted_files[$package]}; do
    grep -qxF "$file" <<<"$files" || fail "$package lacks $file"
  done
  # Programs in bin, data in share, the settings file in /etc: nothing anywhere else.
  stray=$(grep -vE '^\./usr/bin/banko-[a-z]+$|^\./usr/share/|^\./usr/lib/systemd/system/|^\./etc/default/' <<<"$files" || true)
  [[ -z "$stray" ]] || fail "$package puts files in unexpected places: $stray"
  for field in Maintainer Section Description Homepage; do
    [[ -n $(dpkg-deb --field "${deb[$package]}" "$field") ]] || fail "$package has no $field"
  done
  [[ $(dpkg-deb --field "${deb[$package]}" Version) == "$version-1" ]] || fail "$package is not version $version-1"
  for program in $(grep -E '^\./usr/bin/' <<<"$files"); do
    dpkg-deb --fsys-tarfile "${deb[$package]}" | tar -x -O "$program" >"$scratch/program"
    if file "$scratch/program" | grep -q 'not stripped'; then fail "$program in $package is not stripped"; fi
  done
done
server_control=$(dpkg-deb --ctrl-tarfile "${deb[banko-server]}" | tar -t)
expect_contains "banko-server's control files" "$server_control" ./conffiles ./postinst ./prerm ./postrm
[[ $(dpkg-deb --ctrl-tarfile "${deb[banko-server]}" | tar -x -O ./conffiles) == /etc/default/banko-server ]] ||
  fail "banko-server's settings file is not a conffile"

echo "== Dependencies"
# dpkg-shlibdeps names them: each must be a package this build machine has, at a version that
# satisfies the constraint.
declare -A wanted_depends=(
  [banko-caller]="libqt6widgets6 libqt6multimedia6 libqt6pdf6 libespeak-ng1 libstdc++6"
  [banko-server]="libsqlite3-0 libssl3 libstdc++6"
  [banko-cards]="libqt6gui6 libssl3 fonts-dejavu-core"
)
for package in "${!deb[@]}"; do
  depends=$(dpkg-deb --field "${deb[$package]}" Depends)
  echo "$package: $depends"
  names=()
  IFS=',' read -ra items <<<"$depends"
  for item in "${items[@]}"; do
    item=$(sed -E 's/^ +| +$//g' <<<"$item")
    name=${item%% *}
    names+=("$name")
    installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { fail "$package depends on $name, which is not installed here"; continue; }
    if [[ $item =~ \(([<>=]+)\ ([^\)]+)\) ]]; then
      dpkg --compare-versions "$installed" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" ||
        fail "$package wants $item, this machine has $installed"
    fi
  done
  for name in ${wanted_depends[$package]}; do
    [[ " ${names[*]} " == *" $name "* ]] || fail "$package does not depend on $name"
  done
done
[[ $(dpkg-deb --field "${deb[banko-server]}" Depends) != *libqt6* ]] || fail "banko-server depends on Qt"

echo "== Installing into a throwaway root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The libraries are this machine's, not the root's; the maintainer scripts run outside a chroot
# (they honour DPKG_ROOT), since the root has no shell of its own.
dpkg_root=("${as_root[@]}" dpkg --root="$root" --log=/dev/null --force-depends --force-script-chrootless)
"${dpkg_root[@]}" --install "${deb[@]}" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log"; fail "dpkg --install failed"; }
if [[ -z ${as_root[*]} ]]; then
  [[ $(stat -c %a "$root/etc/banko/secret") == 600 && -s "$root/etc/banko/secret" ]] ||
    fail "the callers' secret is not a non-empty file readable by root alone"
fi

echo "== The installed programs"
for program in banko-caller banko-server banko-cards; do
  path=$root/usr/bin/$program
  # No display: --help and --version must not need one.
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path" --help) || fail "$program --help failed"
  expect_contains "$program --help" "$help" "Usage: $program" --version --help
  versionLine=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path" --version) || fail "$program --version failed"
  [[ $versionLine =~ ^$program\ ${version//./\\.}\ \(build\ [0-9A-Za-z._-]+\)$ ]] ||
    fail "$program --version said \"$versionLine\""
  # The manual page lists what --help lists.
  page=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
  expect_contains "$program.1" "$page" "$versionLine"
  for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"$help" | sort -u); do
    expect_contains "$program.1" "$page" "$option"
  done
done

# The installed caller opens its window (on the offscreen platform), draws it and leaves; its
# posts go to a closed port on this machine.
mkdir -p "$scratch/home"
if ! env HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" QT_QPA_PLATFORM=offscreen timeout 60 \
     "$root/usr/bin/banko-caller" --server-url http://127.0.0.1:9 --quit-after-first-frame >"$scratch/caller.log" 2>&1 ||
   ! grep -q "first frame after" "$scratch/caller.log"; then
  cat "$scratch/caller.log"
  fail "the installed banko-caller did not draw its window"
fi

echo "== Desktop entry, metainfo and unit"
desktop=$root/usr/share/applications/$appId.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$appId.metainfo.xml" || fail "appstreamcli validate"
[[ -x $root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop") ]] || fail "the desktop entry starts no installed program"
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$desktop").svg ]] ||
  fail "the desktop entry's icon is not installed"
unit=$root/usr/lib/systemd/system/banko-server.service
# Checked as installed, with its program moved into the throwaway root where it now is.
mkdir -p "$scratch/unit"
sed "s|/usr/bin/banko-server|$root/usr/bin/banko-server|" "$unit" >"$scratch/unit/banko-server.service"
systemd-analyze verify --man=no "$scratch/unit/banko-server.service" || fail "systemd-analyze verify"
security=$(systemd-analyze security --offline=true "$unit" 2>&1) || fail "systemd-analyze security"
exposure=$(sed -nE 's/.*Overall exposure level for banko-server.service: ([0-9]+\.[0-9]+).*/\1/p' <<<"$security")
echo "exposure: ${exposure:-none}"
if [[ -z $exposure ]] || ! awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }'; then
  echo "$security"
  fail "the unit's exposure is ${exposure:-unknown}, not 2.0 or lower"
fi
expect_contains "the unit" "$(cat "$unit")" "EnvironmentFile=-/etc/default/banko-server" \
  "LoadCredential=secret:/etc/banko/secret" "LoadCredential=banko-card-key" "DynamicUser=yes" "StateDirectory=banko" \
  "KillSignal=SIGTERM" 'exec "/usr/bin/banko-server"'
expect_contains "the settings file" "$(cat "$root/etc/default/banko-server")" BANKO_LISTEN= BANKO_SYNC= BANKO_LANG=da \
  BANKO_OPTIONS=

# Starts banko-server as the unit does, from the installed settings file, with the state and
# credentials folders in the scratch folder and a free port; checks it serves the installed pages,
# checks cards when the hall's card key is among the credentials and says so when not, and stops
# cleanly on SIGTERM. Arguments: unit file, settings file, installed prefix, "with-card-key" or not.
serve_as_the_unit_does() {
  local unit=$1 settings=$2 installed=$3 card_key=${4:-} state credentials command log port lookup
  state=$(mktemp -d "$scratch/state.XXXX")
  credentials=$(mktemp -d "$scratch/credentials.XXXX")
  echo "a-test-secret" >"$credentials/secret"
  [[ $card_key == with-card-key ]] && echo "a-test-card-key-0123456789" >"$credentials/banko-card-key"
  # What systemd does to the command line: its specifiers, and "$$" for a "$" of the shell's own.
  command=$(sed -n 's/^ExecStart=//p' "$unit")
  command=${command//%S/$state}
  command=${command//%d/$credentials}
  command=${command//\$\$/\$}
  log=$state/server.log
  (
    set -a
    # shellcheck disable=SC1090
    . "$settings"
    set +a
    BANKO_LISTEN=127.0.0.1:0
    eval "exec $command"
  ) >"$log" 2>&1 &
  server_pid=$!
  port=
  for _ in $(seq 100); do
    port=$(sed -nE 's|.*listening on http://127\.0\.0\.1:([0-9]+).*|\1|p' "$log")
    [[ -n $port ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $port ]]; then
    cat "$log"
    fail "banko-server from $unit did not start"
    server_pid=
    return
  fi
  curl -sf "http://127.0.0.1:$port/" -o "$state/index.html" || fail "banko-server from $unit did not serve /"
  cmp -s "$state/index.html" "$installed/share/banko/site/index.html" ||
    fail "banko-server from $unit did not serve the installed players' page"
  [[ -f $state/banko/banko.sqlite ]] || fail "banko-server from $unit keeps no database in its state folder"
  lookup=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/api/cards/0001-1?code=XXXX")
  if [[ $card_key == with-card-key ]]; then
    [[ $lookup == 404 ]] || fail "banko-server from $unit with the card key answered a lookup with $lookup"
  else
    [[ $lookup == 501 ]] || fail "banko-server from $unit without a card key answered a lookup with $lookup"
  fi
  kill -TERM "$server_pid"
  wait "$server_pid" || fail "banko-server from $unit did not stop cleanly on SIGTERM"
  server_pid=
}
serve_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$root/usr"
serve_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$root/usr" with-card-key

echo "== cmake --install to another prefix"
cmake --install "$release" --prefix "$prefix" >/dev/null
prefix_unit=$prefix/lib/systemd/system/banko-server.service
expect_contains "the unit under $prefix" "$(cat "$prefix_unit")" "exec \"$prefix/bin/banko-server\"" \
  "EnvironmentFile=-$prefix/etc/default/banko-server" "LoadCredential=secret:$prefix/etc/banko/secret"
systemd-analyze verify --man=no "$prefix_unit" || fail "systemd-analyze verify $prefix_unit"
[[ -f $prefix/share/banko/Bankoplader.pdf ]] || fail "no card document under $prefix"
serve_as_the_unit_does "$prefix_unit" "$prefix/etc/default/banko-server" "$prefix"

echo "== Removing the packages"
"${dpkg_root[@]}" --purge banko-caller banko-server banko-cards >"$scratch/dpkg.log" 2>&1 ||
  { cat "$scratch/dpkg.log"; fail "dpkg --purge failed"; }
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o \( -type f -print \))
[[ -z "$left" ]] || fail "files left after the purge: $left"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
rm -rf "$root" "$prefix" "$scratch"
echo "All packaging checks passed"
