// SPDX-License-Identifier: Apache-2.0
#include "support/CountingAllocator.h"

#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_set>

namespace tavrel::test {
namespace {

// Created on first use and never destroyed: array new may run before main
// and array delete after the end of static destruction.
struct State {
    std::mutex mutex;
    std::unordered_set<const void*> live;
    ArrayAllocations counts;
    size_t failCountdown = 0;
};

State& state() {
    static State* s = new State;
    return *s;
}

// Whether this request is served at all: one armed failure applies to the
// request, however often the new_handler lets it be retried.
bool serves(State& s, size_t size) {
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.counts.requests;
    s.counts.lastRequest = size;
    if (size > kLargestServed) return false;
    return s.failCountdown == 0 || --s.failCountdown != 0;
}

void* allocate(size_t size) {
    State& s = state();
    void* p = serves(s, size) ? std::malloc(size == 0 ? 1 : size) : nullptr;
    while (p == nullptr) {
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw AllocatorExhausted();
        handler();
        p = size <= kLargestServed ? std::malloc(size == 0 ? 1 : size) : nullptr;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    s.live.insert(p);
    ++s.counts.news;
    return p;
}

void release(void* p) {
    if (p == nullptr) return;
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.live.erase(p) == 0) {
            ++s.counts.foreignDeletes;
            return;  // not ours: never hand it to free()
        }
        ++s.counts.deletes;
    }
    std::free(p);
}

}  // namespace

ArrayAllocations arrayAllocations() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ArrayAllocations counts = s.counts;
    counts.live = s.live.size();
    return counts;
}

bool isLiveArray(const void* p) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.live.count(p) != 0;
}

void failArrayAllocation(size_t n) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failCountdown = n;
}

}  // namespace tavrel::test

void* operator new[](size_t size) { return tavrel::test::allocate(size); }
void operator delete[](void* p) noexcept { tavrel::test::release(p); }
void operator delete[](void* p, size_t) noexcept { tavrel::test::release(p); }
