# SPDX-License-Identifier: Apache-2.0
# The library's ABI baseline: the abidw description of its exported interface,
# restricted to the public headers, committed per target under abi/ and
# compared by the abi_baseline test with every fresh build (tests/).
#
# `cmake --build <dir> --target abi-baseline` rewrites this target's baseline
# from the built library; abi/refresh.sh does it for every committed target.
find_program(TAVREL_AUDIO_UTIL_ABIDW abidw)
find_program(TAVREL_AUDIO_UTIL_ABIDIFF abidiff)

# A baseline is named after the compiler's target triple, so that it is
# compared only with libraries built by the toolchain that produced it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
    OUTPUT_VARIABLE TAVREL_AUDIO_UTIL_ABI_TARGET OUTPUT_STRIP_TRAILING_WHITESPACE)
set(TAVREL_AUDIO_UTIL_ABI_BASELINE
    ${PROJECT_SOURCE_DIR}/abi/${TAVREL_AUDIO_UTIL_ABI_TARGET}.abi)
# Globbed so that a baseline written by `abi-baseline` registers its test at
# the next build.
file(GLOB _baselines CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/abi/*.abi)
if(TAVREL_AUDIO_UTIL_ABI_BASELINE IN_LIST _baselines)
    set(TAVREL_AUDIO_UTIL_ABI_HAS_BASELINE ON)
else()
    set(TAVREL_AUDIO_UTIL_ABI_HAS_BASELINE OFF)
endif()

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

# The definitions with which cmake/WriteAbiBaseline.cmake writes this target's
# baseline (to OUTPUT); the abi-baseline target and the abi_baseline_bytes
# test (tests/) both use them.
set(TAVREL_AUDIO_UTIL_ABI_WRITE_ARGS
    -DABIDW=${TAVREL_AUDIO_UTIL_ABIDW}
    -DLIBRARY=$<TARGET_FILE:audio_common_util>
    "-DHEADER_DIRS=${TAVREL_AUDIO_UTIL_PUBLIC_HEADER_DIRS}"
    "-DLOCAL_PATHS=${PROJECT_SOURCE_DIR};${PROJECT_BINARY_DIR}")

if(TAVREL_AUDIO_UTIL_ABIDW)
    add_custom_target(abi-baseline
        COMMAND ${CMAKE_COMMAND} ${TAVREL_AUDIO_UTIL_ABI_WRITE_ARGS}
            -DOUTPUT=${TAVREL_AUDIO_UTIL_ABI_BASELINE}
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteAbiBaseline.cmake
        DEPENDS audio_common_util
        COMMENT "Writing abi/${TAVREL_AUDIO_UTIL_ABI_TARGET}.abi"
        VERBATIM)
endif()
