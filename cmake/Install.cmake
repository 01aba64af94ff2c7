# SPDX-License-Identifier: Apache-2.0
# Installs the shared libraries (component `runtime`) in every build, also
# one that includes this project with add_subdirectory or FetchContent: a
# program linked to them does not start without them. With
# TAVREL_AUDIO_UTIL_INSTALL, also the headers, the unversioned links, a CMake
# package and a pkg-config file (component `dev`).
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
# The installed folders mirror the source tree, so that the headers, which
# reach each other by paths relative to themselves, resolve the same way in
# both; only include/ goes on a consumer's search path, and compat/ (the 2.x
# names) last. platform/ is there for the headers that utils/SortedVector.h
# includes; its library is inside the shared one and exports nothing.
install(DIRECTORY include legacy interface utils platform compat DESTINATION ${_incdir}
    COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${TAVREL_AUDIO_UTIL_VERSION_HEADER} DESTINATION ${_incdir}/include/tavrel/audio
    COMPONENT dev)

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

# The pkg-config file is written at install time, so that it names the prefix
# actually installed into (`cmake --install --prefix P`), not the configured
# one. cmake/WritePkgConfig.cmake keeps absolute lib and include dirs as given.
set(_pc ${CMAKE_CURRENT_BINARY_DIR}/tavrel-audio-common-util.pc)
install(CODE "
    set(PC_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/tavrel-audio-common-util.pc.in\")
    set(PC_OUTPUT \"${_pc}\")
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(PC_INCLUDEDIR \"${_incdir}/include\")
    set(PC_COMPATDIR \"${_incdir}/compat\")
    set(PC_VERSION \"${PROJECT_VERSION}\")
    set(PC_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
    set(PC_LIBS \"-ltavrel.hardware.audio.common@2.0-util -ltavrel-ruvo-runtime\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/WritePkgConfig.cmake\")
" COMPONENT dev)
install(FILES ${_pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
