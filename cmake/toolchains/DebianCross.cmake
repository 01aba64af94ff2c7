# SPDX-License-Identifier: Apache-2.0
# Shared part of the cross toolchains: Debian's cross compilers for
# TAVREL_CROSS_TRIPLE, its target tree /usr/<triple> as the only place to find
# libraries, headers and packages, and qemu-user as the emulator through which
# CTest runs every test binary on the target.
#
# In: TAVREL_CROSS_TRIPLE (e.g. arm-linux-gnueabihf), TAVREL_CROSS_PROCESSOR
#     (CMAKE_SYSTEM_PROCESSOR), TAVREL_CROSS_QEMU (qemu-user binary name), and
#     optionally TAVREL_CROSS_RUNNER, a command that runs target binaries
#     in place of qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TAVREL_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${TAVREL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TAVREL_CROSS_TRIPLE}-g++)

# Appended, not set: a build that names its own roots on the command line
# (the install test's scratch prefix) keeps them and gains the target tree.
if(NOT "/usr/${TAVREL_CROSS_TRIPLE}" IN_LIST CMAKE_FIND_ROOT_PATH)
    list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TAVREL_CROSS_TRIPLE})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L points the emulator at the target's dynamic loader and C++ runtime. CTest
# and the install test start every target binary through it, so the host needs
# no binfmt registration.
# A toolchain may name a runner of its own instead (TAVREL_CROSS_RUNNER).
if(TAVREL_CROSS_RUNNER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_CROSS_RUNNER})
else()
    find_program(TAVREL_CROSS_QEMU_PATH ${TAVREL_CROSS_QEMU} REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_CROSS_QEMU_PATH} -L /usr/${TAVREL_CROSS_TRIPLE})
endif()
