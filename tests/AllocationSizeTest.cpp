// SPDX-License-Identifier: Apache-2.0
// The byte sizes the library asks operator new[] for, and what happens when
// the allocator cannot serve them.
//
// A byte size that fits in 32 bits must be requested exactly, however large
// (also past the 2 GiB that a new-expression refuses on 32-bit targets); one
// that does not fit must be requested as SIZE_MAX. Either way the request
// must reach the replaced operator new[] (support/CountingAllocator.h): its
// new_handler runs, its own exception reaches the caller, and the object
// being resized or copied is unchanged.
#include <tavrel/audio/RuvoUtils.h>
#include <interface/ruvo_string.h>
#include <interface/ruvo_vec.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_string;
using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioPortConfig;

constexpr size_t kLargest = std::numeric_limits<size_t>::max();
constexpr size_t kMax32 = std::numeric_limits<uint32_t>::max();
constexpr bool kWide = sizeof(size_t) > 4;

// Installs a new_handler that counts its calls and uninstalls itself, so
// that the allocator, finding no handler on its next try, gives up.
class CountingHandler {
  public:
    CountingHandler() : mPrevious(std::set_new_handler(&CountingHandler::handle)) { sCalls = 0; }
    ~CountingHandler() { std::set_new_handler(mPrevious); }
    int calls() const { return sCalls; }

  private:
    static void handle() {
        ++sCalls;
        std::set_new_handler(nullptr);
    }
    static int sCalls;
    std::new_handler mPrevious;
};
int CountingHandler::sCalls = 0;

// Runs `call`, which must make exactly one array request of `bytes` bytes,
// and checks that the request failed in the allocator: the handler ran once
// and the allocator's own exception came out.
void expectRefusedRequest(size_t bytes, const std::function<void()>& call) {
    CountingHandler handler;
    const ArrayAllocations before = arrayAllocations();
    EXPECT_THROW(call(), AllocatorExhausted);
    const ArrayAllocations after = arrayAllocations();
    EXPECT_EQ(after.requests - before.requests, 1u);
    EXPECT_EQ(after.lastRequest, bytes);
    EXPECT_EQ(handler.calls(), 1);
    EXPECT_EQ(after.live, before.live);
}

struct SizeCase {
    std::string name;
    size_t count;  // elements, or text bytes for strings
    size_t bytes;  // the request it must make
};

// Element counts for an element of `size` bytes around the 32-bit limit: the
// largest that fits exactly, the first that does not, and on 64-bit targets a
// count that itself needs 33 bits (its low 32 bits are small).
std::vector<SizeCase> countsAroundTheLimit(size_t size) {
    const size_t fits = kMax32 / size;
    std::vector<SizeCase> cases = {{"LargestFitting", fits, fits * size},
                                   {"FirstOverflowing", fits + 1, kLargest}};
    if (kWide) cases.push_back({"CountOver32Bits", size_t{kMax32} + 2, kLargest});
    return cases;
}

template <typename T>
ruvo_vec<T> ownedVector(uint32_t count, uint8_t fill) {
    ruvo_vec<T> v;
    v.resize(count);
    std::memset(v.data(), fill, count * sizeof(T));
    return v;
}

template <typename T>
std::vector<uint8_t> bytesOf(const ruvo_vec<T>& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    return std::vector<uint8_t>(p, p + v.size() * sizeof(T));
}

template <typename T>
void expectResizeRefused(const SizeCase& c) {
    SCOPED_TRACE(c.name + " of " + std::to_string(sizeof(T)) + "-byte elements");
    ruvo_vec<T> v = ownedVector<T>(2, 0x3C);
    const T* old = v.data();
    const std::vector<uint8_t> contents = bytesOf(v);
    expectRefusedRequest(c.bytes, [&] { v.resize(c.count); });
    EXPECT_EQ(v.data(), old);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_TRUE(v.ownsBuffer());
    EXPECT_EQ(bytesOf(v), contents);
    EXPECT_TRUE(isLiveArray(old));
}

TEST(AllocationSize, ResizeRequestsExactBytesOrTheLargestSize) {
    for (const SizeCase& c : countsAroundTheLimit(sizeof(uint32_t))) expectResizeRefused<uint32_t>(c);
    for (const SizeCase& c : countsAroundTheLimit(sizeof(AudioGain))) expectResizeRefused<AudioGain>(c);
    for (const SizeCase& c : countsAroundTheLimit(sizeof(AudioPortConfig)))
        expectResizeRefused<AudioPortConfig>(c);
}

