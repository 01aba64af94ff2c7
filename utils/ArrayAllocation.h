// SPDX-License-Identifier: Apache-2.0
// Array allocation with the records' 32-bit size rule.
//
// Record counts are 32-bit, and so is the byte size of every array this
// library allocates for them. A byte size that fits in 32 bits is requested
// from the global operator new[] as exactly that size, however large; one
// that does not fit is requested as the largest size there is. Either way the
// request reaches the allocator, so a failure is the allocator's own: its
// new_handler runs and its std::bad_alloc reaches the caller. Nothing here
// throws on its own.
//
// The request bypasses the new-expression on purpose: `new T[n]` checks n
// against the compiler's limit first (PTRDIFF_MAX bytes, 2 GiB on 32-bit
// targets) and throws std::bad_array_new_length without ever calling
// operator new[], which a program that replaces operator new[] or installs a
// new_handler would never see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>

namespace tavrel {

// The byte size requested for `count` elements of `elementSize` bytes: the
// product when it fits in 32 bits, otherwise SIZE_MAX.
constexpr size_t arrayRequestSize(size_t count, size_t elementSize) noexcept {
    constexpr size_t kMaxBytes = std::numeric_limits<uint32_t>::max();
    return count <= kMaxBytes / elementSize ? count * elementSize
                                            : std::numeric_limits<size_t>::max();
}

// Returns storage for `count` elements of T obtained from the global
// operator new[] (arrayRequestSize bytes); the elements are uninitialised.
// A zero count yields a valid, distinct, empty allocation. The result is what
// `new T[count]` yields for these types (no array cookie, nothing
// constructed), so it may be released with delete[] or releaseArray().
template <typename T>
T* allocateArray(size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> &&
                  std::is_trivially_destructible_v<T>,
                  "elements are plain records, alive as soon as their storage is");
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "the plain operator new[] aligns the buffer");
    return static_cast<T*>(::operator new[](arrayRequestSize(count, sizeof(T))));
}

// Releases a buffer from allocateArray (or `new T[]`); null is ignored.
template <typename T>
void releaseArray(T* p) noexcept {
    ::operator delete[](const_cast<void*>(static_cast<const void*>(p)));
}

}  // namespace tavrel
