# SPDX-License-Identifier: Apache-2.0
# The ABI baselines of the shared libraries: the abidw description of each
# one's exported interface, restricted to the public headers, committed per
# target under abi/ (the library) and abi/runtime/ (the interface runtime),
# and compared by the abi_baseline tests with every fresh build (tests/).
#
# `cmake --build <dir> --target abi-baseline` rewrites this target's
# baselines from the built libraries; abi/refresh.sh does it for every
# committed target.
find_program(TAVREL_AUDIO_UTIL_ABIDW abidw)
find_program(TAVREL_AUDIO_UTIL_ABIDIFF abidiff)

# A baseline is named after the compiler's target triple, so that it is
# compared only with libraries built by the toolchain that produced it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE TAVREL_AUDIO_UTIL_ABI_TARGET OUTPUT_STRIP_TRAILING_WHITESPACE)
# Globbed so that a baseline written by `abi-baseline` registers its test at
# the next build.
file(GLOB_RECURSE _baselines CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/abi/*.abi)
set(TAVREL_AUDIO_UTIL_ABI_LIBRARIES audio_common_util ruvo_runtime)
set(_abi_folder_audio_common_util abi)
set(_abi_folder_ruvo_runtime abi/runtime)
foreach(_library IN LISTS TAVREL_AUDIO_UTIL_ABI_LIBRARIES)
    set(_baseline
        ${PROJECT_SOURCE_DIR}/${_abi_folder_${_library}}/${TAVREL_AUDIO_UTIL_ABI_TARGET}.abi)
    set(TAVREL_AUDIO_UTIL_ABI_BASELINE_${_library} ${_baseline})
    if(_baseline IN_LIST _baselines)
        set(TAVREL_AUDIO_UTIL_ABI_HAS_BASELINE_${_library} ON)
    else()
        set(TAVREL_AUDIO_UTIL_ABI_HAS_BASELINE_${_library} OFF)
    endif()
endforeach()

# The folders whose headers a consumer gets (cmake/Install.cmake): types
# defined anywhere else are private and left out of the comparison.
set(TAVREL_AUDIO_UTIL_PUBLIC_HEADER_DIRS "")
foreach(_dir include legacy interface utils platform)
    list(APPEND TAVREL_AUDIO_UTIL_PUBLIC_HEADER_DIRS ${PROJECT_SOURCE_DIR}/${_dir})
endforeach()

# Type information needs the library's debug info.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _build_type)
if(_build_type MATCHES "^(DEBUG|RELWITHDEBINFO)$")
    set(TAVREL_AUDIO_UTIL_ABI_DEBUG_INFO ON)
else()
    set(TAVREL_AUDIO_UTIL_ABI_DEBUG_INFO OFF)
endif()

# The definitions with which cmake/WriteAbiBaseline.cmake writes a library's
# baseline (to OUTPUT); the abi-baseline target and the abi_baseline_bytes
# tests (tests/) both use them.
if(TAVREL_AUDIO_UTIL_ABIDW)
    add_custom_target(abi-baseline)
endif()
foreach(_library IN LISTS TAVREL_AUDIO_UTIL_ABI_LIBRARIES)
    set(TAVREL_AUDIO_UTIL_ABI_WRITE_ARGS_${_library}
        -DABIDW=${TAVREL_AUDIO_UTIL_ABIDW}
        -DLIBRARY=$<TARGET_FILE:${_library}>
        "-DHEADER_DIRS=${TAVREL_AUDIO_UTIL_PUBLIC_HEADER_DIRS}"
        "-DLOCAL_PATHS=${PROJECT_SOURCE_DIR};${PROJECT_BINARY_DIR}")
    if(TAVREL_AUDIO_UTIL_ABIDW)
        add_custom_command(TARGET abi-baseline POST_BUILD
            COMMAND ${CMAKE_COMMAND} ${TAVREL_AUDIO_UTIL_ABI_WRITE_ARGS_${_library}}
                -DOUTPUT=${TAVREL_AUDIO_UTIL_ABI_BASELINE_${_library}}
                -P ${PROJECT_SOURCE_DIR}/cmake/WriteAbiBaseline.cmake
            VERBATIM)
        add_dependencies(abi-baseline ${_library})
    endif()
endforeach()
