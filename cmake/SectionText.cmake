# SPDX-License-Identifier: Apache-2.0
# An object library whose one translation unit renders text at compile time
# into sections of its own (tools/SectionText.h), for objcopy to copy out of
# its object file: no program runs, natively or cross. An LTO object holds
# the compiler's intermediate form, not the section, and AddressSanitizer
# pads every global with a red zone of zeros in its section: both are off.
function(tavrel_add_section_text target source)
    add_library(${target} OBJECT ${source})
    target_compile_features(${target} PRIVATE cxx_std_17)
    set_target_properties(${target} PROPERTIES
        CXX_EXTENSIONS OFF INTERPROCEDURAL_OPTIMIZATION OFF)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-fno-lto -fno-sanitize=all>)
    tavrel_target_warnings(${target})
endfunction()
