# SPDX-License-Identifier: Apache-2.0
# Two checks of the layout tables (utils/Layout.h). In: CXX, ROOT, FIXTURE,
# FLAGS, HEADERS.
#  - The fixture, compiled with the layout_check target's FLAGS, fails with a
#    message for every statement marked `fails:` in it, as often as marked
#    (`fails N:`), and with no other layout message: one build names every
#    statement that does not hold.
#  - Every record of HEADERS whose fields are stated has its size stated too:
#    otherwise the bytes after its last stated field, and its alignment, would
#    go unchecked.
cmake_minimum_required(VERSION 3.25)

# How often `message` occurs in the list named `list`, into `out`.
function(occurrences out list message)
    set(_n 0)
    foreach(_item IN LISTS ${list})
        if(_item STREQUAL message)
            math(EXPR _n "${_n} + 1")
        endif()
    endforeach()
    set(${out} ${_n} PARENT_SCOPE)
endfunction()
set(_problems "")

execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only ${FLAGS} -I${ROOT} ${FIXTURE}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(_rc EQUAL 0)
    list(APPEND _problems "the fixture compiled, though some of its statements do not hold")
endif()
string(REPLACE ";" "\\;" _err "${_err}")
string(REPLACE "\n" ";" _lines "${_err}")
set(_reported "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "error" AND _line MATCHES "(Sample[^\"]*: [a-z]+ differs)")
        list(APPEND _reported "${CMAKE_MATCH_1}")
    endif()
endforeach()

file(STRINGS ${FIXTURE} _marked REGEX "// fails")
set(_expected "")
foreach(_line IN LISTS _marked)
    string(REGEX MATCH "// fails( [0-9]+)?: (.*)$" _ "${_line}")
    set(_times 1)
    if(CMAKE_MATCH_1)
        string(STRIP "${CMAKE_MATCH_1}" _times)
    endif()
    foreach(_i RANGE 1 ${_times})
        list(APPEND _expected "${CMAKE_MATCH_2}")
    endforeach()
endforeach()
set(_messages ${_expected} ${_reported})
list(REMOVE_DUPLICATES _messages)
foreach(_message IN LISTS _messages)
    occurrences(_wantCount _expected "${_message}")
    occurrences(_gotCount _reported "${_message}")
    if(NOT _wantCount EQUAL _gotCount)
        list(APPEND _problems "\"${_message}\" reported ${_gotCount} times, expected ${_wantCount}")
    endif()
endforeach()

set(_withFields "")
set(_withSize "")
foreach(_header IN LISTS HEADERS)
    file(READ ${ROOT}/${_header} _text)
    string(REGEX MATCHALL "TAVREL_LAYOUT_FIELD\\([^,]+," _fields "${_text}")
    string(REGEX MATCHALL "TAVREL_LAYOUT_SIZE *\\([^,]+," _sizes "${_text}")
    foreach(_f IN LISTS _fields)
        string(REGEX REPLACE "^TAVREL_LAYOUT_FIELD\\( *([^,]*[^ ,]) *,$" "\\1" _record "${_f}")
        list(APPEND _withFields "${_record}")
    endforeach()
    foreach(_s IN LISTS _sizes)
        string(REGEX REPLACE "^TAVREL_LAYOUT_SIZE *\\( *([^,]*[^ ,]) *,$" "\\1" _record "${_s}")
        list(APPEND _withSize "${_record}")
    endforeach()
endforeach()
list(REMOVE_DUPLICATES _withFields)
foreach(_record IN LISTS _withFields)
    if(NOT _record IN_LIST _withSize)
        list(APPEND _problems "${_record} states fields but no TAVREL_LAYOUT_SIZE")
    endif()
endforeach()
list(LENGTH _withFields _records)
if(_records LESS 10)
    list(APPEND _problems "only ${_records} records with layout tables found")
endif()

if(_problems)
    string(REPLACE ";" "\n  " _all "${_problems}")
    message(FATAL_ERROR "layout tables:\n  ${_all}\ncompiler output:\n${_err}")
endif()
