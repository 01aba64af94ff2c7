# SPDX-License-Identifier: Apache-2.0
# Debian packages from the install components, as Debian packages a library:
#   lib<name>2        runtime: the versioned shared libraries only
#   lib<name>-dev     dev: headers, unversioned links, CMake package, .pc
#   <name>-tools      tools: the programs of the `tools` component, where the
#                     build has one
#   <package>-dbgsym  the debug information of the runtime's and the tools'
#                     stripped binaries, by build id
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

# The packages are reproducible: two builds of one tree, in any folders, give
# the same bytes. SOURCE_DATE_EPOCH dates them, the Debian changelog's entry
# and every file in the archives; unset, it is the last commit's date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TAVREL_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
            OUTPUT_VARIABLE TAVREL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # A new commit configures again, so that the date follows it.
        execute_process(COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --absolute-git-dir
            OUTPUT_VARIABLE _git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(EXISTS "${_git_dir}/logs/HEAD")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_git_dir}/logs/HEAD)
        endif()
    endif()
    if(NOT TAVREL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
        string(TIMESTAMP TAVREL_SOURCE_DATE_EPOCH "%s" UTC)
        message(STATUS "Debian packages: no SOURCE_DATE_EPOCH and no commit; dated now, "
                       "so not reproducible")
    endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${TAVREL_SOURCE_DATE_EPOCH})
string(TIMESTAMP _changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)

# Every package carries, under share/doc/<package>, the licence in Debian's
# copyright format and the Debian changelog, and its lintian overrides: those
# of every package and those of its component
# (cmake/debian/<component>.lintian-overrides), each with its reason. They
# are laid out here per component and added to its package only
# (cmake/debian/AddPackageFiles.cmake), not installed with it.
set(_files ${PROJECT_BINARY_DIR}/debian/files)
file(REMOVE_RECURSE ${_files})
configure_file(cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
configure_file(cmake/debian/changelog.in ${PROJECT_BINARY_DIR}/debian/changelog.Debian @ONLY)
# -n: no name or time stamp inside, so the package is reproducible.
execute_process(COMMAND gzip -9nc
    INPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian
    OUTPUT_FILE ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
    COMMAND_ERROR_IS_FATAL ANY)
foreach(_component IN LISTS _packaged)
    set(_pkg ${_${_component}_pkg})
    file(COPY ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz
        DESTINATION ${_files}/${_component}/share/doc/${_pkg})
    file(READ cmake/debian/common.lintian-overrides _text)
    if(EXISTS ${PROJECT_SOURCE_DIR}/cmake/debian/${_component}.lintian-overrides)
        file(READ cmake/debian/${_component}.lintian-overrides _more)
        string(APPEND _text "${_more}")
    endif()
    string(CONFIGURE "${_text}" _text @ONLY)
    file(WRITE ${_files}/${_component}/share/lintian/overrides/${_pkg} "${_text}")
endforeach()
set(CPACK_TAVREL_DEBIAN_FILES ${_files})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/AddPackageFiles.cmake)

# The runtime and -dev packages, and the runtime's debug symbols, install
# side by side for several architectures; the -dbgsym packages get what
# CPack leaves out (cmake/debian/Repack.cmake).
set(CPACK_TAVREL_MULTIARCH_SAME ${_runtime_pkg} ${_dev_pkg} ${_runtime_pkg}-dbgsym)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/Repack.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Tavrel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Not stripped here: the packages' generator strips what it installs and
# keeps the debug information for the -dbgsym packages, with the target's own
# tools.
set(CPACK_STRIP_FILES OFF)
set(CPACK_OBJCOPY_EXECUTABLE ${CMAKE_OBJCOPY})
set(CPACK_READELF_EXECUTABLE ${CMAKE_READELF})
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
endif()
configure_file(cmake/debian/CPackProject.cmake.in ${PROJECT_BINARY_DIR}/debian/CPackProject.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/debian/CPackProject.cmake)

# CPack puts the synopsis line before each description's paragraphs.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "audio record conversions and effect registry")
set(_about "Converts audio configuration records between their legacy form, laid out
for the 32-bit ARM ABI, and their interface form, and keeps the
process-wide registry that names effect handles by 64-bit ids.")

# ldconfig runs from dpkg's trigger, once per transaction, rather than from
# maintainer scripts: the empty postinst and postrm replace the ones CPack
# would write for a package with libraries under /usr/lib. A consumer's
# package depends on the runtime package version that brought the symbol
# versions it uses (the symbols file; the shlibs file for older tools).
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
configure_file(cmake/debian/symbols.in ${PROJECT_BINARY_DIR}/debian/symbols @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/triggers ${PROJECT_BINARY_DIR}/debian/symbols
    ${PROJECT_SOURCE_DIR}/cmake/debian/postinst ${PROJECT_SOURCE_DIR}/cmake/debian/postrm)
# The stripped binaries' debug information, by build id, in <package>-dbgsym.
set(CPACK_DEBIAN_RUNTIME_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_TOOLS_DEBUGINFO_PACKAGE ON)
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
