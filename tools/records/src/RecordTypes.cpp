// SPDX-License-Identifier: Apache-2.0
#include "RecordTypes.h"

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>

namespace tavrel::records {
namespace {

namespace legacy = detail::fields::legacy;
namespace iface = detail::fields::iface;
namespace v2 = hardware::audio::common::V2_0;

// Converts the bytes, copied into a legacy record of their own (aligned as
// the conversion expects), into a cleared interface record, and hands that
// to `use` while the legacy record lives.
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
void withConverted(const uint8_t* record, const InterfaceUse& use) {
    converted<Legacy, Interface, Convert>(
        record, [&use](const Interface& to) { use(reinterpret_cast<const uint8_t*>(&to)); });
}

}  // namespace

// clang-format off
// Each type's two tables, and the library's conversion between them.
#define RECORD_TYPE(option, table, Legacy, Interface, convert)                      \
    {option, &legacy::table, &iface::table,                                          \
     withConverted<Legacy, v2::Interface, RuvoUtils::convert>}
const RecordType kRecordTypes[7] = {
    RECORD_TYPE("port", kPort, audio_port, AudioPort, audioPortFromHal),
    RECORD_TYPE("port-config", kPortConfig, audio_port_config, AudioPortConfig,
                audioPortConfigFromHal),
    RECORD_TYPE("config", kConfig, audio_config, AudioConfig, audioConfigFromHal),
    RECORD_TYPE("offload", kOffload, audio_offload_info_t, AudioOffloadInfo,
                audioOffloadInfoFromHal),
    RECORD_TYPE("gain", kGain, audio_gain, AudioGain, audioGainFromHal),
    RECORD_TYPE("gain-config", kGainConfig, audio_gain_config, AudioGainConfig,
                audioGainConfigFromHal),
    RECORD_TYPE("uuid", kUuid, audio_uuid_s, Uuid, uuidFromHal),
};
#undef RECORD_TYPE
// clang-format on

const RecordType* findRecordType(std::string_view option) {
    for (const RecordType& type : kRecordTypes)
        if (option == type.option) return &type;
    return nullptr;
}

}  // namespace tavrel::records
