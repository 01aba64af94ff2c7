# SPDX-License-Identifier: Apache-2.0
# Compiles a one-line translation unit per header, and with TOGETHER one that
# includes them all, so that every header is proved to include what it uses
# and to compile clean under the given warnings, with each compiler and at
# each language level.
# In: COMPILERS (each a command, its arguments joined by '|'), STANDARDS
#     (17, 20, …), FLAGS (the warnings, and include folders as compiler
#     options), HEADERS (as written between the include's quotes or angle
#     brackets), FORM ("…" or <…>), TOGETHER (ON/OFF), WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
if(FORM STREQUAL "<>")
    set(_open "<")
    set(_close ">")
else()
    set(_open "\"")
    set(_close "\"")
endif()
set(_units "")
set(_all "")
foreach(_header IN LISTS HEADERS)
    string(MAKE_C_IDENTIFIER "${_header}" _id)
    file(WRITE ${WORK_DIR}/${_id}.cpp "#include ${_open}${_header}${_close}\n")
    list(APPEND _units ${_id})
    string(APPEND _all "#include ${_open}${_header}${_close}\n")
endforeach()
if(TOGETHER)
    file(WRITE ${WORK_DIR}/all_together.cpp "${_all}")
    list(APPEND _units all_together)
endif()

set(_failed "")
foreach(_compiler IN LISTS COMPILERS)
    string(REPLACE "|" ";" _command "${_compiler}")
    string(REPLACE "|" " " _name "${_compiler}")
    foreach(_level IN LISTS STANDARDS)
        foreach(_unit IN LISTS _units)
            execute_process(
                COMMAND ${_command} -std=c++${_level} -fsyntax-only ${FLAGS}
                        ${WORK_DIR}/${_unit}.cpp
                RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_VARIABLE _err)
            if(NOT _rc EQUAL 0)
                list(APPEND _failed "${_unit} (${_name}, C++${_level})")
                message("${_unit}, ${_name}, C++${_level}:\n${_err}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(_failed)
    string(REPLACE ";" "\n  " _failed "${_failed}")
    message(FATAL_ERROR "headers that do not compile clean:\n  ${_failed}")
endif()
