// SPDX-License-Identifier: Apache-2.0
// Field maps of the port-configuration record and of the extension arms that
// port configurations and ports share, from the documented offsets.
#pragma once

#include "support/RecordImage.h"

namespace tavrel::test {

// Fields of the port configuration outside its extension; the legacy form
// has role/type right after id, the interface form after the gain config.
inline std::vector<FieldMap> portConfigBaseMap(size_t legacyBase, size_t ifaceBase) {
    std::vector<FieldMap> map = {
        {"id", 0, 4, 0, 4},            {"role", 4, 4, 168, 4},
        {"type", 8, 4, 164, 4},        {"config_bits", 12, 4, 4, 4},
        {"sample_rate", 16, 4, 8, 4},  {"channel_mask", 20, 4, 12, 4},
        {"format", 24, 4, 16, 4},      {"gain.index", 28, 4, 20, 4},
        {"gain.mode", 32, 4, 24, 4},   {"gain.channel_mask", 36, 4, 28, 4},
    };
    for (size_t i = 0; i < 32; ++i)
        map.push_back({"gain.values[" + std::to_string(i) + "]", 40 + 4 * i, 4, 32 + 4 * i, 4});
    map.push_back({"gain.ramp", 168, 4, 160, 4});
    for (FieldMap& f : map) {
        f.legacyOffset += legacyBase;
        f.ifaceOffset += ifaceBase;
    }
    return map;
}

// What an extension carries. `MixAll` is the mix arm with its third word
// (`purpose` of a configuration, `extra` of a port); `MixShort` without it.
enum class Arm { None, Device, MixShort, MixAll, Session };

// The extension's carried fields; offsets from the start of the extension,
// placed at `legacyBase` / `ifaceBase` within the record.
inline std::vector<FieldMap> armMap(Arm arm, size_t legacyBase, size_t ifaceBase) {
    std::vector<FieldMap> map;
    auto word = [&](const char* name, size_t offset) {
        map.push_back({name, legacyBase + offset, 4, ifaceBase + offset, 4});
    };
    switch (arm) {
        case Arm::None:
            break;
        case Arm::Device:
            word("device.module", 0);
            word("device.type", 4);
            for (size_t i = 0; i < 32; ++i)
                map.push_back({"device.address[" + std::to_string(i) + "]", legacyBase + 8 + i, 1,
                               ifaceBase + 8 + i, 1});
            break;
        case Arm::MixShort:
        case Arm::MixAll:
            word("mix.module", 0);
            word("mix.io", 4);
            if (arm == Arm::MixAll) word("mix.third", 8);
            break;
        case Arm::Session:
            word("session.session", 0);
            break;
    }
    return map;
}

inline std::vector<FieldMap> concat(std::vector<FieldMap> a, const std::vector<FieldMap>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Index of the row named `name`; throws if there is none.
inline size_t rowOf(const std::vector<FieldMap>& map, const std::string& name) {
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i].name == name) return i;
    throw std::invalid_argument("no row " + name);
}

}  // namespace tavrel::test
