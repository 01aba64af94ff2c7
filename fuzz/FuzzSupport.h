// SPDX-License-Identifier: Apache-2.0
// Helpers shared by the fuzz targets: records built from fuzzer bytes at
// their exact size on the heap (so AddressSanitizer sees any read past a
// record), destinations pre-filled with a pattern, a source of long contents
// from short inputs, and checks that abort with the failed condition, which
// libFuzzer reports as a crash.
//
// Each binary runs the one function of namespace tavrel::fuzz::targets that
// fuzz/CMakeLists.txt names in TAVREL_FUZZ_TARGET (fuzz/FuzzMain.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <type_traits>
#include <vector>

#include <sanitizer/asan_interface.h>

#if !defined(__has_feature) || !__has_feature(address_sanitizer)
#error "the fuzz targets check releases and leaks through AddressSanitizer"
#endif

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

// Fills any number of bytes from a short input by reading it round and
// round, so that a few bytes describe records, lists and names far longer
// than themselves; each fill goes on where the last one stopped, so
// consecutive records differ. An empty input gives zeros.
class ByteCycle {
  public:
    explicit ByteCycle(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    void fill(void* to, size_t n) {
        auto* out = static_cast<uint8_t*>(to);
        for (size_t i = 0; i < n; ++i) out[i] = next();
    }
    template <typename T>
    T value() {
        static_assert(std::is_trivially_copyable_v<T>);
        T v;
        fill(&v, sizeof(v));
        return v;
    }

  private:
    uint8_t next() {
        if (mBytes.empty()) return 0;
        const uint8_t b = mBytes[mAt];
        mAt = (mAt + 1) % mBytes.size();
        return b;
    }
    std::vector<uint8_t> mBytes;
    size_t mAt = 0;
};

// Whether the heap block at `p`, which held at least one byte, has been
// freed: AddressSanitizer poisons a freed block while it sits in quarantine,
// so a buffer dropped instead of released shows at once, not only as a leak
// at the end of the input.
inline bool released(const void* p) { return __asan_address_is_poisoned(p) != 0; }

}  // namespace tavrel::fuzz
