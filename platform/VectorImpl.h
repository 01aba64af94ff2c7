// SPDX-License-Identifier: Apache-2.0
// Untyped storage for a contiguous array of fixed-size items.
//
// Holds only the storage, the item count, the item size and the trait flags.
// It never touches an item's bytes itself: every construction, destruction,
// copy, fill and move goes through the typed layer's `do_…` operations, which
// a typed template (utils/SortedVector.h) provides for its element type; only
// a block of items the trait flags call relocatable moves whole.
//
// Storage starts at 32 items and grows by 7/16, so appending is amortised
// constant time, and an insertion at the end moves no item; once a quarter
// or less is in use it shrinks to twice the items, or to 32. Items whose
// copies are bytewise and whose destruction is trivial move with their block
// (realloc) when it grows or shrinks; others are copied through `do_copy`.
// Allocation failure is answered with NO_MEMORY and leaves the contents as
// they were; nothing throws.
//
// Not thread-safe: the owner serialises every use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel {

namespace detail {
// Reads the containers' private layout for the debugger printers
// (tools/gdb/PrinterTables.cpp).
struct debugger_layout;
}  // namespace detail

class VectorImpl {
  public:
    // Trait flags, as the typed layer declares them. A set CTOR or DTOR bit
    // says that operation does nothing, so its call is skipped. The COPY bit
    // says copies and moves are bytewise; they still go through `do_copy` and
    // the `do_move_…` operations, which are the typed layer's to implement,
    // except that with the DTOR bit too a growing or shrinking block moves
    // whole.
    enum : uint32_t {
        HAS_TRIVIAL_CTOR = 1u << 0,
        HAS_TRIVIAL_DTOR = 1u << 1,
        HAS_TRIVIAL_COPY = 1u << 2,
    };

    // Results of the operations that return an index: the index on success,
    // or one of these negative values.
    static constexpr ptrdiff_t NOT_FOUND = -1;
    static constexpr ptrdiff_t NO_MEMORY = -2;
    static constexpr ptrdiff_t BAD_INDEX = -3;

    // An empty vector for items of `itemSize` bytes. Allocates nothing.
    VectorImpl(size_t itemSize, uint32_t flags);
    VectorImpl(const VectorImpl&) = delete;
    VectorImpl& operator=(const VectorImpl&) = delete;
    // The typed layer's destructor must call finish_vector(): by the time this
    // runs, the typed operations are gone.
    virtual ~VectorImpl();

    // The items in place, contiguous and in index order. Null until the
    // first insertion and after finish_vector(); an emptied vector keeps its
    // smallest block, so this stays non-null after removals and clear().
    const void* arrayImpl() const { return mStorage; }
    size_t size() const { return mCount; }
    size_t capacity() const { return mCapacity; }
    size_t itemSize() const { return mItemSize; }
    uint32_t flags() const { return mFlags; }

    // Inserts `count` copies of `*item` before `index` (0 <= index <= size()).
    // Items from `index` on move up with one block move; at the end none
    // moves. Returns `index`, BAD_INDEX or NO_MEMORY.
    ptrdiff_t insertAt(const void* item, size_t index, size_t count = 1);
    // Removes `count` items from `index` and closes the gap with one block
    // move of the items after them. Returns `index`, or BAD_INDEX if the range
    // does not lie within the vector (then nothing changes).
    ptrdiff_t removeItemsAt(size_t index, size_t count = 1);
    // Destroys every item; keeps the storage.
    void clear();
    // Destroys every item and releases the storage.
    void finish_vector();

  protected:
    void* editItemLocation(size_t index) { return static_cast<char*>(mStorage) + index * mItemSize; }
    const void* itemLocation(size_t index) const {
        return static_cast<const char*>(mStorage) + index * mItemSize;
    }
    // Appends a copy of `*item` if the storage has room for it without
    // growing; false (nothing changed) if it has not. The common case of an
    // insertion at the end, kept small enough to inline.
    bool appendInPlace(const void* item) {
        if (mCount == mCapacity) return false;
        do_copy(editItemLocation(mCount), item, 1);
        ++mCount;
        return true;
    }

    virtual void do_construct(void* storage, size_t num) const = 0;
    virtual void do_destroy(void* storage, size_t num) const = 0;
    virtual void do_copy(void* dest, const void* from, size_t num) const = 0;
    virtual void do_splat(void* dest, const void* item, size_t num) const = 0;
    virtual void do_move_forward(void* dest, const void* from, size_t num) const = 0;
    virtual void do_move_backward(void* dest, const void* from, size_t num) const = 0;

  private:
    friend struct detail::debugger_layout;

    // Writes `count` copies of `*item` into raw slots.
    void fill(void* dest, const void* item, size_t count) const;
    void destroyItems(void* storage, size_t num) const;
    // The capacity to grow to for `needed` items.
    size_t grownCapacity(size_t needed) const;
    // Moves the items into a block of `capacity` items; false if it cannot be
    // allocated, and then nothing changes.
    bool reallocate(size_t capacity);

    void* mStorage = nullptr;
    size_t mCount = 0;
    size_t mCapacity = 0;
    const size_t mItemSize;
    const uint32_t mFlags;
};

}  // namespace tavrel
