// SPDX-License-Identifier: Apache-2.0
// A vector kept sorted, typed over the untyped SortedVectorImpl.
//
// Adds nothing to the untyped layer but the item operations for TYPE and
// type-safe access: the storage, growth, search and block moves are
// SortedVectorImpl's. Items sort by `compare_type`, which for a
// key_value_pair_t looks at the key only, so a vector of pairs is a map from
// key to value with unique keys.
//
// TYPE must be trivially copyable: every copy, fill and move is bytewise and
// no item is ever destroyed. Not thread-safe; the owner serialises every use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "../platform/SortedVectorImpl.h"
#include "Export.h"

namespace tavrel {

namespace detail {

// A scalar's natural alignment is its size. 64-bit targets and the 32-bit ARM
// ABI align 8-byte scalars to 8 inside records; the 32-bit x86 ABI aligns them
// to 4, which would make a pair of a 64-bit key and a pointer 12 bytes there.
template <typename T>
constexpr size_t naturalAlignment() {
    constexpr size_t size = sizeof(T);
    constexpr bool scalarSize = size == 2 || size == 4 || size == 8;
    return std::is_scalar_v<T> && scalarSize && size > alignof(T) ? size : alignof(T);
}

// The untyped layer's trait flags for a trivially copyable TYPE, which is
// trivially destructible and copied bytewise by definition.
template <typename TYPE>
constexpr uint32_t kVectorTraits =
    (std::is_trivially_default_constructible_v<TYPE> ? VectorImpl::HAS_TRIVIAL_CTOR : 0u) |
    VectorImpl::HAS_TRIVIAL_DTOR | VectorImpl::HAS_TRIVIAL_COPY;

}  // namespace detail

// An entry of a sorted map: ordered and found by `key`; `value` rides along.
// The key has its natural alignment on every target, so the pair's layout is
// the same everywhere (for a 64-bit key and a pointer: 16 bytes, alignment 8,
// key at 0, value at 8).
template <typename KEY, typename VALUE>
struct TAVREL_EXPORT key_value_pair_t {
    alignas(detail::naturalAlignment<KEY>()) KEY key;
    VALUE value;
};

// <0, 0 or >0 as `lhs` sorts before, with or after `rhs`. Written as a
// choice, not a difference of two tests, so that where a caller asks only
// whether the answer is <= 0 the compiler reduces it to one comparison.
template <typename T>
int compare_type(const T& lhs, const T& rhs) {
    return lhs < rhs ? -1 : int(rhs < lhs);
}

template <typename KEY, typename VALUE>
int compare_type(const key_value_pair_t<KEY, VALUE>& lhs, const key_value_pair_t<KEY, VALUE>& rhs) {
    return compare_type(lhs.key, rhs.key);
}

// Writes `item` into `*dest`. A pair writes its key and its value and no
// other byte (the 32-bit x86 layout has padding after the value).
template <typename T>
void splat_type(T* dest, const T& item) {
    std::memcpy(static_cast<void*>(dest), &item, sizeof(T));
}

template <typename KEY, typename VALUE>
void splat_type(key_value_pair_t<KEY, VALUE>* dest, const key_value_pair_t<KEY, VALUE>& item) {
    dest->key = item.key;
    dest->value = item.value;
}

template <typename TYPE>
class TAVREL_EXPORT SortedVector : private SortedVectorImpl {
    static_assert(std::is_trivially_copyable_v<TYPE>, "every copy and move of an item is bytewise");

  public:
    using value_type = TYPE;

    SortedVector();
    ~SortedVector() override;
    SortedVector(const SortedVector&) = delete;
    SortedVector& operator=(const SortedVector&) = delete;

    size_t size() const;
    // Items the storage holds before it grows.
    size_t capacity() const;

    // The items in place, in ascending order; null until the first insertion
    // (not after removals, which keep the smallest block). Valid until the
    // next change.
    const TYPE* array() const;
    // REQUIRES: index < size().
    const TYPE& operator[](size_t index) const;

