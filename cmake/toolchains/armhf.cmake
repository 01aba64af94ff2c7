# Cross build for arm-linux-gnueabihf with Debian's g++-arm-linux-gnueabihf, tests run under qemu-arm.
set(TAVREL_CROSS_TRIPLE arm-linux-gnueabihf)
set(TAVREL_CROSS_PROCESSOR arm)
set(TAVREL_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
