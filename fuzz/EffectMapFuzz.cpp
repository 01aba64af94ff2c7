// SPDX-License-Identifier: Apache-2.0
// Fuzz target for the effect registry: a fuzzed sequence of add, get, remove
// and makeUniqueId on a fresh map, checked after every step against a model
// (an ordered map from id to handle), so a lost, misplaced or resurrected
// entry shows at the step that caused it. Handles come from a small pool with
// null among them, so the same handle is often registered several times.
#include <EffectMap.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <iterator>
#include <map>

#include "fuzz/FuzzSupport.h"

namespace tavrel::fuzz {
namespace {

// A map of its own for each input; ids still come from the process-wide
// counter, so they are checked relative to the last one issued.
class FreshMap : public EffectMap {};

constexpr size_t kMaxSteps = 512;

effect_interface_s* gSlots[8];

effect_interface_s** handle(FuzzedDataProvider& input) {
    const size_t i = input.ConsumeIntegralInRange<size_t>(0, std::size(gSlots));
    return i == std::size(gSlots) ? nullptr : &gSlots[i];
}

void run(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    FreshMap map;
    std::map<uint64_t, effect_interface_s**> model;
    uint64_t last = EffectMap::makeUniqueId();

    for (size_t step = 0; step < kMaxSteps && input.remaining_bytes() != 0; ++step) {
        switch (input.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: {
                effect_interface_s** h = handle(input);
                const uint64_t id = map.add(h);
                FUZZ_CHECK(id == last + 1);
                last = id;
                model[id] = h;
                break;
            }
            case 1: {
                // An id that is registered, one just past the last, or any.
                uint64_t id = input.ConsumeIntegral<uint64_t>();
                if (input.ConsumeBool() && !model.empty()) {
                    auto it = model.begin();
                    std::advance(it, id % model.size());
                    id = it->first;
                } else if (input.ConsumeBool()) {
                    id = last + 1;
                }
                const auto it = model.find(id);
                FUZZ_CHECK(map.get(id) == (it == model.end() ? nullptr : it->second));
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
        }
        // Every entry of the model is found, and nothing beyond it.
        for (const auto& [id, h] : model) FUZZ_CHECK(map.get(id) == h);
        FUZZ_CHECK(map.get(EffectMap::INVALID_ID) == nullptr);
        FUZZ_CHECK(map.get(last + 1) == nullptr);
    }
}

}  // namespace
}  // namespace tavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrel::fuzz::run(data, size);
    return 0;
}
