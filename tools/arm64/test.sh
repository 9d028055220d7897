#!/usr/bin/env bash
# The ARM64 build and its tests (./kumbaring test --arch arm64 [ctest options]):
# installs the cross compilers and the emulator, unpacks the arm64 sysroot, cross builds
# everything with cmake/toolchains/aarch64-linux-gnu.cmake into build-arm64/build, and runs
# every test that needs no window under qemu-user. See docs/arm64.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${KUMBARING_ARM64_DIR:-$root/build-arm64}
build=$out/build

log() { echo "kumbaring arm64: $*" >&2; }

# Tests that draw with OpenGL or open a window on the virtual display: the emulated process
# would need Mesa's software renderer for arm64, which the sysroot leaves out (docs/arm64.md).
window_tests='GlRenderer|Runner\.Screenshot|WindowClicks|WindowLayout'

missing=()
while read -r pkg; do
  case "$pkg" in '' | \#*) continue ;; esac
  [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] || missing+=("$pkg")
done <"$here/host-packages.txt"
if [ ${#missing[@]} != 0 ]; then
  log "installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

"$here/sysroot.sh" "$out/sysroot"

# This machine's runner, current, for the comparison of runs across the two processors
# (built by the launcher with its preset, KUMBARING_PRESET: release unless told).
native_build=$root/build
log "building this machine's runner in $native_build"
KUMBARING_BUILD_DIR=$native_build "$root/kumbaring" run --help >/dev/null

# Configured every time (a few seconds when nothing changed), so that a build folder made
# before an option was added gets it too.
mkdir -p "$build"
log "configuring $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" -DKUMBARING_SYSROOT="$out/sysroot" \
  -DKUMBARING_NATIVE_RUNNER="$native_build/kumbaring-run" \
  -DKUMBARING_BUILD_TESTS=ON -DKUMBARING_BUILD_BENCHMARKS=ON -DKUMBARING_WERROR=ON -DKUMBARING_JVM=OFF \
  ${KUMBARING_CMAKE_ARGS:-} >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
log "building (log: $build/build-output.log)"
cmake --build "$build" >"$build/build-output.log" 2>&1 \
  || { tail -n 80 "$build/build-output.log" >&2; log "build failed (full log: $build/build-output.log)"; exit 1; }

log "running the tests under $(qemu-aarch64-static --version | head -n 1)"
cd "$build"
exec ctest --output-on-failure -j "$(nproc)" -E "$window_tests" "$@"
