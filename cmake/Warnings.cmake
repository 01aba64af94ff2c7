# SPDX-License-Identifier: Apache-2.0
# Warning flags for the project's own targets. They stay PRIVATE so that a
# consumer's build never inherits them, and never reach third-party code
# built alongside (GoogleTest from source). Under clang, -Wthread-safety checks
# the lock annotations of utils/ThreadAnnotations.h.
option(TAVREL_AUDIO_UTIL_WERROR "Treat warnings in the project's own code as errors" OFF)

function(tavrel_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
        $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety>
        $<$<BOOL:${TAVREL_AUDIO_UTIL_WERROR}>:-Werror>)
endfunction()
