// SPDX-License-Identifier: Apache-2.0
#include <interface/ruvo_vec.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "support/CountingAllocator.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_vec;
using ::testing::ElementsAreArray;

// The raw fields at their documented offsets.
struct RawVec {
    const void* data;
    uint32_t count;
    uint8_t owned;
};
// Reads the fields with memcpy straight from the object's bytes, so a check against them does not
// rest on the accessors of ruvo_vec. The pointer is copied by its own size, so a 32-bit target
// reads offsets 0 to 3 only.
RawVec raw(const ruvo_vec<uint32_t>& v) {
    RawVec r;
    std::memcpy(&r.data, reinterpret_cast<const uint8_t*>(&v) + 0, sizeof(r.data));
    std::memcpy(&r.count, reinterpret_cast<const uint8_t*>(&v) + 8, sizeof(r.count));
    std::memcpy(&r.owned, reinterpret_cast<const uint8_t*>(&v) + 12, sizeof(r.owned));
    return r;
}

// The resize has to come first, because std::copy writes through begin() and needs room for every
// value. An empty list still goes through resize(0), so the cases that start from 0 also have an
// owned buffer to release.
ruvo_vec<uint32_t> ownedOf(std::vector<uint32_t> values) {
    ruvo_vec<uint32_t> v;
    v.resize(values.size());
    std::copy(values.begin(), values.end(), v.begin());
    return v;
}

struct ResizeCase {
    uint32_t from, to;
};
// Equal sizes are listed because 3 to 3 and 0 to 0 must replace the buffer too, not return early.
constexpr ResizeCase kResizes[] = {{5, 3}, {3, 5}, {3, 3}, {3, 0}, {0, 4}, {0, 0}};

class RuvoVecResize : public ::testing::TestWithParam<ResizeCase> {};

// Every resize allocates a fresh buffer (the old one is still live while the
// new one is obtained, so the two differ), keeps the prefix, and releases the
// old buffer exactly once.
TEST_P(RuvoVecResize, AllocatesFreshBufferKeepsPrefixReleasesOld) {
    const auto [from, to] = GetParam();
    std::vector<uint32_t> values(from);
    for (uint32_t i = 0; i < from; ++i) values[i] = 100 + i;
    ruvo_vec<uint32_t> v = ownedOf(values);
    const void* old = v.data();
    // Taken after the set-up has made its own allocations, so the differences below count what the
    // one resize does.
    const ArrayAllocations before = arrayAllocations();

    v.resize(to);

    const ArrayAllocations after = arrayAllocations();
    EXPECT_EQ(after.news - before.news, 1u);
    EXPECT_EQ(after.deletes - before.deletes, 1u);
    EXPECT_FALSE(isLiveArray(old));
    EXPECT_NE(v.data(), old);
    EXPECT_TRUE(isLiveArray(v.data()));
    const RawVec r = raw(v);
    EXPECT_EQ(r.data, v.data());
    EXPECT_EQ(r.count, to);
    EXPECT_EQ(r.owned, 1);
    // Both 5 to 3 and 3 to 5 compare the elements 100, 101 and 102; the two elements added by
    // growing are not checked. With 0 on either side the range is empty.
    const uint32_t kept = std::min(from, to);
    EXPECT_THAT(std::vector<uint32_t>(v.begin(), v.begin() + kept),
                ElementsAreArray(values.data(), kept));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RuvoVecResize, ::testing::ValuesIn(kResizes),
                         [](const auto& info) {
                             // Names a case like 5To3, since test names must be unique and
                             // alphanumeric.
                             return std::to_string(info.param.from) + "To" +
                                    std::to_string(info.param.to);
                         });

TEST(RuvoVec, ResizeOfBorrowedBufferNeitherWritesNorReleasesIt) {
    uint32_t outside[4] = {1, 2, 3, 4};
    ruvo_vec<uint32_t> v;
    v.setToExternal(outside, 4);
    EXPECT_EQ(raw(v).owned, 0);

    // This resize leaves the borrowed array behind, so the writes to indexes 4 and 5 land in the
    // vector's own buffer; the four outside elements have no room for them.
    v.resize(6);
    v[4] = v[5] = 9;
    v.resize(2);

    EXPECT_THAT(outside, ::testing::ElementsAre(1, 2, 3, 4));
    EXPECT_EQ(arrayAllocations().foreignDeletes, 0u);
    EXPECT_THAT(v, ::testing::ElementsAre(1, 2));
    EXPECT_EQ(raw(v).owned, 1);
}

