// SPDX-License-Identifier: Apache-2.0
#include "Fields.h"

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <string>

#include "Conversion.h"

namespace tavrel::records {

namespace legacy = detail::fields::legacy;
namespace iface = detail::fields::iface;
namespace v2 = hardware::audio::common::V2_0;

namespace {

// Blocks this library writes carry the current header; any other header
// was written by something else and is not what a reader here expects.
void offloadHeader(const uint8_t* record, std::vector<Finding>* out) {
    // Copied out rather than cast, so the record's bytes need no particular alignment.
    audio_offload_info_t info;
    std::memcpy(&info, record, sizeof(info));
    // The version and the size are checked independently, so one record can yield both findings.
    if (info.version != TAVREL_OFFLOAD_INFO_VERSION)
        out->push_back({offsetof(audio_offload_info_t, version), sizeof(info.version), "version",
                        "offload header version " + std::to_string(info.version) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_VERSION)});
    if (info.size != TAVREL_OFFLOAD_INFO_SIZE)
        out->push_back({offsetof(audio_offload_info_t, size), sizeof(info.size), "size",
                        "offload header size " + std::to_string(info.size) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_SIZE)});
}

// A port's own configuration describes the same port: the same type.
void configTypeMatches(const uint8_t* record, std::vector<Finding>* out) {
    // The types are compared as plain numbers, so values that have no symbol are compared like any
    // others.
    const uint64_t type =
        loadUnsigned(record + offsetof(audio_port, type), sizeof(audio_port_type_t));
    // The nested field's offset is counted from the start of the port, so the finding marks the
    // configuration's bytes within the whole record.
    constexpr size_t kConfigType = offsetof(audio_port, config) + offsetof(audio_port_config, type);
    const uint64_t configType = loadUnsigned(record + kConfigType, sizeof(audio_port_type_t));
    if (configType != type)
        out->push_back({kConfigType, sizeof(audio_port_type_t), "config.type",
                        "configuration type " + std::to_string(configType) +
                            " differs from port type " + std::to_string(type)});
}

}  // namespace

// Tables are told apart by address, not content: a copy of a table would get no rule. The result
// is null for every table but these two, interface tables included, so a caller must test it
// before calling.
RuleFn ruleOf(const Table& table) {
    if (&table == &legacy::kOffload) return offloadHeader;
    if (&table == &legacy::kPort) return configTypeMatches;
    return nullptr;
}

// clang-format off
// Each type's two tables, and the library's conversion between them.
#define RECORD_TYPE(option, table, Legacy, Interface, convert)                      \
    {option, &legacy::table, &iface::table,                                          \
     convertedText<Legacy, v2::Interface, RuvoUtils::convert>,                       \
     convertedJson<Legacy, v2::Interface, RuvoUtils::convert>}
// The conversion is a template argument, so each entry instantiates its own pair of functions for
// its legacy and interface types. The initialisers are positional and must follow the order of
// RecordType's members; an eighth entry will not compile until the bound grows.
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
    // The match is exact, case included. The pointer refers into the static array, so nobody frees
    // it; it is null for an unknown option.
    for (const RecordType& type : kRecordTypes)
        if (option == type.option) return &type;
    return nullptr;
}

// Keeps the low `width` bytes of `bits` in the machine's own byte order: 0x12345 at width 2 stores
// 0x2345. memcpy lets `p` be unaligned.
void storeBits(uint8_t* p, size_t width, uint64_t bits) {
    switch (width) {
        case 1:
            *p = static_cast<uint8_t>(bits);
            break;
        case 2: {
            const auto v = static_cast<uint16_t>(bits);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<uint32_t>(bits);
            std::memcpy(p, &v, 4);
            break;
        }
        // Any width other than 1, 2 or 4 lands here and writes eight bytes, so the caller must
        // have that much room at `p`.
        default:
            std::memcpy(p, &bits, 8);
            break;
    }
}

// Splits a field whose layout depends on the record into the part its current arm covers and the
// rest. With no arm the whole width counts as unused; a 32-byte field with a 12-byte arm gives 12
// and 20. The subtraction relies on no arm's table being larger than its field.
Extension extensionOf(const Table& table, const Field& field, const uint8_t* record) {
    const Arm* arm = detail::fields::armOf(table, field, record);
    if (arm == nullptr) return {nullptr, 0, field.width};
    return {arm, arm->table->size, field.width - arm->table->size};
}

// With no arm there is nothing for the unused bytes to come after, so the field's path stands
// alone.
std::string Extension::unusedPath(const std::string& path) const {
    return arm != nullptr ? path + " after the " + arm->name + " arm" : path;
}

// Scans back from the last entry, so stray data beyond the count is still shown. With 8 entries
// and 2 in use, a non-zero fifth entry gives 5, the zero ones before it included; if all beyond
// the second are zero the result is 2. A field without a count starts from 0 and so loses only its
// trailing zero entries.
size_t shownEntries(const Table& table, const Field& field, const uint8_t* record) {
    const size_t used = usedEntries(table, field, record);
    size_t shown = field.count == nullptr ? 0 : used;
    for (size_t i = field.entries; i > shown; --i)
        if (!allZero(record + field.offset + (i - 1) * field.width, field.width)) return i;
    return shown;
}

// A size of 0 gives true.
bool allZero(const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

bool knownRole(uint64_t role) { return symbolOf(kRoleSymbols, role) != nullptr; }

bool knownType(uint64_t type) { return symbolOf(kTypeSymbols, type) != nullptr; }

}  // namespace tavrel::records
