# SPDX-License-Identifier: Apache-2.0
# Run by cpack after it wrote the packages (CPACK_POST_BUILD_SCRIPTS), to
# finish what CPack 3.25 cannot:
# - the packages named in CPACK_TAVREL_MULTIARCH_SAME get `Multi-Arch: same`,
#   for which CPack has no variable, so that dpkg installs them for several
#   architectures side by side;
# - a -dbgsym package gets md5sums of its own files (CPack lists them by
#   their staging paths) and, as Debian's debug packages do, its
#   documentation folder as a link to that of the package it belongs to.
# Each such package is unpacked and packed again with dpkg-deb, owned by
# root, its files dated no later than SOURCE_DATE_EPOCH (set by cpack's
# project file), so it stays reproducible.
foreach(_deb IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND dpkg-deb --field ${_deb} Package
        OUTPUT_VARIABLE _pkg OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(_multiarch OFF)
    if(_pkg IN_LIST CPACK_TAVREL_MULTIARCH_SAME)
        set(_multiarch ON)
    endif()
    if(NOT _multiarch AND NOT _pkg MATCHES "-dbgsym$")
        continue()
    endif()
    set(_tree ${CPACK_TOPLEVEL_DIRECTORY}/repack/${_pkg})
    file(REMOVE_RECURSE ${_tree})
    file(MAKE_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}/repack)
    execute_process(COMMAND dpkg-deb --raw-extract ${_deb} ${_tree} COMMAND_ERROR_IS_FATAL ANY)
    if(_multiarch)
        file(READ ${_tree}/DEBIAN/control _control)
        string(REGEX REPLACE "(Architecture: [^\n]+\n)" "\\1Multi-Arch: same\n" _control "${_control}")
        file(WRITE ${_tree}/DEBIAN/control "${_control}")
    endif()
    if(_pkg MATCHES "^(.*)-dbgsym$")
        file(MAKE_DIRECTORY ${_tree}/usr/share/doc)
        file(CREATE_LINK ${CMAKE_MATCH_1} ${_tree}/usr/share/doc/${_pkg} SYMBOLIC)
        file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${_tree} ${_tree}/usr/*)
        set(_sums "")
        foreach(_file IN LISTS _files)
            if(NOT IS_SYMLINK ${_tree}/${_file})
                file(MD5 ${_tree}/${_file} _md5)
                string(APPEND _sums "${_md5}  ${_file}\n")
            endif()
        endforeach()
        file(WRITE ${_tree}/DEBIAN/md5sums "${_sums}")
    endif()
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${_tree} ${_deb}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()
