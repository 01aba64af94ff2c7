# SPDX-License-Identifier: Apache-2.0
# Installs the shared libraries (component `runtime`) in every build, also
# one that includes this project with add_subdirectory or FetchContent: a
# program linked to them does not start without them. With
# TAVREL_AUDIO_UTIL_INSTALL, also the headers, the unversioned links, a CMake
# package and a pkg-config file (component `dev`), and the debugger printers
# where gdb loads them by itself (component `gdb`, tools/gdb/Printers.cmake).
include(${PROJECT_SOURCE_DIR}/tools/gdb/Printers.cmake)
if(NOT TAVREL_AUDIO_UTIL_INSTALL)
    install(TARGETS audio_common_util ruvo_runtime
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_SKIP)
    return()
endif()
include(CMakePackageConfigHelpers)

set(_pkg tavrel_audio_common_util)
set(_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${_pkg})
set(_incdir ${CMAKE_INSTALL_INCLUDEDIR}/${TAVREL_AUDIO_UTIL_INCLUDE_SUBDIR})

install(TARGETS audio_common_util ruvo_runtime EXPORT ${_pkg}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
# The installed folders mirror the source tree at the same depth, so that the
# headers, which reach each other by paths relative to themselves, resolve
# the same way in both; the source tree's include/ is installed as api/ (no
# include/ twice in the path), the only folder on a consumer's search path,
# and compat/ (the 2.x names) last. platform/ is there for the headers that
# utils/SortedVector.h includes; its library is inside the shared one and
# exports nothing.
install(DIRECTORY include/ DESTINATION ${_incdir}/${TAVREL_AUDIO_UTIL_API_SUBDIR}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(DIRECTORY legacy interface utils platform compat DESTINATION ${_incdir}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${TAVREL_AUDIO_UTIL_VERSION_HEADER}
    DESTINATION ${_incdir}/${TAVREL_AUDIO_UTIL_API_SUBDIR}/tavrel/audio COMPONENT dev)

install(EXPORT ${_pkg}Targets NAMESPACE tavrel:: DESTINATION ${_cmakedir} COMPONENT dev)
configure_package_config_file(cmake/${_pkg}Config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${_pkg}Config.cmake
    INSTALL_DESTINATION ${_cmakedir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/${_pkg}ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${_pkg}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${_pkg}ConfigVersion.cmake
    DESTINATION ${_cmakedir} COMPONENT dev)

# The pkg-config file names its folders relative to its own (${pcfiledir}),
# so that the tree is found where it was installed (`--prefix P` included) and
# wherever it is moved. An absolute lib or include folder is named as it
# stands: joined to the prefix it would name a folder that does not exist. An
# absolute lib folder fixes where the file itself goes, so its prefix is then
# the configured one.
set(_pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH _up /${_pcdir} /)
    string(REGEX REPLACE "/$" "" _up "${_up}")
    set(PC_PREFIX "\${pcfiledir}/${_up}")
endif()
foreach(_var IN ITEMS "LIBDIR;${CMAKE_INSTALL_LIBDIR}" "INCLUDEDIR;${_incdir}/${TAVREL_AUDIO_UTIL_API_SUBDIR}"
                      "COMPATDIR;${_incdir}/compat")
    list(POP_FRONT _var _name _dir)
    if(IS_ABSOLUTE "${_dir}")
        set(PC_${_name} "${_dir}")
    else()
        set(PC_${_name} "\${prefix}/${_dir}")
    endif()
endforeach()
set(PC_LIBS "-ltavrel.hardware.audio.common@2.0-util -ltavrel-ruvo-runtime")
set(_pc ${CMAKE_CURRENT_BINARY_DIR}/tavrel-audio-common-util.pc)
configure_file(cmake/tavrel-audio-common-util.pc.in ${_pc} @ONLY)
install(FILES ${_pc} DESTINATION ${_pcdir} COMPONENT dev)
