// SPDX-License-Identifier: Apache-2.0
// Runs one registry operation, or its peer's, many times over a map of a
// given size, for callgrind to count (bench/callgrind-counts):
//
//   effect_map_counts ROW ENTRIES CALLS
//
// ROW is get, map_get or hash_get (lookups of registered ids in a random
// order), add or map_add (appends), or remove or map_remove (a random
// entry's handle removed and added again: one call is the pair). The calls
// run inside one function whose name starts with `counted_`, so that
// `--toggle-collect` counts them and nothing of the set-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "RegistryPeers.h"

using namespace tavrel::bench;

namespace {

template <typename Map>
__attribute__((noinline)) uintptr_t counted_get(Map& map, const std::vector<uint64_t>& keys) {
    uintptr_t sink = 0;
    for (uint64_t key : keys) sink += reinterpret_cast<uintptr_t>(map.get(key));
    return sink;
}

template <typename Map>
__attribute__((noinline)) uintptr_t counted_add(Map& map, Handle handle, size_t calls) {
    uintptr_t sink = 0;
    for (size_t i = 0; i < calls; ++i) sink += map.add(handle);
    return sink;
}

template <typename Map>
__attribute__((noinline)) uintptr_t counted_remove(Map& map, const std::vector<Handle>& handles) {
    uintptr_t sink = 0;
    for (Handle handle : handles) {
        map.remove(handle);
        sink += map.add(handle);
    }
    return sink;
}

template <typename Map>
uintptr_t run(const char* op, size_t entries, size_t calls) {
    std::vector<effect_interface_s*> slots(entries + 1);
    std::vector<uint64_t> ids(entries);
    Map map;
    for (size_t i = 0; i < entries; ++i) {
        ids[i] = map.add(&slots[i]);
        tavrel::EffectMap::makeUniqueId();  // the same id gaps as every map of the benchmarks
    }
    std::mt19937_64 random(1);
    std::uniform_int_distribution<size_t> pick(0, entries - 1);
    if (std::strcmp(op, "get") == 0) {
        std::vector<uint64_t> keys(calls);
        for (auto& key : keys) key = ids[pick(random)];
        return counted_get(map, keys);
    }
    if (std::strcmp(op, "add") == 0) return counted_add(map, &slots[entries], calls);
    std::vector<Handle> handles(calls);
    for (auto& handle : handles) handle = &slots[pick(random)];
    return counted_remove(map, handles);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ROW ENTRIES CALLS\n", argv[0]);
        return 2;
    }
    const char* row = argv[1];
    const size_t entries = std::strtoull(argv[2], nullptr, 10);
    const size_t calls = std::strtoull(argv[3], nullptr, 10);
    const char* const op = std::strchr(row, '_') ? std::strchr(row, '_') + 1 : row;
    if (entries == 0 || calls == 0 ||
        (std::strcmp(op, "get") != 0 && std::strcmp(op, "add") != 0 && std::strcmp(op, "remove") != 0)) {
        std::fprintf(stderr, "%s: unknown row or sizes\n", argv[0]);
        return 2;
    }
    uintptr_t sink = 0;
    if (std::strncmp(row, "map_", 4) == 0) {
        sink = run<Peer>(op, entries, calls);
    } else if (std::strncmp(row, "hash_", 5) == 0) {
        sink = run<HashPeer>(op, entries, calls);
    } else {
        sink = run<LocalMap>(op, entries, calls);
    }
    // Printed so that no call can be left out; the script ignores it.
    std::printf("%ju\n", static_cast<uintmax_t>(sink));
    return 0;
}
