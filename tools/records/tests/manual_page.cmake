# SPDX-License-Identifier: Apache-2.0
# The manual page against the program's own help: every command and every
# option the help lists has its entry in the page (COMMANDS, OPTIONS), and
# the page documents and names no command or option the program lacks. With
# man (man-db), the page also renders without a warning and within 80
# columns. In: PROGRAM, EMULATOR (may be empty), PAGE (the .1), MAN (may be
# empty).
cmake_minimum_required(VERSION 3.25)

function(help out)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGN}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}: status ${_rc}\n${_out}${_err}")
    endif()
    set(${out} "${_out}" PARENT_SCOPE)
endfunction()

# The options of a help text: those its usage lines show and those its
# option lines describe (an option at the option column, 2 to 6 spaces in),
# not those its prose names of other programs (xxd -p), wrapped lines of a
# description included.
function(options_of text out)
    # '[' and ']' would break the lists below.
    string(REPLACE "[" "<" text "${text}")
    string(REPLACE "]" ">" text "${text}")
    string(REGEX MATCHALL "(^|\n)(Usage:|   +or:| +<|  ? ? ? ?-)[^\n]*" _lines "${text}")
    set(_options "")
    foreach(_line IN LISTS _lines)
        string(REGEX MATCHALL "[ <|,](-[a-zA-Z]|--[a-z][a-z-]*)" _found "${_line}")
        list(TRANSFORM _found REPLACE "^.(.*)" "\\1")
        list(APPEND _options ${_found})
    endforeach()
    set(${out} ${_options} PARENT_SCOPE)
endfunction()

help(_tool --help)
string(REGEX MATCH "\nCommands:\n(  [^\n]+\n)+" _block "${_tool}")
string(REGEX MATCHALL "\n  [a-z]+ " _commands "${_block}")
list(TRANSFORM _commands STRIP)
if(NOT _commands)
    message(FATAL_ERROR "no commands in the help:\n${_tool}")
endif()
options_of("${_tool}" _options)
foreach(_command IN LISTS _commands)
    help(_text ${_command} --help)
    options_of("${_text}" _more)
    list(APPEND _options ${_more})
endforeach()
list(REMOVE_DUPLICATES _options)
list(SORT _options)

# The page: "\-" is a hyphen as printed, a font change (\fB) parts words, and
# a section runs to the next .SH.
file(READ ${PAGE} _page)
string(REPLACE "\\-" "-" _page "${_page}")
string(REGEX REPLACE "\\\\f[A-Z]" " " _page "${_page}")
function(section name out)
    if(NOT _page MATCHES "\n\\.SH ${name}\n(.*)")
        message(FATAL_ERROR "${PAGE} has no ${name} section")
    endif()
    string(REGEX REPLACE "\n\\.SH .*" "" _text "${CMAKE_MATCH_1}")
    set(${out} "\n${_text}" PARENT_SCOPE)
endfunction()
# The term of each entry is the line after its .TP.
function(terms name pattern out)
    section(${name} _text)
    string(REGEX MATCHALL "\n\\.TP\n[^\n]+" _heads "${_text}")
    set(_terms "")
    foreach(_head IN LISTS _heads)
        string(REGEX MATCHALL "${pattern}" _found "${_head}")
        list(TRANSFORM _found REPLACE "^.(.*)" "\\1")
        list(APPEND _terms ${_found})
    endforeach()
    list(REMOVE_DUPLICATES _terms)
    list(SORT _terms)
    set(${out} ${_terms} PARENT_SCOPE)
endfunction()
terms(COMMANDS "[ ][a-z]+$" _page_commands)
terms(OPTIONS "[ \"](-[a-zA-Z]|--[a-z][a-z-]*)" _page_options)
# A long option the page names anywhere is one of the program's.
string(REGEX MATCHALL "[^a-z-]--[a-z][a-z-]*" _named "${_page}")
list(TRANSFORM _named REPLACE "^.(.*)" "\\1")
list(REMOVE_DUPLICATES _named)

set(_faults "")
foreach(_kind commands options)
    list(SORT _${_kind})
    foreach(_item IN LISTS _${_kind})
        if(NOT _item IN_LIST _page_${_kind})
            string(APPEND _faults "the help lists ${_item}, the page's ${_kind} do not\n")
        endif()
    endforeach()
    foreach(_item IN LISTS _page_${_kind})
        if(NOT _item IN_LIST _${_kind})
            string(APPEND _faults "the page documents ${_item}, which the program lacks\n")
        endif()
    endforeach()
endforeach()
foreach(_item IN LISTS _named)
    if(NOT _item IN_LIST _options)
        string(APPEND _faults "the page names ${_item}, which the program lacks\n")
    endif()
endforeach()

if(MAN)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C
            ${MAN} --warnings -l ${PAGE}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _shown ERROR_VARIABLE _warnings)
    if(NOT _rc EQUAL 0 OR NOT _warnings STREQUAL "")
        string(APPEND _faults "man: status ${_rc}\n${_warnings}")
    endif()
    # A list item ends at ';' and a '\' escapes the next separator: neither
    # may reach the list of lines.
    string(REGEX REPLACE "[;\\]" "." _shown "${_shown}")
    string(REGEX MATCHALL "[^\n]+" _shown_lines "${_shown}")
    foreach(_line IN LISTS _shown_lines)
        string(LENGTH "${_line}" _width)
        if(_width GREATER 80)
            string(APPEND _faults "wider than 80 columns: ${_line}\n")
        endif()
    endforeach()
endif()

if(_faults)
    message(FATAL_ERROR "${PAGE}:\n${_faults}")
endif()
message(STATUS "the page documents the commands ${_commands} and the options ${_options}")
