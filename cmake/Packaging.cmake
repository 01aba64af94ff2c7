# SPDX-License-Identifier: Apache-2.0
# Debian packages from the install components, as Debian packages a library:
#   lib<name>2        runtime: the versioned shared libraries only
#   lib<name>-dev     dev: headers, unversioned links, CMake package, .pc
#   <name>-tools      tools: the programs of the `tools` component, where the
#                     build has one
# `cpack -G DEB` in the build folder writes them. <name> is the library's name
# with '@', which a package name cannot hold, as '-'. The build must be
# configured for the prefix /usr (the presets are), so that the libraries go
# to Debian's multiarch folder.
set(_name tavrel.hardware.audio.common-2.0-util)
set(_runtime_pkg lib${_name}${PROJECT_VERSION_MAJOR})
set(_dev_pkg lib${_name}-dev)
set(_tools_pkg ${_name}-tools)
set(_release 1)
set(_deb_version ${PROJECT_VERSION}-${_release})

if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
    message(STATUS "Debian packages: configure with -DCMAKE_INSTALL_PREFIX=/usr to make "
                   "them (libraries in lib/<multiarch>)")
endif()

get_cmake_property(_components COMPONENTS)
set(_packaged runtime dev)
if(tools IN_LIST _components)
    list(APPEND _packaged tools)
endif()

set(CPACK_PACKAGE_NAME ${_name})
set(CPACK_PACKAGE_CONTACT "Tavrel audio maintainers <audio-maintainers@tavrel.example>")

# Every package carries, under share/doc/<package>, the licence in Debian's
# copyright format and the Debian changelog, and its lintian overrides: those
# of every package and those of its component
# (cmake/debian/<component>.lintian-overrides), each with its reason.
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
# -n: no name or time stamp inside, so the package is reproducible.
execute_process(COMMAND gzip -9nc
    INPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND_ERROR_IS_FATAL ANY)
foreach(_component IN LISTS _packaged)
    set(_pkg ${_${_component}_pkg})
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${_pkg} COMPONENT ${_component}
        EXCLUDE_FROM_ALL)
    file(READ cmake/debian/common.lintian-overrides _text)
    if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/${_component}.lintian-overrides)
        file(READ cmake/debian/${_component}.lintian-overrides _more)
        string(APPEND _text "${_more}")
    endif()
    string(CONFIGURE "${_text}" _text @ONLY)
    set(_overrides ${PROJECT_BINARY_DIR}/debian/overrides/${_pkg})
    file(WRITE ${_overrides} "${_text}")
    install(FILES ${_overrides} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        COMPONENT ${_component} EXCLUDE_FROM_ALL)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL ${_packaged})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${_release})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# This build's own libraries, for the programs of the tools package: found
# here, they need no dependency information (the package names its runtime
# package itself).
get_target_property(_runtime_dir ruvo_runtime BINARY_DIR)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR} ${_runtime_dir})
if(TAVREL_CROSS_DEBIAN_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${TAVREL_CROSS_DEBIAN_ARCH})
    # The target's C and C++ runtimes as Debian's cross compilers install
    # them, their packages named as on the target.
    list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS /usr/${TAVREL_CROSS_TRIPLE}/lib)
    configure_file(cmake/debian/CPackCross.cmake.in ${PROJECT_BINARY_DIR}/debian/CPackCross.cmake @ONLY)
    set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/CPackCross.cmake)
endif()

# CPack puts the synopsis line before each description's paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio record conversions and effect registry")
set(_about "Converts audio configuration records between their legacy form, laid out
for the 32-bit ARM ABI, and their interface form, and keeps the
process-wide registry that names effect handles by 64-bit ids.")

# ldconfig runs from dpkg's trigger, once per transaction, rather than from
# maintainer scripts: the empty postinst and postrm replace the ones CPack
# would write for a package with libraries under /usr/lib.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/triggers
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${_runtime_pkg})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${_about}

This package holds the shared libraries.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${_dev_pkg})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${_runtime_pkg} (= ${_deb_version})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "${_about}

This package holds the headers, the CMake package and the pkg-config file.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${_tools_pkg})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${_runtime_pkg} (= ${_deb_version})")
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "${_about}

This package holds the command-line tools.")

include(CPack)
