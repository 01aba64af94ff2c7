# SPDX-License-Identifier: Apache-2.0
# Writes the ABI baseline of a built library.
# In: ABIDW, LIBRARY, HEADER_DIRS, OUTPUT, LOCAL_PATHS.
#
# Locations are kept as bare file names: abidiff needs them to tell public
# types from private ones, and a baseline must not depend on where the tree
# was checked out. LOCAL_PATHS (source and build folder) are cut from whatever
# remains, so the committed file names no folder of the machine it came from.
set(_headers "")
foreach(_dir IN LISTS HEADER_DIRS)
    list(APPEND _headers --headers-dir ${_dir})
endforeach()
execute_process(
    COMMAND ${ABIDW} ${_headers} --drop-private-types --no-corpus-path
            --no-comp-dir-path --short-locs ${LIBRARY}
    OUTPUT_VARIABLE _abi RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${ABIDW} failed (${_rc}) on ${LIBRARY}")
endif()
if(NOT _abi MATCHES "<abi-instr ")
    message(FATAL_ERROR "${LIBRARY} has no debug info; build it with -g "
                        "(RelWithDebInfo or Debug) to write a baseline")
endif()
foreach(_path IN LISTS LOCAL_PATHS)
    string(REPLACE "${_path}/" "" _abi "${_abi}")
endforeach()
file(WRITE ${OUTPUT} "${_abi}")
message(STATUS "wrote ${OUTPUT}")
