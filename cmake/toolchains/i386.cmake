# SPDX-License-Identifier: Apache-2.0
# Cross build for i686-linux-gnu with Debian's g++-i686-linux-gnu.
#
# Tests run on the host kernel where it executes i386 code (x86_64 kernels
# with 32-bit support do), started by the target's own dynamic loader over
# the target's libraries: Debian's qemu-i386 (7.2) hangs in the first
# pthread_create of a dynamically linked i386 program, which would stop every
# threaded test. Elsewhere they run under qemu-i386.
set(TAVREL_CROSS_TRIPLE i686-linux-gnu)
set(TAVREL_CROSS_PROCESSOR i686)
set(TAVREL_CROSS_DEBIAN_ARCH i386)
set(TAVREL_CROSS_MULTIARCH i386-linux-gnu)
set(TAVREL_CROSS_QEMU qemu-i386)

execute_process(COMMAND /usr/${TAVREL_CROSS_TRIPLE}/lib/ld-linux.so.2 --version
    RESULT_VARIABLE _tavrel_native_i386 OUTPUT_QUIET ERROR_QUIET)
if(_tavrel_native_i386 EQUAL 0)
    set(TAVREL_CROSS_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-i386.sh)
    # The same start as a command for tools that must see the loader itself
    # (valgrind, which follows no shell script into it).
    set(TAVREL_CROSS_LOADER /usr/${TAVREL_CROSS_TRIPLE}/lib/ld-linux.so.2
        --library-path /usr/${TAVREL_CROSS_TRIPLE}/lib)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
