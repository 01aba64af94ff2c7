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
// three bytes from offset 13 (zero unless the owned byte at 12 marks a wide
// external size).
uint64_t rawSize(const ruvo_string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    uint32_t low;
    std::memcpy(&low, p + 8, 4);
    return low | uint64_t{p[13]} << 32 | uint64_t{p[14]} << 40 | uint64_t{p[15]} << 48;
}

// An external size is kept whole: past 32 bits on 64-bit targets, and up to
// SIZE_MAX on 32-bit ones; only a size past 32 bits marks the owned byte.
// Moving keeps it; releasing clears every size byte.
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
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&s)[12], n > 0xFFFFFFFFu ? 0x80 : 0);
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

// Lays out bytes 0 to 15 of `s` as a runtime with a 32-bit size does:
// pointer, size, owned flag, and three bytes of padding it never sets.
void layOut(ruvo_string* s, const char* text, uint32_t size, uint8_t owned, const uint8_t (&pad)[3]) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, &text, sizeof(text));
    std::memcpy(bytes + 8, &size, sizeof(size));
    bytes[12] = owned;
    std::memcpy(bytes + 13, pad, sizeof(pad));
    std::memcpy(reinterpret_cast<uint8_t*>(s), bytes, sizeof(bytes));
}

// A string another runtime laid out reads as its 32-bit size whatever its
// padding holds, owns what its flag says, and gives its buffer back when
// replaced; setToExternal over it then still keeps a size past 32 bits
// whole, marked so that no 0/1 flag with any padding reads as it.
TEST(RuvoString, PeerLayoutReadsAsItsThirtyTwoBitSize) {
    constexpr uint8_t kPads[][3] = {
        {0x00, 0x00, 0x00}, {0xab, 0xab, 0xab}, {0xff, 0xff, 0xff}, {0x01, 0x00, 0x00}, {0x00, 0x00, 0x80},
    };
    constexpr uint64_t kSizes[] = {
        0, 3, 0x7FFFFFFF, 0xFFFFFFFF, uint64_t{1} << 32, (uint64_t{1} << 32) + 3, 0xababab00000003,
    };
    static const char kText[] = "abc";
    for (const auto& pad : kPads) {
        for (const uint8_t owned : {0, 1}) {
            for (const uint64_t n : kSizes) {
                const uint32_t low = static_cast<uint32_t>(n);
                SCOPED_TRACE(testing::Message() << "pad " << std::hex << int{pad[0]} << ' ' << int{pad[1]}
                                                << ' ' << int{pad[2]} << ", owned " << int{owned}
                                                << ", size " << n);
                // An owned text lives in a buffer the string may release.
                char* buffer = owned ? new char[4]{'a', 'b', 'c', '\0'} : nullptr;
                ruvo_string s;
                layOut(&s, owned ? buffer : kText, low, owned, pad);
                EXPECT_EQ(s.size(), size_t{low});
                EXPECT_EQ(s.empty(), low == 0);
                EXPECT_EQ(s.ownsBuffer(), owned == 1);
                EXPECT_EQ(s.c_str(), owned ? buffer : kText);
                if (low <= 3) {
                    const ruvo_string copy(s);
                    EXPECT_EQ(std::string(copy.c_str(), copy.size()), std::string(kText, low));
                }

                // A move takes the text by what it reads and writes the plain
                // layout.
                ruvo_string moved(std::move(s));
                EXPECT_EQ(moved.size(), size_t{low});
                EXPECT_EQ(moved.ownsBuffer(), owned == 1);
                EXPECT_EQ(rawSize(moved), low);
                if (n > ruvo_string::kMaxSize) continue;  // wider than size_t
                moved.setToExternal(kText, static_cast<size_t>(n));
                if (owned) {
                    EXPECT_FALSE(isLiveArray(buffer)) << "the laid-out buffer is released";
                }
                EXPECT_EQ(moved.size(), static_cast<size_t>(n));
                EXPECT_FALSE(moved.ownsBuffer());
                EXPECT_EQ(rawSize(moved), n);
                EXPECT_EQ(reinterpret_cast<const uint8_t*>(&moved)[12], n > 0xFFFFFFFFu ? 0x80 : 0)
                    << "only a wide size is marked";
            }
        }
    }
}

