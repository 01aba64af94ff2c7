// SPDX-License-Identifier: Apache-2.0
// The sorted entry vector the library exports for the registry: its typed
// item operations, and what the registry relies on of the untyped layer
// under it (order, search, block moves, geometric growth).
#include <tavrel/audio/EffectMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavrel::test {
namespace {

// Only the addresses of these slots are used, as distinct non-null values for entries; the tests
// never read through them.
effect_interface_s* gSlots[4];
effect_interface_s** const kA = &gSlots[0];
effect_interface_s** const kB = &gSlots[1];
effect_interface_s** const kC = &gSlots[2];

// The largest single-bit key: high when read as unsigned, negative when read as signed, so it
// exposes a signed comparison.
constexpr uint64_t kTopBit = uint64_t{1} << 63;

// The exported vector, with its item operations callable and every call the
// untyped layer makes through them counted.
class ProbedVector : public SortedVector<EffectEntry> {
  public:
    // The first row counts calls, while copied and moved add up items: one call that moves five
    // items gives a call count of 1 and a moved total of 5. Tests assign {} to drop what the
    // set-up has counted.
    struct Calls {
        int construct = 0, destroy = 0, copy = 0, splat = 0, moveForward = 0, moveBackward = 0;
        size_t copied = 0, moved = 0;  // items
        size_t largestCopy = 0;
    };
    // Mutable because the item operations are const and still have to count.
    mutable Calls calls;

    // The qualified call, here and in the wrappers below, bypasses the virtual overrides, so a
    // test that calls an operation directly runs the library's implementation and leaves the
    // counters alone.
    int compare(const EffectEntry& l, const EffectEntry& r) const {
        return SortedVector::do_compare(&l, &r);
    }
    void construct(void* p, size_t n) const { SortedVector::do_construct(p, n); }
    void destroy(void* p, size_t n) const { SortedVector::do_destroy(p, n); }
    void copy(void* d, const void* f, size_t n) const { SortedVector::do_copy(d, f, n); }
    void splat(void* d, const void* i, size_t n) const { SortedVector::do_splat(d, i, n); }
    void moveForward(void* d, const void* f, size_t n) const { SortedVector::do_move_forward(d, f, n); }
    void moveBackward(void* d, const void* f, size_t n) const { SortedVector::do_move_backward(d, f, n); }

    // Reads the keys in storage order without sorting or searching, so the result shows the order
    // the vector really holds.
    std::vector<uint64_t> keys() const {
        std::vector<uint64_t> out;
        for (size_t i = 0; i < size(); ++i) out.push_back(array()[i].key);
        return out;
    }

