# SPDX-License-Identifier: Apache-2.0
# Makes the Debian packages of a build, has lintian check them, checks what
# each holds, unpacks them into a scratch root, and builds a consumer against
# that root (CMake package and pkg-config file) and starts it.
# In: BUILD_DIR, WORK_DIR, SOURCE_DIR (the consumer), ROOT (the project), CXX,
#     LIBDIR, LINTIAN, READELF, PKG_CONFIG, PAHOLE (optional), and for cross
#     builds TOOLCHAIN and EMULATOR.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(_root ${WORK_DIR}/root)
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
file(GLOB _debs ${WORK_DIR}/out/*.deb ${WORK_DIR}/out/*.ddeb)
run(${LINTIAN} --fail-on error,warning ${_debs})
message(STATUS "lintian: no error or warning in ${_debs}")
# Debian's hardening of every shipped binary, which lintian reports only as
# information: immediate binding, read-only relocations, checked libc calls,
# position-independent programs.
run(${LINTIAN} --tags hardening-no-bindnow,hardening-no-relro,hardening-no-fortify-functions,hardening-no-pie ${_debs})
if(OUT MATCHES "(^|\n)[EWIP]: [^\n]+")
    message(FATAL_ERROR "binaries built without Debian's hardening:\n${OUT}")
endif()

# The date of the packages: SOURCE_DATE_EPOCH, or the last commit's date.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(_epoch $ENV{SOURCE_DATE_EPOCH})
else()
    execute_process(COMMAND git -C ${ROOT} log -1 --format=%ct
        OUTPUT_VARIABLE _epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(_epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} ${_epoch})
    string(TIMESTAMP _date "%a, %d %b %Y %H:%M:%S +0000" UTC)
    string(REPLACE "+" "[+]" _date_pattern "${_date}")
else()
    set(_date "")
endif()

# Runtime: the versioned libraries only (and its documentation), hardened;
# dev: no library file of its own, only the unversioned links. Both, and the
# runtime's debug symbols, Multi-Arch: same. No name holds '@'. Where a
# package's binaries use the C and C++ runtimes, its dependencies on them name
# a version.
set(_seen "")
foreach(_deb IN LISTS _debs)
    run(dpkg-deb --field ${_deb} Package Depends Multi-Arch)
    set(_fields "${OUT}")
    if(_fields MATCHES "Package: ([^\n]+)")
        set(_name ${CMAKE_MATCH_1})
    endif()
    run(dpkg-deb --contents ${_deb})
    set(_contents "${OUT}")
    if(_name MATCHES "^lib.*util[0-9]+(-dev|-dbgsym)?$" AND NOT _fields MATCHES "\nMulti-Arch: same")
        message(FATAL_ERROR "${_name} is not Multi-Arch: same:\n${_fields}")
    endif()
    # Every dependency on the C and C++ runtimes (all binaries here need
    # both) names the version its binaries need.
    if(_name MATCHES "util[0-9]+$|-tools$")
        if(NOT _fields MATCHES "Depends: ([^\n]*, )?libc6[ ,\n]" OR NOT _fields MATCHES "Depends: ([^\n]*, )?libstdc\\+\\+6[ ,\n]")
            message(FATAL_ERROR "${_name} does not depend on libc6 and libstdc++6:\n${_fields}")
        endif()
        if(_fields MATCHES "Depends: ([^\n]*, )?(libc6|libstdc\\+\\+6|libgcc-s1)(,|\n|$)")
            message(FATAL_ERROR "${_name}: no version on its dependency ${CMAKE_MATCH_2}:\n${_fields}")
        endif()
    endif()
    if(_name MATCHES "-dbgsym$")
        list(APPEND _seen dbgsym)
    endif()
    if(_name MATCHES "^lib.*util[0-9]+$")
        list(APPEND _seen runtime)
        # The symbols file covers every exported symbol of both libraries by
        # their version nodes: dpkg-gensymbols finds none missing or new.
        set(_tree ${WORK_DIR}/symbols/${_name})
        file(MAKE_DIRECTORY ${WORK_DIR}/symbols)
        run(dpkg-deb --raw-extract ${_deb} ${_tree})
        run(dpkg-deb --field ${_deb} Architecture)
        string(STRIP "${OUT}" _arch)
        run(dpkg-deb --field ${_deb} Version)
        string(STRIP "${OUT}" _version)
        file(GLOB _libraries ${_tree}/usr/${LIBDIR}/*.so.*.*)
        set(_check ${WORK_DIR}/symbols/check.symbols)
        list(TRANSFORM _libraries PREPEND -e)
        run(dpkg-gensymbols -c4 -p${_name} -P${_tree} -v${_version} -a${_arch}
            -I${_tree}/DEBIAN/symbols -O${_check} ${_libraries})
        # The changelog is dated by SOURCE_DATE_EPOCH, or the last commit.
        file(GLOB _changelog ${_tree}/usr/share/doc/*/changelog.Debian.gz)
        run(gzip -dc ${_changelog})
        if(_date AND NOT OUT MATCHES "\n -- [^\n]+  ${_date_pattern}\n")
            message(FATAL_ERROR "the Debian changelog is not dated ${_date} (after a commit, "
                "build again, which configures again):\n${OUT}")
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
    elseif(_name MATCHES "-tools$")
        # The program with its manual page and its bash completion.
        foreach(_file bin/tavrel-audio-records share/man/man1/tavrel-audio-records.1.gz
                      share/bash-completion/completions/tavrel-audio-records)
            if(NOT _contents MATCHES " \\./usr/${_file}\n")
                message(FATAL_ERROR "${_name} does not hold usr/${_file}:\n${_contents}")
            endif()
        endforeach()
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
list(SORT _seen)
if(NOT "dbgsym;dev;runtime" STREQUAL "${_seen}" AND NOT "dbgsym;dbgsym;dev;runtime" STREQUAL "${_seen}")
    message(FATAL_ERROR "want a runtime, a -dev and -dbgsym packages, got: ${_debs}")
endif()

# The installed binaries are stripped, and their debug information is where
# the debugger looks for it by build id.
file(GLOB _binaries ${_root}/usr/${LIBDIR}/*.so.*.* ${_root}/usr/bin/*)
foreach(_binary IN LISTS _binaries)
    run(${READELF} --notes --sections --wide ${_binary})
    if(OUT MATCHES "\\.debug_info ")
        message(FATAL_ERROR "${_binary} is not stripped")
    endif()
    if(NOT OUT MATCHES "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)")
        message(FATAL_ERROR "${_binary} has no build id:\n${OUT}")
    endif()
    if(NOT EXISTS ${_root}/usr/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
        message(FATAL_ERROR "no debug information in the -dbgsym packages for ${_binary}")
    endif()
endforeach()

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

# pahole reads the installed library's types from its debug information
# found by build id under /usr/lib/debug: the scratch root's is mounted there
# in a mount namespace of its own (which needs root).
if(PAHOLE)
    run(unshare --mount sh -c "mkdir -p /usr/lib/debug && mount --bind \"$1\" /usr/lib/debug && exec \"$2\" -C audio_port \"$3\""
        pahole ${_root}/usr/lib/debug ${PAHOLE}
        ${_root}/usr/${LIBDIR}/libtavrel.hardware.audio.common@2.0-util.so.2)
    if(NOT OUT MATCHES "struct audio_port {[^}]*name\\[128\\];")
        message(FATAL_ERROR "pahole read no audio_port from the installed library:\n${OUT}")
    endif()
    message(STATUS "pahole reads audio_port from the installed library and its -dbgsym package")
endif()
