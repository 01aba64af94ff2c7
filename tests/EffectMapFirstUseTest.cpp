// SPDX-License-Identifier: Apache-2.0
// The first use of the process-wide map. Runs in a process of its own: no
// other code may have created the map or issued an id before.
#include <tavrel/audio/EffectMap.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tavrel::test {
namespace {

// Before the first getInstance() there is no map; threads that make the first
// calls at the same moment all receive the one map that is then created; the
// first id of the process is 1.
TEST(EffectMapFirstUse, ConcurrentFirstCallsCreateOneMap) {
    ASSERT_FALSE(Singleton<EffectMap>::hasInstance());

    constexpr int kThreads = 8;
    std::vector<EffectMap*> seen(kThreads, nullptr);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            seen[t] = &Singleton<EffectMap>::getInstance();
        });
    }
    for (auto& thread : threads) thread.join();

    EXPECT_TRUE(Singleton<EffectMap>::hasInstance());
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]) << "thread " << t;
    EXPECT_EQ(&Singleton<EffectMap>::getInstance(), seen[0]);
    EXPECT_EQ(&EffectMap::getInstance(), seen[0]);

    effect_interface_s* slot = nullptr;
    EXPECT_EQ(seen[0]->add(&slot), 1u) << "the first id of a process";
    EXPECT_EQ(seen[0]->get(1), &slot);
}

}  // namespace
}  // namespace tavrel::test
