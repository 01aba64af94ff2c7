# SPDX-License-Identifier: Apache-2.0
# Cross build for arm-linux-gnueabihf with Debian's g++-arm-linux-gnueabihf,
# tests run under qemu-arm.
set(TAVREL_CROSS_TRIPLE arm-linux-gnueabihf)
set(TAVREL_CROSS_PROCESSOR arm)
set(TAVREL_CROSS_DEBIAN_ARCH armhf)
set(TAVREL_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)

# GCC notes that passing some aggregates (vector<uint64_t> iterators in the
# tests) changed in GCC 7.1; the note is about linking objects built by older
# compilers, which this build never does, and the library's interface passes
# no aggregate by value.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
