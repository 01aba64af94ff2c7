# SPDX-License-Identifier: Apache-2.0
# Writes the ABI baseline of a built library.
# In: ABIDW, LIBRARY, HEADER_DIRS, OUTPUT, LOCAL_PATHS, and optionally
#     COMPARE_WITH, a baseline that OUTPUT must then equal byte for byte;
#     with SCOPE=symbols, in its symbols part only (the exported symbols,
#     their versions, the libraries needed): a library built otherwise than
#     its baseline (without link-time optimisation) describes the same types
#     in other translation units, which check_abi.cmake's abidiff compares.
#
# The output depends only on the library's interface, so that the same tree
# writes the same bytes wherever it is checked out and built, and an intended
# change shows as a small diff: private types are dropped here (abidiff then
# needs no locations to tell them apart), source locations are left out (an
# edit above a declaration would move every line below it), and type ids are
# hashes of the type rather than sequence numbers (one type added would
# renumber every later one). LOCAL_PATHS (source and build folder) are cut
# from whatever remains, so the file names no folder of the machine it came
# from.
set(_headers "")
foreach(_dir IN LISTS HEADER_DIRS)
    list(APPEND _headers --headers-dir ${_dir})
endforeach()
execute_process(
    COMMAND ${ABIDW} ${_headers} --drop-private-types --no-corpus-path
            --no-comp-dir-path --no-show-locs --type-id-style hash ${LIBRARY}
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
# A symbol's binding (global, weak, unique) is the compiler's choice for an
# instance of a template, which link-time optimisation changes, and no
# consumer's concern: the dynamic linker binds to any of them. The symbols,
# their versions and the types stay compared.
string(REGEX REPLACE " binding='[a-z-]+-binding'" "" _abi "${_abi}")
# A build with -ffile-prefix-map names its sources from "./".
string(REPLACE "path='./" "path='" _abi "${_abi}")

# The declarations of a translation unit come in an order that link-time
# optimisation does not keep from one checkout to another; sorted, each unit
# lists them in one order. A declaration is a line indented by four spaces
# and the more deeply indented lines after it. ';', '[' and ']' are set aside
# while the text is a CMake list.
string(REPLACE ";" "<semicolon>" _abi "${_abi}")
string(REPLACE "[" "<open>" _abi "${_abi}")
string(REPLACE "]" "<close>" _abi "${_abi}")
string(REPLACE "\n" ";" _lines "${_abi}")
set(_sorted "")
set(_unit "")
set(_decl "")
set(_in_unit OFF)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^  <abi-instr ")
        set(_in_unit ON)
        string(APPEND _sorted "${_line}\n")
    elseif(_line MATCHES "^  </abi-instr>")
        list(APPEND _unit "${_decl}")
        list(REMOVE_ITEM _unit "")
        list(SORT _unit)
        foreach(_item IN LISTS _unit)
            string(APPEND _sorted "${_item}")
        endforeach()
        string(APPEND _sorted "${_line}\n")
        set(_in_unit OFF)
        set(_unit "")
        set(_decl "")
    elseif(_in_unit AND _line MATCHES "^    <[^/]")
        list(APPEND _unit "${_decl}")
        set(_decl "${_line}\n")
    elseif(_in_unit)
        string(APPEND _decl "${_line}\n")
    else()
        string(APPEND _sorted "${_line}\n")
    endif()
endforeach()
string(REGEX REPLACE "\n$" "" _abi "${_sorted}")
string(REPLACE "<semicolon>" ";" _abi "${_abi}")
string(REPLACE "<open>" "[" _abi "${_abi}")
string(REPLACE "<close>" "]" _abi "${_abi}")
file(WRITE ${OUTPUT} "${_abi}")
message(STATUS "wrote ${OUTPUT}")
if(COMPARE_WITH AND SCOPE STREQUAL "symbols")
    # The exported symbols, their versions and the libraries needed, which
    # come before the first translation unit's types.
    file(READ ${COMPARE_WITH} _want)
    foreach(_text IN ITEMS _abi _want)
        string(FIND "${${_text}}" "\n  <abi-instr " _at)
        string(SUBSTRING "${${_text}}" 0 ${_at} ${_text})
    endforeach()
    if(NOT _abi STREQUAL _want)
        message(FATAL_ERROR "the symbols of ${OUTPUT} differ from those of ${COMPARE_WITH}: "
            "see `diff` between them; after an intended change, rewrite the committed "
            "baselines (abi/refresh.sh)")
    endif()
elseif(COMPARE_WITH)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMPARE_WITH}
        RESULT_VARIABLE _differs)
    if(_differs)
        message(FATAL_ERROR "${OUTPUT} differs from ${COMPARE_WITH}: see `diff` between "
            "them; after an intended change, rewrite the committed baselines (abi/refresh.sh)")
    endif()
endif()