  protected:
    // This override and those below count first and then forward the same arguments, so probing
    // does not change how the vector behaves.
    void do_construct(void* p, size_t n) const override {
        ++calls.construct;
        SortedVector::do_construct(p, n);
    }
    void do_destroy(void* p, size_t n) const override {
        ++calls.destroy;
        SortedVector::do_destroy(p, n);
    }
    void do_copy(void* d, const void* f, size_t n) const override {
        ++calls.copy;
        calls.copied += n;
        if (n > calls.largestCopy) calls.largestCopy = n;
        SortedVector::do_copy(d, f, n);
    }
    void do_splat(void* d, const void* i, size_t n) const override {
        ++calls.splat;
        SortedVector::do_splat(d, i, n);
    }
    // Both move directions add to the same moved total, so a test can check how many items were
    // shifted without fixing the direction.
    void do_move_forward(void* d, const void* f, size_t n) const override {
        ++calls.moveForward;
        calls.moved += n;
        SortedVector::do_move_forward(d, f, n);
    }
    void do_move_backward(void* d, const void* f, size_t n) const override {
        ++calls.moveBackward;
        calls.moved += n;
        SortedVector::do_move_backward(d, f, n);
    }
};

EffectEntry entry(uint64_t key, effect_interface_s** value = nullptr) { return {key, value}; }

using Bytes = std::vector<unsigned char>;

// Takes the items as raw bytes, any padding included, so a comparison also notices writes that
// comparing field by field would miss.
template <typename T>
Bytes bytesOf(const T* items, size_t n) {
    Bytes out(sizeof(T) * n);
    std::memcpy(out.data(), items, out.size());
    return out;
}

// --- Typed item operations ---------------------------------------------------

struct CompareCase {
    const char* name;
    EffectEntry lhs, rhs;
    // Compared exactly, so the result must be -1, 0 or 1 and not merely have the right sign.
    int expected;
};

TEST(SortedVectorItemOps, CompareIsUnsignedOnTheKeyAlone) {
    const CompareCase cases[] = {
        {"TopBitSortsAfterOne", entry(kTopBit, kA), entry(1, kA), 1},
        {"OneSortsBeforeTopBit", entry(1, kA), entry(kTopBit, kA), -1},
        {"LargestAfterZero", entry(UINT64_MAX), entry(0), 1},
        {"EqualKeysDifferentValues", entry(7, kA), entry(7, kB), 0},
        {"EqualKeysNullAndHandle", entry(0, nullptr), entry(0, kC), 0},
        {"ValueDoesNotBreakTies", entry(2, kC), entry(3, kA), -1},
    };
    const ProbedVector v;
    for (const auto& c : cases) {
        EXPECT_EQ(v.compare(c.lhs, c.rhs), c.expected) << c.name;
    }
}

TEST(SortedVectorItemOps, SplatWritesEachTargetAndNothingElse) {
    const ProbedVector v;
    const EffectEntry item = entry(0x1122334455667788, kB);
    for (size_t num : {size_t{0}, size_t{1}, size_t{3}}) {
        EffectEntry buffer[4];
        // The pattern turns the entries past num into a guard: with 3 items the fourth entry must
        // keep its bytes, and with 0 items the whole buffer must.
        std::memset(static_cast<void*>(buffer), 0xA5, sizeof(buffer));
        const Bytes before = bytesOf(buffer, 4);
        v.splat(&buffer[0], &item, num);
        for (size_t i = 0; i < num; ++i) {
            EXPECT_EQ(buffer[i].key, item.key) << num << " items, entry " << i;
            EXPECT_EQ(buffer[i].value, item.value) << num << " items, entry " << i;
        }
        const Bytes after = bytesOf(buffer, 4);
        EXPECT_TRUE(std::equal(after.begin() + num * sizeof(EffectEntry), after.end(),
                               before.begin() + num * sizeof(EffectEntry)))
            << num << " items: bytes past the targets were written";
    }
}

TEST(SortedVectorItemOps, ConstructAndDestroyLeaveEveryByte) {
    const ProbedVector v;
    EffectEntry buffer[3];
    // A non-zero pattern, so that clearing the memory in either operation would show.
    std::memset(static_cast<void*>(buffer), 0x5A, sizeof(buffer));
    const Bytes before = bytesOf(buffer, 3);
    v.construct(buffer, 3);
    v.destroy(buffer, 3);
    EXPECT_EQ(bytesOf(buffer, 3), before);
}

struct MoveCase {
    const char* name;
    // All three are in items, not bytes. Both dest + num and from + num must stay within the
    // eight-item buffer; Disjoint just reaches its end with 5 + 3.
    size_t dest, from, num;
};

// Copies and both moves against a bytewise reference on overlapping and
// disjoint ranges of one buffer; the copy only on disjoint ones.
TEST(SortedVectorItemOps, CopyAndMovesAreBytewise) {
    const MoveCase cases[] = {
        {"UpByOneOverlapping", 1, 0, 5}, {"DownByOneOverlapping", 0, 1, 5},
        {"UpByThreeOverlapping", 3, 0, 4}, {"Disjoint", 5, 0, 3},
        {"NothingToMove", 2, 0, 0},
    };
    const ProbedVector v;
    using Op = void (ProbedVector::*)(void*, const void*, size_t) const;
    const Op ops[] = {&ProbedVector::moveForward, &ProbedVector::moveBackward, &ProbedVector::copy};
    for (const auto& c : cases) {
        for (Op op : ops) {
            // Two ranges overlap when each starts before the other ends. UpByThreeOverlapping
            // shares item 3, as 3 < 0 + 4 and 0 < 3 + 4; Disjoint fails the first test, as 5 < 0 +
            // 3 is false. The copy skips overlaps because only the moves have to handle them.
            const bool overlapping = c.dest < c.from + c.num && c.from < c.dest + c.num;
            if (op == &ProbedVector::copy && overlapping) continue;
            EffectEntry buffer[8];
            // Refilled for each operation with distinct keys, so an earlier result cannot leak in
            // and an item in the wrong place is visible.
            for (size_t i = 0; i < 8; ++i) buffer[i] = entry(100 + i, &gSlots[i % 4]);
            unsigned char expected[sizeof(buffer)];
            std::memcpy(expected, buffer, sizeof(buffer));
            // memmove is defined for overlapping ranges, so it gives the right answer for every
            // row. The whole buffer is compared with it afterwards, which also catches writes
            // outside the destination.
            std::memmove(expected + c.dest * sizeof(EffectEntry), expected + c.from * sizeof(EffectEntry),
                         c.num * sizeof(EffectEntry));
            (v.*op)(&buffer[c.dest], &buffer[c.from], c.num);
            EXPECT_EQ(std::memcmp(buffer, expected, sizeof(buffer)), 0) << c.name;
        }
    }
}

// --- The vector as the registry uses it ---------------------------------------

TEST(SortedVector, ItemsReadInPlaceInAscendingOrder) {
    ProbedVector v;
    // The order 5, 2, 9 forces the second item in front of the first, and each value has to travel
    // with its key.
    v.add(entry(5, kA));
    v.add(entry(2, kB));
    v.add(entry(9, kC));
    ASSERT_EQ(v.size(), 3u);
    const EffectEntry* items = v.array();
    EXPECT_EQ(items[0].key, 2u);
    EXPECT_EQ(items[0].value, kB);
    EXPECT_EQ(items[1].key, 5u);
    EXPECT_EQ(items[1].value, kA);
    EXPECT_EQ(items[2].key, 9u);
    EXPECT_EQ(items[2].value, kC);
}

TEST(SortedVector, IndexOfFindsByKeyOnly) {
    ProbedVector v;
    EXPECT_LT(v.indexOf(entry(1)), 0) << "empty vector";
    for (uint64_t key : {30u, 10u, 20u, 40u}) v.add(entry(key, kA));
    v.add(entry(kTopBit, kB));
    // The absent keys cover each kind of gap: 0 lies below all items, 15 between two, 41 after the
    // small keys, kTopBit - 1 just under the largest, and UINT64_MAX past the end. Any negative
    // result counts as absent, not only -1.
    struct {
        uint64_t key;
        ptrdiff_t index;  // negative: absent
    } const cases[] = {{10, 0}, {20, 1}, {30, 2}, {40, 3}, {kTopBit, 4},
                       {0, -1}, {15, -1}, {41, -1}, {kTopBit - 1, -1}, {UINT64_MAX, -1}};
    for (const auto& c : cases) {
        const ptrdiff_t got = v.indexOf(entry(c.key, kC));  // value is not looked at
        if (c.index >= 0) {
            EXPECT_EQ(got, c.index) << "key " << c.key;
        } else {
            EXPECT_LT(got, 0) << "key " << c.key;
        }
    }
}

// Every order of insertion gives the same sorted result, at a size that
// crosses many growths and a search of a dozen halvings, and every item
// stays findable.
TEST(SortedVector, AnyInsertionOrderEndsSorted) {
    constexpr uint64_t kCount = 4099;  // prime, so the scattered order visits every key
    std::vector<std::vector<uint64_t>> orders(3);
    for (uint64_t i = 0; i < kCount; ++i) {
        orders[0].push_back(i * 3);                       // ascending
        orders[1].push_back((kCount - 1 - i) * 3);        // descending
        // As kCount is prime and does not divide 7919, the remainders take each value from 0 to
        // 4098 once: i = 1 gives 3820 and i = 2 gives 3541. A repeated key would replace an item
        // and leave the size short of kCount.
        orders[2].push_back(((i * 7919) % kCount) * 3);  // scattered
    }
    for (const auto& order : orders) {
        ProbedVector v;
        for (uint64_t key : order) ASSERT_GE(v.add(entry(key, kA)), 0);
        ASSERT_EQ(v.size(), kCount);
        const auto keys = v.keys();
        for (uint64_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(keys[i], i * 3) << "index " << i;
            ASSERT_EQ(v.indexOf(entry(i * 3)), static_cast<ptrdiff_t>(i));
            // Stored keys are multiples of three, so i * 3 + 1 falls between two of them, or past
            // the last, and must not be found.
            ASSERT_LT(v.indexOf(entry(i * 3 + 1)), 0);
        }
    }
}

TEST(SortedVector, AddingAPresentKeyReplacesItsValue) {
    ProbedVector v;
    v.add(entry(1, kA));
    v.add(entry(2, kA));
    v.add(entry(3, kA));
    // The result is the index of the key, 1 here, whether the item is new or replaced.
    EXPECT_EQ(v.add(entry(2, kB)), 1);
    EXPECT_EQ(v.keys(), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(v[1].value, kB);
}

// Increasing keys, as the registry's ids are, are appended: nothing moves.
// Growth is geometric, so it is amortised constant, and it keeps the storage
// within 1.5 times the items once past the smallest block. The
// items are relocatable, so a growth moves the block without copying items
// through the typed layer: each item is copied once, on its way in.
TEST(SortedVector, AppendingMovesNothingAndGrowsGeometrically) {
    constexpr size_t kCount = 100000;
    ProbedVector v;
    size_t growths = 0;
    size_t lastCapacity = v.capacity();
    for (uint64_t key = 1; key <= kCount; ++key) {
        ASSERT_EQ(v.add(entry(key, kA)), static_cast<ptrdiff_t>(key - 1));
        const size_t capacity = v.capacity();
        if (capacity != lastCapacity) {
            ++growths;
            // The first block has no earlier capacity to compare with, so it is counted but not
            // measured. Each later growth must add at least a third, rounded down: from 32 items
            // to 42 or more.
            if (lastCapacity != 0) {
                EXPECT_GE(capacity, lastCapacity + lastCapacity / 3) << "at " << key << " items";
            }
            lastCapacity = capacity;
        }
        // Doubling one side and tripling the other checks the factor 1.5 in whole numbers: at 33
        // items the capacity may be at most 49. Up to 32 items the smallest block alone can exceed
        // the limit, as 32 places for one item do.
        if (key > 32) {
            ASSERT_LE(2 * capacity, 3 * key) << "storage beyond 1.5 times the items at " << key;
        }
    }
    EXPECT_EQ(v.calls.moveForward, 0) << "an append moved items";
    EXPECT_EQ(v.calls.moveBackward, 0);
    // Stricter than the check on each step: growing by only a third each time would take about 28
    // steps from 32 to 100000, while a factor of 1.5 takes about 20.
    EXPECT_LE(growths, 25u);
    EXPECT_EQ(v.calls.copied, kCount) << "a growth copied items one by one";
}

TEST(SortedVector, RemovingClosesTheGapWithOneBlockMove) {
    ProbedVector v;
    for (uint64_t key = 1; key <= 10; ++key) v.add(entry(key, kA));
    v.calls = {};
    // Indexes 3 and 4 hold keys 4 and 5. The five items after them, keys 6 to 10, close the gap,
    // which is the moved total expected below. The result is the index of the removal.
    EXPECT_EQ(v.removeItemsAt(3, 2), 3);
    EXPECT_EQ(v.keys(), (std::vector<uint64_t>{1, 2, 3, 6, 7, 8, 9, 10}));
    EXPECT_EQ(v.calls.moveBackward + v.calls.moveForward, 1);
    EXPECT_EQ(v.calls.moved, 5u);

    v.calls = {};
    EXPECT_EQ(v.removeItemsAt(7, 1), 7) << "the last item";
    // No item follows the last one, so none may move. Only the item total is checked here, not the
    // number of calls.
    EXPECT_EQ(v.calls.moved, 0u);
    EXPECT_EQ(v.keys(), (std::vector<uint64_t>{1, 2, 3, 6, 7, 8, 9}));
}

TEST(SortedVector, RemovingOutsideTheItemsChangesNothing) {
    ProbedVector v;
    for (uint64_t key = 1; key <= 4; ++key) v.add(entry(key, kA));
    // Four items are present. Index 5 is past the end, index 4 is exactly at it, and {3, 2} and
    // {0, 5} start inside but run one item too far. With {1, SIZE_MAX} the sum of index and count
    // wraps to 0, so a bounds check on the plain sum would let it through.
    struct {
        size_t index, count;
    } const cases[] = {{5, 1}, {4, 1}, {3, 2}, {0, 5}, {1, SIZE_MAX}};
    for (const auto& c : cases) {
        EXPECT_LT(v.removeItemsAt(c.index, c.count), 0) << c.index << "+" << c.count;
        EXPECT_EQ(v.keys(), (std::vector<uint64_t>{1, 2, 3, 4}));
    }
}

// The first block holds the smallest capacity, 32 items; the 33rd grows it.
TEST(SortedVector, StorageStartsAtThirtyTwoItems) {
    ProbedVector v;
    EXPECT_EQ(v.capacity(), 0u);
    EXPECT_EQ(v.array(), nullptr) << "nothing allocated before the first item";
    for (uint64_t key = 1; key <= 32; ++key) {
        v.add(entry(key, kA));
        ASSERT_EQ(v.capacity(), 32u) << "at " << key << " items";
    }
    v.add(entry(33, kA));
    EXPECT_GT(v.capacity(), 32u);
}

// Removing many items at once shrinks the storage to within four times the
// items that stay (or the smallest block) in one go, keeps them in order,
// and leaves room to grow again; an emptied vector keeps the smallest block.
TEST(SortedVector, RemovingABlockShrinksTheStorageToTheItemsLeft) {
    struct Case {
        size_t filled, index, count;
    };
    // The rows remove everything, the front, the middle or the tail. Removing 75001 of 100000
    // leaves 24999 items, whose limit of 99996 is just below the number filled in, so even that
    // case must shrink.
    constexpr Case kCases[] = {
        {5000, 0, 5000}, {5000, 0, 4990}, {5000, 10, 4980}, {5000, 4000, 1000}, {5000, 0, 3700},
        {100000, 5, 99000}, {100000, 0, 75001}, {64, 0, 64}, {33, 1, 32},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.filled << " items, removing " << c.count << " from " << c.index);
        ProbedVector v;
        for (uint64_t key = 1; key <= c.filled; ++key) v.add(entry(key, kA));
        ASSERT_EQ(v.removeItemsAt(c.index, c.count), static_cast<ptrdiff_t>(c.index));
        const size_t left = c.filled - c.count;
        ASSERT_EQ(v.size(), left);
        // With 1300 items left the capacity must lie between 1300 and 5200. With one item or none
        // left both bounds are 32, so it must be exactly the smallest block.
        EXPECT_LE(v.capacity(), std::max<size_t>(32, 4 * left));
        EXPECT_GE(v.capacity(), std::max<size_t>(32, left));
        EXPECT_NE(v.array(), nullptr) << "an emptied vector keeps its smallest block";
        std::vector<uint64_t> expected;
        // Each key is one more than its index, so the removal drops keys index + 1 to index +
        // count: {33, 1, 32} drops 2 to 33 and keeps 1.
        for (uint64_t key = 1; key <= c.filled; ++key)
            if (key <= c.index || key > c.index + c.count) expected.push_back(key);
        EXPECT_EQ(v.keys(), expected);
        // Larger than every key added before, so it must land right after the remaining items, at
        // index left.
        const uint64_t next = c.filled + 1;
        EXPECT_EQ(v.add(entry(next, kB)), static_cast<ptrdiff_t>(left)) << "grows again";
        EXPECT_EQ(v[left].key, next);
    }
}

TEST(SortedVector, StorageShrinksAsItemsGoAndKeepsThem) {
    ProbedVector v;
    for (uint64_t key = 1; key <= 4096; ++key) v.add(entry(key, kA));
    const size_t full = v.capacity();
    while (v.size() > 16) {
        // Items go one by one from the front, so the limit is checked after every removal and not
        // only at the end.
        v.removeItemsAt(0, 1);
        ASSERT_LE(v.capacity(), std::max<size_t>(32, 4 * v.size())) << "at " << v.size() << " items";
    }
    // The storage held 4096 items, so an eighth of it is at least 512, while the last pass of the
    // loop already allows no more than 64.
    EXPECT_LE(v.capacity(), full / 8);
    std::vector<uint64_t> expected;
    // Of 4096 items 4080 were taken from the front, so the 16 left begin at key 4081.
    for (uint64_t key = 4081; key <= 4096; ++key) expected.push_back(key);
    EXPECT_EQ(v.keys(), expected);
}

// The storage's rule, written out as the oracle: once three quarters are
// unused (the items at most a quarter of the capacity), a removal shrinks it
// to twice the items, or to the smallest block of 32; at 32 it stays.
size_t capacityAfterRemoval(size_t capacity, size_t items) {
    if (capacity <= 32 || items > capacity / 4) return capacity;
    return std::max<size_t>(32, 2 * items);
}

// The vector filled with keys 1 to `count`.
void fill(ProbedVector* v, size_t count) {
    for (uint64_t key = 1; key <= count; ++key) v->add(entry(key, kA));
}

// One removal from a full vector, at and around the threshold: the capacity
// before (growth from 32 by 7/16) and after, as the rule gives them.
TEST(SortedVector, ShrinkThresholdAndTargetAsATable) {
    struct Case {
        size_t filled, capacity, left, after;
    };
    constexpr Case kCases[] = {
        {1000, 1225, 999, 1225},  // barely anything removed
        {1000, 1225, 408, 1225},  // a third in use: kept
        {1000, 1225, 307, 1225},  // one above a quarter: kept
        {1000, 1225, 306, 612},   // a quarter: twice the items
        {1000, 1225, 17, 34},     // twice the items, just above the smallest block
        {1000, 1225, 16, 32},     // the smallest block
        {1000, 1225, 0, 32},      // emptied: the smallest block, not none
        {33, 46, 15, 46},         // a third of the second block: kept
        {33, 46, 11, 32},         // a quarter of it: the smallest block
        {32, 32, 0, 32},          // the smallest block never shrinks
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.filled << " items, " << c.left << " left");
        ASSERT_EQ(capacityAfterRemoval(c.capacity, c.left), c.after) << "the table follows the rule";
        ProbedVector v;
        fill(&v, c.filled);
        ASSERT_EQ(v.capacity(), c.capacity);
        ASSERT_EQ(v.removeItemsAt(0, c.filled - c.left), 0);
        EXPECT_EQ(v.size(), c.left);
        EXPECT_EQ(v.capacity(), c.after);
    }
}

