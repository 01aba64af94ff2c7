#include "platform/SortedVectorImpl.h"

namespace tavrel {

SortedVectorImpl::SortedVectorImpl(size_t itemSize, uint32_t flags) : VectorImpl(itemSize, flags) {}

SortedVectorImpl::~SortedVectorImpl() = default;

// Branch-free binary search for the last item that does not sort after
// `*item` (index 0 if every item does). Each step halves the range with a
// conditional move instead of a branch the processor would mispredict half of
// the time, and the two places the next step may probe are prefetched while
// this step's comparison runs. REQUIRES: size() > 0.
size_t SortedVectorImpl::lastNotAfter(const void* item) const {
    const size_t itemSize = this->itemSize();
    const char* base = static_cast<const char*>(arrayImpl());
    size_t n = size();
    while (n > 1) {
        const size_t half = n / 2;
        const size_t next = (n - half) / 2;
        __builtin_prefetch(base + next * itemSize);
        __builtin_prefetch(base + (half + next) * itemSize);
        const char* probe = base + half * itemSize;
        base = do_compare(probe, item) <= 0 ? probe : base;
        n -= half;
    }
    return static_cast<size_t>(base - static_cast<const char*>(arrayImpl())) / itemSize;
}

ptrdiff_t SortedVectorImpl::add(const void* item) {
    const size_t n = size();
    // Increasing keys land at the end: one comparison, no search, no move.
    if (n == 0 || do_compare(itemLocation(n - 1), item) < 0) return insertAt(item, n);
    const size_t at = lastNotAfter(item);
    const int order = do_compare(itemLocation(at), item);
    if (order > 0) return insertAt(item, at);  // sorts before every item
    if (order < 0) return insertAt(item, at + 1);
    // Equal to the item at `at`: the new one takes its place.
    void* const slot = editItemLocation(at);
    if (slot != item) {
        if (!(flags() & HAS_TRIVIAL_DTOR)) do_destroy(slot, 1);
        do_copy(slot, item, 1);
    }
    return static_cast<ptrdiff_t>(at);
}

ptrdiff_t SortedVectorImpl::indexOf(const void* item) const {
    if (isEmpty()) return NOT_FOUND;
    const size_t at = lastNotAfter(item);
    return do_compare(itemLocation(at), item) == 0 ? static_cast<ptrdiff_t>(at) : NOT_FOUND;
}

}  // namespace tavrel
