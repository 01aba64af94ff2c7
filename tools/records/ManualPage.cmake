# SPDX-License-Identifier: Apache-2.0
# Puts the sections written from the command line's tables (SECTIONS: the
# SYNOPSIS, a line `.\" ---- the page's own DESCRIPTION`, then COMMANDS and
# OPTIONS) into the page written by hand (IN, its version and date put in),
# in place of its two lines that name them, and writes the page to OUT.
cmake_minimum_required(VERSION 3.25)
file(READ ${IN} _page)
file(READ ${SECTIONS} _sections)
set(_marker ".\\\" ---- the page's own DESCRIPTION\n")
string(FIND "${_sections}" "${_marker}" _at)
if(_at LESS 0)
    message(FATAL_ERROR "${SECTIONS}: no line parting SYNOPSIS from COMMANDS")
endif()
string(SUBSTRING "${_sections}" 0 ${_at} _synopsis)
string(LENGTH "${_marker}" _length)
math(EXPR _rest "${_at} + ${_length}")
string(SUBSTRING "${_sections}" ${_rest} -1 _commands)
foreach(_part SYNOPSIS "COMMANDS and OPTIONS")
    set(_line ".\\\" ${_part}: written from the command tables by the build\n")
    string(FIND "${_page}" "${_line}" _found)
    if(_found LESS 0)
        message(FATAL_ERROR "${IN}: no line for ${_part}")
    endif()
endforeach()
string(REPLACE ".\\\" SYNOPSIS: written from the command tables by the build\n" "${_synopsis}"
    _page "${_page}")
string(REPLACE ".\\\" COMMANDS and OPTIONS: written from the command tables by the build\n"
    "${_commands}" _page "${_page}")
file(WRITE ${OUT} "${_page}")
