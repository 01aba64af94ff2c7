# Compares the library's exported symbols in namespace tavrel with a committed
# list. In: NM, LIBRARY, EXPECTED. Fails naming every symbol missing from the
# library and every one exported by accident.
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
    # Type information of a function type ("typeinfo for T& ()") is emitted
    # only by UndefinedBehaviorSanitizer's call checks, never by the library.
    if(_sym MATCHES "^typeinfo (name )?for .*\\)( const)?$")
        continue()
    endif()
    if(_sym MATCHES "tavrel::")
        list(APPEND _actual "${_sym}")
    endif()
endforeach()
list(REMOVE_DUPLICATES _actual)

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
    message(FATAL_ERROR "exported symbols differ from ${EXPECTED}:${_report}")
endif()
list(LENGTH _actual _n)
message(STATUS "${_n} exported symbols, as listed")
