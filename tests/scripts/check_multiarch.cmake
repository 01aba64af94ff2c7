# SPDX-License-Identifier: Apache-2.0
# The runtime and -dev packages (and the runtime's debug symbols) of two
# architectures installed side by side: this build's, and armhf's, made from
# a library-only cross build of the same tree. Into one scratch dpkg root
# that knows both architectures, with stand-ins for the C and C++ runtime
# packages they depend on; every package stays installed, both library
# folders stay, and `dpkg --audit` finds nothing.
# In: BUILD_DIR, WORK_DIR, ROOT (the project), GENERATOR, LIBDIR.
include(${CMAKE_CURRENT_LIST_DIR}/RunOrFail.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
# The cross build dated as this one, so that the files both architectures
# share (the Debian changelog among them) are the same bytes.
include(${BUILD_DIR}/debian/CPackProject.cmake)
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/native)
set(_cross ${WORK_DIR}/armhf-build)
run(${CMAKE_COMMAND} -S ${ROOT} -B ${_cross} -G ${GENERATOR}
    -DCMAKE_TOOLCHAIN_FILE=${ROOT}/cmake/toolchains/armhf.cmake
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
    -DBUILD_TESTING=OFF -DTAVREL_AUDIO_UTIL_TOOLS=OFF)
run(${CMAKE_COMMAND} --build ${_cross})
run(cpack -G DEB --config ${_cross}/CPackConfig.cmake -B ${WORK_DIR}/armhf)
file(GLOB _native ${WORK_DIR}/native/lib*.deb ${WORK_DIR}/native/lib*.ddeb)
file(GLOB _armhf ${WORK_DIR}/armhf/lib*.deb ${WORK_DIR}/armhf/lib*.ddeb)
list(GET _native 0 _first)
run(dpkg-deb --field ${_first} Architecture)
string(STRIP "${OUT}" _arch)

# Packages that stand in for the C and C++ runtimes, for both architectures.
set(_stubs "")
foreach(_a ${_arch} armhf)
    foreach(_pkg libc6 libstdc++6 libgcc-s1)
        set(_tree ${WORK_DIR}/stubs/${_pkg}-${_a})
        file(WRITE ${_tree}/DEBIAN/control "Package: ${_pkg}\nVersion: 99\nArchitecture: ${_a}\n"
            "Multi-Arch: same\nMaintainer: none <none@tavrel.example>\nDescription: stand-in\n")
        run(dpkg-deb --root-owner-group --build ${_tree} ${_tree}.deb)
        list(APPEND _stubs ${_tree}.deb)
    endforeach()
endforeach()

set(_root ${WORK_DIR}/root)
file(MAKE_DIRECTORY ${_root}/var/lib/dpkg/info ${_root}/var/lib/dpkg/updates)
file(TOUCH ${_root}/var/lib/dpkg/status)
# Maintainer scripts run outside the root, which holds no shell: this
# project's are empty.
set(_dpkg dpkg --root=${_root} --force-script-chrootless --force-bad-path)
run(${_dpkg} --add-architecture armhf)
run(${_dpkg} --install ${_stubs})
run(${_dpkg} --install ${_native})
run(${_dpkg} --install ${_armhf})

# "ii": wanted installed, and installed.
run(dpkg-query --root=${_root} --show "--showformat=\${Package}:\${Architecture}=\${db:Status-Abbrev}\n")
set(_status "\n${OUT}")
foreach(_deb IN LISTS _native _armhf)
    run(dpkg-deb --showformat=\${Package}:\${Architecture} --show ${_deb})
    string(FIND "${_status}" "\n${OUT}=ii " _at)
    if(_at EQUAL -1)
        message(FATAL_ERROR "${OUT} is not installed:${_status}")
    endif()
endforeach()
foreach(_libdir ${LIBDIR} lib/arm-linux-gnueabihf)
    if(NOT EXISTS ${_root}/usr/${_libdir}/libtavrel.hardware.audio.common@2.0-util.so.2)
        message(FATAL_ERROR "the library is gone from /usr/${_libdir}")
    endif()
endforeach()
run(${_dpkg} --audit)
if(NOT OUT STREQUAL "")
    message(FATAL_ERROR "dpkg --audit:\n${OUT}")
endif()
message(STATUS "${_arch} and armhf installed side by side:\n${_status}")
