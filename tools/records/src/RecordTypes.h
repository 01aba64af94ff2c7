// SPDX-License-Identifier: Apache-2.0
// The record types of the command line (`port`, `port-config`, ...): each
// one's legacy table, its interface table, and the library's own …FromHal
// conversion between them. Below every walker: it knows the tables and the
// library, nothing of what the commands do with them.
#pragma once

#include <tavrel/audio/RuvoUtils.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "Tables.h"

namespace tavrel::records {

// Hands `use` the interface record the library converts a legacy record to.
using InterfaceUse = std::function<void(const uint8_t* interfaceRecord)>;

struct RecordType {
    const char* option;
    const Table* table;
    const Table* interfaceTable;  // of the record the library converts it to
    // Converts the record's `table->size` bytes into a cleared interface
    // record (described by `interfaceTable`) and hands its bytes to `use`
    // while the legacy record lives: a converted port's name refers to it.
    void (*withInterface)(const uint8_t* record, const InterfaceUse& use);
};

// Converts the bytes, copied into a legacy record of their own (aligned as
// the conversion expects), into a cleared interface record, and hands that
// to `use` while the legacy record lives.
template <typename Legacy, typename Interface, void (*Convert)(const Legacy&, Interface*)>
void withConverted(const uint8_t* record, const InterfaceUse& use) {
    Legacy from;
    std::memcpy(&from, record, sizeof(from));
    Interface to{};
    Convert(from, &to);
    use(reinterpret_cast<const uint8_t*>(&to));
}

// clang-format off
// Each type's two tables, and the library's conversion between them.
#define TAVREL_RECORD_TYPE(option, table, Legacy, Interface, convert)               \
    {option, &::tavrel::detail::fields::legacy::table,                             \
     &::tavrel::detail::fields::iface::table,                                      \
     withConverted<Legacy, hardware::audio::common::V2_0::Interface,        \
                           RuvoUtils::convert>}
// The seven legacy records, in the order the help lists them: constant, so
// that the completion written at build time lists them too.
inline constexpr RecordType kRecordTypes[] = {
    TAVREL_RECORD_TYPE("port", kPort, audio_port, AudioPort, audioPortFromHal),
    TAVREL_RECORD_TYPE("port-config", kPortConfig, audio_port_config, AudioPortConfig,
                       audioPortConfigFromHal),
    TAVREL_RECORD_TYPE("config", kConfig, audio_config, AudioConfig, audioConfigFromHal),
    TAVREL_RECORD_TYPE("offload", kOffload, audio_offload_info_t, AudioOffloadInfo,
                       audioOffloadInfoFromHal),
    TAVREL_RECORD_TYPE("gain", kGain, audio_gain, AudioGain, audioGainFromHal),
    TAVREL_RECORD_TYPE("gain-config", kGainConfig, audio_gain_config, AudioGainConfig,
                       audioGainConfigFromHal),
    TAVREL_RECORD_TYPE("uuid", kUuid, audio_uuid_s, Uuid, uuidFromHal),
};
#undef TAVREL_RECORD_TYPE
// clang-format on

const RecordType* findRecordType(std::string_view option);

}  // namespace tavrel::records
