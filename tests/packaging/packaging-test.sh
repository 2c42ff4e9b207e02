#!/usr/bin/env bash
# Makes the Debian packages as a release does and checks them: lintian, their contents, version and
# dependencies, the desktop entry, the metainfo and the service unit. Publishes them in a signed apt
# repository served on the loopback, installs them from it with apt into a throwaway root and runs
# the installed programs; then makes a second build with a higher version and upgrades the root to
# it with apt, keeping the secret, the edited settings file and the database; purges them at last.
# Also installs the first build with `cmake --install --prefix`.
# Usage: packaging-test.sh SOURCE_DIR WORK_DIR APP_ID [configure arguments...]
set -euo pipefail
top=$1 work=$2 appId=$3
shift 3

release=$work/release
root=$work/root
prefix=$work/prefix
scratch=$work/scratch
repo=$work/apt-repo
rm -rf "$root" "$prefix" "$scratch" "$repo"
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
nginx_pid=
# The repository's signing key, in a short path: gpg-agent's sockets live in it.
export BANKO_APT_GNUPGHOME
BANKO_APT_GNUPGHOME=$(mktemp -d /tmp/banko-apt-key.XXXXXX)
cleanup() {
  if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; fi
  if [[ -n "$nginx_pid" ]]; then kill "$nginx_pid" 2>/dev/null || true; fi
  rm -rf "$BANKO_APT_GNUPGHOME"
}
trap cleanup EXIT

# dpkg wants root for the owners of what it unpacks; fakeroot stands in for it otherwise.
as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(fakeroot); fi

changelog=$top/packaging/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=${version%-*}
architecture=$(dpkg --print-architecture)
packages=(banko-caller banko-server banko-cards)
declare -A deb

# build_packages changelog [configure arguments...]: a release build of the packages with the
# version of that changelog, into $release; fills deb[].
build_packages() {
  local from=$1 wanted package
  shift
  wanted=$(dpkg-parsechangelog -l "$from" -S Version)
  BANKO_RELEASE_DIR=$release "$top/scripts/package.sh" -DBANKO_CHANGELOG="$from" "$@"
  for package in "${packages[@]}"; do
    deb[$package]=$release/${package}_${wanted}_$architecture.deb
    [[ -f ${deb[$package]} ]] || { echo "FAIL: no ${deb[$package]}" >&2; exit 1; }
  done
}

