// SPDX-License-Identifier: Apache-2.0
// The effect map against the peer a user would otherwise write: a std::map
// from id to handle under a std::mutex, removing by handle with a scan too
// (and, for lookups, a std::unordered_map under a std::mutex).
//
// Every row measures both sides in the same run, in alternating timed
// batches over the same ids, and reports per-operation times and their
// ratio as counters: `ratio` = map time / peer time (below 1: the map is
// faster). The rows' own Time column is the sum of the sides' batches and
// means nothing alone. Threaded rows measure, in the same alternation, the
// map and a bare std::mutex lock/unlock loop with all threads and with one,
// so that each row states how far the throughput of each falls.
#include <EffectMap.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using tavrel::EffectMap;
using Handle = effect_interface_s**;
using Clock = std::chrono::steady_clock;

// A map of its own, so that every row starts from the size it names. Its ids
// come from the process-wide counter like the process-wide map's.
class LocalMap : public EffectMap {
  public:
    LocalMap() = default;
    ~LocalMap() = default;
};

// The peer: the same job with the standard containers under one mutex, ids
// issued under that mutex.
template <typename Map>
class LockedMap {
  public:
    uint64_t add(Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        const uint64_t id = mNext++;
        mMap.emplace(id, handle);
        return id;
    }
    void insert(uint64_t id, Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        mMap.emplace(id, handle);
        mNext = std::max(mNext, id + 1);
    }
    Handle get(uint64_t id) {
        std::lock_guard<std::mutex> hold(mMutex);
        const auto it = mMap.find(id);
        return it == mMap.end() ? nullptr : it->second;
    }
    void remove(Handle handle) {
        std::lock_guard<std::mutex> hold(mMutex);
        for (auto it = mMap.begin(); it != mMap.end(); ++it) {
            if (it->second == handle) {
                mMap.erase(it);
                return;
            }
        }
    }

  private:
    std::mutex mMutex;
    Map mMap;
    uint64_t mNext = 1;
};

using Peer = LockedMap<std::map<uint64_t, Handle>>;
using HashPeer = LockedMap<std::unordered_map<uint64_t, Handle>>;

