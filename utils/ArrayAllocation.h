// SPDX-License-Identifier: Apache-2.0
// Array allocation with the records' 32-bit size rule.
//
// Record counts are 32-bit, and so is the byte size of every array this
// library allocates for them. A count whose byte size does not fit in 32 bits
// is requested as the largest size there is, so that it fails the way any
// exhausted allocation fails (std::bad_array_new_length, a std::bad_alloc)
// instead of yielding a buffer shorter than the count says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace tavrel {

// Returns `new T[count]`: elements default-initialised (plain records are not
// cleared). A zero count yields a valid, distinct, empty allocation.
template <typename T>
T* allocateArray(size_t count) {
    constexpr size_t kMaxCount = std::numeric_limits<uint32_t>::max() / sizeof(T);
    if (count > kMaxCount) count = std::numeric_limits<size_t>::max();
    return new T[count];
}

}  // namespace tavrel
