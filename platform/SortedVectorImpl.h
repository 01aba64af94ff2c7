// SPDX-License-Identifier: Apache-2.0
// Untyped storage that keeps its items in ascending `do_compare` order.
//
// Adds the ordering to VectorImpl: `add` inserts where the order holds, and
// `indexOf` finds an item by a branch-free binary search. The typed layer
// defines the order with `do_compare`; no two items compare equal, since
// adding an item equal to one present replaces that one.
#pragma once

#include <type_traits>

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

    // A branch-free binary search: each halving moves `base` with a
    // conditional move rather than a branch the processor would mispredict
    // half of the time, so a lookup costs one comparison per halving and one
    // more on the item it settles on. A first step cuts the range to a power
    // of two, which the halvings then split exactly. Over arrays larger than
    // a few pages each halving also prefetches the two items the next one
    // may probe, so that its load overlaps this one instead of following it
    // (bench/README.md: at 100,000 entries a warm lookup takes half the time
    // with it, a cold one a third less). Invariant: every item before `base` sorts before
    // `*item` or with it, and every item from `base + range` on sorts after
    // it.
    template <typename Compare>
    Place locate(const void* item, size_t itemSize, Compare compare) const {
        const char* const items = static_cast<const char*>(arrayImpl());
        const size_t n = size();
        if (n == 0) return {0, false};
        const char* base = items;
        const size_t range = size_t{1} << (63 - __builtin_clzll(n));
        if (range != n) {
            const char* const probe = base + (n - range) * itemSize;
            base = compare(probe, item) <= 0 ? probe : base;
        }
        // The halvings step in bytes: half of a power of two of items is a
        // whole number of items, so no multiply is needed.
        const auto halve = [&](auto prefetch) {
            for (size_t step = range * itemSize / 2; step >= itemSize; step /= 2) {
                const char* const probe = base + step;
                if constexpr (decltype(prefetch)::value) {
                    __builtin_prefetch(base + step / 2);
                    __builtin_prefetch(probe + step / 2);
                }
                base = compare(probe, item) <= 0 ? probe : base;
            }
        };
        if (n * itemSize > kPrefetchBytes) {
            halve(std::true_type{});
        } else {
            halve(std::false_type{});
        }
        const int order = compare(base, item);
        const size_t index = static_cast<size_t>(base - items) / itemSize;
        return {index + (order <= 0), order == 0};
    }

    // Arrays up to this size take few enough cache lines that prefetching
    // would mostly add instructions.
    static constexpr size_t kPrefetchBytes = size_t{4} * 1024;
};

}  // namespace tavrel