// Removing one item at a time from 1,300 down to none: the capacity after
// every removal is the rule's, applied step by step.
TEST(SortedVector, CapacityAfterEachRemovalFollowsTheRule) {
    ProbedVector v;
    fill(&v, 1300);
    size_t expected = v.capacity();
    size_t shrinks = 0;
    while (v.size() != 0) {
        const size_t middle = v.size() / 2;
        ASSERT_EQ(v.removeItemsAt(middle, 1), static_cast<ptrdiff_t>(middle));
        const size_t next = capacityAfterRemoval(expected, v.size());
        shrinks += next != expected;
        expected = next;
        ASSERT_EQ(v.capacity(), expected) << "at " << v.size() << " items";
    }
    EXPECT_GE(shrinks, 5u) << "the sequence crossed the threshold several times";
}

// A removal followed by as many insertions reallocates at most once: the
// room a shrink leaves (twice the items) takes back what went, for a
// removal of up to half the items. Tried with one item at every size from
// 1,300 down to 1, and with half the items of a vector that items left one
// by one.
TEST(SortedVector, RemovalThenAsManyInsertionsReallocatesAtMostOnce) {
    uint64_t next = 1;
    ProbedVector v;
    for (; next <= 1300; ++next) v.add(entry(next, kA));
    while (v.size() > 1) {
        const size_t before = v.capacity();
        v.removeItemsAt(0, 1);
        const size_t shrunk = v.capacity();
        v.add(entry(next++, kA));
        const int reallocations = (shrunk != before) + (v.capacity() != shrunk);
        ASSERT_LE(reallocations, 1) << "at " << v.size() << " items: " << before << " -> " << shrunk
                                    << " -> " << v.capacity();
        v.removeItemsAt(0, 1);
    }
    // From 1,000 items (capacity 1,225) taken one by one down to `from`,
    // which stays above the threshold of 306, a block removal that crosses
    // it, then as many insertions.
    for (const size_t from : {307, 320, 400, 600}) {
        SCOPED_TRACE(testing::Message() << "from " << from << " items");
        ProbedVector w;
        fill(&w, 1000);
        while (w.size() > from) w.removeItemsAt(0, 1);
        const size_t before = w.capacity();
        ASSERT_EQ(before, 1225u);
        const size_t removed = from / 2;
        w.removeItemsAt(0, removed);
        const size_t shrunk = w.capacity();
        EXPECT_LT(shrunk, before) << "the removal shrinks the storage";
        for (uint64_t key = 1001; key <= 1000 + removed; ++key) w.add(entry(key, kB));
        EXPECT_EQ(w.capacity(), shrunk) << "the insertions fit in the room left";
    }
}

}  // namespace
}  // namespace tavrel::test
