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

void* allocate(size_t size) {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.failCountdown != 0 && --s.failCountdown == 0) throw std::bad_alloc();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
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
