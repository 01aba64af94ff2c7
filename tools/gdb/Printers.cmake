# SPDX-License-Identifier: Apache-2.0
# The debugger printers: the Python module tavrel_audio_printers, its table
# data (tables.py) written by the compiler from the records' field tables,
# the containers' layout (layout.py), and the hook gdb loads beside the
# library, <library file>-gdb.py.
#
# tables.py and layout.py are constants of PrinterTables.cpp, copied out of
# its object file by objcopy: building them runs no program, natively or
# cross. tables.py is the same on every target; layout.py is this target's. In the build tree everything lands in
# ${PROJECT_BINARY_DIR}/gdb (TAVREL_AUDIO_UTIL_GDB_DIR); installed (component
# `gdb`), in <datadir>/gdb/auto-load/<prefix>/<libdir>/, where gdb looks for
# the hook of a library it loads from <prefix>/<libdir>.
set(_src ${PROJECT_SOURCE_DIR}/tools/gdb)
set(TAVREL_AUDIO_UTIL_GDB_DIR ${PROJECT_BINARY_DIR}/gdb)
set(_module ${TAVREL_AUDIO_UTIL_GDB_DIR}/tavrel_audio_printers)

tavrel_add_section_text(tavrel_printer_tables ${_src}/PrinterTables.cpp)
target_include_directories(tavrel_printer_tables PRIVATE ${PROJECT_SOURCE_DIR})

set(_sources __init__.py records.py gdb_printers.py lldb_printers.py)
set(_outputs ${_module}/tables.py ${_module}/layout.py)
foreach(_file IN LISTS _sources)
    list(APPEND _outputs ${_module}/${_file})
endforeach()
list(TRANSFORM _sources PREPEND ${_src}/tavrel_audio_printers/ OUTPUT_VARIABLE _inputs)
add_custom_command(OUTPUT ${_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_module}
    COMMAND ${CMAKE_OBJCOPY} -O binary --only-section=.tavrel_printer_tables
            $<TARGET_OBJECTS:tavrel_printer_tables> ${_module}/tables.py
    COMMAND ${CMAKE_OBJCOPY} -O binary --only-section=.tavrel_printer_layout
            $<TARGET_OBJECTS:tavrel_printer_tables> ${_module}/layout.py
    COMMAND ${CMAKE_COMMAND} -E copy ${_inputs} ${_module}
    DEPENDS tavrel_printer_tables $<TARGET_OBJECTS:tavrel_printer_tables> ${_inputs}
    COMMENT "Writing the debugger printers' module"
    VERBATIM)
set(_hook ${TAVREL_AUDIO_UTIL_GDB_DIR}/$<TARGET_FILE_NAME:audio_common_util>-gdb.py)
file(GENERATE OUTPUT ${_hook} INPUT ${_src}/printers-gdb.py)
add_custom_target(gdb_printers ALL DEPENDS ${_outputs})

if(NOT TAVREL_AUDIO_UTIL_INSTALL)
    return()
endif()
# gdb looks for a library's hook under its auto-load folder joined with the
# library's whole path, so the folder follows the prefix the install is given.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    install(CODE "set(_tavrel_gdb_libdir \"${CMAKE_INSTALL_LIBDIR}\")" COMPONENT gdb)
else()
    install(CODE "set(_tavrel_gdb_libdir \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}\")"
        COMPONENT gdb)
endif()
set(_dest "${CMAKE_INSTALL_DATADIR}/gdb/auto-load\${_tavrel_gdb_libdir}")
install(FILES ${_hook} DESTINATION ${_dest} COMPONENT gdb)
install(FILES ${_outputs} DESTINATION ${_dest}/tavrel_audio_printers COMPONENT gdb)