# lint_packages what: Debian's checker must find nothing in deb[]: no error, no warning. It advises
# against running as root, so root runs it as nobody, on a copy it can read.
lint_packages() {
  local lint findings as_lint_user=()
  lint=$(mktemp -d)
  cp "${deb[@]}" "$lint/"
  chmod -R a+rX "$lint"
  if [[ $(id -u) -eq 0 ]]; then as_lint_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$lint"); fi
  if ! findings=$(cd "$lint" && "${as_lint_user[@]}" lintian --fail-on error,warning "$lint"/*.deb 2>&1) ||
     [[ -n $findings ]]; then
    echo "$findings"
    fail "lintian found something in $1"
  fi
  rm -rf "$lint"
}

echo "== Building the packages"
build_packages "$changelog" -DBANKO_WEB_CALLER_DIR= "$@"
echo "== lintian"
lint_packages "the packages"

echo "== Contents"
declare -A wanted_files=(
  [banko-caller]="./usr/bin/banko-caller ./usr/share/banko/Bankoplader.pdf
    ./usr/share/applications/$appId.desktop ./usr/share/icons/hicolor/scalable/apps/$appId.svg
    ./usr/share/metainfo/$appId.metainfo.xml ./usr/share/man/man1/banko-caller.1.gz
    ./usr/lib/sysusers.d/banko-caller.conf"
  [banko-server]="./usr/bin/banko-server ./usr/share/banko/site/index.html
    ./usr/share/banko/site/Kuglesalen.html ./usr/lib/systemd/system/banko-server.service
    ./etc/default/banko-server ./usr/share/man/man1/banko-server.1.gz ./usr/lib/sysusers.d/banko-server.conf"
  [banko-cards]="./usr/bin/banko-cards ./usr/share/man/man1/banko-cards.1.gz"
)
for package in "${packages[@]}"; do
  files=$(dpkg-deb --contents "${deb[$package]}" | awk '$1 !~ /^d/ {print $6}')
  for file in ${wanted_files[$package]} ./usr/share/doc/$package/copyright ./usr/share/doc/$package/changelog.Debian.gz; do
    grep -qxF "$file" <<<"$files" || fail "$package lacks $file"
  done
  # Programs in bin, data in share, the settings file in /etc: nothing anywhere else.
  stray=$(grep -vE '^\./usr/bin/banko-[a-z]+$|^\./usr/share/|^\./usr/lib/systemd/system/|^\./usr/lib/sysusers\.d/|^\./etc/default/' <<<"$files" || true)
  [[ -z "$stray" ]] || fail "$package puts files in unexpected places: $stray"
  for field in Maintainer Section Description Homepage; do
    [[ -n $(dpkg-deb --field "${deb[$package]}" "$field") ]] || fail "$package has no $field"
  done
  [[ $(dpkg-deb --field "${deb[$package]}" Version) == "$version" ]] || fail "$package is not version $version"
  # The changelog shipped is the one the version came from.
  dpkg-deb --fsys-tarfile "${deb[$package]}" | tar -x -O "./usr/share/doc/$package/changelog.Debian.gz" | zcat |
    cmp -s - "$changelog" || fail "$package's changelog.Debian.gz is not $changelog"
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
# satisfies the constraint (of alternatives, the first).
declare -A wanted_depends=(
  [banko-caller]="libqt6widgets6 libqt6multimedia6 libqt6pdf6 libespeak-ng1 libstdc++6 systemd"
  [banko-server]="libsqlite3-0 libssl3 libstdc++6 systemd"
  [banko-cards]="libqt6gui6 libssl3 fonts-dejavu-core"
)
for package in "${packages[@]}"; do
  depends=$(dpkg-deb --field "${deb[$package]}" Depends)
  echo "$package: $depends"
  names=()
  IFS=',' read -ra items <<<"$depends"
  for item in "${items[@]}"; do
    item=$(sed -E 's/^ +| +$//g; s/ *\|.*//' <<<"$item")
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

echo "== The signed apt repository, served on the loopback"
"$top/scripts/apt-repo.sh" "$repo" "${deb[@]}" || fail "apt-repo.sh failed"
suite=$(sed -n 's/^Suite: //p' "$repo/dists/"*/Release)
gpgv --keyring "$repo/banko.gpg" "$repo/dists/$suite/InRelease" 2>/dev/null ||
  fail "the repository's InRelease is not signed by its banko.gpg"
# A folder nginx serves on a free port of the loopback, as a hall's web server would.
serve_repository() {
  local nginx_dir=$scratch/nginx attempt port
  mkdir -p "$nginx_dir"
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 40000))
    cat >"$nginx_dir/nginx.conf" <<EOF
$([[ $(id -u) -eq 0 ]] && echo "user root;")
daemon off;
worker_processes 1;
pid $nginx_dir/nginx.pid;
error_log $nginx_dir/error.log warn;
events { worker_connections 64; }
http {
  access_log $nginx_dir/access.log;
  client_body_temp_path $nginx_dir/client_body;
  proxy_temp_path $nginx_dir/proxy;
  fastcgi_temp_path $nginx_dir/fastcgi;
  uwsgi_temp_path $nginx_dir/uwsgi;
  scgi_temp_path $nginx_dir/scgi;
  server {
    listen 127.0.0.1:$port;
    root $repo;
  }
}
EOF
    /usr/sbin/nginx -p "$nginx_dir/" -c "$nginx_dir/nginx.conf" -e "$nginx_dir/error.log" &
    nginx_pid=$!
    for _ in $(seq 50); do
      if curl -sf -o /dev/null "http://127.0.0.1:$port/banko.gpg"; then
        repo_url=http://127.0.0.1:$port
        return
      fi
      kill -0 "$nginx_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=
  done
  cat "$nginx_dir/error.log"
  echo "FAIL: nginx did not serve the repository" >&2
  exit 1
}
serve_repository

