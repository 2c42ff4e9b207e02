#!/usr/bin/env bash
# Makes a signed apt repository of the built packages, for a hall's machines to install and
# upgrade them with apt. OUT_DIR gets pool/main/ (the packages), dists/SUITE/ (their index, signed)
# and the public key banko.gpg; serve the folder as it is over HTTP or HTTPS.
#
# Usage: scripts/apt-repo.sh OUT_DIR [PACKAGE.deb...]
#   The packages default to those scripts/package.sh made (build-release/*.deb, or
#   $BANKO_RELEASE_DIR/*.deb). Packages already in OUT_DIR stay, so a hall can go back to an older
#   version; a package whose version is already there with other contents is refused, since apt
#   tells packages apart by version alone (raise the version in packaging/debian/changelog).
#   BANKO_APT_GNUPGHOME: the folder of the signing key (default ~/.local/share/banko/apt-signing),
#     made with a new key on the first run. It signs what every hall machine installs as root:
#     keep it private and back it up; a new key means handing every machine the new banko.gpg.
#   BANKO_APT_SUITE: the suite's name (default: this machine's Debian codename, as the packages'
#     dependencies are this release's).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [[ $# -lt 1 ]]; then
  echo "usage: $0 OUT_DIR [PACKAGE.deb...]" >&2
  exit 2
fi
out=$1
shift
packages=("$@")
if [[ ${#packages[@]} -eq 0 ]]; then
  shopt -s nullglob
  packages=("${BANKO_RELEASE_DIR:-$top/build-release}"/*.deb)
  shopt -u nullglob
fi
if [[ ${#packages[@]} -eq 0 ]]; then
  echo "error: no packages; make them with scripts/package.sh or name them" >&2
  exit 1
fi
suite=${BANKO_APT_SUITE:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
[[ $suite =~ ^[a-z0-9][a-z0-9.+-]*$ ]] || { echo "error: no usable suite name \"$suite\" (set BANKO_APT_SUITE)" >&2; exit 1; }

export GNUPGHOME=${BANKO_APT_GNUPGHOME:-$HOME/.local/share/banko/apt-signing}
(umask 077 && mkdir -p "$GNUPGHOME")
chmod 700 "$GNUPGHOME"
# The agent gpg starts for this key folder ends with the script.
trap 'gpgconf --kill gpg-agent 2>/dev/null || true' EXIT
gpg=(gpg --batch --quiet --no-tty)
if ! "${gpg[@]}" --list-secret-keys --with-colons 2>/dev/null | grep -q '^sec:'; then
  echo "Making the repository's signing key in $GNUPGHOME"
  "${gpg[@]}" --passphrase '' --quick-gen-key "Banko packages" ed25519 sign never
fi
fingerprint=$("${gpg[@]}" --list-secret-keys --with-colons | awk -F: '$1 == "fpr" { print $10; exit }')

# The packages into the pool: the same file again is nothing new, another file under a name
# (package, version, architecture) already there is refused.
pool=$out/pool/main
mkdir -p "$pool"
for package in "${packages[@]}"; do
  name=$(dpkg-deb --field "$package" Package)
  version=$(dpkg-deb --field "$package" Version)
  architecture=$(dpkg-deb --field "$package" Architecture)
  target=$pool/${name}_${version#*:}_$architecture.deb
  if [[ -e $target ]]; then
    cmp -s "$package" "$target" && continue
    echo "error: $name $version ($architecture) is already in $out with other contents;" \
         "raise the version in packaging/debian/changelog" >&2
    exit 1
  fi
  cp "$package" "$target.new"
  mv "$target.new" "$target"
  echo "Added $name $version ($architecture)"
done

# The index: each file is written beside its place and moved in, the signed Release last, so a
# machine that updates meanwhile finds the old index or the new one.
cd "$out"
mapfile -t architectures < <(for deb in pool/main/*.deb; do dpkg-deb --field "$deb" Architecture; done |
  grep -vx all | sort -u)
[[ ${#architectures[@]} -gt 0 ]] || architectures=("$(dpkg --print-architecture)")
dists=dists/$suite
publish() {  # file: moves file.new into place
  mv "$1.new" "$1"
}
for architecture in "${architectures[@]}"; do
  index=$dists/main/binary-$architecture
  mkdir -p "$index"
  apt-ftparchive --arch "$architecture" packages pool/main >"$index/Packages.new"
  gzip -9nc "$index/Packages.new" >"$index/Packages.gz.new"
  publish "$index/Packages"
  publish "$index/Packages.gz"
done
# The index lists the package lists alone (by default it would list the Release of a former run).
apt-ftparchive \
  -o APT::FTPArchive::Release::Default-Patterns=false \
  -o APT::FTPArchive::Release::Patterns::=Packages \
  -o APT::FTPArchive::Release::Patterns::=Packages.gz \
  -o APT::FTPArchive::Release::Origin=Banko \
  -o APT::FTPArchive::Release::Label=Banko \
  -o APT::FTPArchive::Release::Suite="$suite" \
  -o APT::FTPArchive::Release::Codename="$suite" \
  -o APT::FTPArchive::Release::Architectures="${architectures[*]}" \
  -o APT::FTPArchive::Release::Components=main \
  -o APT::FTPArchive::Release::Description="Banko, the number caller of a bingo hall" \
  release "$dists" >"$dists/Release.new"
"${gpg[@]}" --yes --local-user "$fingerprint" --digest-algo SHA512 --clearsign \
  --output "$dists/InRelease.new" "$dists/Release.new"
"${gpg[@]}" --yes --local-user "$fingerprint" --digest-algo SHA512 --armor --detach-sign \
  --output "$dists/Release.gpg.new" "$dists/Release.new"
publish "$dists/Release"
publish "$dists/Release.gpg"
publish "$dists/InRelease"
"${gpg[@]}" --export "$fingerprint" >banko.gpg.new
publish banko.gpg

echo "The repository is $out, suite $suite, signed by the key $fingerprint (banko.gpg)"
