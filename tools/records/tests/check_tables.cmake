# SPDX-License-Identifier: Apache-2.0
# The fixture's tables (IncompleteTables.cpp), compiled, fail the build each
# naming its record, as often as a `fails:` mark names it, and no other
# table fails. In: CXX, INCLUDE, FIXTURE.
cmake_minimum_required(VERSION 3.25)

execute_process(
    COMMAND ${CXX} -std=c++17 -fsyntax-only -I${INCLUDE} ${FIXTURE}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
set(_problems "")
if(_rc EQUAL 0)
    list(APPEND _problems "the fixture compiled, though some of its tables are not whole")
endif()
string(REPLACE ";" "\\;" _err "${_err}")
string(REPLACE "\n" ";" _lines "${_err}")
set(_reported "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "error.*[:\"] ?([A-Za-z_]+)'s field table does not cover each byte of ([A-Za-z_]+) exactly once")
        list(APPEND _reported "${CMAKE_MATCH_1}")
    endif()
endforeach()
file(STRINGS ${FIXTURE} _marked REGEX "// fails: ")
set(_expected "")
foreach(_line IN LISTS _marked)
    string(REGEX MATCH "// fails: ([A-Za-z_]+)$" _ "${_line}")
    list(APPEND _expected "${CMAKE_MATCH_1}")
endforeach()
list(SORT _reported)
list(SORT _expected)
if(NOT _reported STREQUAL _expected)
    list(APPEND _problems "reported [${_reported}], expected [${_expected}]")
endif()
if(_problems)
    list(JOIN _problems "\n  " _text)
    message(FATAL_ERROR "incomplete tables:\n  ${_text}\ncompiler output:\n${_err}")
endif()
