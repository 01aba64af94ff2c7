# SPDX-License-Identifier: Apache-2.0
# Run by cpack before it packs (CPACK_PRE_BUILD_SCRIPTS): adds to each
# component's staging folder the files only its Debian package carries, the
# tree under CPACK_TAVREL_DEBIAN_FILES/<component> (share/doc/<package> and
# share/lintian/overrides/<package>). They are no install component's files,
# so `cmake --install --component C` installs none of them.
file(GLOB _components RELATIVE ${CPACK_TAVREL_DEBIAN_FILES} ${CPACK_TAVREL_DEBIAN_FILES}/*)
foreach(_component IN LISTS _components)
    set(_staging ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${_component}${CPACK_PACKAGING_INSTALL_PREFIX})
    if(IS_DIRECTORY ${_staging})
        file(COPY ${CPACK_TAVREL_DEBIAN_FILES}/${_component}/ DESTINATION ${_staging})
    endif()
endforeach()
