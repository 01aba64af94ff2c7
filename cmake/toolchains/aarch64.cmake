# SPDX-License-Identifier: Apache-2.0
# Cross build for aarch64-linux-gnu with Debian's g++-aarch64-linux-gnu,
# tests run under qemu-aarch64.
set(TAVREL_CROSS_TRIPLE aarch64-linux-gnu)
set(TAVREL_CROSS_PROCESSOR aarch64)
set(TAVREL_CROSS_DEBIAN_ARCH arm64)
set(TAVREL_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
