# SPDX-License-Identifier: Apache-2.0
# Compiles a one-line translation unit per header, so that every header is
# proved to include what it uses. In: CXX, ROOT, HEADERS, WORK_DIR.
file(MAKE_DIRECTORY ${WORK_DIR})
set(_failed "")
foreach(_header IN LISTS HEADERS)
    string(MAKE_C_IDENTIFIER "${_header}" _id)
    set(_tu ${WORK_DIR}/${_id}.cpp)
    file(WRITE ${_tu} "#include \"${_header}\"\n")
    execute_process(
        COMMAND ${CXX} -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror
                -I${ROOT} -I${ROOT}/include ${_tu}
        RESULT_VARIABLE _rc ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        list(APPEND _failed ${_header})
        message("${_header}:\n${_err}")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "headers that do not compile alone: ${_failed}")
endif()
