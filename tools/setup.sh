#!/bin/bash
# Installs everything the build needs on Debian 12 and fills third_party/.
# Safe to run again: it does nothing when everything is already in place.
#
# Third-party sources come from Debian's own source packages, pinned by version and
# checked against tools/third_party.sha256 before they are unpacked. Downloads are kept
# in .cache/third_party/ so that a fresh unpack needs no network.
set -euo pipefail

cd "$(dirname "$0")/.."
readonly TOP=$PWD
readonly TOOLS=$TOP/tools
readonly CACHE=$TOP/.cache/third_party
readonly THIRD_PARTY=$TOP/third_party
readonly SUMS=$TOOLS/third_party.sha256
readonly DEB_SRC_LIST=/etc/apt/sources.list.d/qo-deb-src.sources

PACKAGES=(
  # build tools
  cmake ninja-build g++ make pkg-config patch
  # platform libraries of the engine
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev libmpg123-dev
  libpng-dev zlib1g-dev libminizip-dev libssl-dev
  # platform services: video, web view, desktop notifications
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-tools libwebkit2gtk-4.1-dev libnotify-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev p7zip-full xvfb xauth python3 openssl sox lame
  # fuzzing: libFuzzer and the sanitizers of clang
  clang libclang-rt-14-dev
  # the demo game's content: a font to rasterise
  fonts-dejavu-core
  # fetching and unpacking the third-party source packages
  dpkg-dev xz-utils ca-certificates
)

# source package, pinned version, folder under third_party/
SOURCES=(
  "lua5.1 5.1.5-9 lua5.1"
  "box2d 2.4.1-3 box2d"
  "lzma 9.22-2.2 lzma"
)

say() { echo "setup: $*"; }
die() { echo "setup: error: $*" >&2; exit 1; }

check_debian_12() {
  local id="" version=""
  if [ -r /etc/os-release ]; then
    id=$(. /etc/os-release && echo "${ID:-}")
    version=$(. /etc/os-release && echo "${VERSION_ID:-}")
  fi
  [ "$id" = debian ] && [ "$version" = 12 ] ||
    die "this setup supports Debian 12 (bookworm) only; found '${id:-unknown} ${version:-}'"
}

# Installing needs root; everything else runs as the calling user.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    die "installing needs root: run this script as root (sudo is not available)"
  fi
}

