// SPDX-License-Identifier: Apache-2.0
// Replaces the global array new and delete of the test binary that links
// CountingAllocator.cpp, so that ownership and allocation are observable:
// which buffers are live, whether a delete[] names a buffer that array new
// never handed out (a borrowed buffer released by mistake), the byte size of
// every request, and a chosen array allocation that fails.
//
// The replacement fails as an exhausted allocator does: for a request it
// cannot serve it calls the installed new_handler and tries again, and once
// no handler is installed it throws AllocatorExhausted (a std::bad_alloc).
// A request larger than kLargestServed is never served, so that huge
// requests fail the same way on every target and under sanitizers, whose
// own allocators would end the process instead.
//
// The counters cover every array allocation of the process, the library's
// included, since a replaced global operator serves all of them.
#pragma once

#include <cstddef>
#include <new>

namespace tavrel::test {

// The exception of this allocator; a test that expects it knows the failure
// came from operator new[], not from the code under test.
struct AllocatorExhausted : std::bad_alloc {
    const char* what() const noexcept override { return "test allocator exhausted"; }
};

constexpr size_t kLargestServed = size_t{1} << 24;

struct ArrayAllocations {
    size_t requests = 0;        // calls of operator new[], served or not
    size_t lastRequest = 0;     // byte size of the latest call
    size_t news = 0;            // successful array allocations
    size_t deletes = 0;         // array deletions of live buffers
    size_t foreignDeletes = 0;  // array deletions of anything else
    size_t live = 0;            // buffers allocated and not yet deleted
};

ArrayAllocations arrayAllocations();

// Whether `p` is a live buffer obtained from array new.
bool isLiveArray(const void* p);

// The `n`th array allocation from now (1 = the next one) fails as exhausted;
// 0 disarms. Only one failure is armed at a time.
void failArrayAllocation(size_t n);

}  // namespace tavrel::test
