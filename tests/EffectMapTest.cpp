// SPDX-License-Identifier: Apache-2.0
// The process-wide effect map: its rules for ids and handles, and the same
// rules holding while many threads use it at once.
#include <tavrel/audio/EffectMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace tavrel::test {
namespace {

EffectMap& theMap() { return Singleton<EffectMap>::getInstance(); }

effect_interface_s* gSlots[4];
effect_interface_s** const kA = &gSlots[0];
effect_interface_s** const kB = &gSlots[1];
effect_interface_s** const kNeverAdded = &gSlots[2];

// One step of a scenario played against the map, with a model of what the
// map must hold beside it. Ids are named as they are issued and counted from
// the scenario's first id, since the counter is process-wide. After every
// step each named id is looked up, with INVALID_ID and an id never issued.
struct Step {
    enum Op { Add, MakeId, Remove } op;
    const char* name;             // Add, MakeId: names the new id
    effect_interface_s** handle;  // Add, Remove
    uint64_t idOffset;            // Add, MakeId: the id is the first id + this
};

TEST(EffectMap, RulesForIdsAndHandles) {
    const Step steps[] = {
        {Step::Add, "a1", kA, 0},
        {Step::Add, "b", kB, 1},            // ids increase by one
        {Step::MakeId, "gap", nullptr, 2},  // issued, never stored: a gap
        {Step::Add, "a2", kA, 3},           // the same handle again: a second id
        {Step::Add, "null1", nullptr, 4},   // a null handle is stored like any other
        {Step::Add, "null2", nullptr, 5},
        {Step::Remove, nullptr, kNeverAdded, 0},  // unknown handle: nothing changes
        {Step::Remove, nullptr, kA, 0},           // drops a1, the lower id, only
        {Step::Remove, nullptr, nullptr, 0},      // drops null1
        {Step::Remove, nullptr, kA, 0},           // drops a2
        {Step::Remove, nullptr, kA, 0},           // none left: nothing changes
        {Step::Add, "a3", kA, 6},  // a removed handle comes back under a new id
    };
    struct Entry {
        uint64_t id;
        effect_interface_s** handle;
        bool live;
    };
    std::map<std::string, Entry> model;
    EffectMap& map = theMap();
    uint64_t first = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        if (s.op == Step::Remove) {
            map.remove(s.handle);
            Entry* lowest = nullptr;
            for (auto& [name, e] : model) {
                if (e.live && e.handle == s.handle && (!lowest || e.id < lowest->id)) lowest = &e;
            }
            if (lowest) lowest->live = false;
        } else {
            const bool add = s.op == Step::Add;
            const uint64_t id = add ? map.add(s.handle) : EffectMap::makeUniqueId();
            if (i == 0) first = id;
            EXPECT_EQ(id, first + s.idOffset) << s.name;
            model[s.name] = {id, s.handle, add};
        }
        for (const auto& [name, e] : model) {
            EXPECT_EQ(map.get(e.id), e.live ? e.handle : nullptr) << "get(" << name << ")";
        }
        EXPECT_EQ(map.get(EffectMap::INVALID_ID), nullptr);
        EXPECT_EQ(map.get(first + 1000000), nullptr) << "an id not issued yet";
    }
    EXPECT_NE(first, EffectMap::INVALID_ID);
    map.remove(kA);  // leave the process-wide map as found
    map.remove(kB);
    map.remove(nullptr);
}

// A map of thousands of entries, with a gap after every third id: every id
// is found, every gap and every removed id is not, and removing handles in
// a scattered order keeps the rest findable.
TEST(EffectMap, ThousandsOfEntries) {
    constexpr size_t kCount = 5003;  // prime, for the scattered removal order
    EffectMap& map = theMap();
    std::vector<effect_interface_s*> slots(kCount);
    std::vector<uint64_t> ids(kCount), gaps;
    for (size_t i = 0; i < kCount; ++i) {
        ids[i] = map.add(&slots[i]);
        if (i % 3 == 0) gaps.push_back(EffectMap::makeUniqueId());
    }
    std::vector<bool> live(kCount, true);
    const auto check = [&](const char* when) {
        for (size_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(map.get(ids[i]), live[i] ? &slots[i] : nullptr) << when << ", entry " << i;
        }
        for (uint64_t gap : gaps) ASSERT_EQ(map.get(gap), nullptr) << when << ", gap " << gap;
        ASSERT_EQ(map.get(ids.back() + 1000), nullptr) << when;
    };
    check("filled");
    for (size_t k = 0; k < kCount / 2; ++k) {
        const size_t i = (k * 2011) % kCount;
        map.remove(&slots[i]);
        live[i] = false;
    }
    check("half removed");
    for (size_t i = 0; i < kCount; ++i) map.remove(&slots[i]);
    live.assign(kCount, false);
    check("emptied");
}

