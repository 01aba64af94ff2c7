// SPDX-License-Identifier: Apache-2.0
#include "platform/SortedVectorImpl.h"

namespace tavrel {

SortedVectorImpl::SortedVectorImpl(size_t itemSize, uint32_t flags) : VectorImpl(itemSize, flags) {}

SortedVectorImpl::~SortedVectorImpl() = default;

ptrdiff_t SortedVectorImpl::add(const void* item) {
    const size_t n = size();
    // Increasing keys land at the end: one comparison, no search, no move.
    if (n == 0 || do_compare(itemLocation(n - 1), item) < 0) {
        return appendInPlace(item) ? static_cast<ptrdiff_t>(n) : insertAt(item, n);
    }
    const Place place = locate(item, itemSize(), [this](const void* lhs, const void* rhs) {
        return do_compare(lhs, rhs);
    });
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
    return indexOf(item, itemSize(), [this](const void* lhs, const void* rhs) {
        return do_compare(lhs, rhs);
    });
}

}  // namespace tavrel