echo "== Installing with apt into a throwaway root"
# The root's dpkg knows this machine's packages as installed (their status and file lists, not
# their files), so apt finds the dependencies satisfied and fetches only Banko's packages. The
# programs then run with this machine's libraries. apt reads only the configuration below and the
# root's sources; the maintainer scripts run outside a chroot (they honour DPKG_ROOT), since the
# root has no shell of its own.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc/apt/sources.list.d" \
         "$root/etc/apt/keyrings" "$root/etc/apt/apt.conf.d" "$root/etc/apt/preferences.d" \
         "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial" "$root/var/log/apt"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
cp /var/lib/dpkg/info/*.list "$root/var/lib/dpkg/info/"
if [[ -f /var/lib/dpkg/arch ]]; then cp /var/lib/dpkg/arch "$root/var/lib/dpkg/arch"; fi
cat >"$scratch/apt.conf" <<EOF
Dir "$root/";
Dir::State::status "$root/var/lib/dpkg/status";
APT::Architecture "$architecture";
DPkg::Options { "--root=$root"; "--log=/dev/null"; "--force-script-chrootless"; };
// The repository is on this machine: no proxy, and no download user who may not reach the root.
Acquire::http::Proxy::127.0.0.1 "DIRECT";
APT::Sandbox::User "root";
EOF
# What README tells a hall's machine to do: the key in /etc/apt/keyrings, one sources file.
cp "$repo/banko.gpg" "$root/etc/apt/keyrings/banko.gpg"
cat >"$root/etc/apt/sources.list.d/banko.sources" <<EOF
Types: deb
URIs: $repo_url
Suites: $suite
Components: main
Signed-By: $root/etc/apt/keyrings/banko.gpg
EOF
apt_root() {
  env APT_CONFIG="$scratch/apt.conf" DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -q "$@" </dev/null
}
# apt-get update only warns about an index it cannot verify, and goes on with the old one.
apt_update() {
  apt_root update >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get update failed"; }
  if grep -qE '^(W|E):' "$scratch/apt.log"; then cat "$scratch/apt.log"; fail "apt-get update warned"; fi
}
apt_update
apt_root install -y "${packages[@]}" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log"; fail "apt-get install failed"; }
installed_version() {  # package
  dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Version} ${Status}' "$1" 2>/dev/null || true
}
for package in "${packages[@]}"; do
  [[ $(installed_version "$package") == "$version install ok installed" ]] ||
    fail "$package $version is not installed in the root: $(installed_version "$package")"
done
[[ -z $(find "$root/etc/systemd" -name banko-server.service 2>/dev/null) ]] ||
  fail "the installation enabled banko-server.service; the operator does that"

# The secret is readable by root alone; the card document, with every card's check code, by root
# and the group banko (whose number only the root's group file knows).
check_private_files() {  # when
  local gid
  if [[ -z ${as_root[*]} ]]; then
    [[ $(stat -c %a "$root/etc/banko/secret") == 600 && -s "$root/etc/banko/secret" ]] ||
      fail "$1: the callers' secret is not a non-empty file readable by root alone"
  fi
  gid=$(sed -n 's/^banko:[^:]*:\([0-9]*\):.*/\1/p' "$root/etc/group" 2>/dev/null)
  [[ -n $gid ]] || fail "$1: the root has no group banko"
  [[ $(stat -c %a "$root/usr/share/banko/Bankoplader.pdf") == 640 ]] ||
    fail "$1: the card document is not readable by its owner and group alone"
  if [[ -z ${as_root[*]} ]]; then
    [[ $(stat -c '%u %g' "$root/usr/share/banko/Bankoplader.pdf") == "0 $gid" ]] ||
      fail "$1: the card document does not belong to root and the group banko"
  fi
}
check_private_files "after the installation"

