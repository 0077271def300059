#!/bin/bash
# Installs everything the build needs on Debian 12 and fills third_party/.
# Safe to run again: it does nothing when everything is already in place.
#
# Third-party sources come from Debian's own source packages. What is pinned is the
# upstream version and the sha256 of its .orig tarball (tools/third_party.sha256), which
# stay the same across Debian's revisions of that version; the Debian revision is the
# newest one apt offers, authenticated by apt, and printed when it is unpacked. Downloads
# are kept in .cache/third_party/ so that a fresh unpack needs no network; delete that
# folder to move to a newer Debian revision.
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
  # the window tests' clicks, sent through the X server, and a window manager that frames their windows
  libxtst-dev openbox
  # the dynamic loader's symbols, so that the leak checker's suppressions can name its frames
  libc6-dbg
  # content tools: AES for packing content files without putting the key on a command line
  python3-cryptography
  # fuzzing: libFuzzer and the sanitizers of clang; clang-tidy for CI's declaration check
  clang libclang-rt-14-dev clang-tidy
  # a fast linker for the many test programs
  lld
  # the demo game's content: a font to rasterise, and the rasteriser
  fonts-dejavu-core python3-pil
  # fetching and unpacking the third-party source packages
  dpkg-dev xz-utils ca-certificates
)

