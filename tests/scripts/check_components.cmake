# SPDX-License-Identifier: Apache-2.0
# Installs each install component alone into a scratch prefix and checks that
# it holds its own files only: no Debian documentation or lintian overrides,
# which only the packages carry (debian/).
# In: BUILD_DIR, WORK_DIR, LIBDIR, TOOLS (whether the build has the tools).
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

#    component  every file it installs, relative to the prefix
set(_components
    "runtime    ${LIBDIR}/lib[^/]+\\.so\\.[0-9.]+"
    "dev        include/.+|${LIBDIR}/(lib[^/]+\\.so|cmake/.+|pkgconfig/[^/]+\\.pc)"
    "gdb        share/gdb/auto-load/.+/${LIBDIR}/(lib[^/]+\\.so\\.[0-9.]+-gdb\\.py|tavrel_audio_printers/[a-z_]+\\.py)")
if(TOOLS)
    list(APPEND _components "tools      bin/[^/]+|share/man/man1/[^/]+\\.1\\.gz|share/bash-completion/completions/[^/]+")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
foreach(_row IN LISTS _components)
    string(REGEX MATCH "^([a-z]+) +(.+)$" _ "${_row}")
    set(_component ${CMAKE_MATCH_1})
    set(_allowed ${CMAKE_MATCH_2})
    set(_prefix ${WORK_DIR}/${_component})
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component ${_component} --prefix ${_prefix})
    file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${_prefix} ${_prefix}/*)
    if(NOT _files)
        message(FATAL_ERROR "component ${_component} installs nothing")
    endif()
    foreach(_file IN LISTS _files)
        if(NOT _file MATCHES "^(${_allowed})$")
            message(FATAL_ERROR "component ${_component} installs ${_file}, not one of its files")
        endif()
    endforeach()
    message(STATUS "${_component}: its own files only")
endforeach()