    // Inserts `item` in order, or replaces the item with an equal key.
    // Returns its index, or NO_MEMORY (negative) with nothing changed.
    ptrdiff_t add(const TYPE& item);
    // The index of the item with `item`'s key, or a negative value.
    ptrdiff_t indexOf(const TYPE& item) const;
    // Removes `count` items from `index`, keeping the order. Returns `index`,
    // or a negative value (nothing changed) if the range is not in the vector.
    ptrdiff_t removeItemsAt(size_t index, size_t count = 1);

  protected:
    // The item operations, in the untyped layer's slot order.
    void do_construct(void* storage, size_t num) const override;
    void do_destroy(void* storage, size_t num) const override;
    void do_copy(void* dest, const void* from, size_t num) const override;
    void do_splat(void* dest, const void* item, size_t num) const override;
    void do_move_forward(void* dest, const void* from, size_t num) const override;
    void do_move_backward(void* dest, const void* from, size_t num) const override;
    // Final, so that indexOf() calls it directly and the search inlines it.
    int do_compare(const void* lhs, const void* rhs) const final;
};

template <typename TYPE>
SortedVector<TYPE>::SortedVector() : SortedVectorImpl(sizeof(TYPE), detail::kVectorTraits<TYPE>) {}

template <typename TYPE>
SortedVector<TYPE>::~SortedVector() {
    finish_vector();
}

// Every member is defined out of line, so that where an instantiation is
// declared `extern template` (a library's exported one), users call that
// instantiation instead of compiling their own calls into the untyped layer,
// whose symbols (type information included) may be hidden in that library.
template <typename TYPE>
size_t SortedVector<TYPE>::size() const {
    return VectorImpl::size();
}

template <typename TYPE>
size_t SortedVector<TYPE>::capacity() const {
    return VectorImpl::capacity();
}

template <typename TYPE>
const TYPE* SortedVector<TYPE>::array() const {
    return static_cast<const TYPE*>(arrayImpl());
}

template <typename TYPE>
const TYPE& SortedVector<TYPE>::operator[](size_t index) const {
    return array()[index];
}

template <typename TYPE>
ptrdiff_t SortedVector<TYPE>::add(const TYPE& item) {
    return SortedVectorImpl::add(&item);
}

// The untyped search with this layer's comparison and item size as
// constants: no indirect call and no run-time multiply per step.
template <typename TYPE>
ptrdiff_t SortedVector<TYPE>::indexOf(const TYPE& item) const {
    return SortedVectorImpl::indexOf(&item, sizeof(TYPE), [this](const void* lhs, const void* rhs) {
        return do_compare(lhs, rhs);
    });
}

template <typename TYPE>
ptrdiff_t SortedVector<TYPE>::removeItemsAt(size_t index, size_t count) {
    return VectorImpl::removeItemsAt(index, count);
}

template <typename TYPE>
void SortedVector<TYPE>::do_construct(void* storage, size_t num) const {
    if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
        for (TYPE* item = static_cast<TYPE*>(storage); num--; ++item) new (item) TYPE;
    } else {
        (void)storage;
        (void)num;
    }
}

template <typename TYPE>
void SortedVector<TYPE>::do_destroy(void*, size_t) const {}

template <typename TYPE>
void SortedVector<TYPE>::do_copy(void* dest, const void* from, size_t num) const {
    if (num != 0) std::memcpy(dest, from, num * sizeof(TYPE));
}

template <typename TYPE>
void SortedVector<TYPE>::do_splat(void* dest, const void* item, size_t num) const {
    const TYPE& source = *static_cast<const TYPE*>(item);
    for (TYPE* target = static_cast<TYPE*>(dest); num--; ++target) splat_type(target, source);
}

template <typename TYPE>
void SortedVector<TYPE>::do_move_forward(void* dest, const void* from, size_t num) const {
    if (num != 0) std::memmove(dest, from, num * sizeof(TYPE));
}

template <typename TYPE>
void SortedVector<TYPE>::do_move_backward(void* dest, const void* from, size_t num) const {
    if (num != 0) std::memmove(dest, from, num * sizeof(TYPE));
}

template <typename TYPE>
int SortedVector<TYPE>::do_compare(const void* lhs, const void* rhs) const {
    return compare_type(*static_cast<const TYPE*>(lhs), *static_cast<const TYPE*>(rhs));
}

}  // namespace tavrel
