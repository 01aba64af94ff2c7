// SPDX-License-Identifier: Apache-2.0
// The libFuzzer entry point of every target: it runs the function that
// fuzz/CMakeLists.txt names in TAVREL_FUZZ_TARGET, which the target's own
// source defines in namespace tavrel::fuzz::targets. A name that no source
// defines fails the link.
#include <cstddef>
#include <cstdint>

namespace tavrel::fuzz::targets {
void TAVREL_FUZZ_TARGET(const uint8_t* data, size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrel::fuzz::targets::TAVREL_FUZZ_TARGET(data, size);
    return 0;
}
