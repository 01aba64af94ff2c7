// SPDX-License-Identifier: Apache-2.0
// Creating the process-wide map when memory runs out. Runs in a process of
// its own, whose global operator new can be told to fail once; no other code
// may have created the map before.
#include <tavrel/audio/EffectMap.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <thread>

namespace {

std::atomic<bool> gFailNext{false};

void* allocate(std::size_t size) {
    if (gFailNext.exchange(false)) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tavrel::test {
namespace {

// Runs `f` on a thread of its own and tells whether it returned in time: a
// call that blocks on a lock left held shows up as a failure, not a hang.
template <typename F>
bool returnsInTime(F f) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([f, done] {
        f();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// The allocator's failure reaches the caller; `sLock` is released, no map is
// left half-made, and the next call creates the map.
TEST(EffectMapOutOfMemory, FailedCreationReleasesTheLock) {
    ASSERT_FALSE(Singleton<EffectMap>::hasInstance());

    EXPECT_THROW(
        {
            gFailNext = true;
            Singleton<EffectMap>::getInstance();
        },
        std::bad_alloc);
    EXPECT_FALSE(gFailNext) << "getInstance() allocated nothing";

    bool existed = true;
    ASSERT_TRUE(returnsInTime([&existed] { existed = Singleton<EffectMap>::hasInstance(); }))
        << "sLock stayed held";
    EXPECT_FALSE(existed);

    EffectMap* map = nullptr;
    ASSERT_TRUE(returnsInTime([&map] { map = &Singleton<EffectMap>::getInstance(); }));
    EXPECT_TRUE(Singleton<EffectMap>::hasInstance());
    EXPECT_EQ(&Singleton<EffectMap>::getInstance(), map);
    effect_interface_s* slot = nullptr;
    const uint64_t id = map->add(&slot);
    EXPECT_EQ(map->get(id), &slot);
}

}  // namespace
}  // namespace tavrel::test
