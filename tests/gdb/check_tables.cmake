# SPDX-License-Identifier: Apache-2.0
# The printers' data module is the same, byte for byte, whichever compiler
# writes it for whichever target: PrinterTables.cpp compiled by each compiler
# of COMPILERS ("name|compiler|objcopy|flags...", the missing ones left out)
# gives the bytes of this build's MODULE.
foreach(_entry IN LISTS COMPILERS)
    string(REPLACE "|" ";" _fields "${_entry}")
    list(POP_FRONT _fields _name _cxx _objcopy)
    set(_object ${WORK_DIR}/${_name}.o)
    set(_module ${WORK_DIR}/${_name}-tables.py)
    file(MAKE_DIRECTORY ${WORK_DIR})
    execute_process(COMMAND ${_cxx} ${_fields} -std=c++17 -O2 -fno-lto -I${ROOT}
                            -c ${ROOT}/tools/gdb/PrinterTables.cpp -o ${_object}
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${_name}: PrinterTables.cpp does not compile")
    endif()
    execute_process(COMMAND ${_objcopy} -O binary --only-section=.tavrel_printer_tables
                            ${_object} ${_module}
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${_name}: ${_objcopy} found no module in ${_object}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${_module} ${MODULE}
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${_name} writes another module (${_module}) than this build's "
                            "(${MODULE})")
    endif()
    message(STATUS "${_name}: the same module")
endforeach()
