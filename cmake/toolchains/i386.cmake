# Cross build for i686-linux-gnu with Debian's g++-i686-linux-gnu,
# tests run under qemu-i386.
set(TAVREL_CROSS_TRIPLE i686-linux-gnu)
set(TAVREL_CROSS_PROCESSOR i686)
set(TAVREL_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
