# SPDX-License-Identifier: Apache-2.0
# run(COMMAND...): runs the command, stops the script with the command line
# and its output if it fails, and sets OUT in the caller to its output
# (standard output and error together).
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(NOT _rc EQUAL 0)
        string(REPLACE ";" " " _cmd "${ARGN}")
        message(FATAL_ERROR "failed (${_rc}): ${_cmd}\n${_out}")
    endif()
    set(OUT "${_out}" PARENT_SCOPE)
endfunction()
