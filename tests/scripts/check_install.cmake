# SPDX-License-Identifier: Apache-2.0
# Installs the build into a scratch prefix, then builds and runs the consumer
# against it through find_package and through pkg-config, at C++17 and C++20.
# In: BUILD_DIR, WORK_DIR, SOURCE_DIR, CXX, LIBDIR, and for cross builds
# TOOLCHAIN and EMULATOR (both may be empty).
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
        string(REPLACE ";" " " _cmd "${ARGN}")
        message(FATAL_ERROR "failed (${_rc}): ${_cmd}\n${_out}")
    endif()
    set(OUT "${_out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(_prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${_prefix})

# Each consumer is built at every language level a user may choose; it prints
# the __cplusplus it was compiled with, so a level silently ignored fails here.
set(_levels 17 20)
set(_cplusplus_17 201703)
set(_cplusplus_20 202002)

run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${_prefix}/${LIBDIR}/pkgconfig
    pkg-config --cflags --libs tavrel-audio-common-util)
string(STRIP "${OUT}" _pc_flags)
separate_arguments(_pc_flags UNIX_COMMAND "${_pc_flags}")

function(expect_level what level)
    if(NOT OUT MATCHES "^ok ([0-9]+)L?")
        message(FATAL_ERROR "${what} C++${level}: unexpected output '${OUT}'")
    endif()
    if(CMAKE_MATCH_1 LESS ${_cplusplus_${level}})
        message(FATAL_ERROR "${what} C++${level}: compiled as ${CMAKE_MATCH_1}")
    endif()
    string(STRIP "${OUT}" _out)
    message(STATUS "${what} C++${level}: ${_out}")
endfunction()

foreach(_level IN LISTS _levels)
    set(_build ${WORK_DIR}/find_package-cxx${_level})
    set(_configure -S ${SOURCE_DIR} -B ${_build}
        -DCMAKE_PREFIX_PATH=${_prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_CXX_STANDARD=${_level} -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF)
    if(TOOLCHAIN)
        list(APPEND _configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${_prefix})
    endif()
    run(${CMAKE_COMMAND} ${_configure})
    run(${CMAKE_COMMAND} --build ${_build})
    run(${EMULATOR} ${_build}/consumer)
    expect_level("find_package consumer" ${_level})

    set(_exe ${WORK_DIR}/pkg-config-consumer-cxx${_level})
    run(${CXX} -std=c++${_level} ${SOURCE_DIR}/main.cpp ${_pc_flags} -o ${_exe})
    run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${_prefix}/${LIBDIR} ${EMULATOR} ${_exe})
    expect_level("pkg-config consumer" ${_level})
endforeach()
