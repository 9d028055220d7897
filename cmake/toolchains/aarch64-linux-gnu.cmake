# Cross build for 64-bit ARM Linux (the phones' processor) with Debian's cross compilers
# (crossbuild-essential-arm64) against a sysroot unpacked from Debian's arm64 packages
# (tools/arm64/sysroot.sh). Programs and tests run under qemu-user.
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DKUMBARING_SYSROOT=build-arm64/sysroot
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT KUMBARING_SYSROOT)
  set(KUMBARING_SYSROOT "$ENV{KUMBARING_SYSROOT}")
endif()
if(NOT KUMBARING_SYSROOT OR NOT EXISTS "${KUMBARING_SYSROOT}/usr/include")
  message(FATAL_ERROR "KUMBARING_SYSROOT must name an arm64 sysroot (make one with tools/arm64/sysroot.sh)")
endif()
get_filename_component(KUMBARING_SYSROOT "${KUMBARING_SYSROOT}" ABSOLUTE)
# Kept absolute, so that a re-run of CMake from inside the build folder finds it again.
set(KUMBARING_SYSROOT "${KUMBARING_SYSROOT}" CACHE PATH "The arm64 sysroot" FORCE)
# try_compile projects see the same sysroot.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KUMBARING_SYSROOT)

set(CMAKE_SYSROOT "${KUMBARING_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${KUMBARING_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${KUMBARING_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
    "${KUMBARING_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KUMBARING_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The sysroot's libraries depend on one another: let the linker find them there.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${KUMBARING_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${KUMBARING_SYSROOT}/usr/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${CMAKE_EXE_LINKER_FLAGS_INIT}")

# ctest and test discovery run the arm64 programs through the emulator, with the sysroot
# as the root for its dynamic loader and libraries.
find_program(KUMBARING_QEMU qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KUMBARING_QEMU};-L;${KUMBARING_SYSROOT}")
