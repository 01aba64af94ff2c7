#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the library alone for a cross target as a packager would: the
# toolchain file and BUILD_TESTING=OFF, nothing else (no test stack for the
# target). Installs it and builds this folder's consumer against the install,
# then starts the consumer through the toolchain's emulator.
#   tests/consumer/library-only.sh TARGET          install with --prefix into
#                                                  a scratch folder
#   tests/consumer/library-only.sh TARGET /usr     configure for /usr, install
#                                                  into a scratch root with
#                                                  DESTDIR, and check that the
#                                                  libraries are in Debian's
#                                                  multiarch folder
# TARGET names a toolchain of cmake/toolchains/ (armhf, aarch64, i386).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
target="$1"
prefix="${2:-}"
toolchain="$root/cmake/toolchains/$target.cmake"
work="$root/build/library-only-$target"
rm -rf "$work"

configure=(-S "$root" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
           -DBUILD_TESTING=OFF -DTAVREL_AUDIO_UTIL_TOOLS=OFF)
if [ -n "$prefix" ]; then
    configure+=(-DCMAKE_INSTALL_PREFIX="$prefix")
fi
cmake "${configure[@]}" >"$work.log" 2>&1 || { cat "$work.log" >&2; exit 1; }
cmake --build "$work/build" >>"$work.log" 2>&1 || { cat "$work.log" >&2; exit 1; }

if [ -n "$prefix" ]; then
    # The multiarch triple, as the toolchain file names it.
    multiarch=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=lib\///p' "$work/build/CMakeCache.txt")
    DESTDIR="$work/root" cmake --install "$work/build" >>"$work.log"
    found=$(cd "$work/root$prefix" && ls lib/*/libtavrel.hardware.audio.common@2.0-util.so.2 2>/dev/null || true)
    if [ -z "$multiarch" ] || [ "$found" != "lib/$multiarch/libtavrel.hardware.audio.common@2.0-util.so.2" ]; then
        echo "$target: the library is not in $prefix/lib/<multiarch> (found: ${found:-nothing})" >&2
        exit 1
    fi
    find_root="$work/root"
    echo "$target: installed into $prefix/lib/$multiarch"
else
    cmake --install "$work/build" --prefix "$work/prefix" >>"$work.log"
    find_root="$work/prefix"
fi

# A cross toolchain searches only its find roots: the install is one of them.
# The consumer has headers of its own named like the library's 2.x ones.
# Configured, built and run by its own CTest test (through the emulator).
ctest --build-and-test "$root/tests/consumer" "$work/consumer" \
    --build-generator Ninja --build-noclean \
    --build-options -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_FIND_ROOT_PATH="$find_root" -DTAVREL_OWN_HEADERS=last \
    --test-command ctest --output-on-failure >>"$work.log" 2>&1 ||
    { cat "$work.log" >&2; exit 1; }
echo "$target: the consumer of the install builds and runs"
