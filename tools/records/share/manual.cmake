# SPDX-License-Identifier: Apache-2.0
# Makes the records tool's manual page with help2man from the program's own
# --help and --version, with a COMMANDS section of each command's --help,
# compressed as Debian installs manual pages. Runs the program (through the
# target's emulator, where there is one).
# In: PROGRAM, EMULATOR (may be empty), HELP2MAN, ROOT (the project), WORK_DIR,
#     OUTPUT (the .1.gz).
file(REMOVE_RECURSE ${WORK_DIR})

# Dated, as the packages are, by SOURCE_DATE_EPOCH or else the last commit.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND git -C ${ROOT} log -1 --format=%ct
        OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${_epoch})
    endif()
endif()
file(MAKE_DIRECTORY ${WORK_DIR})

# help2man runs one executable: the program, under its emulator.
set(_run ${WORK_DIR}/tavrel-audio-records)
list(JOIN EMULATOR " " _emulator)
file(WRITE ${_run} "#!/bin/sh\nexec ${_emulator} \"${PROGRAM}\" \"$@\"\n")
file(CHMOD ${_run} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

function(help out)
    execute_process(COMMAND ${_run} ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out
        ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}: status ${_rc}\n${_err}")
    endif()
    set(${out} "${_out}" PARENT_SCOPE)
endfunction()

# The commands are the lines of the help's "Commands:" block.
help(_tool --help)
string(REGEX MATCH "\nCommands:\n(  [^\n]+\n)+" _block "${_tool}")
string(REGEX MATCHALL "\n  [a-z]+ " _names "${_block}")
if(NOT _names)
    message(FATAL_ERROR "no commands in the help:\n${_tool}")
endif()
set(_include "[COMMANDS]\n")
foreach(_name IN LISTS _names)
    string(STRIP "${_name}" _name)
    help(_text ${_name} --help)
    # Shown as written: roff's escape character escaped, and no line taken
    # for a request.
    string(REPLACE "\\" "\\e" _text "${_text}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _text "${_text}")
    string(APPEND _include ".SS ${_name}\n.nf\n${_text}.fi\n")
endforeach()
file(WRITE ${WORK_DIR}/commands.h2m "${_include}")

execute_process(
    COMMAND ${HELP2MAN} --no-info --section 1
        "--name=decode, check, encode and diff raw legacy audio records"
        --include ${WORK_DIR}/commands.h2m --output ${WORK_DIR}/tavrel-audio-records.1 ${_run}
    RESULT_VARIABLE _rc ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "help2man: status ${_rc}\n${_err}")
endif()
# -n: no name or time stamp inside, so that the package is reproducible.
execute_process(COMMAND gzip -9nc INPUT_FILE ${WORK_DIR}/tavrel-audio-records.1
    OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip: status ${_rc}")
endif()
