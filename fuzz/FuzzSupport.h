// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the fuzz targets: records built from fuzzer bytes at
// their exact size on the heap (so AddressSanitizer sees any read past a
// record), destinations pre-filled with a pattern, and checks that abort with
// the failed condition, which libFuzzer reports as a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#define FUZZ_CHECK(condition)                                                       \
    do {                                                                            \
        if (!(condition)) {                                                         \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, \
                         __LINE__);                                                 \
            std::abort();                                                           \
        }                                                                           \
    } while (0)

namespace tavrel::fuzz {

// Bytes that destinations hold before a conversion: still there afterwards
// means not written.
constexpr uint8_t kUnwritten = 0xA5;

// A record of type R holding the first bytes of the input, the rest zero.
template <typename R>
std::unique_ptr<R> recordFrom(const uint8_t* data, size_t size) {
    static_assert(std::is_trivially_copyable_v<R>);
    auto record = std::make_unique<R>();
    std::memset(record.get(), 0, sizeof(R));
    std::memcpy(record.get(), data, size < sizeof(R) ? size : sizeof(R));
    return record;
}

// A record of type R whose every byte is `fill`.
template <typename R>
std::unique_ptr<R> filled(uint8_t fill = kUnwritten) {
    static_assert(std::is_trivially_copyable_v<R>);
    auto record = std::make_unique<R>();
    std::memset(record.get(), fill, sizeof(R));
    return record;
}

template <typename A, typename B>
bool sameBytes(const A& a, const B& b) {
    static_assert(sizeof(A) == sizeof(B));
    return std::memcmp(&a, &b, sizeof(A)) == 0;
}

// Whether every byte of [begin, end) within `record` is `fill`.
inline bool allBytes(const void* record, size_t begin, size_t end, uint8_t fill) {
    const auto* p = static_cast<const uint8_t*>(record);
    for (size_t i = begin; i < end; ++i)
        if (p[i] != fill) return false;
    return true;
}

}  // namespace tavrel::fuzz