// Served requests are as exact as refused ones; zero elements is a zero-byte
// request that still yields a buffer.
TEST(AllocationSize, ServedResizeRequestsExactBytes) {
    struct Served {
        size_t count, bytes;
    };
    for (const Served s : {Served{0, 0}, Served{5, 20}, Served{kLargestServed / 4, kLargestServed}}) {
        ruvo_vec<uint32_t> v;
        v.resize(s.count);
        EXPECT_EQ(arrayAllocations().lastRequest, s.bytes) << s.count << " elements";
        EXPECT_NE(v.data(), nullptr);
        EXPECT_TRUE(isLiveArray(v.data()));
        EXPECT_EQ(v.size(), s.count);
    }
}

TEST(AllocationSize, CopyOfVectorRequestsExactBytes) {
    uint32_t outside[3] = {1, 2, 3};
    ruvo_vec<uint32_t> borrowed;
    borrowed.setToExternal(outside, 3);
    const ruvo_vec<uint32_t> copy = borrowed;
    EXPECT_EQ(arrayAllocations().lastRequest, sizeof(outside));
    EXPECT_TRUE(copy.ownsBuffer());
}

// `from` is null: if the conversion read a record before its allocation
// succeeded, the test would crash.
TEST(AllocationSize, PortConfigsFromHalRequestsExactBytesOrTheLargestSize) {
    for (const SizeCase& c : countsAroundTheLimit(sizeof(AudioPortConfig))) {
        if (c.count > kMax32) continue;  // the count parameter is 32-bit
        SCOPED_TRACE(c.name);
        ruvo_vec<AudioPortConfig> to = ownedVector<AudioPortConfig>(1, 0x55);
        const AudioPortConfig* old = to.data();
        expectRefusedRequest(c.bytes, [&] {
            RuvoUtils::audioPortConfigsFromHal(static_cast<unsigned int>(c.count), nullptr, &to);
        });
        EXPECT_EQ(to.data(), old);
        EXPECT_EQ(to.size(), 1u);
        EXPECT_TRUE(to.ownsBuffer());
        EXPECT_EQ(bytesOf(to), std::vector<uint8_t>(sizeof(AudioPortConfig), 0x55));
    }
}

// Only the count matters: the allocation fails before any element is read,
// so the borrowed buffer may be far shorter than the count says.
TEST(AllocationSize, PortConfigsToHalRequestsExactBytesOrTheLargestSize) {
    AudioPortConfig one{};
    for (const SizeCase& c : countsAroundTheLimit(sizeof(audio_port_config))) {
        if (c.count > kMax32) continue;  // a vector's count is 32-bit
        SCOPED_TRACE(c.name);
        ruvo_vec<AudioPortConfig> huge;
        huge.setToExternal(&one, static_cast<uint32_t>(c.count));
        expectRefusedRequest(c.bytes, [&] { (void)RuvoUtils::audioPortConfigsToHal(huge); });
    }
}

// A copy of a text of n bytes asks for n + 1 (the terminator); from n =
// 2^32 - 1 on, that does not fit in 32 bits.
TEST(AllocationSize, StringCopyRequestsTextPlusTerminatorOrTheLargestSize) {
    static const char kText[] = "never read";
    std::vector<SizeCase> cases = {{"LargestFitting", kMax32 - 1, kMax32},
                                   {"TerminatorOverflows", kMax32, kLargest}};
    if (kWide) cases.push_back({"Over32Bits", static_cast<size_t>(uint64_t{1} << 40), kLargest});
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ruvo_string external;
        external.setToExternal(kText, c.count);
        ruvo_string owned("kept");
        const char* ownedText = owned.c_str();

        expectRefusedRequest(c.bytes, [&] { ruvo_string copy(external); });
        expectRefusedRequest(c.bytes, [&] { owned = external; });
        expectRefusedRequest(c.bytes, [&] { ruvo_string fromBytes(kText, c.count); });
        EXPECT_EQ(owned.c_str(), ownedText);
        EXPECT_STREQ(owned.c_str(), "kept");
        EXPECT_TRUE(owned.ownsBuffer());
        EXPECT_EQ(external.size(), c.count);
    }
}

// A handler that throws its own exception: that exception, not one the
// library makes, reaches the caller.
TEST(AllocationSize, HandlerExceptionReachesTheCaller) {
    struct HandlerGaveUp : std::bad_alloc {};
    const std::new_handler previous = std::set_new_handler([] { throw HandlerGaveUp(); });
    ruvo_vec<uint32_t> v;
    EXPECT_THROW(v.resize(size_t{kMax32 / 4 + 1}), HandlerGaveUp);
    std::set_new_handler(previous);
    EXPECT_EQ(v.size(), 0u);
}

}  // namespace
}  // namespace tavrel::test
