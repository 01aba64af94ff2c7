// SPDX-License-Identifier: Apache-2.0
#include "platform/SortedVectorImpl.h"

#include <type_traits>

namespace tavrel {

namespace {

// Below this many bytes of items the search skips prefetching: they sit in
// the first-level cache, and the address arithmetic would only cost time.
constexpr size_t kPrefetchBytes = size_t{16} * 1024;

}  // namespace

SortedVectorImpl::SortedVectorImpl(size_t itemSize, uint32_t flags) : VectorImpl(itemSize, flags) {}

SortedVectorImpl::~SortedVectorImpl() = default;

// A branch-free binary search. Each step halves the range with conditional
// moves instead of a branch the processor would mispredict half of the time,
// and, over larger arrays, prefetches the two places the next step may probe
// while this step's comparison runs. The comparison of the item the search
// settles on is kept, so finding a key costs one comparison per halving and no
// final one (unless the search never leaves the first item). Fewer comparisons beat more
// parallel ones here, each being a virtual call; and the few live values fit
// in registers, which keeps the compiler from turning the moves into branches.
SortedVectorImpl::Place SortedVectorImpl::locate(const void* item) const {
    const size_t itemSize = this->itemSize();
    const char* const items = static_cast<const char*>(arrayImpl());
    const size_t count = size();
    if (count == 0) return {0, false};
    // Invariant: every item before `base` sorts before or with `*item`, and
    // every item from `base + n` on sorts after it. `baseOrder` is the
    // comparison of the item at `base` with `*item`, or 1 before any.
    const char* base = items;
    int baseOrder = 1;
    size_t n = count;
    const auto halve = [&](auto prefetch) {
        while (n > 1) {
            const size_t half = n / 2;
            if constexpr (decltype(prefetch)::value) {
                const size_t next = (n - half) / 2;
                __builtin_prefetch(base + next * itemSize);
                __builtin_prefetch(base + (half + next) * itemSize);
            }
            const char* const probe = base + half * itemSize;
            const int order = do_compare(probe, item);
            base = order <= 0 ? probe : base;
            baseOrder = order <= 0 ? order : baseOrder;
            n -= half;
        }
    };
    if (count * itemSize > kPrefetchBytes) {
        halve(std::true_type{});
    } else {
        halve(std::false_type{});
    }
    if (base == items && baseOrder > 0) baseOrder = do_compare(base, item);
    const size_t offset = static_cast<size_t>(base - items);
    // Item sizes are mostly powers of two: a shift instead of a division.
    const size_t index = (itemSize & (itemSize - 1)) == 0
                             ? offset >> __builtin_ctzll(itemSize)
                             : offset / itemSize;
    return {index + (baseOrder <= 0), baseOrder == 0};
}

ptrdiff_t SortedVectorImpl::add(const void* item) {
    const size_t n = size();
    // Increasing keys land at the end: one comparison, no search, no move.
    if (n == 0 || do_compare(itemLocation(n - 1), item) < 0) {
        return appendInPlace(item) ? static_cast<ptrdiff_t>(n) : insertAt(item, n);
    }
    const Place place = locate(item);
    if (!place.equal) return insertAt(item, place.end);
    // Equal to the item before `end`: the new one takes its place.
    void* const slot = editItemLocation(place.end - 1);
    if (slot != item) {
        if (!(flags() & HAS_TRIVIAL_DTOR)) do_destroy(slot, 1);
        do_copy(slot, item, 1);
    }
    return static_cast<ptrdiff_t>(place.end - 1);
}

ptrdiff_t SortedVectorImpl::indexOf(const void* item) const {
    const Place place = locate(item);
    return place.equal ? static_cast<ptrdiff_t>(place.end - 1) : NOT_FOUND;
}

}  // namespace tavrel
