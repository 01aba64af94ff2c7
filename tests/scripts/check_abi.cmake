# SPDX-License-Identifier: Apache-2.0
# Compares the library's exported interface with the committed baseline.
# In: ABIDIFF, BASELINE, LIBRARY, HEADER_DIRS, REFRESH.
#
# With --harmless abidiff also reports the differences it deems compatible (a
# renamed field, a member added to a class); any report fails, because the
# baseline is changed on purpose or not at all.
set(_headers "")
foreach(_dir IN LISTS HEADER_DIRS)
    list(APPEND _headers --hd2 ${_dir})
endforeach()
execute_process(
    COMMAND ${ABIDIFF} --harmless --drop-private-types ${_headers} ${BASELINE} ${LIBRARY}
    OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
string(STRIP "${_out}" _out)
if(NOT _rc EQUAL 0 OR NOT _out STREQUAL "")
    message(FATAL_ERROR "the exported interface differs from ${BASELINE} "
        "(abidiff exit ${_rc}):\n${_out}\n"
        "If the change is intended, refresh the baseline: ${REFRESH}")
endif()
message(STATUS "exported interface as in ${BASELINE}")
