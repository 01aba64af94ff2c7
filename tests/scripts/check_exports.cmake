# SPDX-License-Identifier: Apache-2.0
# Compares the library's exported symbols with a committed list.
# In: NM, CXXFILT, LIBRARY, EXPECTED, VERSION_NODE, WORK_DIR. Fails naming
# every symbol missing from the library, every one exported by accident (in
# any namespace) and every exported symbol outside the version node.
#
# Names are demangled after their version suffix is cut off: some nm builds
# cannot demangle a name that still carries it. With -DUPDATE=ON the list is
# rewritten instead (the `update-exported-symbols` target), for a change of
# the external interface made on purpose.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" _lines "${_nm}")
set(_mangled "")
set(_unversioned "")
foreach(_line IN LISTS _lines)
    # "<address> <kind> <name>[@@version]"
    if(NOT _line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^@]+)(@@?[A-Za-z0-9_.]+)?$")
        continue()
    endif()
    set(_sym "${CMAKE_MATCH_1}")
    if(_sym STREQUAL VERSION_NODE)
        continue()  # the version definition itself
    endif()
    if(NOT CMAKE_MATCH_2 STREQUAL "@@${VERSION_NODE}")
        list(APPEND _unversioned "${_sym}")
    endif()
    string(APPEND _mangled "${_sym}\n")
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/mangled.txt "${_mangled}")
execute_process(COMMAND ${CXXFILT} INPUT_FILE ${WORK_DIR}/mangled.txt
    OUTPUT_VARIABLE _demangled RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REGEX REPLACE "\n$" "" _demangled "${_demangled}")
string(REPLACE "\n" ";" _actual "${_demangled}")
list(REMOVE_DUPLICATES _actual)
list(SORT _actual)

if(UPDATE)
    file(STRINGS ${EXPECTED} _header REGEX "^#")
    list(JOIN _header "\n" _header)
    list(JOIN _actual "\n" _body)
    file(WRITE ${EXPECTED} "${_header}\n${_body}\n")
    message(STATUS "wrote ${EXPECTED}")
    return()
endif()

file(STRINGS ${EXPECTED} _expected REGEX "^[^#]")
set(_missing ${_expected})
list(REMOVE_ITEM _missing ${_actual})
set(_extra ${_actual})
list(REMOVE_ITEM _extra ${_expected})

if(_missing OR _extra OR _unversioned)
    set(_report "")
    foreach(_sym IN LISTS _missing)
        string(APPEND _report "\n  missing:    ${_sym}")
    endforeach()
    foreach(_sym IN LISTS _extra)
        string(APPEND _report "\n  unexpected: ${_sym}")
    endforeach()
    foreach(_sym IN LISTS _unversioned)
        string(APPEND _report "\n  not under ${VERSION_NODE}: ${_sym}")
    endforeach()
    message(FATAL_ERROR "exported symbols differ from ${EXPECTED}:${_report}\n"
        "If the change of the external interface is intended: "
        "cmake --build <build> --target update-exported-symbols")
endif()
list(LENGTH _actual _n)
message(STATUS "${_n} exported symbols, as listed")
