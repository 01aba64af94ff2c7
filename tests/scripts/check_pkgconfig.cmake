# SPDX-License-Identifier: Apache-2.0
# The pkg-config file names an absolute libdir as it stands, and a relative
# one under the prefix. In: ROOT, WORK_DIR.
function(check libdir want_libs)
    set(PC_TEMPLATE ${ROOT}/cmake/tavrel-audio-common-util.pc.in)
    set(PC_OUTPUT ${WORK_DIR}/tavrel-audio-common-util.pc)
    set(PC_PREFIX /opt/tavrel)
    set(PC_LIBDIR ${libdir})
    set(PC_INCLUDEDIR include/tavrel-audio-common-util/include)
    set(PC_COMPATDIR include/tavrel-audio-common-util/compat)
    set(PC_VERSION 0)
    set(PC_DESCRIPTION check)
    set(PC_LIBS -lx)
    include(${ROOT}/cmake/WritePkgConfig.cmake)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${WORK_DIR}
        pkg-config --cflags --libs tavrel-audio-common-util
        OUTPUT_VARIABLE _out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    set(_want "-I/opt/tavrel/include/tavrel-audio-common-util/include -idirafter /opt/tavrel/include/tavrel-audio-common-util/compat ${want_libs} -lx")
    if(NOT _rc EQUAL 0 OR NOT _out STREQUAL _want)
        message(FATAL_ERROR "libdir ${libdir}: got '${_out}', want '${_want}'")
    endif()
endfunction()

file(MAKE_DIRECTORY ${WORK_DIR})
check(lib "-L/opt/tavrel/lib")
check(/usr/lib/x86_64-linux-gnu/custom "-L/usr/lib/x86_64-linux-gnu/custom")