// The header's rule for a string another writer laid out, by owned byte:
// 0 is external, the wide mark (0x80) is external with the padding as bits
// 32 to 55 of its size (on 64-bit targets; on 32-bit ones size_t has no room
// for them), and every other value owns its text with a 32-bit size however
// its top bit is set.
struct OwnedByteCase {
    uint8_t owned;
    bool owns;
    bool wide;
};
constexpr OwnedByteCase kOwnedBytes[] = {
    {0x00, false, false}, {0x01, true, false}, {0x02, true, false}, {0x7f, true, false},
    {0x80, false, true},  {0x81, true, false}, {0xff, true, false},
};

// Every owned byte, with zero and with garbage padding: the size and
// ownership the rule gives, a copy that owns exactly that text (or, for a
// size no allocation can hold, fails and leaves its destination alone), a
// move that hands both over in this runtime's layout, and a release, by
// replacement or destruction, of exactly the buffers the string owns.
TEST(RuvoString, EveryOwnedByteReadsAsTheHeaderRuleSays) {
    constexpr uint8_t kPads[][3] = {{0x00, 0x00, 0x00}, {0xab, 0xcd, 0xef}};
    constexpr uint32_t kLow = 3;
    for (const OwnedByteCase& c : kOwnedBytes) {
        for (const auto& pad : kPads) {
            const uint64_t upper = uint64_t{pad[0]} | uint64_t{pad[1]} << 8 | uint64_t{pad[2]} << 16;
            const uint64_t expected = c.wide && sizeof(size_t) > 4 ? kLow | upper << 32 : kLow;
            SCOPED_TRACE(testing::Message() << "owned byte " << std::hex << int{c.owned} << ", padding "
                                            << int{pad[0]} << ' ' << int{pad[1]} << ' ' << int{pad[2]});
            // A buffer from array new either way, so that whether it is
            // released shows.
            char* buffer = new char[4]{'a', 'b', 'c', '\0'};
            {
                ruvo_string s;
                layOut(&s, buffer, kLow, c.owned, pad);
                EXPECT_EQ(s.size(), static_cast<size_t>(expected));
                EXPECT_EQ(s.ownsBuffer(), c.owns);
                EXPECT_EQ(s.c_str(), buffer);

                ruvo_string copy("keep");
                if (expected == kLow) {
                    copy = s;
                    EXPECT_TRUE(copy.ownsBuffer());
                    EXPECT_NE(copy.c_str(), buffer);
                    EXPECT_EQ(std::string(copy.c_str(), copy.size()), "abc");
                    EXPECT_EQ(rawSize(copy), kLow);
                    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&copy)[12], 1);
                } else {
                    EXPECT_THROW(copy = s, AllocatorExhausted);
                    EXPECT_STREQ(copy.c_str(), "keep");
                }

                ruvo_string moved(std::move(s));
                EXPECT_EQ(moved.c_str(), buffer);
                EXPECT_EQ(moved.size(), static_cast<size_t>(expected));
                EXPECT_EQ(moved.ownsBuffer(), c.owns);
                EXPECT_EQ(rawSize(moved), expected);
                EXPECT_EQ(reinterpret_cast<const uint8_t*>(&moved)[12],
                          c.owns ? 1 : expected > 0xFFFFFFFFu ? 0x80 : 0)
                    << "the move writes this runtime's layout";
                // NOLINTNEXTLINE(bugprone-use-after-move): moved-from state is defined
                EXPECT_EQ(rawSize(s), 0u);
                EXPECT_EQ(reinterpret_cast<const uint8_t*>(&s)[12], 0);
                EXPECT_TRUE(isLiveArray(buffer)) << "a move releases nothing";

                moved = "x";
                EXPECT_EQ(isLiveArray(buffer), !c.owns) << "replaced";
            }
            if (!c.owns) {
                {
                    ruvo_string s;
                    layOut(&s, buffer, kLow, c.owned, pad);
                }
                EXPECT_TRUE(isLiveArray(buffer)) << "destroyed: an external text is never released";
                delete[] buffer;
            } else {
                buffer = new char[4]{'a', 'b', 'c', '\0'};
                {
                    ruvo_string s;
                    layOut(&s, buffer, kLow, c.owned, pad);
                }
                EXPECT_FALSE(isLiveArray(buffer)) << "destroyed: an owned text is released";
            }
        }
    }
}

TEST(RuvoString, EmptyStringHasNonNullTextAndOwnsNothing) {
    const ruvo_string s;
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.size(), 0u);
    EXPECT_FALSE(s.ownsBuffer());
}

}  // namespace
}  // namespace tavrel::test
