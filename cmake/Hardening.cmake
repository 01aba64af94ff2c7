# SPDX-License-Identifier: Apache-2.0
# The hardening a plain build of the project's shared libraries and programs
# gains, which the compilers do not turn on themselves: stack protection,
# checked libc calls where the compiler knows the object's size (optimised
# builds only: glibc needs optimisation for them), and full RELRO with
# immediate binding (every relocation resolved at load, the table read-only
# after it). Where the builder's own flags choose a stack protector or a
# fortify level, they stand. The Debian packages configure with TAVREL_AUDIO_UTIL_HARDENING=OFF
# and take these flags, and the rest of Debian's, from dpkg-buildflags
# through dh.
# PRIVATE to the project's own targets: a consumer's build decides its own.
function(tavrel_target_hardening target)
    if(NOT TAVREL_AUDIO_UTIL_HARDENING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
       OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
        return()
    endif()
    # The builder's flags win: a stack protector or a fortify level they set
    # (CFLAGS, CXXFLAGS, CMAKE_CXX_FLAGS…) is left as it stands, since ours,
    # coming after them, would replace it, a higher level too.
    set(_builder "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
    if(CMAKE_BUILD_TYPE)
        string(TOUPPER "${CMAKE_BUILD_TYPE}" _config)
        string(APPEND _builder " ${CMAKE_C_FLAGS_${_config}} ${CMAKE_CXX_FLAGS_${_config}}")
    endif()
    if(NOT _builder MATCHES "-f(no-)?stack-protector")
        target_compile_options(${target} PRIVATE -fstack-protector-strong)
    endif()
    if(NOT _builder MATCHES "_FORTIFY_SOURCE")
        target_compile_options(${target} PRIVATE
            "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
    endif()
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "LINKER:-z,relro" "LINKER:-z,now")
    endif()
endfunction()
