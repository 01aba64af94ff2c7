// SPDX-License-Identifier: Apache-2.0
#include "Interface.h"

#include <RuvoUtils.h>

#include <cstring>
#include <string_view>

// The only file of the tool that includes the record printers.
#include "interface/Printers.h"

namespace tavrel::records {
namespace {

using namespace hardware::audio::common::V2_0;

// Copies the bytes into a record of their own, aligned as the conversion
// expects; the converted port's name refers to `from`, so it is printed
// while `from` lives.
template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
std::string convertAndPrint(const uint8_t* record) {
    Legacy from;
    std::memcpy(&from, record, sizeof(from));
    Interface to{};
    Convert(from, &to);
    return toString(to);
}

struct Conversion {
    const char* legacy;
    std::string (*print)(const uint8_t*);
};

const Conversion kConversions[] = {
    {"audio_uuid_s", convertAndPrint<audio_uuid_s, Uuid, RuvoUtils::uuidFromHal>},
    {"audio_offload_info_t",
     convertAndPrint<audio_offload_info_t, AudioOffloadInfo, RuvoUtils::audioOffloadInfoFromHal>},
    {"audio_config", convertAndPrint<audio_config, AudioConfig, RuvoUtils::audioConfigFromHal>},
    {"audio_gain", convertAndPrint<audio_gain, AudioGain, RuvoUtils::audioGainFromHal>},
    {"audio_gain_config",
     convertAndPrint<audio_gain_config, AudioGainConfig, RuvoUtils::audioGainConfigFromHal>},
    {"audio_port_config",
     convertAndPrint<audio_port_config, AudioPortConfig, RuvoUtils::audioPortConfigFromHal>},
    {"audio_port", convertAndPrint<audio_port, AudioPort, RuvoUtils::audioPortFromHal>},
};

}  // namespace

std::string interfaceText(const RecordType& type, const uint8_t* record) {
    for (const Conversion& c : kConversions)
        if (std::string_view(c.legacy) == type.table->name) return c.print(record) + "\n";
    return {};
}

std::string roleText(uint64_t role) {
    return toString(static_cast<AudioPortRole>(static_cast<uint32_t>(role)));
}

std::string typeText(uint64_t type) {
    return toString(static_cast<AudioPortType>(static_cast<uint32_t>(type)));
}

}  // namespace tavrel::records
