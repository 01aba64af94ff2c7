// SPDX-License-Identifier: Apache-2.0
#include "platform/VectorImpl.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace tavrel {

namespace {

// The smallest storage allocated, in items. A registry holds a few dozen
// entries: starting at 32 spares it the growths a smaller start would cost.
constexpr size_t kMinCapacity = 32;

}  // namespace

VectorImpl::VectorImpl(size_t itemSize, uint32_t flags) : mItemSize(itemSize), mFlags(flags) {}

VectorImpl::~VectorImpl() {
    // The items were destroyed by finish_vector() in the typed destructor;
    // only the block can still be here.
    std::free(mStorage);
}

void VectorImpl::fill(void* dest, const void* item, size_t count) const {
    if (count == 1) {
        do_copy(dest, item, 1);
    } else {
        do_splat(dest, item, count);
    }
}

void VectorImpl::destroyItems(void* storage, size_t num) const {
    if (num != 0 && !(mFlags & HAS_TRIVIAL_DTOR)) do_destroy(storage, num);
}

bool VectorImpl::reallocate(size_t capacity) {
    void* block = std::malloc(capacity * mItemSize);
    if (block == nullptr) return false;
    if (mCount != 0) {
        do_copy(block, mStorage, mCount);
        destroyItems(mStorage, mCount);
    }
    std::free(mStorage);
    mStorage = block;
    mCapacity = capacity;
    return true;
}

ptrdiff_t VectorImpl::insertAt(const void* item, size_t index, size_t count) {
    if (index > mCount) return BAD_INDEX;
    if (count == 0) return static_cast<ptrdiff_t>(index);
    char* const old = static_cast<char*>(mStorage);

    if (count <= mCapacity - mCount) {
        char* const at = old + index * mItemSize;
        if (index < mCount) {
            // An `*item` inside the moved range moves with it.
            const std::less<const void*> before;
            if (!before(item, at) && before(item, old + mCount * mItemSize)) {
                item = static_cast<const char*>(item) + count * mItemSize;
            }
            do_move_forward(at + count * mItemSize, at, mCount - index);
        }
        fill(at, item, count);
        mCount += count;
        return static_cast<ptrdiff_t>(index);
    }

    // Doubling keeps appends amortised constant. Item counts are bounded so
    // that a byte size and an index always fit. The items land in the new
    // block around the gap in one pass, and `*item`, which may be one of
    // them, is read before the old block goes.
    const size_t maxCount = static_cast<size_t>(PTRDIFF_MAX) / mItemSize;
    if (count > maxCount - mCount) return NO_MEMORY;
    const size_t newCount = mCount + count;
    size_t capacity = mCapacity < kMinCapacity ? kMinCapacity : mCapacity;
    capacity = capacity > maxCount / 2 ? maxCount : capacity * 2;
    if (capacity < newCount) capacity = newCount;
    char* const grown = static_cast<char*>(std::malloc(capacity * mItemSize));
    if (grown == nullptr) return NO_MEMORY;
    if (index != 0) do_copy(grown, old, index);
    if (index < mCount) {
        do_copy(grown + (index + count) * mItemSize, old + index * mItemSize, mCount - index);
    }
    fill(grown + index * mItemSize, item, count);
    destroyItems(old, mCount);
    std::free(old);
    mStorage = grown;
    mCapacity = capacity;
    mCount = newCount;
    return static_cast<ptrdiff_t>(index);
}

ptrdiff_t VectorImpl::removeItemsAt(size_t index, size_t count) {
    if (index > mCount || count > mCount - index) return BAD_INDEX;
    if (count == 0) return static_cast<ptrdiff_t>(index);
    char* const at = static_cast<char*>(mStorage) + index * mItemSize;
    destroyItems(at, count);
    const size_t tail = mCount - index - count;
    if (tail != 0) do_move_backward(at, at + count * mItemSize, tail);
    mCount -= count;
    // Give back half once three quarters are unused; a failed shrink keeps the
    // larger block, which is as good.
    if (mCapacity > kMinCapacity && mCount <= mCapacity / 4) {
        const size_t capacity = mCapacity / 2;
        reallocate(capacity < kMinCapacity ? kMinCapacity : capacity);
    }
    return static_cast<ptrdiff_t>(index);
}

void VectorImpl::clear() {
    destroyItems(mStorage, mCount);
    mCount = 0;
}

void VectorImpl::finish_vector() {
    clear();
    std::free(mStorage);
    mStorage = nullptr;
    mCapacity = 0;
}

}  // namespace tavrel
