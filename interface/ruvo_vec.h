// SPDX-License-Identifier: Apache-2.0
// The interface form's counted array: 16 bytes embedded by value in records,
// either owning its buffer or referring to memory owned elsewhere.
//
// Layout (binding, the same on 32- and 64-bit targets):
//   0  mData   pointer to element 0, in an 8-byte slot; a 32-bit pointer fills
//              the first 4 bytes, and only those are ever written after
//              construction
//   8  mCount  element count, unsigned 32 bits
//  12  mOwned  1 if the vector owns mData and releases it, 0 if borrowed
//
// Elements must be trivially copyable: they are copied bytewise and never
// constructed or destroyed one by one.
//
// Copying gives the copy its own buffer with the same elements, whether or not
// the source owned its buffer; moving hands the buffer and its ownership over
// and leaves the source empty. A borrowed buffer is never written by resize()
// and never released.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "../utils/ArrayAllocation.h"
#include "../utils/Layout.h"

namespace tavrel::detail {
struct debugger_layout;
}

namespace tavrel::hardware {

namespace detail {
struct ruvo_vec_layout;
}

template <typename T>
class alignas(8) ruvo_vec {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bytewise");

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    ruvo_vec() noexcept { clear(); }
    ~ruvo_vec() { release(); }

    ruvo_vec(const ruvo_vec& other) : ruvo_vec() { assignCopy(other); }
    ruvo_vec& operator=(const ruvo_vec& other) {
        if (this != &other) assignCopy(other);
        return *this;
    }

    ruvo_vec(ruvo_vec&& other) noexcept : ruvo_vec() { take(other); }
    ruvo_vec& operator=(ruvo_vec&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // Refers to `count` elements at `data` without owning them; `data` must
    // stay valid while the vector refers to it. Releases an owned buffer.
    void setToExternal(T* data, uint32_t count) noexcept {
        release();
        mData = data;
        mCount = count;
        mOwned = 0;
    }

    // Gives the vector a new owned buffer of `n` elements, even when `n` is
    // the current size or zero. Elements below min(size(), n) are copied into
    // it bytewise; the rest are uninitialised. The old buffer is released only
    // if owned. The buffer is requested from the global operator new[] with
    // exactly n * sizeof(T) bytes, or with SIZE_MAX bytes when that product
    // does not fit in 32 bits; if the allocator throws (its new_handler having
    // run), its exception passes through and the vector is unchanged.
    void resize(size_t n) {
        T* fresh = allocateArray<T>(n);
        const size_t kept = n < mCount ? n : mCount;
        if (kept != 0) std::memcpy(fresh, mData, kept * sizeof(T));
        release();
        mData = fresh;
        mCount = static_cast<uint32_t>(n);
        mOwned = 1;
    }

    // Gives the vector a new owned buffer of `n` elements that `fill(T*)`
    // writes in full, as resize() does but without copying old elements that
    // `fill` would overwrite. The buffer is requested as resize() requests
    // it; the old buffer is released only if owned, after `fill` has run.
    // REQUIRES: `fill` writes every element and does not throw.
    template <typename Fill>
    void assignFilled(size_t n, Fill fill) {
        T* fresh = allocateArray<T>(n);
        fill(fresh);
        release();
        mData = fresh;
        mCount = static_cast<uint32_t>(n);
        mOwned = 1;
    }

    uint32_t size() const noexcept { return mCount; }
    bool ownsBuffer() const noexcept { return mOwned != 0; }
    T* data() noexcept { return mData; }
    const T* data() const noexcept { return mData; }

    // No bounds check.
    T& operator[](size_t i) noexcept { return mData[i]; }
    const T& operator[](size_t i) const noexcept { return mData[i]; }

    T* begin() noexcept { return mData; }
    T* end() noexcept { return mData + mCount; }
    const T* begin() const noexcept { return mData; }
    const T* end() const noexcept { return mData + mCount; }

  private:
    friend struct detail::ruvo_vec_layout;
    friend struct ::tavrel::detail::debugger_layout;

    // Zeroes the whole pointer slot, so that a 32-bit vector has no
    // indeterminate bytes, and leaves the vector empty and borrowed.
    void clear() noexcept {
        mSlot = 0;
        mData = nullptr;
        mCount = 0;
        mOwned = 0;
        std::memset(mPad, 0, sizeof(mPad));
    }

    void release() noexcept {
        if (mOwned != 0) releaseArray(mData);
    }

    // REQUIRES: `other` is not `*this`.
    void take(ruvo_vec& other) noexcept {
        mData = other.mData;
        mCount = other.mCount;
        mOwned = other.mOwned;
        other.mData = nullptr;
        other.mCount = 0;
        other.mOwned = 0;
    }

    // Allocates before releasing (as resize() does), so a failed copy leaves
    // `*this` unchanged.
    void assignCopy(const ruvo_vec& other) {
        T* fresh = allocateArray<T>(other.mCount);
        if (other.mCount != 0) std::memcpy(fresh, other.mData, other.mCount * sizeof(T));
        release();
        mData = fresh;
        mCount = other.mCount;
        mOwned = 1;
    }

    union {
        T* mData;
        uint64_t mSlot;  // gives the pointer its 8-byte slot on 32-bit targets
    };
    uint32_t mCount;
    uint8_t mOwned;
    uint8_t mPad[3];
};

namespace detail {
struct ruvo_vec_layout {
    TAVREL_LAYOUT_SIZE (ruvo_vec<uint32_t>, 16, 8);
    TAVREL_LAYOUT_FIELD(ruvo_vec<uint32_t>,  0, sizeof(void*), mData);
    TAVREL_LAYOUT_FIELD(ruvo_vec<uint32_t>,  8,             4, mCount);
    TAVREL_LAYOUT_FIELD(ruvo_vec<uint32_t>, 12,             1, mOwned);
};
}  // namespace detail

}  // namespace tavrel::hardware