// A map of its own, so that a large one is dropped whole instead of handle
// by handle; ids still come from the process-wide counter.
class FreshMap : public EffectMap {};

// The search changes its method with the size of the storage, near 2^15
// entries on every target (the entries are 16 bytes wide everywhere). Maps
// on both sides of the change and well past it, with a gap after every id:
// each id gives its own handle back, and each gap, the id before the first
// and the ids after the last give null.
class EffectMapLookup : public ::testing::TestWithParam<size_t> {};

TEST_P(EffectMapLookup, FindsEveryIdAndNoGap) {
    const size_t count = GetParam();
    FreshMap map;
    // Handles are stored, never followed: distinct addresses are enough.
    std::vector<effect_interface_s*> slots(count);
    std::vector<uint64_t> ids(count);
    for (size_t i = 0; i < count; ++i) {
        ids[i] = map.add(&slots[i]);
        ASSERT_EQ(EffectMap::makeUniqueId(), ids[i] + 1);  // a gap, never registered
    }
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(map.get(ids[i]), &slots[i]) << "entry " << i << " of " << count;
        ASSERT_EQ(map.get(ids[i] + 1), nullptr) << "the gap after entry " << i << " of " << count;
    }
    EXPECT_EQ(map.get(ids.front() - 1), nullptr);
    EXPECT_EQ(map.get(ids.back() + 2), nullptr);
    EXPECT_EQ(map.get(UINT64_MAX), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EffectMapLookup,
                         ::testing::Values(size_t{1} << 14, (size_t{1} << 15) - 1, size_t{1} << 15,
                                           (size_t{1} << 15) + 1, 3 * (size_t{1} << 14), 100000,
                                           size_t{1} << 20),
                         [](const auto& info) { return std::to_string(info.param); });

// 8 threads each add, look up and remove 10,000 handles of their own, all at
// once, keeping a window of the latest ones registered, and now and then
// burn an id. Ids arrive at the map in any order, so inserts land anywhere.
TEST(EffectMapConcurrency, ThreadsAddGetAndRemoveAtOnce) {
    constexpr int kThreads = 8;
    constexpr size_t kPerThread = 10000;
    constexpr size_t kWindow = 64;
    EffectMap& map = theMap();

    std::vector<std::vector<effect_interface_s*>> slots(kThreads, std::vector<effect_interface_s*>(kPerThread));
    std::vector<std::vector<uint64_t>> ids(kThreads, std::vector<uint64_t>(kPerThread));
    std::vector<std::vector<uint64_t>> burnt(kThreads);
    std::atomic<size_t> wrongLookups{0};
    std::atomic<int> ready{0};

    auto run = [&](int t) {
        ready.fetch_add(1);
        while (ready.load() < kThreads) std::this_thread::yield();
        for (size_t i = 0; i < kPerThread; ++i) {
            effect_interface_s** const handle = &slots[t][i];
            ids[t][i] = map.add(handle);
            if (map.get(ids[t][i]) != handle) wrongLookups.fetch_add(1);
            if (i % 97 == 0) burnt[t].push_back(EffectMap::makeUniqueId());
            if (i >= kWindow) {
                const size_t old = i - kWindow;
                if (map.get(ids[t][old]) != &slots[t][old]) wrongLookups.fetch_add(1);
                map.remove(&slots[t][old]);
                if (map.get(ids[t][old]) != nullptr) wrongLookups.fetch_add(1);
            }
        }
        for (size_t old = kPerThread - kWindow; old < kPerThread; ++old) {
            map.remove(&slots[t][old]);
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(run, t);
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(wrongLookups.load(), 0u);
    std::vector<uint64_t> all;
    for (int t = 0; t < kThreads; ++t) {
        all.insert(all.end(), ids[t].begin(), ids[t].end());
        all.insert(all.end(), burnt[t].begin(), burnt[t].end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "an id was issued twice";
    EXPECT_NE(all.front(), EffectMap::INVALID_ID);
    size_t left = 0;
    for (int t = 0; t < kThreads; ++t) {
        for (uint64_t id : ids[t]) left += map.get(id) != nullptr;
    }
    EXPECT_EQ(left, 0u) << "entries left behind";
}

}  // namespace
}  // namespace tavrel::test
