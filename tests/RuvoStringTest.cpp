// SPDX-License-Identifier: Apache-2.0
#include <interface/ruvo_string.h>

#include <gtest/gtest.h>

#include <string>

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

TEST(RuvoString, EmptyStringHasNonNullTextAndOwnsNothing) {
    const ruvo_string s;
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.size(), 0u);
    EXPECT_FALSE(s.ownsBuffer());
}

}  // namespace
}  // namespace tavrel::test
