# SPDX-License-Identifier: Apache-2.0
# The pkg-config file as configuration writes it: with a relative libdir, of
# any depth, it names the tree around wherever it lies; an absolute libdir it
# names as it stands, under the configured prefix.
# In: ROOT, WORK_DIR, CXX, and for cross builds TOOLCHAIN.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)
set(_build ${WORK_DIR}/build)
set(_inc include/tavrel-audio-common-util)
if(TOOLCHAIN)
    set(_compiler -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
    set(_compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()

# Configures for `libdir`, moves the file into `tree`/`libdir`/pkgconfig, and
# compares pkg-config's flags, each path in its normal form, with `want_prefix`
# (the include folders' root) and `want_libdir`.
function(check libdir tree want_prefix want_libdir)
    run(${CMAKE_COMMAND} -S ${ROOT} -B ${_build} ${_compiler}
        -DBUILD_TESTING=OFF -DTAVREL_AUDIO_UTIL_TOOLS=OFF -DTAVREL_AUDIO_UTIL_LTO=OFF
        -DCMAKE_INSTALL_PREFIX=/opt/tavrel -DCMAKE_INSTALL_LIBDIR=${libdir})
    set(_pcdir ${tree}/${libdir}/pkgconfig)
    file(REMOVE_RECURSE ${tree})
    file(COPY ${_build}/tavrel-audio-common-util.pc DESTINATION ${_pcdir})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${_pcdir}
        pkg-config --cflags --libs tavrel-audio-common-util
        OUTPUT_VARIABLE _out OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _rc)
    separate_arguments(_words UNIX_COMMAND "${_out}")
    set(_got "")
    foreach(_word IN LISTS _words)
        if(_word MATCHES "^(-[IL])?(/.*)$")
            cmake_path(NORMAL_PATH CMAKE_MATCH_2)
            set(_word "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
        endif()
        string(APPEND _got " ${_word}")
    endforeach()
    set(_want " -I${want_prefix}/${_inc}/api -idirafter ${want_prefix}/${_inc}/compat -L${want_libdir} -ltavrel.hardware.audio.common@2.0-util -ltavrel-ruvo-runtime")
    if(NOT _rc EQUAL 0 OR NOT _got STREQUAL _want)
        message(FATAL_ERROR "libdir ${libdir}: got '${_out}',\nnormalised '${_got}', want '${_want}'")
    endif()
endfunction()

check(lib ${WORK_DIR}/moved ${WORK_DIR}/moved ${WORK_DIR}/moved/lib)
check(lib/x86_64-linux-gnu ${WORK_DIR}/deeper ${WORK_DIR}/deeper ${WORK_DIR}/deeper/lib/x86_64-linux-gnu)
check(/usr/lib/x86_64-linux-gnu/custom ${WORK_DIR}/absolute /opt/tavrel /usr/lib/x86_64-linux-gnu/custom)