echo "== The installed programs"
# check_programs version: each answers --help and --version without a display; its manual page
# lists what --help lists.
check_programs() {
  local shown=$1 program path help versionLine page option
  for program in "${packages[@]}"; do
    path=$root/usr/bin/$program
    help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path" --help) || fail "$program --help failed"
    expect_contains "$program --help" "$help" "Usage: $program" --version --help
    versionLine=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$path" --version) || fail "$program --version failed"
    [[ $versionLine =~ ^$program\ ${shown//./\\.}\ \(build\ [0-9A-Za-z._-]+\)$ ]] ||
      fail "$program --version said \"$versionLine\", not version $shown"
    page=$(zcat "$root/usr/share/man/man1/$program.1.gz" | sed 's/\\-/-/g')
    expect_contains "$program.1" "$page" "$versionLine"
    for option in $(grep -oE -- '--[a-z][a-z-]+' <<<"$help" | sort -u); do
      expect_contains "$program.1" "$page" "$option"
    done
  done
}
check_programs "$upstream"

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
  "SupplementaryGroups=banko" \
  "KillSignal=SIGTERM" 'exec "/usr/bin/banko-server"'
expect_contains "the settings file" "$(cat "$root/etc/default/banko-server")" BANKO_LISTEN= BANKO_SYNC= BANKO_LANG=da \
  BANKO_OPTIONS=

# start_as_the_unit_does unit settings state credentials: starts banko-server as the unit does,
# from the settings file, with that state folder (%S) and credentials folder (%d), on a free port
# of the loopback, as the user run_as switches to (if any); sets server_port and server_pid, or
# fails.
run_as=()
start_as_the_unit_does() {
  local unit=$1 settings=$2 state=$3 credentials=$4 command log
  # What systemd does to the command line: its specifiers, and "$$" for a "$" of the shell's own.
  command=$(sed -n 's/^ExecStart=//p' "$unit")
  command=${command//%S/$state}
  command=${command//%d/$credentials}
  command=${command//\$\$/\$}
  log=$(mktemp "$scratch/server.XXXX.log")
  (
    set -a
    # shellcheck disable=SC1090
    . "$settings"
    set +a
    BANKO_LISTEN=127.0.0.1:0
    eval "exec ${run_as[*]:-} $command"
  ) >"$log" 2>&1 &
  server_pid=$!
  server_port=
  for _ in $(seq 100); do
    server_port=$(sed -nE 's|.*listening on http://127\.0\.0\.1:([0-9]+).*|\1|p' "$log")
    [[ -n $server_port ]] && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log"
  fail "banko-server from $unit did not start"
  server_pid=
  return 1
}
stop_server() {  # what
  kill -TERM "$server_pid"
  wait "$server_pid" || fail "banko-server ($1) did not stop cleanly on SIGTERM"
  server_pid=
}

# Serves as the unit does with the state and credentials in the scratch folder; checks it serves
# the installed pages, checks cards when the hall's card key is among the credentials and says so
# when not. Arguments: unit file, settings file, installed prefix, "with-card-key" or not.
serve_as_the_unit_does() {
  local unit=$1 settings=$2 installed=$3 card_key=${4:-} state credentials lookup
  state=$(mktemp -d "$scratch/state.XXXX")
  credentials=$(mktemp -d "$scratch/credentials.XXXX")
  echo "a-test-secret" >"$credentials/secret"
  [[ $card_key == with-card-key ]] && echo "a-test-card-key-0123456789" >"$credentials/banko-card-key"
  start_as_the_unit_does "$unit" "$settings" "$state" "$credentials" || return 0
  curl -sf "http://127.0.0.1:$server_port/" -o "$state/index.html" || fail "banko-server from $unit did not serve /"
  cmp -s "$state/index.html" "$installed/share/banko/site/index.html" ||
    fail "banko-server from $unit did not serve the installed players' page"
  [[ -f $state/banko/banko.sqlite ]] || fail "banko-server from $unit keeps no database in its state folder"
  lookup=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$server_port/api/cards/0001-1?code=XXXX")
  if [[ $card_key == with-card-key ]]; then
    [[ $lookup == 404 ]] || fail "banko-server from $unit with the card key answered a lookup with $lookup"
  else
    [[ $lookup == 501 ]] || fail "banko-server from $unit without a card key answered a lookup with $lookup"
  fi
  stop_server "$unit"
}
serve_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$root/usr"
serve_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$root/usr" with-card-key

# The card document as the service reaches it: as a user of its own, the way DynamicUser= picks
# one, in the unit's SupplementaryGroups= as the root's group file numbers them. It is served whole
# for the secret; the same user outside the group cannot read it. Only root takes another user's
# place, so under fakeroot this is left out.
serve_card_document_as_the_service() {
  local uid=61184 gids=() name gid document state credentials status
  document=$root/usr/share/banko/Bankoplader.pdf
  for name in $(sed -n 's/^SupplementaryGroups=//p' "$unit"); do
    gid=$(sed -n "s/^$name:[^:]*:\([0-9]*\):.*/\1/p" "$root/etc/group" 2>/dev/null)
    [[ -n $gid ]] || { fail "the root has no group $name, which the unit runs in"; return 0; }
    gids+=("$gid")
  done
  [[ ${#gids[@]} -gt 0 ]] || { fail "the unit runs in no group that may read the card document"; return 0; }
  if [[ -n ${as_root[*]} ]]; then return 0; fi
  if setpriv --reuid="$uid" --regid="$uid" --clear-groups head -c 1 "$document" >/dev/null 2>&1; then
    fail "a user outside the group banko reads the card document"
  fi
  state=$(mktemp -d "$scratch/state.XXXX")
  credentials=$(mktemp -d "$scratch/credentials.XXXX")
  echo "a-test-secret" >"$credentials/secret"
  chown -R "$uid:$uid" "$state" "$credentials"
  run_as=(setpriv --reuid="$uid" --regid="$uid" --groups="$(IFS=,; echo "${gids[*]}")")
  start_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$state" "$credentials" ||
    { run_as=(); return 0; }
  run_as=()
  status=$(curl -s -o "$scratch/served.pdf" -w '%{http_code}' --data secretWord=a-test-secret \
           "http://127.0.0.1:$server_port/caller/Bankoplader.pdf")
  [[ $status == 200 ]] && cmp -s "$scratch/served.pdf" "$document" ||
    fail "banko-server as the service's user did not hand over the card document (HTTP $status)"
  stop_server "as the service's user"
}
serve_card_document_as_the_service

echo "== A game in the installed server's database"
# As the service keeps them: the database in the root's /var/lib/banko (a dynamic user's state
# lives in /var/lib/private), the secret handed over from /etc/banko/secret.
mkdir -p "$root/var/lib/private/banko" "$scratch/root-credentials"
ln -sfn private/banko "$root/var/lib/banko"
serve_from_root() {
  cp "$root/etc/banko/secret" "$scratch/root-credentials/secret"
  sed "s|/usr/bin/banko-server|$root/usr/bin/banko-server|" "$unit" >"$scratch/unit/banko-server.service"
  start_as_the_unit_does "$scratch/unit/banko-server.service" "$root/etc/default/banko-server" "$root/var/lib" \
    "$scratch/root-credentials"
}
post_number() {  # number: writes game 424242 with that last number; prints the answer
  curl -s --data-urlencode "secretWord=$(cat "$root/etc/banko/secret")" --data-urlencode "item1=Spillet er i gang" \
    --data "item2=$1&item3=424242&item4=20:00:00&item5=" "http://127.0.0.1:$server_port/Kuglesalen/Spille/BankoWrite.php"
}
if serve_from_root; then
  [[ $(post_number 17) == 1 ]] || fail "the installed server did not store a game with the installed secret"
  stop_server "the first version"
fi

echo "== Upgrading with apt to a higher version"
# The hall's operator has changed the settings and the secret is the one the callers have.
sed -i 's/^BANKO_LANG=da$/BANKO_LANG=nb/' "$root/etc/default/banko-server"
echo "# changed by the hall" >>"$root/etc/default/banko-server"
cp "$root/etc/default/banko-server" "$scratch/settings.edited"
cp "$root/etc/banko/secret" "$scratch/secret.before"
# The next release: a new changelog entry on top raises the version; it ships the browser caller's
# files, which scripts/package.sh builds, with the players' pages.
IFS=. read -r major minor patch <<<"$upstream"
next=$major.$minor.$((patch + 1))-1
{
  printf 'banko (%s) %s; urgency=medium\n\n  * A build to upgrade to.\n\n -- %s  %s\n\n' \
    "$next" "$(dpkg-parsechangelog -l "$changelog" -S Distribution)" \
    "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" \
    "$(date -R -u -d "@$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 86400))")"
  cat "$changelog"
} >"$scratch/changelog.next"
build_packages "$scratch/changelog.next" "$@"
lint_packages "the packages of the next release"
"$top/scripts/apt-repo.sh" "$repo" "${deb[@]}" || fail "apt-repo.sh failed on the second build"
[[ $(ls "$repo/pool/main/"*.deb | wc -l) -eq 6 ]] || fail "the repository does not keep both versions"
apt_update
apt_root upgrade -y >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get upgrade failed"; }
for package in "${packages[@]}"; do
  [[ $(installed_version "$package") == "$next install ok installed" ]] ||
    fail "$package was not upgraded to $next: $(installed_version "$package")"
done
check_programs "${next%-*}"
cmp -s "$scratch/settings.edited" "$root/etc/default/banko-server" ||
  fail "the upgrade did not keep the edited /etc/default/banko-server"
cmp -s "$scratch/secret.before" "$root/etc/banko/secret" || fail "the upgrade changed the callers' secret"
check_private_files "after the upgrade"
web_caller=${BANKO_WEB_BUILD_DIR:-$top/build-web}/caller
installed_caller=$root/usr/share/banko/site/caller
for file in index.html app.js banko-caller.js banko-caller.wasm sw.js manifest.webmanifest icon-192.png \
            artwork/BankoStart1.svg; do
  cmp -s "$web_caller/$file" "$installed_caller/$file" ||
    fail "the browser caller's $file is not with the players' pages as the web build made it"
done
if serve_from_root; then
  state=$(curl -s "http://127.0.0.1:$server_port/api/games/424242")
  [[ $state == *'"lastNumber":"17"'* ]] || fail "the game was not kept across the upgrade: $state"
  [[ $(post_number 18) == 1 ]] || fail "the upgraded server refused the kept secret"
  # The installed server serves the browser caller: its page, and its WebAssembly as such.
  page=$(curl -s -D "$scratch/caller.headers" "http://127.0.0.1:$server_port/caller/")
  [[ $page == *'src="app.js"'* ]] || fail "the installed server does not serve the browser caller's page"
  grep -qi "^content-security-policy:.*'wasm-unsafe-eval'" "$scratch/caller.headers" ||
    fail "the browser caller's page may not compile its WebAssembly"
  wasm_type=$(curl -s -o "$scratch/served.wasm" -w '%{content_type}' "http://127.0.0.1:$server_port/caller/banko-caller.wasm")
  [[ $wasm_type == application/wasm ]] || fail "the browser caller's WebAssembly comes as $wasm_type"
  cmp -s "$scratch/served.wasm" "$web_caller/banko-caller.wasm" || fail "the served WebAssembly is not the built one"
  stop_server "the upgraded version"
fi

echo "== cmake --install to another prefix"
cmake --install "$release" --prefix "$prefix" >/dev/null
prefix_unit=$prefix/lib/systemd/system/banko-server.service
expect_contains "the unit under $prefix" "$(cat "$prefix_unit")" "exec \"$prefix/bin/banko-server\"" \
  "EnvironmentFile=-$prefix/etc/default/banko-server" "LoadCredential=secret:$prefix/etc/banko/secret"
systemd-analyze verify --man=no "$prefix_unit" || fail "systemd-analyze verify $prefix_unit"
[[ -f $prefix/share/banko/Bankoplader.pdf ]] || fail "no card document under $prefix"
serve_as_the_unit_does "$prefix_unit" "$prefix/etc/default/banko-server" "$prefix"

echo "== Purging the packages"
apt_root purge -y "${packages[@]}" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get purge failed"; }
# Nothing of Banko's is left but the group banko, which stays as Debian's system groups do; what
# is left of apt's and dpkg's own is theirs.
left=$(find "$root" \( -path "$root/var/lib/dpkg" -o -path "$root/var/lib/apt" -o -path "$root/var/cache/apt" \
         -o -path "$root/var/log/apt" -o -path "$root/etc/apt" \) -prune -o \
         \( ! -type d ! -path "$root/etc/group" ! -path "$root/etc/gshadow" ! -path "$root/etc/.pwd.lock" -print \))
[[ -z "$left" ]] || fail "files left after the purge: $left"
! grep -q Bankoplader "$root/var/lib/dpkg/statoverride" 2>/dev/null || fail "the card document's override outlived the purge"

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
rm -rf "$root" "$prefix" "$scratch" "$repo"
echo "All packaging checks passed"
