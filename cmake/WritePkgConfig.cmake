# SPDX-License-Identifier: Apache-2.0
# Writes the pkg-config file from its template.
#
# In: PC_TEMPLATE, PC_OUTPUT, PC_PREFIX, PC_LIBDIR, PC_INCLUDEDIR, PC_COMPATDIR
#     (the folder of the 2.x include names, searched last), PC_VERSION,
#     PC_DESCRIPTION, PC_LIBS. A relative PC_LIBDIR, PC_INCLUDEDIR or
#     PC_COMPATDIR is taken relative to the prefix; an absolute one is used as
#     it stands (joining it to the prefix would name a directory that does not
#     exist).
# Usable from install(CODE) and as `cmake -D… -P WritePkgConfig.cmake`.
foreach(_dir LIBDIR INCLUDEDIR COMPATDIR)
    if(IS_ABSOLUTE "${PC_${_dir}}")
        set(PC_${_dir}_VALUE "${PC_${_dir}}")
    else()
        set(PC_${_dir}_VALUE "\${prefix}/${PC_${_dir}}")
    endif()
endforeach()
configure_file("${PC_TEMPLATE}" "${PC_OUTPUT}" @ONLY)
