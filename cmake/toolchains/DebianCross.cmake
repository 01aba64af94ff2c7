# SPDX-License-Identifier: Apache-2.0
# Shared part of the cross toolchains: Debian's cross compilers for
# TAVREL_CROSS_TRIPLE, its target tree /usr/<triple> as the only place to find
# libraries, headers and packages, the target's Debian architecture, its
# multiarch folder (for find_package, and for installing under /usr), and
# qemu-user, where installed, as the emulator through which CTest runs every
# test binary on the target. A library-only build needs only the compiler.
#
# In: TAVREL_CROSS_TRIPLE (e.g. arm-linux-gnueabihf), TAVREL_CROSS_PROCESSOR
#     (CMAKE_SYSTEM_PROCESSOR), TAVREL_CROSS_DEBIAN_ARCH (dpkg's name, e.g.
#     armhf), TAVREL_CROSS_QEMU (qemu-user binary name), and optionally
#     TAVREL_CROSS_MULTIARCH (the multiarch triple, if not the compiler's) and
#     TAVREL_CROSS_RUNNER, a command that runs target binaries in place of
#     qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TAVREL_CROSS_PROCESSOR})

set(CMAKE_C_COMPILER ${TAVREL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TAVREL_CROSS_TRIPLE}-g++)

# Debian's multiarch folder of the target (lib/<multiarch> under /usr): where
# find_package looks, and where a build for /usr installs its libraries, which
# GNUInstallDirs chooses for native builds only. As in GNUInstallDirs, a
# folder the builder chose is kept, and the default follows a change of
# prefix; it is chosen when configuring, so `cmake --install --prefix /usr`
# alone keeps lib/.
if(NOT TAVREL_CROSS_MULTIARCH)
    set(TAVREL_CROSS_MULTIARCH ${TAVREL_CROSS_TRIPLE})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${TAVREL_CROSS_MULTIARCH})
get_property(_tavrel_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tavrel_in_try_compile)
    if(CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
        set(_tavrel_libdir lib/${TAVREL_CROSS_MULTIARCH})
    else()
        set(_tavrel_libdir lib)
    endif()
    # Set only to change it: this file is read more than once per
    # configuration, and set(CACHE PATH) would turn a relative folder given
    # with -D into an absolute one below the current folder.
    if((NOT DEFINED CMAKE_INSTALL_LIBDIR
        OR CMAKE_INSTALL_LIBDIR STREQUAL "${_TAVREL_CROSS_DEFAULT_LIBDIR}")
       AND NOT "${CMAKE_INSTALL_LIBDIR}" STREQUAL "${_tavrel_libdir}")
        set(CMAKE_INSTALL_LIBDIR ${_tavrel_libdir} CACHE PATH "Object code libraries (LIBDIR)" FORCE)
    endif()
    set(_TAVREL_CROSS_DEFAULT_LIBDIR ${_tavrel_libdir} CACHE INTERNAL "")
endif()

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
# Without either, nothing can run on the target; the tests say so if asked for.
if(TAVREL_CROSS_RUNNER)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_CROSS_RUNNER})
else()
    find_program(TAVREL_CROSS_QEMU_PATH ${TAVREL_CROSS_QEMU})
    # The loader must come with the C library it was built with. Where the
    # target's own libc6 is installed (dpkg --add-architecture, as the armhf
    # packages' build needs), the loader in the -L tree would search the
    # multiarch folders, which the tree lacks, so qemu would give it the
    # machine's libc of another build: then the emulator takes the loader and
    # every library from the machine, the target's libstdc++6 too.
    if(TAVREL_CROSS_QEMU_PATH AND EXISTS /lib/${TAVREL_CROSS_MULTIARCH}/libc.so.6)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_CROSS_QEMU_PATH})
    elseif(TAVREL_CROSS_QEMU_PATH)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${TAVREL_CROSS_QEMU_PATH} -L /usr/${TAVREL_CROSS_TRIPLE})
    endif()
endif()
