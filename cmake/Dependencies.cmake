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
    # GoogleTest for every test binary of the project: the installed one, or
    # one built here from a source tree with this build's own toolchain and
    # flags (cross targets, sanitizers), where a prebuilt library would not
    # link or would hide races and bad accesses.
    set(TAVREL_AUDIO_UTIL_GTEST_SOURCE "" CACHE PATH
        "Build GoogleTest from this source tree instead of using the installed one")
    if(TAVREL_AUDIO_UTIL_GTEST_SOURCE)
        tavrel_require(EXISTS "${TAVREL_AUDIO_UTIL_GTEST_SOURCE}/CMakeLists.txt"
            "GoogleTest source tree ${TAVREL_AUDIO_UTIL_GTEST_SOURCE}" googletest
            TAVREL_AUDIO_UTIL_TESTS)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        add_subdirectory(${TAVREL_AUDIO_UTIL_GTEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
            EXCLUDE_FROM_ALL)
        # Recent GoogleTest trees name their targets GTest::… themselves.
        foreach(_lib gtest gtest_main gmock gmock_main)
            if(NOT TARGET GTest::${_lib})
                add_library(GTest::${_lib} ALIAS ${_lib})
            endif()
        endforeach()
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
    include(GoogleTest)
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
