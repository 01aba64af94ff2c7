// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the registry's sorted entry storage: a fuzzed sequence of
// insertions (single, or runs of increasing keys as the registry appends
// them) and removals (single items or blocks, from any place) on a fresh
// vector, checked after every step against a model of its items and of its
// capacity. The capacity model is the storage's documented rule written out
// again: the first block holds 32 items, a growth adds 7/16 (or takes just
// what is needed, if more), and once three quarters are unused a removal
// shrinks it to twice the items, or to 32. A threshold or target that drifts
// from the rule shows at the step that crossed it.
#include <tavrel/audio/EffectMap.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace tavrel::fuzz {
namespace {

constexpr size_t kMaxSteps = 256;
constexpr size_t kMaxItems = 2048;
constexpr size_t kMaxRun = 512;

// The capacity for `needed` items grown from `capacity`.
size_t grown(size_t capacity, size_t needed) {
    const size_t next = capacity < 32 ? 32 : capacity + capacity / 2 - capacity / 16;
    return std::max(next, needed);
}

// The capacity after a removal that leaves `items`.
size_t shrunk(size_t capacity, size_t items) {
    if (capacity <= 32 || items > capacity / 4) return capacity;
    return std::max<size_t>(32, 2 * items);
}

// The model: the keys in order, each with its value, and the capacity.
struct Model {
    std::vector<EffectEntry> items;
    size_t capacity = 0;

    void insert(const EffectEntry& e) {
        const auto it = std::lower_bound(items.begin(), items.end(), e.key,
                                         [](const EffectEntry& l, uint64_t k) { return l.key < k; });
        if (it != items.end() && it->key == e.key) {
            it->value = e.value;  // a present key takes the new value in place
            return;
        }
        if (items.size() == capacity) capacity = grown(capacity, items.size() + 1);
        items.insert(it, e);
    }
    void remove(size_t index, size_t count) {
        items.erase(items.begin() + static_cast<ptrdiff_t>(index),
                    items.begin() + static_cast<ptrdiff_t>(index + count));
        capacity = shrunk(capacity, items.size());
    }
};

effect_interface_s* gSlots[4];

// An entry with its padding (on 32-bit targets) zeroed, so that the items
// compare bytewise: the storage copies them bytewise.
EffectEntry makeEntry(uint64_t key, effect_interface_s** value) {
    EffectEntry e;
    std::memset(static_cast<void*>(&e), 0, sizeof(e));
    e.key = key;
    e.value = value;
    return e;
}

bool sameItems(const SortedVector<EffectEntry>& v, const Model& m) {
    return v.size() == m.items.size() &&
           (m.items.empty() || std::memcmp(v.array(), m.items.data(), m.items.size() * sizeof(EffectEntry)) == 0);
}

void run(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    SortedVector<EffectEntry> v;
    Model model;
    uint64_t nextKey = 1;

    for (size_t step = 0; step < kMaxSteps && input.remaining_bytes() != 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                // One item: a key of its own, one of the present ones (its
                // value replaced) or any.
                uint64_t key = input.ConsumeIntegral<uint16_t>();
                if (input.ConsumeBool() && !model.items.empty()) key = model.items[key % model.items.size()].key;
                const EffectEntry e = makeEntry(key, &gSlots[key % std::size(gSlots)]);
                if (model.items.size() >= kMaxItems) break;
                FUZZ_CHECK(v.add(e) >= 0);
                model.insert(e);
                nextKey = std::max(nextKey, key + 1);
                break;
            }
            case 1: {
                // A run of increasing keys past every present one: appends.
                size_t run = input.ConsumeIntegralInRange<size_t>(1, kMaxRun);
                run = std::min(run, kMaxItems - std::min(kMaxItems, model.items.size()));
                for (size_t i = 0; i < run; ++i) {
                    const EffectEntry e = makeEntry(nextKey++, nullptr);
                    FUZZ_CHECK(v.add(e) == static_cast<ptrdiff_t>(model.items.size()));
                    model.insert(e);
                    FUZZ_CHECK(v.capacity() == model.capacity);
                }
                break;
            }
            case 2:
            case 3: {
                // A block from anywhere: one item, a few, most or all that
                // follow the index; or a range past the end, which changes
                // nothing.
                const size_t n = model.items.size();
                const size_t index = input.ConsumeIntegralInRange<size_t>(0, n);
                const size_t after = n - index;
                size_t count = 1;
                switch (input.ConsumeIntegralInRange<int>(0, 4)) {
                    case 0: count = 1; break;
                    case 1: count = input.ConsumeIntegralInRange<size_t>(0, std::min<size_t>(after, 8)); break;
                    case 2: count = after - after / 4; break;
                    case 3: count = after; break;
                    case 4: count = after + 1 + input.ConsumeIntegral<uint8_t>(); break;
                }
                const ptrdiff_t result = v.removeItemsAt(index, count);
                if (count > after) {
                    FUZZ_CHECK(result < 0);
                    break;
                }
                FUZZ_CHECK(result == static_cast<ptrdiff_t>(index));
                if (count != 0) model.remove(index, count);
                break;
            }
        }
        FUZZ_CHECK(v.capacity() == model.capacity);
        FUZZ_CHECK(v.size() == model.items.size());
        FUZZ_CHECK(sameItems(v, model));
    }
}

}  // namespace
}  // namespace tavrel::fuzz

namespace tavrel::fuzz::targets {
void storage(const uint8_t* data, size_t size) { run(data, size); }
}  // namespace tavrel::fuzz::targets
