# Warning flags for the project's own targets. They stay PRIVATE so that a
# consumer's build never inherits them, and never reach third-party code
# built alongside (GoogleTest from source).
option(TAVREL_AUDIO_UTIL_WERROR "Treat warnings in the project's own code as errors" OFF)

function(tavrel_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
        $<$<BOOL:${TAVREL_AUDIO_UTIL_WERROR}>:-Werror>)
endfunction()
