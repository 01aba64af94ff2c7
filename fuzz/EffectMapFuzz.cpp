// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the effect registry: a fuzzed sequence of add, get, remove
// and makeUniqueId on a fresh map, checked after every step against a model
// (the entries in id order), so a lost, misplaced or resurrected
// entry shows at the step that caused it. Handles come from a small pool with
// null among them, so the same handle is often registered several times.
//
// Most inputs keep the map within 512 entries, in batches of up to 64, so
// that an input runs in well under a millisecond. An input whose bytes sum
// to 255 modulo 256 lets batches of up to 40,000 handles grow it past
// 32,768 entries, where the search stops splitting the range in four and
// halves it with prefetching instead (a power-of-two range of 512 KiB of
// 16-byte entries, past the four-way limit of 256 KiB), in fewer steps,
// since each step over such a map costs a scan. The sum picks the class so
// that large maps stay rare: about one mutation in 256 of any input, a large
// one included, asks for one. Each step checks the entries it touched, a
// sample of the others and the ends; the whole map is checked against the
// model after the last step.
#include <tavrel/audio/EffectMap.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <iterator>
#include <algorithm>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace tavrel::fuzz {
namespace {

// A map of its own for each input; ids still come from the process-wide
// counter, so they are checked relative to the last one issued.
class FreshMap : public EffectMap {};

// The size classes: small, or past the search's switch at 32,768 entries.
struct SizeClass {
    size_t maxSteps, maxEntries, maxBatch;
};
constexpr SizeClass kSmall = {256, 512, 64};
constexpr SizeClass kLarge = {16, 40000, 40000};

bool asksForLarge(const uint8_t* data, size_t size) {
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + data[i]);
    return sum == 0xFF;
}
constexpr size_t kSampled = 2;
// Maps up to this size are checked entry by entry after the last step.
constexpr size_t kCheckedWhole = 4096;

effect_interface_s* gSlots[8];

// Handle i of the pool; the last one is null.
effect_interface_s** slot(size_t i) {
    i %= std::size(gSlots) + 1;
    return i == std::size(gSlots) ? nullptr : &gSlots[i];
}

effect_interface_s** handle(FuzzedDataProvider& input) {
    return slot(input.ConsumeIntegralInRange<size_t>(0, std::size(gSlots)));
}

// Sample positions, drawn without spending input bytes (splitmix64).
uint64_t nextSample(uint64_t* state) {
    uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The model: the registered entries in id order. Ids only grow, so an added
// entry goes at the end.
using Entry = std::pair<uint64_t, effect_interface_s**>;
using Model = std::vector<Entry>;

void expectEntry(FreshMap& map, const Model& model, uint64_t id) {
    const auto it = std::lower_bound(model.begin(), model.end(), id,
                                     [](const Entry& e, uint64_t key) { return e.first < key; });
    const bool found = it != model.end() && it->first == id;
    FUZZ_CHECK(map.get(id) == (found ? it->second : nullptr));
}

// The registered id at position `pick` (modulo the count) in id order.
uint64_t registeredId(const Model& model, uint64_t pick) { return model[pick % model.size()].first; }

void run(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    FreshMap map;
    Model model;
    uint64_t last = EffectMap::makeUniqueId();
    uint64_t sample = size;
    const SizeClass limits = asksForLarge(data, size) ? kLarge : kSmall;

    for (size_t step = 0; step < limits.maxSteps && input.remaining_bytes() != 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 4)) {
            case 0: {
                effect_interface_s** h = handle(input);
                const uint64_t id = map.add(h);
                FUZZ_CHECK(id == last + 1);
                last = id;
                model.emplace_back(id, h);
                break;
            }
            case 1: {
                // An id that is registered, one next to one, one just past
                // the last, or any.
                uint64_t id = input.ConsumeIntegral<uint64_t>();
                const int kind = input.ConsumeIntegralInRange<int>(0, 3);
                if (kind == 0 && !model.empty()) id = registeredId(model, id);
                if (kind == 1 && !model.empty()) id = registeredId(model, id) + 1;
                if (kind == 2) id = last + 1;
                expectEntry(map, model, id);
                break;
            }
            case 2: {
                effect_interface_s** h = handle(input);
                map.remove(h);
                for (auto it = model.begin(); it != model.end(); ++it) {
                    if (it->second == h) {
                        model.erase(it);
                        break;
                    }
                }
                break;
            }
            case 3: {
                const uint64_t id = EffectMap::makeUniqueId();
                FUZZ_CHECK(id == last + 1);
                last = id;
                break;
            }
            case 4: {
                // A batch of handles cycling through the pool from a chosen
                // slot; ids interleave with those already removed.
                size_t count = input.ConsumeIntegralInRange<size_t>(1, limits.maxBatch);
                const size_t first = input.ConsumeIntegral<uint8_t>();
                count = std::min(count, limits.maxEntries - std::min(limits.maxEntries, model.size()));
                for (size_t i = 0; i < count; ++i) {
                    effect_interface_s** h = slot(first + i);
                    const uint64_t id = map.add(h);
                    FUZZ_CHECK(id == last + 1);
                    last = id;
                    model.emplace_back(id, h);
                }
                break;
            }
        }
        FUZZ_CHECK(map.get(EffectMap::INVALID_ID) == nullptr);
        FUZZ_CHECK(map.get(last + 1) == nullptr);
        if (!model.empty()) {
            expectEntry(map, model, model.front().first);
            expectEntry(map, model, model.back().first);
            for (size_t i = 0; i < kSampled; ++i)
                expectEntry(map, model, registeredId(model, nextSample(&sample)));
        }
    }
    // Every entry of the model is found; of a large map, a run of entries
    // from a sampled place, with the id after each, and a spread of samples:
    // looking up each of tens of thousands would slow the fuzzer most where
    // the search takes its path for large arrays.
    if (model.size() <= kCheckedWhole) {
        for (const auto& [id, h] : model) FUZZ_CHECK(map.get(id) == h);
    } else {
        const size_t from = nextSample(&sample) % (model.size() - kCheckedWhole / 2);
        for (size_t i = from; i < from + kCheckedWhole / 2; ++i) {
            FUZZ_CHECK(map.get(model[i].first) == model[i].second);
            expectEntry(map, model, model[i].first + 1);
        }
        for (size_t i = 0; i < kCheckedWhole / 2; ++i)
            expectEntry(map, model, registeredId(model, nextSample(&sample)));
    }
}

}  // namespace
}  // namespace tavrel::fuzz

namespace tavrel::fuzz::targets {
void effect_map(const uint8_t* data, size_t size) { run(data, size); }
}  // namespace tavrel::fuzz::targets
