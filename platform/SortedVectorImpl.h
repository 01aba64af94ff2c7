// SPDX-License-Identifier: Apache-2.0
// Untyped storage that keeps its items in ascending `do_compare` order.
//
// Adds the ordering to VectorImpl: `add` inserts where the order holds, and
// `indexOf` finds an item by a branch-free binary search. The typed layer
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
    // must equal itemSize(). Inlined where it is called, so that with the
    // comparison and the size known there a halving is a handful of
    // instructions instead of an indirect call.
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

    // A branch-free search that splits the range in four a step: three
    // probes whose loads the processor issues together, and `base` moved by
    // three conditional moves to the last probe that sorts before `*item` or
    // with it (the probes are in order, so no later one can while an earlier
    // one does not). Two halvings would take as many comparisons but wait
    // for one load after the other, and over arrays past the caches the
    // three loads of a step overlap their misses as a prefetch would
    // (bench/README.md). A last comparison settles on the item. A first
    // step cuts the range to a power of two and a halving to a power of
    // four, so that the steps split it exactly. Invariant: every item before
    // `base` sorts before `*item` or with it, and every item from
    // `base + range` on sorts after it.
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
        // Steps in bytes: a quarter of a power of four of items is a whole
        // number of items, so no multiply is needed.
        size_t step = range * itemSize;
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
        const int order = compare(base, item);
        const size_t index = static_cast<size_t>(base - items) / itemSize;
        return {index + (order <= 0), order == 0};
    }
};

}  // namespace tavrel
