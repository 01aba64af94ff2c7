# SPDX-License-Identifier: Apache-2.0
# Consumers of the library, each built, started, installed with its own
# install() and started again, the way the README tells a user to.
#   CASE=install           installs the build into WORK_DIR/prefix (the fixture
#                          of the find_package and pkg-config cases)
#   CASE=find_package      the CMake package, at C++17 and C++20
#   CASE=version_mismatch  find_package asking for 3.0 must stop
#   CASE=pkg_config        the README's pkg-config recipe, at C++17 and C++20, on the
#                          installed tree and on one installed elsewhere and moved
#   CASE=add_subdirectory  the source tree as a subproject
#   CASE=fetchcontent      a git clone of the source tree through FetchContent
# Every consumer has, first on its search path, a decoy for each header the
# library installs under a folder name (legacy/…, utils/…, …): a library
# header that reached another through the search path would take the decoy
# and stop the build. The CMake and pkg-config consumers also have headers of
# their own named like the library's 2.x ones, their folder before and after
# the library's, and include the library by its documented and its 2.x names.
# In: CASE, BUILD_DIR, WORK_DIR, ROOT, SOURCE_DIR (the consumer), CXX, LIBDIR,
#     VERSION, PKG_CONFIG, and for cross builds TOOLCHAIN and EMULATOR.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

set(_prefix ${WORK_DIR}/prefix)
set(_work ${WORK_DIR}/${CASE})
set(_decoys ${_work}/decoys)
file(REMOVE_RECURSE ${_work})
if(CASE STREQUAL "install")
    file(REMOVE_RECURSE ${_prefix})
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${_prefix})
    return()
endif()

