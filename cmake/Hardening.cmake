# SPDX-License-Identifier: Apache-2.0
# The hardening a plain build of the project's shared libraries and programs
# gains, which the compilers do not turn on themselves: stack protection,
# checked libc calls where the compiler knows the object's size (optimised
# builds only: glibc needs optimisation for them), and full RELRO with
# immediate binding (every relocation resolved at load, the table read-only
# after it). The Debian packages configure with TAVREL_AUDIO_UTIL_HARDENING=OFF
# and take these flags, and the rest of Debian's, from dpkg-buildflags
# through dh.
# PRIVATE to the project's own targets: a consumer's build decides its own.
function(tavrel_target_hardening target)
    if(NOT TAVREL_AUDIO_UTIL_HARDENING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
       OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
        return()
    endif()
    # -U first, so that a level from the builder's flags is replaced rather
    # than redefined with a warning.
    target_compile_options(${target} PRIVATE -fstack-protector-strong
        "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "LINKER:-z,relro" "LINKER:-z,now")
    endif()
endfunction()
