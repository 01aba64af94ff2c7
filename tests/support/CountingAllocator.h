// SPDX-License-Identifier: Apache-2.0
// Replaces the global array new and delete of the test binary that links
// CountingAllocator.cpp, so that ownership is observable: which buffers are
// live, whether a delete[] names a buffer that array new never handed out
// (a borrowed buffer released by mistake), and a chosen array allocation
// that fails with std::bad_alloc.
//
// The counters cover every array allocation of the process, the library's
// included, since a replaced global operator serves all of them.
#pragma once

#include <cstddef>

namespace tavrel::test {

struct ArrayAllocations {
    size_t news = 0;            // successful array allocations
    size_t deletes = 0;         // array deletions of live buffers
    size_t foreignDeletes = 0;  // array deletions of anything else
    size_t live = 0;            // buffers allocated and not yet deleted
};

ArrayAllocations arrayAllocations();

// Whether `p` is a live buffer obtained from array new.
bool isLiveArray(const void* p);

// The `n`th array allocation from now (1 = the next one) throws
// std::bad_alloc; 0 disarms. Only one failure is armed at a time.
void failArrayAllocation(size_t n);

}  // namespace tavrel::test
