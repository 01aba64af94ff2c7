// SPDX-License-Identifier: Apache-2.0
#include <interface/ruvo_string.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_string;

TEST(RuvoString, ExternalTextIsReferredToAndNeverReleased) {
    char outside[] = "speaker\0tail";
    const size_t foreign = arrayAllocations().foreignDeletes;
    {
        ruvo_string s("owned before");
        s.setToExternal(outside, 7);
        EXPECT_EQ(s.c_str(), outside);
        EXPECT_EQ(s.size(), 7u);
        EXPECT_FALSE(s.ownsBuffer());
        outside[0] = 'S';
        EXPECT_EQ(std::string(s.c_str(), s.size()), "Speaker");
    }
    EXPECT_EQ(arrayAllocations().foreignDeletes, foreign);
}

TEST(RuvoString, OwnedTextIsATerminatedCopy) {
    std::string text("a\0b", 3);
    ruvo_string s(text.data(), text.size());
    text[0] = 'z';
    EXPECT_TRUE(s.ownsBuffer());
    EXPECT_EQ(std::string(s.c_str(), s.size()), std::string("a\0b", 3));
    EXPECT_EQ(s.c_str()[3], '\0');
    EXPECT_TRUE(isLiveArray(s.c_str()));
}

// A copy never depends on outside bytes; a move hands ownership over.
TEST(RuvoString, CopyOfExternalOwnsAndMoveTransfers) {
    char outside[] = "mic";
    ruvo_string external;
    external.setToExternal(outside, 3);

    ruvo_string copy(external);
    EXPECT_TRUE(copy.ownsBuffer());
    EXPECT_NE(copy.c_str(), outside);
    EXPECT_STREQ(copy.c_str(), "mic");

    const char* buffer = copy.c_str();
    ruvo_string moved(std::move(copy));
    EXPECT_EQ(moved.c_str(), buffer);
    EXPECT_STREQ(copy.c_str(), "");  // NOLINT(bugprone-use-after-move): moved-from state is defined

    moved = "line out";
    EXPECT_STREQ(moved.c_str(), "line out");
    EXPECT_FALSE(isLiveArray(buffer));
}

// The size at its documented place: bits 0-31 at offset 8, bits 32-55 in the
// three bytes from offset 13; the owned flag at 12 stays 0 or 1.
uint64_t rawSize(const ruvo_string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    uint32_t low;
    std::memcpy(&low, p + 8, 4);
    return low | uint64_t{p[13]} << 32 | uint64_t{p[14]} << 40 | uint64_t{p[15]} << 48;
}

// An external size is kept whole: past 32 bits on 64-bit targets, and up to
// SIZE_MAX on 32-bit ones. Moving keeps it; releasing clears every size byte.
TEST(RuvoString, ExternalSizeKeepsFullWidth) {
    static const char kText[] = "x";
    std::vector<size_t> sizes = {0, 1, 0xFFFFFFFFu, ruvo_string::kMaxSize};
    if (sizeof(size_t) > 4) {
        for (const uint64_t n : {uint64_t{1} << 32, (uint64_t{1} << 32) + 5, uint64_t{0x123456789ABCDE}})
            sizes.push_back(static_cast<size_t>(n));
    }
    for (const size_t n : sizes) {
        ruvo_string s;
        s.setToExternal(kText, n);
        EXPECT_EQ(s.size(), n);
        EXPECT_EQ(rawSize(s), n);
        EXPECT_EQ(s.ownsBuffer(), false);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&s)[12], 0);
        EXPECT_EQ(s.empty(), n == 0);

        ruvo_string moved(std::move(s));
        EXPECT_EQ(moved.size(), n);
        EXPECT_EQ(moved.c_str(), kText);
        EXPECT_EQ(rawSize(s), 0u);  // NOLINT(bugprone-use-after-move): moved-from state is defined

        moved = "owned";
        EXPECT_EQ(rawSize(moved), 5u);
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&moved)[12], 1);
    }
}

// No object is larger than kMaxSize bytes; a size past it reads back as
// kMaxSize, never as a wrapped, shorter one.
TEST(RuvoString, ExternalSizePastTheLimitSaturates) {
    if (ruvo_string::kMaxSize == SIZE_MAX) GTEST_SKIP() << "every size_t fits";
    static const char kText[] = "x";
    ruvo_string s;
    s.setToExternal(kText, SIZE_MAX);
    EXPECT_EQ(s.size(), ruvo_string::kMaxSize);
    s.setToExternal(kText, ruvo_string::kMaxSize + 1);
    EXPECT_EQ(s.size(), ruvo_string::kMaxSize);
}

TEST(RuvoString, EmptyStringHasNonNullTextAndOwnsNothing) {
    const ruvo_string s;
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.size(), 0u);
    EXPECT_FALSE(s.ownsBuffer());
}

}  // namespace
}  // namespace tavrel::test