template <typename F>
double timed(F&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Random picks from [0, n), the same sequence for both sides.
std::vector<size_t> picks(size_t n, size_t count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<size_t> pick(0, n - 1);
    std::vector<size_t> out(count);
    for (auto& p : out) p = pick(random);
    return out;
}

// Per-operation seconds of each side, summed over a run.
struct Tally {
    double map = 0, peer = 0, hash = 0;
    double ops = 0;

    void report(benchmark::State& state) const {
        state.counters["map_ns"] = map / ops * 1e9;
        state.counters["peer_ns"] = peer / ops * 1e9;
        state.counters["ratio"] = map / peer;
        if (hash > 0) {
            state.counters["hash_ns"] = hash / ops * 1e9;
            state.counters["ratio_hash"] = map / hash;
        }
    }
};

// Both sides holding `n` entries with distinct handles, the ids issued by the
// map and mirrored into the peers. With `gaps`, an id is burnt after each
// entry, so that id + 1 is never present.
struct Filled {
    std::vector<effect_interface_s*> slots;
    std::vector<uint64_t> ids;
    std::unique_ptr<LocalMap> map = std::make_unique<LocalMap>();
    std::unique_ptr<Peer> peer = std::make_unique<Peer>();
    std::unique_ptr<HashPeer> hash;

    Filled(size_t n, bool gaps, bool withHash) : slots(n), ids(n) {
        if (withHash) hash = std::make_unique<HashPeer>();
        for (size_t i = 0; i < n; ++i) {
            ids[i] = map->add(&slots[i]);
            peer->insert(ids[i], &slots[i]);
            if (hash) hash->insert(ids[i], &slots[i]);
            if (gaps) EffectMap::makeUniqueId();
        }
    }
};

constexpr size_t kGetBatch = 1024;
constexpr size_t kPicks = 16 * kGetBatch;

void getRow(benchmark::State& state, bool present) {
    const size_t n = static_cast<size_t>(state.range(0));
    Filled f(n, /*gaps=*/true, /*withHash=*/true);
    std::vector<uint64_t> keys;
    for (size_t p : picks(n, kPicks, 1)) keys.push_back(f.ids[p] + (present ? 0 : 1));
    for (uint64_t key : keys) {
        const Handle want = f.peer->get(key);
        if (f.map->get(key) != want || f.hash->get(key) != want || (want != nullptr) != present) {
            state.SkipWithError("the map and its peers disagree");
            return;
        }
    }
    Tally tally;
    size_t offset = 0;
    uintptr_t sink = 0;
    for (auto _ : state) {
        const uint64_t* batch = &keys[offset];
        offset = (offset + kGetBatch) % kPicks;
        const double m = timed([&] {
            for (size_t i = 0; i < kGetBatch; ++i) sink += reinterpret_cast<uintptr_t>(f.map->get(batch[i]));
        });
        const double p = timed([&] {
            for (size_t i = 0; i < kGetBatch; ++i) sink += reinterpret_cast<uintptr_t>(f.peer->get(batch[i]));
        });
        const double h = timed([&] {
            for (size_t i = 0; i < kGetBatch; ++i) sink += reinterpret_cast<uintptr_t>(f.hash->get(batch[i]));
        });
        benchmark::DoNotOptimize(sink);
        tally.map += m;
        tally.peer += p;
        tally.hash += h;
        tally.ops += kGetBatch;
        state.SetIterationTime(m + p + h);
    }
    tally.report(state);
}

void BM_GetPresent(benchmark::State& state) { getRow(state, true); }
void BM_GetAbsent(benchmark::State& state) { getRow(state, false); }

// add() on maps of n entries. A batch is 1,024 adds (n at 100,000), spread
// over as many maps as it takes for none to pass 2n entries, so that every
// add lands on a map of n to 2n entries and the clock is read rarely. Maps
// that reach 2n are built anew, untimed.
void BM_Add(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const size_t perMap = std::min<size_t>(n, 1024);
    const size_t mapCount = std::max<size_t>(1, 1024 / n);
    std::vector<effect_interface_s*> extra(perMap);
    std::vector<std::unique_ptr<Filled>> maps;
    for (size_t i = 0; i < mapCount; ++i) maps.push_back(std::make_unique<Filled>(n, false, false));
    size_t count = n;  // entries in each map
    Tally tally;
    uint64_t sink = 0;
    for (auto _ : state) {
        const double m = timed([&] {
            for (auto& f : maps) {
                for (size_t i = 0; i < perMap; ++i) sink += f->map->add(&extra[i]);
            }
        });
        const double p = timed([&] {
            for (auto& f : maps) {
                for (size_t i = 0; i < perMap; ++i) sink += f->peer->add(&extra[i]);
            }
        });
        benchmark::DoNotOptimize(sink);
        tally.map += m;
        tally.peer += p;
        tally.ops += static_cast<double>(perMap * mapCount);
        state.SetIterationTime(m + p);
        count += perMap;
        if (count >= 2 * n) {
            for (auto& f : maps) {
                f.reset();
                f = std::make_unique<Filled>(n, false, false);
            }
            count = n;
        }
    }
    tally.report(state);
}

// remove() of a random entry's handle, then add() of it again under a new id.
void BM_RemoveReadd(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const size_t batch = std::clamp<size_t>(65536 / n, 8, 1024);
    Filled f(n, false, false);
    const std::vector<size_t> order = picks(n, 64 * batch, 2);
    size_t offset = 0;
    Tally tally;
    uint64_t sink = 0;
    for (auto _ : state) {
        const size_t* which = &order[offset];
        offset = (offset + batch) % order.size();
        const double m = timed([&] {
            for (size_t i = 0; i < batch; ++i) {
                f.map->remove(&f.slots[which[i]]);
                sink += f.map->add(&f.slots[which[i]]);
            }
        });
        const double p = timed([&] {
            for (size_t i = 0; i < batch; ++i) {
                f.peer->remove(&f.slots[which[i]]);
                sink += f.peer->add(&f.slots[which[i]]);
            }
        });
        benchmark::DoNotOptimize(sink);
        tally.map += m;
        tally.peer += p;
        tally.ops += static_cast<double>(batch);
        state.SetIterationTime(m + p);
    }
    tally.report(state);
}

// --- Threads -----------------------------------------------------------------

// Releases all threads of a row at once. Waiters spin briefly, then yield.
class Barrier {
  public:
    explicit Barrier(int threads) : mThreads(threads) {}
    void wait() {
        const unsigned generation = mGeneration.load(std::memory_order_acquire);
        if (mArrived.fetch_add(1, std::memory_order_acq_rel) + 1 == mThreads) {
            mArrived.store(0, std::memory_order_relaxed);
            mGeneration.fetch_add(1, std::memory_order_release);
            return;
        }
        for (int spins = 0; mGeneration.load(std::memory_order_acquire) == generation; ++spins) {
            if (spins > 1000) std::this_thread::yield();
        }
    }

  private:
    const int mThreads;
    std::atomic<int> mArrived{0};
    std::atomic<unsigned> mGeneration{0};
};

constexpr size_t kThreadedEntries = 1000;

struct Shared {
    explicit Shared(int threads)
        : barrier(threads), filled(kThreadedEntries, false, false), own(threads),
          starts(threads), ends(threads) {}
    Barrier barrier;
    Filled filled;
    std::mutex bare;
    std::vector<effect_interface_s*> own;  // one handle per thread, not in the maps
    std::vector<Clock::time_point> starts, ends;
};
Shared* gShared = nullptr;

void setUpShared(const benchmark::State& state) { gShared = new Shared(state.threads()); }
void tearDownShared(const benchmark::State&) {
    delete gShared;
    gShared = nullptr;
}

// Runs `work` on every thread at once; the phase lasts from the first start
// to the last end. Thread 0 adds it to `total`.
template <typename F>
void together(benchmark::State& state, double& total, F&& work) {
    Shared& s = *gShared;
    const int t = state.thread_index();
    s.barrier.wait();
    s.starts[t] = Clock::now();
    work();
    s.ends[t] = Clock::now();
    s.barrier.wait();
    if (t == 0) {
        const auto first = *std::min_element(s.starts.begin(), s.starts.end());
        const auto last = *std::max_element(s.ends.begin(), s.ends.end());
        total += std::chrono::duration<double>(last - first).count();
    }
}

// Runs `work` on thread 0 alone while the others wait.
template <typename F>
void alone(benchmark::State& state, double& total, F&& work) {
    gShared->barrier.wait();
    if (state.thread_index() == 0) total += timed(work);
    gShared->barrier.wait();
}

// Throughput in millions of operations a second, and how it falls from one
// thread to all of them: `map_scaling` and `mutex_scaling` are the ratios of
// total throughput with all threads to that with one; `vs_mutex` divides the
// first by the second (1 or more: the map falls no further than the mutex).
template <typename Op>
void threadedRow(benchmark::State& state, size_t batch, Op&& op) {
    Shared& s = *gShared;
    const double threads = state.threads();
    double map = 0, peer = 0, mutex = 0, mapAlone = 0, mutexAlone = 0;
    double iterations = 0;
    auto bareLoop = [&] {
        for (size_t i = 0; i < batch; ++i) {
            s.bare.lock();
            s.bare.unlock();
        }
    };
    for (auto _ : state) {
        together(state, map, [&] { op(*s.filled.map, batch); });
        together(state, peer, [&] { op(*s.filled.peer, batch); });
        together(state, mutex, bareLoop);
        alone(state, mapAlone, [&] { op(*s.filled.map, batch); });
        alone(state, mutexAlone, bareLoop);
        ++iterations;
    }
    if (state.thread_index() != 0) return;
    const double ops = iterations * static_cast<double>(batch);
    const auto mops = [](double count, double seconds) { return count / seconds / 1e6; };
    state.counters["map_Mops"] = mops(ops * threads, map);
    state.counters["peer_Mops"] = mops(ops * threads, peer);
    state.counters["mutex_Mops"] = mops(ops * threads, mutex);
    state.counters["ratio"] = map / peer;  // map time / peer time per operation
    const double mapScaling = mops(ops * threads, map) / mops(ops, mapAlone);
    const double mutexScaling = mops(ops * threads, mutex) / mops(ops, mutexAlone);
    state.counters["map_scaling"] = mapScaling;
    state.counters["mutex_scaling"] = mutexScaling;
    state.counters["vs_mutex"] = mapScaling / mutexScaling;
}

void BM_GetThreads(benchmark::State& state) {
    const std::vector<size_t> order = picks(kThreadedEntries, kPicks, 3 + state.thread_index());
    const std::vector<uint64_t>& ids = gShared->filled.ids;
    size_t offset = 0;
    uintptr_t sink = 0;
    threadedRow(state, kGetBatch, [&](auto& map, size_t batch) {
        for (size_t i = 0; i < batch; ++i) {
            sink += reinterpret_cast<uintptr_t>(map.get(ids[order[offset]]));
            offset = (offset + 1) % kPicks;
        }
    });
    benchmark::DoNotOptimize(sink);
}

// Each thread adds a handle of its own and removes it again; the removal
// scans from the lowest id, past the 1,000 entries already there.
void BM_AddRemoveThreads(benchmark::State& state) {
    Handle const mine = &gShared->own[static_cast<size_t>(state.thread_index())];
    uint64_t sink = 0;
    threadedRow(state, 64, [&](auto& map, size_t batch) {
        for (size_t i = 0; i < batch; ++i) {
            sink += map.add(mine);
            map.remove(mine);
        }
    });
    benchmark::DoNotOptimize(sink);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgName("entries")->Arg(16)->Arg(1000)->Arg(100000)->UseManualTime();
}

}  // namespace

BENCHMARK(BM_GetPresent)->Apply(sizes);
BENCHMARK(BM_GetAbsent)->Apply(sizes);
BENCHMARK(BM_Add)->Apply(sizes);
BENCHMARK(BM_RemoveReadd)->Apply(sizes);
BENCHMARK(BM_GetThreads)
    ->ThreadRange(1, 8)
    ->UseRealTime()
    ->Setup(setUpShared)
    ->Teardown(tearDownShared);
BENCHMARK(BM_AddRemoveThreads)
    ->ThreadRange(1, 8)
    ->UseRealTime()
    ->Setup(setUpShared)
    ->Teardown(tearDownShared);

BENCHMARK_MAIN();
