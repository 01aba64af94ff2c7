# SPDX-License-Identifier: Apache-2.0
# The records tool cross-built as distributions cross-build: a toolchain file
# that names the compilers and the find roots and nothing else (no emulator,
# none of cmake/toolchains/), then configure, build and install with DESTDIR.
# Nothing of the target may run, and the installed manual page must be the
# native build's, byte for byte.
# In: ROOT (the project), WORK_DIR, TRIPLE (e.g. arm-linux-gnueabihf),
#     PROCESSOR, GENERATOR, MANUAL (the native build's .1.gz).
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(_toolchain ${WORK_DIR}/toolchain.cmake)
file(WRITE ${_toolchain} "set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${PROCESSOR})
set(CMAKE_C_COMPILER ${TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
")
set(_build ${WORK_DIR}/build)
run(${CMAKE_COMMAND} -S ${ROOT} -B ${_build} -G ${GENERATOR} -DCMAKE_TOOLCHAIN_FILE=${_toolchain}
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF
    -DTAVREL_AUDIO_UTIL_TOOLS=ON)
run(${CMAKE_COMMAND} --build ${_build})
run(${CMAKE_COMMAND} -E env DESTDIR=${WORK_DIR}/root ${CMAKE_COMMAND} --install ${_build})

set(_program ${WORK_DIR}/root/usr/bin/tavrel-audio-records)
run(readelf --file-header ${_program})
if(NOT OUT MATCHES "Machine: +ARM")
    message(FATAL_ERROR "${_program} is not an ARM program:\n${OUT}")
endif()
set(_page ${WORK_DIR}/root/usr/share/man/man1/tavrel-audio-records.1.gz)
if(NOT EXISTS ${_page})
    message(FATAL_ERROR "the cross build installed no manual page")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${_page} ${MANUAL} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${_page} differs from the native build's ${MANUAL}")
endif()
message(STATUS "cross-built, installed, and the manual page is the native one")
