# SPDX-License-Identifier: Apache-2.0
# The hardening Debian applies to the libraries it ships: stack protection of
# every function with a local array or address-taken local, checked libc calls
# where the compiler knows the object's size (which needs optimisation), and a
# fully read-only relocation table, resolved once at load (immediate binding).
# PRIVATE to the project's libraries: a consumer's build decides its own.
function(tavrel_target_hardening target)
    if(NOT TAVREL_AUDIO_UTIL_HARDENING)
        return()
    endif()
    # -U first: a _FORTIFY_SOURCE level from the builder's flags is replaced,
    # not redefined with a warning.
    target_compile_options(${target} PRIVATE
        -fstack-protector-strong
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "SHARED_LIBRARY" OR _type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "LINKER:-z,relro,-z,now")
    endif()
endfunction()
