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

  private:
    // Where `*item` belongs: `end` is the index of the first item that sorts
    // after it, and `equal` tells whether the item before that compares equal.
    struct Place {
        size_t end;
        bool equal;
    };
    Place locate(const void* item) const;
};

}  // namespace tavrel
