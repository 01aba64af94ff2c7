// SPDX-License-Identifier: Apache-2.0
// The effect registry: handles in, ids out, and back.
//
// The process-wide EffectMap names each registered handle by a 64-bit id
// that is never reused. The handles here point at local slots; the map
// stores and compares them but never follows them.
#include <tavrel/audio/EffectMap.h>

#include <cstdint>

#include "example.h"

namespace example {

void showRegistry(std::ostream& out) {
    tavrel::EffectMap& map = tavrel::Singleton<tavrel::EffectMap>::getInstance();
    effect_interface_s* slots[3] = {};
    const char* const names[3] = {"A", "B", "C"};
    auto nameOf = [&](effect_interface_s** handle) -> std::string {
        for (size_t i = 0; i < 3; ++i)
            if (handle == &slots[i]) return std::string("handle ") + names[i];
        return handle == nullptr ? "null" : "an unknown handle";
    };

    out << "== Effect registry (the process-wide EffectMap)\n";
    uint64_t ids[3];
    for (size_t i = 0; i < 3; ++i) {
        ids[i] = map.add(&slots[i]);
        out << "add(handle " << names[i] << ") -> id " << ids[i] << "\n";
    }
    for (size_t i = 0; i < 3; ++i) out << "get(" << ids[i] << ") -> " << nameOf(map.get(ids[i])) << "\n";

    map.remove(&slots[1]);
    out << "remove(handle B); get(" << ids[1] << ") -> " << nameOf(map.get(ids[1])) << "\n";
    out << "get(INVALID_ID " << tavrel::EffectMap::INVALID_ID << ") -> "
        << nameOf(map.get(tavrel::EffectMap::INVALID_ID)) << "\n";
    map.remove(&slots[0]);
    map.remove(&slots[2]);
    out << "remove(handle A), remove(handle C); get(" << ids[0] << ") -> " << nameOf(map.get(ids[0]))
        << ", get(" << ids[2] << ") -> " << nameOf(map.get(ids[2])) << "\n";
}

}  // namespace example
