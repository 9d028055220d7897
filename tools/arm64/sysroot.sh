#!/usr/bin/env bash
# Unpacks an arm64 sysroot from Debian's packages into DIR (default build-arm64/sysroot):
# the libraries of tools/arm64/packages.txt and everything they depend on, downloaded with
# `apt-get download` and unpacked with `dpkg -x`. Nothing is installed for arm64 on this
# machine: some -dev packages (simdjson, libpq) cannot be installed for two architectures
# at once, and installing the arm64 ones would remove the native ones.
#
#   tools/arm64/sysroot.sh [DIR]
#
# The sysroot is made again only when the package list, this script or apt's package lists
# change.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
sysroot=${1:-$root/build-arm64/sysroot}
cache=$(dirname "$sysroot")/debs

log() { echo "arm64 sysroot: $*" >&2; }
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

# apt needs to know the arm64 architecture to list its packages.
if ! [[ " $(dpkg --print-foreign-architectures | tr '\n' ' ') " == *" arm64 "* ]]; then
  log "adding the arm64 architecture to apt"
  $sudo dpkg --add-architecture arm64
  $sudo apt-get update -qq >&2
elif [ -z "$(apt-cache policy libc6:arm64 2>/dev/null | sed -n 's/^ *Candidate: *//p' | grep -v '(none)')" ]; then
  $sudo apt-get update -qq >&2
fi

# The package list, this script and apt's own lists make the stamp: a changed list or an
# `apt-get update` that brought newer packages rebuilds the sysroot.
stamp=$( (cat "$here/packages.txt" "$0"; ls -l --time-style=+%s /var/lib/apt/lists/ 2>/dev/null | grep '_Packages') |
  sha256sum | cut -d' ' -f1)
if [ -f "$sysroot/.stamp" ] && [ "$(cat "$sysroot/.stamp")" = "$stamp" ]; then
  exit 0
fi

roots=()
while read -r pkg; do
  case "$pkg" in '' | \#*) continue ;; esac
  # Architecture-independent packages (headers only) have no ":arm64" name.
  arch=$(apt-cache show --no-all-versions "$pkg" 2>/dev/null | awk '/^Architecture:/ && !a { a = $2 } END { print a }')
  if [ "$arch" = all ]; then
    roots+=("$pkg")
  else
    roots+=("$pkg:arm64")
  fi
done <"$here/packages.txt"

# The dependency closure. Entries with ":arm64" are arm64 packages; entries without are
# either architecture-independent (headers, data: wanted) or native tools that a
# Multi-Arch: foreign dependency resolves to (not wanted in the sysroot).
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances "${roots[@]}" | grep -v '^[ <]' | sort -u)
arm64=$(printf '%s\n' "$closure" | sed -n 's/:arm64$//p')
plain=$(printf '%s\n' "$closure" | grep -v ':' || true)
indep=$(printf '%s\n' "$plain" | xargs -r apt-cache show --no-all-versions 2>/dev/null |
  awk '/^Package:/ { p = $2 } /^Architecture: all/ { print p }' | sort -u || true)
# Drivers loaded at run time and data the build never reads (Mesa's GL drivers with LLVM,
# the sound fonts of a MIDI synthesiser) are left out: nothing links against them.
skip='^(libgl1-mesa-dri|libllvm[0-9]+|libz3-[0-9]+|perl-modules-.*|.*soundfont.*)(:arm64)?$'
wanted=$( (printf '%s:arm64\n' $arm64; printf '%s\n' $indep) | grep -Ev "$skip" | sort -u)

log "downloading $(printf '%s\n' $wanted | wc -l) packages into $cache"
mkdir -p "$cache"
# apt's download sandbox user cannot write into a build folder under a home directory.
sandbox=()
[ "$(id -u)" = 0 ] && sandbox=(-o APT::Sandbox::User=root)
(cd "$cache" && rm -f ./*.deb && apt-get download -qq "${sandbox[@]}" $wanted >&2)
# A download can come back without a file and without an error: fetch what is missing
# once more, and stop if it is still not there.
missing() {
  for p in $wanted; do
    compgen -G "$cache/${p%:arm64}_*.deb" >/dev/null || echo "$p"
  done
}
again=$(missing)
[ -z "$again" ] || (cd "$cache" && apt-get download -qq "${sandbox[@]}" $again >&2)
again=$(missing)
[ -z "$again" ] || { log "could not download:" $again; exit 1; }

log "unpacking into $sysroot"
rm -rf "$sysroot"
mkdir -p "$sysroot"
for deb in "$cache"/*.deb; do dpkg -x "$deb" "$sysroot"; done
rm -rf "$sysroot/usr/share/doc" "$sysroot/usr/share/man" "$sysroot/usr/share/locale"

# Debian 12 keeps the usr-merge out of the packages: /lib, /bin and /sbin are links the
# installer makes. Merge them so that paths in linker scripts and links resolve.
for d in lib bin sbin; do
  if [ -d "$sysroot/$d" ] && [ ! -L "$sysroot/$d" ]; then
    mkdir -p "$sysroot/usr/$d"
    cp -a "$sysroot/$d/." "$sysroot/usr/$d/"
    rm -rf "${sysroot:?}/$d"
  fi
  ln -sfn "usr/$d" "$sysroot/$d"
done

# Absolute links (libfoo.so -> /lib/...) would point at this machine's own files: make them
# relative, inside the sysroot.
find "$sysroot" -type l | while read -r link; do
  target=$(readlink "$link")
  case "$target" in
    /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link" ;;
  esac
done

echo "$stamp" >"$sysroot/.stamp"
log "ready ($(du -sh "$sysroot" | cut -f1))"