// The 32-bit pointer fills the first half of its 8-byte slot; the second
// half is never written after construction.
TEST(RuvoVec, ResizeWritesOnlyThePointerBytesOfItsSlot) {
    if (sizeof(void*) == 8) GTEST_SKIP() << "the pointer fills the whole slot on 64-bit targets";
    ruvo_vec<uint32_t> v;
    // Placed in bytes 4 to 7, just past a 4-byte pointer. On a 64-bit target it would overwrite
    // half of the pointer, hence the skip.
    const uint32_t marker = 0xA5A5A5A5;
    std::memcpy(reinterpret_cast<uint8_t*>(&v) + 4, &marker, 4);
    v.resize(3);
    v.resize(1);
    uint32_t upper;
    std::memcpy(&upper, reinterpret_cast<const uint8_t*>(&v) + 4, 4);
    EXPECT_EQ(upper, marker);
}

TEST(RuvoVec, CopyOwnsItsOwnElementsAndMoveHandsTheBufferOver) {
    uint32_t outside[3] = {4, 5, 6};
    ruvo_vec<uint32_t> borrowed;
    borrowed.setToExternal(outside, 3);

    ruvo_vec<uint32_t> copy = borrowed;
    EXPECT_TRUE(copy.ownsBuffer());
    EXPECT_NE(copy.data(), outside);
    EXPECT_THAT(copy, ::testing::ElementsAre(4, 5, 6));

    const uint32_t* buffer = copy.data();
    ruvo_vec<uint32_t> moved = std::move(copy);
    EXPECT_EQ(moved.data(), buffer);
    EXPECT_TRUE(moved.ownsBuffer());
    EXPECT_EQ(copy.size(), 0u);  // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_FALSE(copy.ownsBuffer());

    // The target starts with a buffer of its own, so the assignment has contents to replace.
    // Differing addresses afterwards show that the two vectors do not share one buffer.
    ruvo_vec<uint32_t> assigned = ownedOf({1});
    assigned = moved;
    EXPECT_THAT(assigned, ::testing::ElementsAre(4, 5, 6));
    EXPECT_NE(assigned.data(), moved.data());
    EXPECT_EQ(arrayAllocations().foreignDeletes, 0u);
}

// Lays out bytes 0 to 15 of `v` as another runtime may: pointer, count,
// owned byte and three bytes of padding it never sets.
void layOut(ruvo_vec<uint32_t>* v, const uint32_t* data, uint32_t count, uint8_t owned, uint8_t padding) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, &data, sizeof(data));
    std::memcpy(bytes + 8, &count, sizeof(count));
    bytes[12] = owned;
    std::memset(bytes + 13, padding, 3);
    std::memcpy(reinterpret_cast<uint8_t*>(v), bytes, sizeof(bytes));
}

// Any owned byte but 0 owns the buffer, whatever the padding holds: the
// count reads as its 32 bits, a copy owns its own elements, a move hands
// buffer and ownership over, and a resize or destruction releases exactly
// the buffers the vector owns.
TEST(RuvoVec, EveryNonZeroOwnedByteOwnsTheBuffer) {
    for (const uint8_t owned : {0x00, 0x01, 0x02, 0x7f, 0x80, 0x81, 0xff}) {
        for (const uint8_t padding : {0x00, 0xab}) {
            SCOPED_TRACE(testing::Message() << "owned byte " << int{owned} << ", padding " << int{padding});
            const bool owns = owned != 0;
            uint32_t* buffer = new uint32_t[3]{7, 8, 9};
            {
                ruvo_vec<uint32_t> v;
                layOut(&v, buffer, 3, owned, padding);
                EXPECT_EQ(v.size(), 3u);
                EXPECT_EQ(v.ownsBuffer(), owns);

                const ruvo_vec<uint32_t> copy(v);
                EXPECT_TRUE(copy.ownsBuffer());
                EXPECT_NE(copy.data(), buffer);
                EXPECT_THAT(copy, ElementsAreArray({7u, 8u, 9u}));

                ruvo_vec<uint32_t> moved(std::move(v));
                EXPECT_EQ(moved.data(), buffer);
                EXPECT_EQ(moved.ownsBuffer(), owns);
                EXPECT_TRUE(isLiveArray(buffer)) << "a move releases nothing";

                moved.resize(1);
                EXPECT_EQ(isLiveArray(buffer), !owns) << "resized";
                EXPECT_EQ(moved[0], 7u);
            }
            if (!owns) {
                {
                    ruvo_vec<uint32_t> v;
                    layOut(&v, buffer, 3, owned, padding);
                }
                EXPECT_TRUE(isLiveArray(buffer)) << "destroyed: a borrowed buffer is never released";
                delete[] buffer;
            } else {
                buffer = new uint32_t[3]{7, 8, 9};
                {
                    ruvo_vec<uint32_t> v;
                    layOut(&v, buffer, 3, owned, padding);
                }
                EXPECT_FALSE(isLiveArray(buffer)) << "destroyed: an owned buffer is released";
            }
        }
    }
}

}  // namespace
}  // namespace tavrel::test
