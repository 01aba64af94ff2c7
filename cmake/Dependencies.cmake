# SPDX-License-Identifier: Apache-2.0
# What each optional part needs beyond a compiler and CMake. A part that is on
# and lacks something stops configuration with one line that names the Debian
# package to install and the option that leaves the part out.

# Stops configuration unless `found`; `what` is missing, `package` provides it.
function(tavrel_require found what package option)
    if(NOT found)
        message(FATAL_ERROR "${what} not found: install the Debian package ${package}, or configure with -D${option}=OFF (-DBUILD_TESTING=OFF leaves out every test-only part)")
    endif()
endfunction()

if(TAVREL_AUDIO_UTIL_TESTS)
    # Either GoogleTest's source tree, built here (cross and sanitizer
    # builds), or the installed libraries.
    if(TAVREL_AUDIO_UTIL_GTEST_SOURCE)
        tavrel_require(EXISTS "${TAVREL_AUDIO_UTIL_GTEST_SOURCE}/CMakeLists.txt"
            "GoogleTest source tree ${TAVREL_AUDIO_UTIL_GTEST_SOURCE}" googletest
            TAVREL_AUDIO_UTIL_TESTS)
    else()
        find_package(GTest QUIET)
        if(GTest_FOUND AND TARGET GTest::gmock)
            set(_found ON)
        else()
            set(_found OFF)
        endif()
        tavrel_require(${_found} "GoogleTest with GoogleMock" "libgtest-dev libgmock-dev"
            TAVREL_AUDIO_UTIL_TESTS)
    endif()
    # The consumer tests of the installed tree build a program by the
    # pkg-config recipe.
    if(TAVREL_AUDIO_UTIL_INSTALL)
        find_program(TAVREL_AUDIO_UTIL_PKG_CONFIG pkg-config)
        tavrel_require("${TAVREL_AUDIO_UTIL_PKG_CONFIG}" pkg-config pkg-config
            TAVREL_AUDIO_UTIL_TESTS)
    endif()
    if(CMAKE_CROSSCOMPILING)
        tavrel_require("${CMAKE_CROSSCOMPILING_EMULATOR}"
            "An emulator for ${CMAKE_SYSTEM_PROCESSOR} test programs" qemu-user
            TAVREL_AUDIO_UTIL_TESTS)
    endif()
endif()

if(TAVREL_AUDIO_UTIL_BENCHMARKS)
    find_package(benchmark QUIET)
    tavrel_require("${benchmark_FOUND}" "Google Benchmark" libbenchmark-dev
        TAVREL_AUDIO_UTIL_BENCHMARKS)
endif()
