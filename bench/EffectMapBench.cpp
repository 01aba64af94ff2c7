// SPDX-License-Identifier: Apache-2.0
// The effect map against the peer a user would otherwise write: a std::map
// from id to handle under a std::mutex, removing by handle with a scan too
// (and, for lookups, a std::unordered_map, a boost::container::flat_map and
// an absl::flat_hash_map, each under a std::mutex).
//
// Every row measures both sides in the same run, in alternating timed
// batches over the same ids, and reports per-operation times and their
// ratio as counters: `ratio` = map time / peer time (below 1: the map is
// faster). The rows' own Time column is the sum of the sides' batches and
// means nothing alone. Rows of several threads report aggregate throughput
// instead, and `speedup` = the map's throughput / the peer's.
#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "RegistryPeers.h"

namespace {

using tavrel::EffectMap;
using tavrel::bench::Handle;
using tavrel::bench::AbslPeer;
using tavrel::bench::FlatPeer;
using tavrel::bench::HashPeer;
using tavrel::bench::LocalMap;
using tavrel::bench::Peer;
using Clock = std::chrono::steady_clock;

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
    double map = 0, peer = 0, hash = 0, flat = 0, absl = 0;
    double ops = 0;

    void report(benchmark::State& state) const {
        state.counters["map_ns"] = map / ops * 1e9;
        state.counters["peer_ns"] = peer / ops * 1e9;
        state.counters["ratio"] = map / peer;
        const auto other = [&](const char* name, double seconds) {
            if (seconds <= 0) return;
            state.counters[std::string(name) + "_ns"] = seconds / ops * 1e9;
            state.counters[std::string("ratio_") + name] = map / seconds;
        };
        other("hash", hash);
        other("flat", flat);
        other("absl", absl);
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
    // The lookup rows' further peers, only where `withHash`.
    std::unique_ptr<HashPeer> hash;
    std::unique_ptr<FlatPeer> flat;
    std::unique_ptr<AbslPeer> absl;

    Filled(size_t n, bool gaps, bool withHash) : slots(n), ids(n) {
        if (withHash) {
            hash = std::make_unique<HashPeer>();
            flat = std::make_unique<FlatPeer>();
            absl = std::make_unique<AbslPeer>();
        }
        for (size_t i = 0; i < n; ++i) {
            ids[i] = map->add(&slots[i]);
            peer->insert(ids[i], &slots[i]);
            if (withHash) {
                hash->insert(ids[i], &slots[i]);
                flat->insert(ids[i], &slots[i]);
                absl->insert(ids[i], &slots[i]);
            }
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
        if (f.map->get(key) != want || f.hash->get(key) != want || f.flat->get(key) != want ||
            f.absl->get(key) != want || (want != nullptr) != present) {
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
        const auto lookups = [&](auto& side) {
            return timed([&] {
                for (size_t i = 0; i < kGetBatch; ++i) {
                    sink += reinterpret_cast<uintptr_t>(side.get(batch[i]));
                }
            });
        };
        const double m = lookups(*f.map);
        const double p = lookups(*f.peer);
        const double h = lookups(*f.hash);
        const double fl = lookups(*f.flat);
        const double a = lookups(*f.absl);
        benchmark::DoNotOptimize(sink);
        tally.map += m;
        tally.peer += p;
        tally.hash += h;
        tally.flat += fl;
        tally.absl += a;
        tally.ops += kGetBatch;
        state.SetIterationTime(m + p + h + fl + a);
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

// --- What a user meets beyond the warm steady state --------------------------

// Lookups with every cache cold: before each one, a sweep over a buffer
// larger than the last-level cache evicts the map, its lock and its
// entries. Each lookup is timed alone, alternating map and peer over the
// same ids; the clock's own cost (an empty timed region) is subtracted.
void BM_GetCold(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    constexpr size_t kLookups = 64;
    constexpr size_t kSweepBytes = size_t{64} << 20;
    constexpr size_t kLine = 64;
    Filled f(n, /*gaps=*/true, /*withHash=*/false);
    const std::vector<size_t> order = picks(n, kLookups, 4);
    std::vector<unsigned char> sweep(kSweepBytes, 1);
    uint64_t sink = 0;
    const auto evict = [&] {
        for (size_t i = 0; i < kSweepBytes; i += kLine) sink += sweep[i];
        benchmark::ClobberMemory();
    };
    const auto timedOne = [&](auto&& lookup) {
        evict();
        const auto start = Clock::now();
        sink += reinterpret_cast<uintptr_t>(lookup());
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double clock = 0;
    for (int i = 0; i < 16; ++i) clock += timedOne([] { return static_cast<Handle>(nullptr); });
    clock /= 16;
    Tally tally;
    for (auto _ : state) {
        double m = 0, p = 0;
        for (size_t i : order) {
            const uint64_t id = f.ids[i];
            m += timedOne([&] { return f.map->get(id); }) - clock;
            p += timedOne([&] { return f.peer->get(id); }) - clock;
        }
        tally.map += m;
        tally.peer += p;
        tally.ops += kLookups;
        state.SetIterationTime(m + p);
    }
    benchmark::DoNotOptimize(sink);
    tally.report(state);
}

// Growing a new map to n entries, every add timed alone, five growths of
// each side in turn. For each add (by its place in the growth) the median
// of its five times is kept, so that an interrupt that strikes one growth
// drops out while a stall that every growth meets stays: `map_max_us` and
// `peer_max_us` are the slowest of those adds (`map_max_at` the map's
// entries before its slowest), `map_ns` and `peer_ns` the mean add. Between growths, untimed, the maps are freed and the allocator
// settled (malloc_trim), so that no side pays for consolidating the chunks
// the other freed.
void BM_GrowthSlowestAdd(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    constexpr size_t kGrowths = 5;
    std::vector<effect_interface_s*> slots(n);
    std::vector<std::vector<float>> mapTimes(kGrowths, std::vector<float>(n));
    std::vector<std::vector<float>> peerTimes = mapTimes;
    const auto grow = [&](auto map, std::vector<float>& times) {
        for (size_t i = 0; i < n; ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(map->add(&slots[i]));
            times[i] = std::chrono::duration<float>(Clock::now() - start).count();
        }
        map.reset();
        malloc_trim(0);
    };
    size_t growth = 0;
    for (auto _ : state) {
        const double m = timed([&] { grow(std::make_unique<LocalMap>(), mapTimes[growth]); });
        const double p = timed([&] { grow(std::make_unique<Peer>(), peerTimes[growth]); });
        state.SetIterationTime(m + p);
        growth = (growth + 1) % kGrowths;
    }
    // The slowest add's time and its place (entries before it), and the mean.
    const auto slowest = [&](const std::vector<std::vector<float>>& times, double& mean, size_t& place) {
        double worst = 0, total = 0;
        std::array<float, kGrowths> at{};
        for (size_t i = 0; i < n; ++i) {
            for (size_t g = 0; g < kGrowths; ++g) at[g] = times[g][i];
            std::nth_element(at.begin(), at.begin() + kGrowths / 2, at.end());
            if (at[kGrowths / 2] > worst) {
                worst = at[kGrowths / 2];
                place = i;
            }
            total += at[kGrowths / 2];
        }
        mean = total / static_cast<double>(n);
        return worst;
    };
    double mapMean = 0, peerMean = 0;
    size_t mapPlace = 0, peerPlace = 0;
    const double mapMax = slowest(mapTimes, mapMean, mapPlace);
    const double peerMax = slowest(peerTimes, peerMean, peerPlace);
    state.counters["map_max_at"] = static_cast<double>(mapPlace);
    state.counters["map_max_us"] = mapMax * 1e6;
    state.counters["peer_max_us"] = peerMax * 1e6;
    state.counters["map_ns"] = mapMean * 1e9;
    state.counters["peer_ns"] = peerMean * 1e9;
    state.counters["ratio_max"] = mapMax / peerMax;
}

// Heap bytes an entry (mallinfo2: bytes in use, mmapped blocks included)
// of each side holding n entries, filled by add from empty. For the map,
// `map_B_worst` is the largest value seen after any add from n/10 entries
// on, the moment right after a growth included.
void BM_HeapBytes(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<effect_interface_s*> slots(n);
    const auto inUse = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd);
    };
    const auto fill = [&](auto map, double* worst) {
        const double before = inUse();
        for (size_t i = 0; i < n; ++i) {
            map->add(&slots[i]);
            if (worst != nullptr && i + 1 >= n / 10) {
                *worst = std::max(*worst, (inUse() - before) / static_cast<double>(i + 1));
            }
        }
        return (inUse() - before) / static_cast<double>(n);
    };
    double mapBytes = 0, mapWorst = 0, peerBytes = 0, hashBytes = 0;
    for (auto _ : state) {
        mapBytes = fill(std::make_unique<LocalMap>(), &mapWorst);
        peerBytes = fill(std::make_unique<Peer>(), nullptr);
        hashBytes = fill(std::make_unique<HashPeer>(), nullptr);
    }
    state.counters["map_B"] = mapBytes;
    state.counters["map_B_worst"] = mapWorst;
    state.counters["peer_B"] = peerBytes;
    state.counters["hash_B"] = hashBytes;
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

// Aggregate throughput of all threads in millions of operations a second,
// the map's and the peer's in alternating phases, and `speedup` = the map's
// throughput / the peer's (above 1: the map serves more calls a second).
template <typename Op>
void threadedRow(benchmark::State& state, size_t batch, Op&& op) {
    Shared& s = *gShared;
    const double threads = state.threads();
    double map = 0, peer = 0;
    double iterations = 0;
    for (auto _ : state) {
        together(state, map, [&] { op(*s.filled.map, batch); });
        together(state, peer, [&] { op(*s.filled.peer, batch); });
        ++iterations;
    }
    if (state.thread_index() != 0) return;
    const double ops = iterations * static_cast<double>(batch) * threads;
    state.counters["map_Mops"] = ops / map / 1e6;
    state.counters["peer_Mops"] = ops / peer / 1e6;
    state.counters["speedup"] = peer / map;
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

// Reads with 1% writes: each thread looks up random registered ids and, on
// every hundredth call, adds its own handle or removes it again (in turn),
// so the map stays at about 1,000 entries.
void BM_MixedThreads(benchmark::State& state) {
    const std::vector<size_t> order = picks(kThreadedEntries, kPicks, 5 + state.thread_index());
    const std::vector<uint64_t>& ids = gShared->filled.ids;
    Handle const mine = &gShared->own[static_cast<size_t>(state.thread_index())];
    size_t offset = 0;
    uintptr_t sink = 0;
    // A batch of 1,000 holds five adds and five removes: every map ends it
    // as it began.
    threadedRow(state, 1000, [&](auto& map, size_t batch) {
        for (size_t i = 0; i < batch; ++i) {
            if (i % 200 == 0) {
                sink += map.add(mine);
            } else if (i % 200 == 100) {
                map.remove(mine);
            } else {
                sink += reinterpret_cast<uintptr_t>(map.get(ids[order[offset]]));
            }
            offset = (offset + 1) % kPicks;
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
BENCHMARK(BM_GetCold)->ArgName("entries")->Arg(1000)->Arg(100000)->UseManualTime()->Iterations(4);
BENCHMARK(BM_GrowthSlowestAdd)->ArgName("entries")->Arg(4096)->Arg(1048576)->UseManualTime()->Iterations(5);
BENCHMARK(BM_HeapBytes)->ArgName("entries")->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(1);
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

BENCHMARK(BM_MixedThreads)
    ->ThreadRange(1, 8)
    ->UseRealTime()
    ->Setup(setUpShared)
    ->Teardown(tearDownShared);

BENCHMARK_MAIN();
