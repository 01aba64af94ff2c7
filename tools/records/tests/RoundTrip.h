// SPDX-License-Identifier: Apache-2.0
// The oracle that check is held against: the library's own round trip,
// legacy -> interface -> legacy, of one record, and the bytes it changes
// that no finding of check covers. Shared by the tests and the fuzz
// targets; it asks the library, never the tool's tables.
#pragma once

#include <tavrel/audio/RuvoUtils.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "RecordTypes.h"
#include "Walk.h"
#include "Records.h"

namespace tavrel::records::oracle {

template <typename Legacy, typename Interface, void (*From)(const Legacy&, Interface*),
          void (*To)(const Interface&, Legacy*)>
std::vector<uint8_t> convertedBack(const uint8_t* record) {
    Legacy from;
    std::memcpy(&from, record, sizeof(from));
    Interface middle{};
    From(from, &middle);  // a port's name refers to `from`, alive until To
    Legacy back{};
    To(middle, &back);
    const auto* p = reinterpret_cast<const uint8_t*>(&back);
    return std::vector<uint8_t>(p, p + sizeof(back));
}

struct RoundTrip {
    const char* legacy;
    size_t size;
    std::vector<uint8_t> (*run)(const uint8_t* record);
};

#define TAVREL_ROUND_TRIP(Legacy, Interface, from, to)                               \
    RoundTrip {                                                                      \
#Legacy, sizeof(Legacy), convertedBack < Legacy, Interface, RuvoUtils::from, \
            RuvoUtils::to>                                                           \
    }
inline const RoundTrip* roundTripOf(const RecordType& type) {
    using namespace hardware::audio::common::V2_0;
    static const RoundTrip kRoundTrips[] = {
        TAVREL_ROUND_TRIP(audio_uuid_s, Uuid, uuidFromHal, uuidToHal),
        TAVREL_ROUND_TRIP(audio_offload_info_t, AudioOffloadInfo, audioOffloadInfoFromHal,
                          audioOffloadInfoToHal),
        TAVREL_ROUND_TRIP(audio_config, AudioConfig, audioConfigFromHal, audioConfigToHal),
        TAVREL_ROUND_TRIP(audio_gain, AudioGain, audioGainFromHal, audioGainToHal),
        TAVREL_ROUND_TRIP(audio_gain_config, AudioGainConfig, audioGainConfigFromHal,
                          audioGainConfigToHal),
        TAVREL_ROUND_TRIP(audio_port_config, AudioPortConfig, audioPortConfigFromHal,
                          audioPortConfigToHal),
        TAVREL_ROUND_TRIP(audio_port, AudioPort, audioPortFromHal, audioPortToHal),
    };
    for (const RoundTrip& r : kRoundTrips)
        if (std::string_view(r.legacy) == type.table->name && r.size == type.table->size) return &r;
    return nullptr;
}
#undef TAVREL_ROUND_TRIP

// The offsets of the bytes of `record` that the round trip changes and that
// lie in no finding's byte range, as a text for a failure message; empty
// when check accounts for every change.
inline std::string unexplainedChanges(const RecordType& type, const uint8_t* record) {
    const RoundTrip* roundTrip = roundTripOf(type);
    if (roundTrip == nullptr) return std::string("no round trip for ") + type.option;
    const std::vector<uint8_t> back = roundTrip->run(record);
    const std::vector<Finding> findings = check(*type.table, record);
    std::string out;
    for (size_t i = 0; i < back.size(); ++i) {
        if (back[i] == record[i]) continue;
        bool covered = false;
        for (const Finding& f : findings)
            covered = covered || (i >= f.offset && i - f.offset < f.size);
        if (!covered)
            out += "byte " + std::to_string(i) + " changes from " + std::to_string(record[i]) +
                   " to " + std::to_string(back[i]) + " with no finding over it\n";
    }
    return out;
}

}  // namespace tavrel::records::oracle