foreach(_dir include legacy interface utils platform compat)
    file(GLOB_RECURSE _headers RELATIVE ${ROOT} ${ROOT}/${_dir}/*.h)
    foreach(_header IN LISTS _headers)
        file(WRITE ${_decoys}/${_header}
            "#error \"decoy ${_header} reached through the search path\"\n")
    endforeach()
endforeach()

# Each consumer prints the __cplusplus it was compiled with, so a level
# silently ignored fails here.
set(_cplusplus_17 201703)
set(_cplusplus_20 202002)
function(expect_level what level)
    if(NOT OUT MATCHES "^ok ([0-9]+)L?")
        message(FATAL_ERROR "${what} C++${level}: unexpected output '${OUT}'")
    endif()
    if(CMAKE_MATCH_1 LESS ${_cplusplus_${level}})
        message(FATAL_ERROR "${what} C++${level}: compiled as ${CMAKE_MATCH_1}")
    endif()
    string(STRIP "${OUT}" _out)
    message(STATUS "${what} C++${level}: ${_out}")
endfunction()

# Configures, builds, starts, installs and starts again the CMake consumer;
# extra arguments go to its configuration.
function(cmake_consumer name level)
    set(_build ${_work}/${name}-cxx${level})
    set(_install ${_work}/${name}-cxx${level}-installed)
    set(_configure -S ${SOURCE_DIR} -B ${_build} -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_CXX_STANDARD=${level} -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF
        -DTAVREL_DECOYS=${_decoys} -DTAVREL_EXPECT_VERSION=${VERSION} ${ARGN})
    run(${CMAKE_COMMAND} ${_configure} ${_compiler})
    if(DEFINED expect_once)
        string(REGEX MATCHALL "${expect_once}" _said "${OUT}")
        list(LENGTH _said _times)
        if(NOT _times EQUAL 1)
            message(FATAL_ERROR "${name}: configuration says '${expect_once}' ${_times} times, "
                                "not once:\n${OUT}")
        endif()
    endif()
    run(${CMAKE_COMMAND} --build ${_build})
    run(${EMULATOR} ${_build}/consumer)
    expect_level("${name}" ${level})
    run(${CMAKE_COMMAND} --install ${_build} --prefix ${_install})
    run(${EMULATOR} ${_install}/bin/consumer)
    expect_level("${name}, installed" ${level})
endfunction()

if(TOOLCHAIN)
    set(_compiler -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
    set(_compiler -DCMAKE_CXX_COMPILER=${CXX})
endif()

# Where the installed package is found: on the prefix path natively, under a
# find root for a cross toolchain (which searches nowhere else).
if(TOOLCHAIN)
    set(_find_installed -DCMAKE_FIND_ROOT_PATH=${_prefix})
else()
    set(_find_installed -DCMAKE_PREFIX_PATH=${_prefix})
endif()

# A subproject's consumer builds its own libraries static: it gets this one
# shared, and is told so once.
if(CASE MATCHES "^(add_subdirectory|fetchcontent)$")
    set(expect_once "builds shared whatever BUILD_SHARED_LIBS says")
endif()

if(CASE STREQUAL "find_package")
    foreach(_level 17 20)
        foreach(_order first last)
            cmake_consumer(find_package-own-${_order} ${_level} ${_find_installed}
                -DTAVREL_OWN_HEADERS=${_order})
        endforeach()
    endforeach()
elseif(CASE STREQUAL "version_mismatch")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${_work}/build
            -DTAVREL_VERSION=3.0 ${_find_installed} ${_compiler}
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
    if(_rc EQUAL 0 OR NOT _out MATCHES "version: ${VERSION}")
        message(FATAL_ERROR "find_package(… 3.0) did not stop on version ${VERSION} (exit ${_rc}):\n${_out}")
    endif()
    message(STATUS "find_package(… 3.0) stops: the installed version is ${VERSION}")
elseif(CASE STREQUAL "pkg_config")
    # The README's recipe, word for word but for the decoys and the output name,
    # on the installed tree and on one installed elsewhere and then moved: the
    # file names its folders relative to itself.
    set(_moved ${_work}/moved)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${_work}/installed)
    file(RENAME ${_work}/installed ${_moved})
    foreach(_tree ${_prefix} ${_moved})
        get_filename_component(_tag ${_tree} NAME)
        set(ENV{PKG_CONFIG_PATH} ${_tree}/${LIBDIR}/pkgconfig)
        run(${PKG_CONFIG} --cflags --libs tavrel-audio-common-util)
        string(STRIP "${OUT}" _flags)
        separate_arguments(_flags UNIX_COMMAND "${_flags}")
        run(${PKG_CONFIG} --variable=libdir tavrel-audio-common-util)
        string(STRIP "${OUT}" _libdir)
        run(${PKG_CONFIG} --modversion tavrel-audio-common-util)
        string(STRIP "${OUT}" _modversion)
        if(NOT _modversion STREQUAL VERSION)
            message(FATAL_ERROR "pkg-config states version ${_modversion}, the build ${VERSION}")
        endif()
        string(REPLACE "." ";" _v "${VERSION}")
        list(GET _v 0 _major)
        list(GET _v 1 _minor)
        list(GET _v 2 _patch)
        foreach(_level 17 20)
            set(_flat ${_work}/${_tag}-flat-cxx${_level}.o)
            run(${CXX} -I${_decoys} -std=c++${_level} -c ${SOURCE_DIR}/flat.cpp ${_flags} -o ${_flat})
            # The consumer's own folder before the library's flags, then after.
            foreach(_order first last)
                set(_own_first "")
                set(_own_last "")
                set(_own_${_order} -I${SOURCE_DIR}/own)
                set(_exe ${_work}/${_tag}-app-cxx${_level}-own-${_order})
                run(${CXX} -I${_decoys} ${_own_first} -DCONSUMER_OWN_HEADERS -DEXPECT_MAJOR=${_major}
                    -DEXPECT_MINOR=${_minor} -DEXPECT_PATCH=${_patch} -std=c++${_level}
                    ${SOURCE_DIR}/main.cpp ${_flags} ${_own_last} ${_flat}
                    -Wl,-rpath,${_libdir} -o ${_exe})
                run(${EMULATOR} ${_exe})
                expect_level("pkg-config consumer of the ${_tag} tree, own headers ${_order}" ${_level})
            endforeach()
        endforeach()
    endforeach()
elseif(CASE STREQUAL "add_subdirectory")
    cmake_consumer(add_subdirectory 17 -DTAVREL_CONSUME=add_subdirectory -DTAVREL_SOURCE=${ROOT}
        -DBUILD_SHARED_LIBS=OFF -DTAVREL_OWN_HEADERS=last)
elseif(CASE STREQUAL "fetchcontent")
    # A repository of the tree as it stands, committed or not.
    set(_repo ${_work}/repo)
    file(COPY ${ROOT}/ DESTINATION ${_repo} PATTERN .git EXCLUDE REGEX "^${ROOT}/build$" EXCLUDE)
    set(_git git -C ${_repo} -c user.name=consumer -c user.email=consumer@localhost)
    run(${_git} init -q -b main)
    run(${_git} add -A)
    run(${_git} commit -q -m tree)
    cmake_consumer(fetchcontent 17 -DTAVREL_CONSUME=fetchcontent
        -DTAVREL_SOURCE=file://${_repo} -DTAVREL_GIT_TAG=main
        -DBUILD_SHARED_LIBS=OFF -DTAVREL_OWN_HEADERS=first)
else()
    message(FATAL_ERROR "unknown CASE '${CASE}'")
endif()
