# Compares the library's exported symbols in namespace tavrel with a committed
# list. In: NM, LIBRARY, EXPECTED. Fails naming every symbol missing from the
# library and every one exported by accident. With -DUPDATE=ON it rewrites
# the list instead (the `update-exported-symbols` target), for a change of the
# external interface made on purpose.
execute_process(COMMAND ${NM} -DC --defined-only ${LIBRARY}
    OUTPUT_VARIABLE _nm RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()

string(REPLACE "\n" ";" _lines "${_nm}")
set(_actual "")
foreach(_line IN LISTS _lines)
    # "<address> <kind> <demangled name>[@@version]"
    if(NOT _line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.*)$")
        continue()
    endif()
    set(_sym "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "@@?[A-Za-z0-9_.]+$" "" _sym "${_sym}")
    if(_sym MATCHES "tavrel::")
        list(APPEND _actual "${_sym}")
    endif()
endforeach()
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

if(_missing OR _extra)
    set(_report "")
    foreach(_sym IN LISTS _missing)
        string(APPEND _report "\n  missing:    ${_sym}")
    endforeach()
    foreach(_sym IN LISTS _extra)
        string(APPEND _report "\n  unexpected: ${_sym}")
    endforeach()
    message(FATAL_ERROR "exported symbols differ from ${EXPECTED}:${_report}\n"
        "If the change of the external interface is intended: "
        "cmake --build <build> --target update-exported-symbols")
endif()
list(LENGTH _actual _n)
message(STATUS "${_n} exported symbols, as listed")
