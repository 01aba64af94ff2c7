// SPDX-License-Identifier: Apache-2.0
#include "Interface.h"

// The only file of the tool that includes the record printers.
#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <string_view>

namespace tavrel::records {
namespace {

using namespace hardware::audio::common::V2_0;

// Converts the bytes, copied into a legacy record of their own (aligned as
// the conversion expects), into a cleared interface record, and hands that
// to `use` while the legacy record lives: a converted port's name refers to
// it.
template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*),
          typename Use>
auto converted(const uint8_t* record, Use use) {
    Legacy from;
    std::memcpy(&from, record, sizeof(from));
    Interface to{};
    Convert(from, &to);
    return use(to);
}

template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
std::string text(const uint8_t* record) {
    return converted<Legacy, Interface, Convert>(record,
                                                 [](const Interface& to) { return toString(to); });
}

template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
Json json(const uint8_t* record, const Table& table) {
    return converted<Legacy, Interface, Convert>(record, [&table](const Interface& to) {
        return decodeJson(table, reinterpret_cast<const uint8_t*>(&to));
    });
}

struct Conversion {
    const char* legacy;
    std::string (*text)(const uint8_t*);
    Json (*json)(const uint8_t*, const Table&);
};

#define TAVREL_CONVERSION(Legacy, Interface, convert)                                     \
    Conversion {                                                                          \
#Legacy, text < Legacy, Interface, RuvoUtils::convert>, json < Legacy, Interface, \
            RuvoUtils::convert>                                                           \
    }

const Conversion kConversions[] = {
    TAVREL_CONVERSION(audio_uuid_s, Uuid, uuidFromHal),
    TAVREL_CONVERSION(audio_offload_info_t, AudioOffloadInfo, audioOffloadInfoFromHal),
    TAVREL_CONVERSION(audio_config, AudioConfig, audioConfigFromHal),
    TAVREL_CONVERSION(audio_gain, AudioGain, audioGainFromHal),
    TAVREL_CONVERSION(audio_gain_config, AudioGainConfig, audioGainConfigFromHal),
    TAVREL_CONVERSION(audio_port_config, AudioPortConfig, audioPortConfigFromHal),
    TAVREL_CONVERSION(audio_port, AudioPort, audioPortFromHal),
};
#undef TAVREL_CONVERSION

const Conversion& conversionOf(const RecordType& type) {
    for (const Conversion& c : kConversions)
        if (std::string_view(c.legacy) == type.table->name) return c;
    return kConversions[0];
}

}  // namespace

std::string interfaceText(const RecordType& type, const uint8_t* record) {
    return conversionOf(type).text(record) + "\n";
}

Json interfaceJson(const RecordType& type, const uint8_t* record) {
    return conversionOf(type).json(record, *type.interfaceTable);
}

std::string roleText(uint64_t role) {
    return toString(static_cast<AudioPortRole>(static_cast<uint32_t>(role)));
}

std::string typeText(uint64_t type) {
    return toString(static_cast<AudioPortType>(static_cast<uint32_t>(type)));
}

}  // namespace tavrel::records
