# SPDX-License-Identifier: Apache-2.0
# The hardening Debian builds its packages with, as dpkg-buildflags states it
# for the target architecture with hardening=+all: stack protection, checked
# libc calls where the compiler knows the object's size (which needs
# optimisation), a read-only relocation table resolved once at load, and
# -ffile-prefix-map, which maps the source folder to "." so that the binaries
# name no folder of the machine that built them.
#
# Only the hardening is taken: -g and -O* stay the build type's. PRIVATE to
# the project's libraries and programs: a consumer's build decides its own.
# Without dpkg-buildflags (Debian's dpkg-dev) nothing is added.
if(TAVREL_AUDIO_UTIL_HARDENING)
    find_program(TAVREL_AUDIO_UTIL_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT TAVREL_AUDIO_UTIL_DPKG_BUILDFLAGS)
        message(STATUS "Hardening: dpkg-buildflags not found (Debian package dpkg-dev); "
                       "building without the distribution's hardening flags")
    endif()
endif()
if(TAVREL_AUDIO_UTIL_HARDENING AND TAVREL_AUDIO_UTIL_DPKG_BUILDFLAGS)
    set(_env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
    if(TAVREL_CROSS_DEBIAN_ARCH)
        list(APPEND _env DEB_HOST_ARCH=${TAVREL_CROSS_DEBIAN_ARCH})
    endif()
    foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env ${_env} ${TAVREL_AUDIO_UTIL_DPKG_BUILDFLAGS} --get ${_kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(_flags UNIX_COMMAND "${_flags}")
        list(FILTER _flags EXCLUDE REGEX "^-(g|O.*)$")
        set(_tavrel_hardening_${_kind} ${_flags})
    endforeach()
    # _FORTIFY_SOURCE needs optimisation (glibc warns without it); -U first,
    # so that a level from the builder's flags is replaced, not redefined with
    # a warning.
    set(_fortify "")
    foreach(_flag IN LISTS _tavrel_hardening_CPPFLAGS)
        if(_flag MATCHES "^-D_FORTIFY_SOURCE")
            list(APPEND _fortify -U_FORTIFY_SOURCE ${_flag})
            list(REMOVE_ITEM _tavrel_hardening_CPPFLAGS ${_flag})
        endif()
    endforeach()
    set(TAVREL_AUDIO_UTIL_HARDENING_COMPILE
        ${_tavrel_hardening_CPPFLAGS} ${_tavrel_hardening_CXXFLAGS}
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${_fortify}>")
    # The prefix map at link time too: link-time optimisation compiles again
    # there, and names the folder it runs in.
    set(_maps ${_tavrel_hardening_CXXFLAGS})
    list(FILTER _maps INCLUDE REGEX "^-f[a-z]+-prefix-map=")
    set(TAVREL_AUDIO_UTIL_HARDENING_LINK ${_tavrel_hardening_LDFLAGS} ${_maps})
    message(STATUS "Hardening (dpkg-buildflags): ${_tavrel_hardening_CPPFLAGS} "
                   "${_fortify} ${_tavrel_hardening_CXXFLAGS} ${_tavrel_hardening_LDFLAGS}")
endif()

function(tavrel_target_hardening target)
    if(NOT TAVREL_AUDIO_UTIL_HARDENING_COMPILE)
        return()
    endif()
    target_compile_options(${target} PRIVATE ${TAVREL_AUDIO_UTIL_HARDENING_COMPILE})
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE ${TAVREL_AUDIO_UTIL_HARDENING_LINK})
    endif()
endfunction()
