// SPDX-License-Identifier: Apache-2.0
#include "platform/VectorImpl.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace tavrel {

namespace {

// The smallest storage allocated, in items, and the size of the first
// block. A registry holds a few dozen entries: starting at 32 spares it the
// growths a smaller start would cost.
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

size_t VectorImpl::grownCapacity(size_t needed) const {
    // Growing by 7/16 keeps appends amortised constant and the storage, the
    // allocator's own rounding included, within 1.5 times the items' bytes
    // once past the smallest block. Item counts are bounded so that a byte
    // size and an index always fit.
    const size_t maxCount = static_cast<size_t>(PTRDIFF_MAX) / mItemSize;
    size_t capacity = kMinCapacity;
    if (mCapacity >= kMinCapacity) {
        capacity = mCapacity > maxCount / 2 ? maxCount : mCapacity + mCapacity / 2 - mCapacity / 16;
    }
    return capacity < needed ? needed : capacity;
}

bool VectorImpl::reallocate(size_t capacity) {
    // Items that move bytewise and need no destruction move with the block:
    // realloc extends or shrinks it in place where it can, and moves a large
    // block's pages rather than copying them, so a growth neither stalls on
    // a copy of the whole array nor holds two copies of it.
    constexpr uint32_t kRelocatable = HAS_TRIVIAL_COPY | HAS_TRIVIAL_DTOR;
    if ((mFlags & kRelocatable) == kRelocatable) {
        void* const block = std::realloc(mStorage, capacity * mItemSize);
        if (block == nullptr) return false;
        mStorage = block;
        mCapacity = capacity;
        return true;
    }
    void* const block = std::malloc(capacity * mItemSize);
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
    const std::less<const void*> before;
    if (count > mCapacity - mCount) {
        if (count > static_cast<size_t>(PTRDIFF_MAX) / mItemSize - mCount) return NO_MEMORY;
        // `*item` may be one of the items: find it again in the new block.
        const char* const old = static_cast<const char*>(mStorage);
        const bool inside = mCount != 0 && !before(item, old) && before(item, old + mCount * mItemSize);
        const size_t offset = inside ? static_cast<size_t>(static_cast<const char*>(item) - old) : 0;
        if (!reallocate(grownCapacity(mCount + count))) return NO_MEMORY;
        if (inside) item = static_cast<const char*>(mStorage) + offset;
    }
    char* const at = static_cast<char*>(mStorage) + index * mItemSize;
    if (index < mCount) {
        // An `*item` inside the moved range moves with it.
        if (!before(item, at) && before(item, at + (mCount - index) * mItemSize)) {
            item = static_cast<const char*>(item) + count * mItemSize;
        }
        do_move_forward(at + count * mItemSize, at, mCount - index);
    }
    fill(at, item, count);
    mCount += count;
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
    // Once three quarters are unused, shrink to twice the items (or the
    // smallest block), however many went at once: the storage then stays
    // within four times the items' bytes, and the room left for growing
    // again keeps a removal followed by insertions from reallocating at each
    // step. A failed shrink keeps the larger block, which is as good.
    if (mCapacity > kMinCapacity && mCount <= mCapacity / 4) {
        const size_t capacity = 2 * mCount;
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
