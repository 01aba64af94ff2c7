# SPDX-License-Identifier: Apache-2.0
# The hardening option against the builder's own flags, from the compile
# command of one library source in a Release configuration: alone, it adds
# its stack protector and _FORTIFY_SOURCE=2; a protector or a fortify level
# in CXXFLAGS (the environment, as Yocto and Buildroot set it) or in
# CMAKE_CXX_FLAGS stands, nothing of the option's after it.
# In: ROOT, WORK_DIR, CXX.
# Each case: a name, the flags, then the words the command must hold and
# those it must not, separated by commas.
cmake_policy(VERSION 3.25)
set(_cases
    "plain||-fstack-protector-strong,-D_FORTIFY_SOURCE=2|-U_FORTIFY_SOURCE"
    "env_fortify_3|CXXFLAGS=-O2 -D_FORTIFY_SOURCE=3|-D_FORTIFY_SOURCE=3,-fstack-protector-strong|-D_FORTIFY_SOURCE=2,-U_FORTIFY_SOURCE"
    "cache_fortify_1|CMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=1|-D_FORTIFY_SOURCE=1|-D_FORTIFY_SOURCE=2,-U_FORTIFY_SOURCE"
    "env_protector_all|CXXFLAGS=-fstack-protector-all|-fstack-protector-all,-D_FORTIFY_SOURCE=2|-fstack-protector-strong")

set(_failed "")
foreach(_case IN LISTS _cases)
    string(REPLACE "|" ";" _fields "${_case}")
    list(GET _fields 0 _name)
    list(GET _fields 1 _flags)
    list(GET _fields 2 _want)
    list(GET _fields 3 _unwanted)
    string(REPLACE "," ";" _want "${_want}")
    string(REPLACE "," ";" _unwanted "${_unwanted}")
    set(_build ${WORK_DIR}/${_name})
    file(REMOVE_RECURSE ${_build})
    set(_env "")
    set(_args "")
    if(_flags MATCHES "^CXXFLAGS=(.*)")
        set(_env "CXXFLAGS=${CMAKE_MATCH_1}")
    elseif(_flags MATCHES "^CMAKE_CXX_FLAGS=(.*)")
        set(_args "-DCMAKE_CXX_FLAGS=${CMAKE_MATCH_1}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=CXXFLAGS --unset=CFLAGS ${_env}
            ${CMAKE_COMMAND} -S ${ROOT} -B ${_build} -DCMAKE_CXX_COMPILER=${CXX}
            -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTAVREL_AUDIO_UTIL_TOOLS=OFF
            -DTAVREL_AUDIO_UTIL_LTO=OFF -DTAVREL_AUDIO_UTIL_HARDENING=ON
            -DCMAKE_EXPORT_COMPILE_COMMANDS=ON ${_args}
        RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${_name}: configuration failed:\n${_err}")
    endif()
    file(READ ${_build}/compile_commands.json _json)
    string(JSON _count LENGTH "${_json}")
    set(_command "")
    math(EXPR _last "${_count} - 1")
    foreach(_i RANGE ${_last})
        string(JSON _file GET "${_json}" ${_i} file)
        if(_file MATCHES "/src/EffectMap\\.cpp$")
            string(JSON _command GET "${_json}" ${_i} command)
        endif()
    endforeach()
    if(_command STREQUAL "")
        message(FATAL_ERROR "${_name}: no compile command for src/EffectMap.cpp")
    endif()
    separate_arguments(_words UNIX_COMMAND "${_command}")
    foreach(_word IN LISTS _want)
        if(NOT _word IN_LIST _words)
            list(APPEND _failed "${_name}: no ${_word}")
        endif()
    endforeach()
    foreach(_word IN LISTS _unwanted)
        if(_word IN_LIST _words)
            list(APPEND _failed "${_name}: ${_word}")
        endif()
    endforeach()
    message(STATUS "${_name}: ${_command}")
endforeach()
if(_failed)
    list(JOIN _failed "\n" _text)
    message(FATAL_ERROR "the hardening option against the builder's flags:\n${_text}")
endif()