# source package, pinned upstream version, folder under third_party/
SOURCES=(
  "lua5.1 5.1.5 lua5.1"
  "box2d 2.4.1 box2d"
  "lzma 9.22 lzma"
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

refresh_source_index() {
  if has_deb_src; then
    as_root apt-get update -qq
  else
    add_deb_src
  fi
}

# Debian versions of a source package that apt knows, one a line.
known_versions() {
  { apt-cache showsrc --only-source "$1" 2>/dev/null || true; } | sed -n 's/^Version: *//p' | sort -u
}

# The upstream part of a Debian version: no epoch, no Debian revision.
upstream_of() {
  local version=${1#*:}
  echo "${version%-*}"
}

# The newest of the given Debian versions (one a line) that packages the upstream version.
newest_of_upstream() {
  local upstream=$1 version best=""
  while read -r version; do
    [ -n "$version" ] && [ "$(upstream_of "$version")" = "$upstream" ] || continue
    if [ -z "$best" ] || dpkg --compare-versions "$version" gt "$best"; then
      best=$version
    fi
  done
  echo "$best"
}

# A new upstream version can change what our patches touch and what the build expects
# of the sources, so it needs a person, not a retry.
stop_for_review() {
  local package=$1 upstream=$2 folder=$3 offered
  offered=$(known_versions "$package" | paste -sd ' ')
  die "Debian no longer offers $package $upstream (it offers: ${offered:-nothing})." \
    "Review tools/patches/$package against the new upstream sources and what the build takes" \
    "from third_party/$folder (cmake/ThirdParty.cmake), then pin the new upstream version in" \
    "tools/setup.sh and the sha256 of its .orig tarball in tools/third_party.sha256."
}

# The "sum  name" line that pins the upstream tarball of a package.
pinned_orig() {
  local package=$1 upstream=$2
  grep -F "  ${package}_${upstream}.orig." "$SUMS" ||
    die "$SUMS pins no upstream tarball of $package $upstream"
}

orig_ok() {
  (cd "$CACHE" && pinned_orig "$1" "$2" | sha256sum --check --quiet --status - 2>/dev/null)
}

# Names of the files a .dsc lists besides itself.
dsc_files() {
  awk '/^Files:/ { inside = 1; next } /^[^ ]/ { inside = 0 } inside && NF == 3 { print $3 }' "$1"
}

# A downloaded Debian revision of the upstream version whose files are all in the cache,
# the newest when there are several; nothing when there is none.
cached_dsc() {
  local package=$1 upstream=$2 dsc version best="" file complete
  orig_ok "$package" "$upstream" || return 0
  for dsc in "$CACHE/${package}_${upstream}"-*.dsc; do
    [ -f "$dsc" ] || continue
    complete=1
    for file in $(dsc_files "$dsc"); do
      [ -f "$CACHE/$file" ] || complete=""
    done
    [ -n "$complete" ] || continue
    version=$(sed -n 's/^Version: *//p' "$dsc")
    [ -z "$version" ] || echo "$version"
  done | newest_of_upstream "$upstream" | {
    read -r best || true
    [ -z "$best" ] || echo "${package}_${best#*:}.dsc"
  }
}

# Makes sure the cache holds a Debian revision of the pinned upstream version with the
# pinned .orig tarball; sets DSC to its .dsc.
fetch_source() {
  local package=$1 upstream=$2 folder=$3
  DSC=$(cached_dsc "$package" "$upstream")
  [ -z "$DSC" ] || return 0

  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(-o APT::Sandbox::User=root)
  # An index older than the archive names a revision the mirrors no longer serve, and
  # one without source entries names none: refresh it once and look again.
  local attempt revision
  for attempt in first again; do
    if [ "$attempt" = again ] || [ -z "$(known_versions "$package")" ]; then
      refresh_source_index
    fi
    revision=$(known_versions "$package" | newest_of_upstream "$upstream")
    if [ -z "$revision" ]; then
      [ "$attempt" = again ] && stop_for_review "$package" "$upstream" "$folder"
      continue
    fi
    say "downloading the source package $package $revision"
    if (cd "$CACHE" && apt-get source "${sandbox[@]}" --download-only -qq "$package=$revision" >/dev/null); then
      break
    fi
    [ "$attempt" = again ] && die "could not download the source package $package $revision"
  done
  orig_ok "$package" "$upstream" ||
    die "the upstream tarball of $package $revision does not match $SUMS; see $CACHE"
  DSC=${package}_${revision#*:}.dsc
}

# Our own adjustments, applied in name order on top of Debian's patches.
patches_of() {
  find "$TOOLS/patches/$1" -name '*.patch' 2>/dev/null | sort
}

# What an unpacked tree was made from; when it changes the tree is made again. A new
# Debian revision alone does not remake a tree: it reaches a machine with a fresh cache.
stamp_of() {
  local package=$1 upstream=$2
  echo "$package $upstream"
  local patches
  patches=$(patches_of "$package")
  [ -z "$patches" ] || (cd "$TOOLS/patches/$package" && sha256sum $(basename -a $patches))
}

unpack_source() {
  local package=$1 upstream=$2 folder=$3
  local target=$THIRD_PARTY/$folder stamp
  stamp=$(stamp_of "$package" "$upstream")
  [ -f "$target/.qo-stamp" ] && [ "$(cat "$target/.qo-stamp")" = "$stamp" ] && return 0

  mkdir -p "$CACHE" "$THIRD_PARTY"
  fetch_source "$package" "$upstream" "$folder"
  local revision
  revision=$(sed -n 's/^Version: *//p' "$CACHE/$DSC")
  say "unpacking $package from Debian's revision $revision into third_party/$folder"
  # dpkg-source copies the upstream tarball next to the tree it makes; keep that copy
  # inside a scratch folder.
  local scratch=$THIRD_PARTY/.unpack
  local work=$scratch/$folder
  rm -rf "$scratch"
  mkdir -p "$scratch"
  # The upstream tarball is checked against our pin; dpkg-source checks Debian's own
  # files against the sums in the .dsc, which apt checked against the signed archive
  # index when it downloaded them. Its signature check would need Debian's keyring of
  # developers, hence --no-check.
  dpkg-source --no-check -q -x "$CACHE/$DSC" "$work" >/dev/null || die "could not unpack $DSC"
  local p
  for p in $(patches_of "$package"); do
    patch -d "$work" -p1 --quiet --forward --batch <"$p" ||
      die "tools/patches/$package/$(basename "$p") no longer applies to Debian's $package $revision:" \
        "review the patches in tools/patches/$package against that revision"
  done
  echo "$stamp" >"$work/.qo-stamp"
  echo "$revision" >"$work/.qo-debian-revision"
  rm -rf "$target"
  mv "$work" "$target"
  rm -rf "$scratch"
}

# Two runs at once (a build and a test run started together) would install, fetch and
# unpack into the same places: a second run waits for the first, then finds the work done.
take_setup_lock() {
  mkdir -p "$TOP/.cache"
  exec 9>"$TOP/.cache/setup.lock"
  if ! flock -n 9; then
    say "waiting for another setup run to finish"
    flock 9
  fi
}

main() {
  check_debian_12
  take_setup_lock
  install_packages
  local entry
  for entry in "${SOURCES[@]}"; do
    # shellcheck disable=SC2086  # split the table row
    unpack_source $entry
  done
}

main "$@"