missing_packages() {
  { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${PACKAGES[@]}" 2>/dev/null || true; } |
    awk -v wanted="${PACKAGES[*]}" '
      $1 == "ii" { installed[$2] = 1 }
      END { n = split(wanted, w, " "); for (i = 1; i <= n; i++) if (!(w[i] in installed)) print w[i] }'
}

install_packages() {
  local missing
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  say "installing (a few minutes on a fresh machine):" $missing
  as_root apt-get update -qq
  # shellcheck disable=SC2086  # one word per package
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing >/dev/null
  missing=$(missing_packages)
  [ -z "$missing" ] || die "could not install:" $missing
}

has_deb_src() {
  [ -n "$(apt-get indextargets 'Created-By: Sources' 2>/dev/null)" ]
}

# Source entries mirror the machine's own Debian entries for the running release, with
# their options (keyring, architectures) kept, in whichever of apt's two formats they use.
deb822_source_entries() {
  local files=(/etc/apt/sources.list.d/*.sources)
  [ -e "${files[0]}" ] || return 0
  awk -v c="$1" -v own="$DEB_SRC_LIST" '
    BEGIN { RS = ""; ORS = "\n\n" }
    FILENAME == own { next }
    {
      n = split($0, lines, "\n"); types = 0; suite = 0; enabled = 1
      for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^Types:/ && lines[i] ~ /[: ]deb( |$)/) types = i
        if (lines[i] ~ /^Suites:/) { m = split(lines[i], w, " "); for (j = 2; j <= m; j++) if (w[j] == c || index(w[j], c "-") == 1) suite = 1 }
        if (lines[i] ~ /^Enabled: *no/) enabled = 0
      }
      if (!types || !suite || !enabled) next
      lines[types] = "Types: deb-src"; out = lines[1]
      for (i = 2; i <= n; i++) out = out "\n" lines[i]
      print out
    }' "${files[@]}"
}

one_line_source_entries() {
  local files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && [ "$f" != "${DEB_SRC_LIST%.sources}.list" ] && files+=("$f")
  done
  [ ${#files[@]} -gt 0 ] || return 0
  awk -v c="$1" '
    $1 == "deb" { for (i = 2; i <= NF; i++) if ($i == c || index($i, c "-") == 1) { sub(/^[ \t]*deb/, "deb-src"); print; next } }
  ' "${files[@]}"
}

add_deb_src() {
  local codename entries lines
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  entries=$(deb822_source_entries "$codename")
  lines=$(one_line_source_entries "$codename")
  [ -n "$entries$lines" ] || die "apt has no Debian $codename entry to take the source packages from"
  say "adding source package entries for $codename to apt's sources"
  [ -z "$entries" ] || printf '%s\n' "$entries" | as_root tee "$DEB_SRC_LIST" >/dev/null
  [ -z "$lines" ] || printf '%s\n' "$lines" | as_root tee "${DEB_SRC_LIST%.sources}.list" >/dev/null
  if ! as_root apt-get update -qq; then
    as_root rm -f "$DEB_SRC_LIST" "${DEB_SRC_LIST%.sources}.list"
    die "apt refused the added source entries; they were removed again"
  fi
}

source_is_known() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | grep -qxF "Version: $2"
}

ensure_source_index() {
  local package=$1 version=$2
  source_is_known "$package" "$version" && return 0
  if has_deb_src; then
    as_root apt-get update -qq
  else
    add_deb_src
  fi
  source_is_known "$package" "$version" ||
    die "Debian's mirrors do not offer the source package $package $version"
}

# The files of one source package as listed in the sums file: "sum  name" lines.
pinned_files() {
  grep -F "  ${1}_" "$SUMS" || die "$SUMS lists no files of $1"
}

cached_files_ok() {
  (cd "$CACHE" && pinned_files "$1" | sha256sum --check --quiet --status - 2>/dev/null)
}

download_source() {
  local package=$1 version=$2
  cached_files_ok "$package" && return 0
  ensure_source_index "$package" "$version"
  say "downloading the source package $package $version"
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
  (cd "$CACHE" && apt-get source "${sandbox[@]}" --download-only -qq "$package=$version" >/dev/null)
  cached_files_ok "$package" ||
    die "the downloaded files of $package $version do not match $SUMS; see $CACHE"
}

# Our own adjustments, applied in name order on top of Debian's patches.
patches_of() {
  find "$TOOLS/patches/$1" -name '*.patch' 2>/dev/null | sort
}

# What an unpacked tree was made from; when it changes the tree is made again.
stamp_of() {
  local package=$1 version=$2
  echo "$package $version"
  local patches
  patches=$(patches_of "$package")
  [ -z "$patches" ] || (cd "$TOOLS/patches/$package" && sha256sum $(basename -a $patches))
}

unpack_source() {
  local package=$1 version=$2 folder=$3
  local target=$THIRD_PARTY/$folder stamp
  stamp=$(stamp_of "$package" "$version")
  [ -f "$target/.qo-stamp" ] && [ "$(cat "$target/.qo-stamp")" = "$stamp" ] && return 0

  mkdir -p "$CACHE" "$THIRD_PARTY"
  download_source "$package" "$version"
  say "unpacking $package $version into third_party/$folder"
  # dpkg-source copies the upstream tarball next to the tree it makes; keep that copy
  # inside a scratch folder.
  local scratch=$THIRD_PARTY/.unpack
  local work=$scratch/$folder
  rm -rf "$scratch"
  mkdir -p "$scratch"
  local dsc
  dsc=$(pinned_files "$package" | awk '{ print $2 }' | grep '\.dsc$')
  # The sums file pins every file of the package, which is stronger than the signature
  # check dpkg-source would try (and cannot do without Debian's keyring of developers).
  dpkg-source --no-check -q -x "$CACHE/$dsc" "$work" >/dev/null || die "could not unpack $dsc"
  local p
  for p in $(patches_of "$package"); do
    patch -d "$work" -p1 --quiet --forward <"$p" || die "could not apply $p"
  done
  echo "$stamp" >"$work/.qo-stamp"
  rm -rf "$target"
  mv "$work" "$target"
  rm -rf "$scratch"
}

main() {
  check_debian_12
  install_packages
  local entry
  for entry in "${SOURCES[@]}"; do
    # shellcheck disable=SC2086  # split the table row
    unpack_source $entry
  done
}

main "$@"
