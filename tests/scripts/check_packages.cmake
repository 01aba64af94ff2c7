# SPDX-License-Identifier: Apache-2.0
# Makes the Debian packages of a build, has lintian check them, checks what
# each holds, unpacks them into a scratch root, and builds a consumer against
# that root (CMake package and pkg-config file) and starts it.
# In: BUILD_DIR, WORK_DIR, SOURCE_DIR (the consumer), CXX, LIBDIR, LINTIAN,
#     READELF, PKG_CONFIG, and for cross builds TOOLCHAIN and EMULATOR.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(_root ${WORK_DIR}/root)
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
file(GLOB _debs ${WORK_DIR}/out/*.deb)
run(${LINTIAN} --fail-on error,warning ${_debs})
message(STATUS "lintian: no error or warning in ${_debs}")

# Runtime: the versioned libraries only (and its documentation), hardened;
# dev: no library file of its own, only the unversioned links. No name holds
# '@'.
set(_seen "")
foreach(_deb IN LISTS _debs)
    run(dpkg-deb --field ${_deb} Package Depends)
    set(_fields "${OUT}")
    if(_fields MATCHES "Package: ([^\n]+)")
        set(_name ${CMAKE_MATCH_1})
    endif()
    run(dpkg-deb --contents ${_deb})
    set(_contents "${OUT}")
    if(_name MATCHES "^lib.*util[0-9]+$")
        list(APPEND _seen runtime)
        # Debian's hardening of the libraries, which lintian reports only as
        # information: immediate binding, read-only relocations, checked libc
        # calls.
        run(${LINTIAN} --tags hardening-no-bindnow,hardening-no-relro,hardening-no-fortify-functions ${_deb})
        if(OUT MATCHES "(^|\n)[EWI]: [^\n]+")
            message(FATAL_ERROR "libraries built without Debian's hardening:\n${OUT}")
        endif()
        string(REGEX MATCHALL "\\./usr/[^ \n]+" _files "${_contents}")
        foreach(_file IN LISTS _files)
            if(NOT _file MATCHES "^\\./usr/(${LIBDIR}/lib[^/]+\\.so\\.[0-9.]+|share/(doc|lintian)/.*|${LIBDIR}/?|lib/?|share/?)$")
                message(FATAL_ERROR "${_name} holds ${_file}, not a versioned library")
            endif()
        endforeach()
        # Named as installed on the target, not as the cross toolchain's.
        if(NOT _fields MATCHES "Depends: [^\n]*libc6 \\(>= " OR _fields MATCHES "-cross|:[a-z0-9]+[ ,\n]")
            message(FATAL_ERROR "${_name}: dependencies not computed as on the target:\n${_fields}")
        endif()
    elseif(_name MATCHES "-dev$")
        list(APPEND _seen dev)
        # A regular file's line starts with '-', a link's with 'l'.
        if(_contents MATCHES "(^|\n)-[^\n]*\\.so\\.[0-9.]+\n" OR NOT _contents MATCHES "\\.so -> ")
            message(FATAL_ERROR "${_name} holds a versioned library or no unversioned link:\n${_contents}")
        endif()
    endif()
    if(_name MATCHES "@")
        message(FATAL_ERROR "package name ${_name} holds '@'")
    endif()
    run(dpkg-deb --extract ${_deb} ${_root})
endforeach()
if(NOT "runtime;dev" STREQUAL "${_seen}" AND NOT "dev;runtime" STREQUAL "${_seen}")
    message(FATAL_ERROR "want one runtime and one -dev package, got: ${_debs}")
endif()

# The consumer against the unpacked root: through a find root for a cross
# toolchain, on the prefix path natively.
set(_build ${WORK_DIR}/consumer)
if(TOOLCHAIN)
    set(_configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_FIND_ROOT_PATH=${_root})
else()
    set(_configure -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${_root}/usr)
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${_build} ${_configure})
run(${CMAKE_COMMAND} --build ${_build})
run(${EMULATOR} ${_build}/consumer)
if(NOT OUT MATCHES "^ok ")
    message(FATAL_ERROR "the consumer of the packages printed '${OUT}'")
endif()

set(ENV{PKG_CONFIG_SYSROOT_DIR} ${_root})
set(ENV{PKG_CONFIG_LIBDIR} ${_root}/usr/${LIBDIR}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs tavrel-audio-common-util)
string(STRIP "${OUT}" _flags)
separate_arguments(_flags UNIX_COMMAND "${_flags}")
run(${CXX} -std=c++17 ${SOURCE_DIR}/main.cpp ${_flags} -o ${WORK_DIR}/app)
run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${_root}/usr/${LIBDIR} ${EMULATOR} ${WORK_DIR}/app)
if(NOT OUT MATCHES "^ok ")
    message(FATAL_ERROR "the pkg-config consumer of the packages printed '${OUT}'")
endif()
# Stack protection, which lintian does not check: the library calls the
# handler of a smashed stack.
run(${READELF} --dyn-syms --wide ${_root}/usr/${LIBDIR}/libtavrel.hardware.audio.common@2.0-util.so.2)
if(NOT OUT MATCHES "__stack_chk_fail")
    message(FATAL_ERROR "the library is built without -fstack-protector-strong")
endif()
message(STATUS "packages unpacked into ${_root} build and run a consumer")
