# SPDX-License-Identifier: Apache-2.0
# Configures the project in scratch folders and checks what it accepts and
# refuses; a refusal must be one line naming its reason and its remedy.
# In: ROOT, WORK_DIR, CXX.
#
# Each case: a name, then `pass` or a regular expression the one error must
# match, then the configuration's arguments, separated by commas.
set(_cases
    "shared_only|shared-only, because a process must hold exactly one EffectMap registry and one id counter|-DBUILD_SHARED_LIBS=OFF"
    "no_gtest|GoogleTest with GoogleMock not found: install the Debian package libgtest-dev libgmock-dev, or configure with -DTAVREL_AUDIO_UTIL_TESTS=OFF|-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON,-DTAVREL_AUDIO_UTIL_BENCHMARKS=OFF"
    "no_benchmark|Google Benchmark not found: install the Debian package libbenchmark-dev, or configure with -DTAVREL_AUDIO_UTIL_BENCHMARKS=OFF|-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON"
    "library_only|pass|-DBUILD_TESTING=OFF,-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON,-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON")

set(_failed "")
foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _fields "${_case}")
    list(POP_FRONT _fields _name _expect)
    string(REPLACE "," ";" _args "${_fields}")
    set(_build ${WORK_DIR}/${_name})
    file(REMOVE_RECURSE ${_build})
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${ROOT} -B ${_build}
            -DCMAKE_CXX_COMPILER=${CXX} -DTAVREL_AUDIO_UTIL_LTO=OFF ${_args}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(_expect STREQUAL "pass")
        if(NOT _rc EQUAL 0)
            list(APPEND _failed ${_name})
            message("${_name}: configuration failed:\n${_err}")
        endif()
        continue()
    endif()
    # The error's text, as CMake prints it indented under "CMake Error at".
    string(REGEX MATCHALL "\n  [^\n]+" _lines "${_err}")
    list(JOIN _lines "" _text)
    string(REPLACE "\n  " " " _text "${_text}")
    string(REGEX MATCHALL "CMake Error" _errors "${_err}")
    list(LENGTH _errors _count)
    if(_rc EQUAL 0 OR NOT _text MATCHES "${_expect}" OR NOT _count EQUAL 1)
        list(APPEND _failed ${_name})
        message("${_name}: want one error matching '${_expect}', got exit ${_rc}:\n${_err}")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "configuration cases that failed: ${_failed}")
endif()
