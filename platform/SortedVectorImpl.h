// SPDX-License-Identifier: Apache-2.0
// Untyped storage that keeps its items in ascending `do_compare` order.
//
// Adds the ordering to VectorImpl: `add` inserts where the order holds, and
// `indexOf` finds an item by a branch-free search. The typed layer
// defines the order with `do_compare`; no two items compare equal, since
// adding an item equal to one present replaces that one.
#pragma once

#include "VectorImpl.h"

namespace tavrel {

class SortedVectorImpl : public VectorImpl {
  public:
    SortedVectorImpl(size_t itemSize, uint32_t flags);
    ~SortedVectorImpl() override;

    // Inserts a copy of `*item` at the position that keeps the order, or
    // replaces the item that compares equal to it. An item that sorts after
    // every other (the usual case for increasing keys) is appended with one
    // comparison and no move. Returns the item's index, or NO_MEMORY.
    ptrdiff_t add(const void* item);
    // The index of the item that compares equal to `*item`, or NOT_FOUND.
    // Only the parts of `*item` that `do_compare` reads need to be set.
    ptrdiff_t indexOf(const void* item) const;

  protected:
    // <0, 0 or >0 as `*lhs` sorts before, with or after `*rhs`.
    virtual int do_compare(const void* lhs, const void* rhs) const = 0;

    // The same search as indexOf(item), for a typed layer that can name its
    // comparison without a virtual call (its `do_compare` declared final):
    // `compare(lhs, rhs)` must answer as `do_compare` does, and `itemSize`
    // must equal itemSize(). Meant to be inlined where it is called, so that
    // with the comparison and the size known there a step of the search is a
    // handful of instructions instead of indirect calls.
    template <typename Compare>
    ptrdiff_t indexOf(const void* item, size_t itemSize, Compare compare) const {
        const Place place = locate(item, itemSize, compare);
        return place.equal ? static_cast<ptrdiff_t>(place.end - 1) : NOT_FOUND;
    }

  private:
    // Where `*item` belongs: `end` is the index of the first item that sorts
    // after it, and `equal` tells whether the item before that compares equal.
    struct Place {
        size_t end;
        bool equal;
    };

    // A branch-free search: every step moves `base` by conditional moves
    // rather than branches the processor would mispredict half of the time,
    // and a last comparison settles on the item. Invariant: every item
    // before `base` sorts before `*item` or with it, and every item from
    // `base + range` on sorts after it. A first step cuts the range to a
    // power of two, so that the steps split it exactly; they step in bytes,
    // since a half or a quarter of a power of two (four) of items is a whole
    // number of items.
    //
    // Over ranges up to kFourWayBytes a step splits the range in four: three
    // probes whose loads issue together, and `base` moved to the last that
    // sorts before `*item` or with it (the probes are in order, so no later
    // one can while an earlier one does not); two halvings would take as
    // many comparisons but wait for one load after the other. Over larger
    // ranges, whose loads are likely to miss, a step halves the range and
    // prefetches both places the next one may probe, so that the next load
    // is under way while this comparison waits.
    template <typename Compare>
    Place locate(const void* item, size_t itemSize, Compare compare) const {
        const char* const items = static_cast<const char*>(arrayImpl());
        const size_t n = size();
        if (n == 0) return {0, false};
        const auto before = [&](const char* probe) { return compare(probe, item) <= 0; };
        const char* base = items;
        const int power = 63 - __builtin_clzll(n);  // range = 2^power
        const size_t range = size_t{1} << power;
        if (range != n) {
            const char* const probe = base + (n - range) * itemSize;
            base = before(probe) ? probe : base;
        }
        size_t step = range * itemSize;
        if (step <= kFourWayBytes) {
            if (power % 2 != 0) {
                step /= 2;
                const char* const probe = base + step;
                base = before(probe) ? probe : base;
            }
            for (step /= 4; step >= itemSize; step /= 4) {
                const char* const first = base + step;
                const char* const second = first + step;
                const char* const third = second + step;
                const char* next = before(first) ? first : base;
                next = before(second) ? second : next;
                base = before(third) ? third : next;
            }
        } else {
            for (step /= 2; step >= itemSize; step /= 2) {
                const char* const probe = base + step;
                __builtin_prefetch(base + step / 2);
                __builtin_prefetch(probe + step / 2);
                base = before(probe) ? probe : base;
            }
        }
        const int order = compare(base, item);
        const size_t index = static_cast<size_t>(base - items) / itemSize;
        return {index + (order <= 0), order == 0};
    }

    // The largest power-of-two range searched in four-way steps; larger ones
    // are halved with prefetching. It lies between the sizes at which each
    // kind of step was measured to be the faster (bench/README.md).
    static constexpr size_t kFourWayBytes = size_t{256} * 1024;
};

}  // namespace tavrel
