// SPDX-License-Identifier: Apache-2.0
#include "Fields.h"

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "Conversion.h"

namespace tavrel::records {
namespace {

template <typename T>
constexpr bool signedType() {
    if constexpr (std::is_enum_v<T>) {
        return std::is_signed_v<std::underlying_type_t<T>>;
    } else {
        return std::is_signed_v<T>;
    }
}

// The member's declared type, and the type of one of its entries.
#define TAVREL_MEMBER(R, f) std::remove_reference_t<decltype(std::declval<R&>().f)>
#define TAVREL_ENTRY(R, f) std::remove_extent_t<TAVREL_MEMBER(R, f)>

constexpr Field field(const char* name, size_t offset, size_t width, Kind kind, bool isSigned,
                      size_t entries = 1, const char* count = nullptr,
                      const Table* record = nullptr, const Arm* arms = nullptr,
                      const char* selector = nullptr, HeldFn held = nullptr) {
    return Field{name, offset, width, kind, isSigned, entries, count, record, arms, selector, held};
}

template <typename T>
Held heldVector(const uint8_t* slot) {
    const auto* v = reinterpret_cast<const hardware::ruvo_vec<T>*>(slot);
    return {reinterpret_cast<const uint8_t*>(v->data()), v->size()};
}

Held heldString(const uint8_t* slot) {
    const auto* s = reinterpret_cast<const hardware::ruvo_string*>(slot);
    return {reinterpret_cast<const uint8_t*>(s->c_str()), s->size()};
}

// clang-format off
// One field, its width and signedness from its declared type.
#define SCALAR(R, f, kind) \
    field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER(R, f)), Kind::kind, signedType<TAVREL_MEMBER(R, f)>())
// A fixed array of numbers, bounded by the Count field `countName`, or by
// nothing (nullptr): every entry is then meaningful.
#define ARRAY(R, f, kind, countName) \
    field(#f, offsetof(R, f), sizeof(TAVREL_ENTRY(R, f)), Kind::kind, signedType<TAVREL_ENTRY(R, f)>(), \
          std::extent_v<TAVREL_MEMBER(R, f)>, countName)
// Bytes taken as one value: text, or padding.
#define BLOCK(R, f, kind) \
    field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER(R, f)), Kind::kind, false)
#define RECORD(R, f, table) \
    field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER(R, f)), Kind::Record, false, 1, nullptr, &table)
#define RECORDS(R, f, table, countName) \
    field(#f, offsetof(R, f), sizeof(TAVREL_ENTRY(R, f)), Kind::Record, false, \
          std::extent_v<TAVREL_MEMBER(R, f)>, countName, &table)
#define UNION(R, f, arms, selector) \
    field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER(R, f)), Kind::Union, false, 1, nullptr, nullptr, \
          arms, selector)
// The interface form's vectors of numbers (T) or of records, and its text.
#define VECTOR(R, f, kind, T) \
    field(#f, offsetof(R, f), sizeof(T), Kind::kind, signedType<T>(), 1, nullptr, nullptr, nullptr, \
          nullptr, heldVector<T>)
#define VECTOR_OF(R, f, T, table) \
    field(#f, offsetof(R, f), sizeof(T), Kind::Record, false, 1, nullptr, &table, nullptr, nullptr, \
          heldVector<T>)
#define STRING(R, f) \
    field(#f, offsetof(R, f), 1, Kind::Chars, false, 1, nullptr, nullptr, nullptr, nullptr, heldString)
// clang-format on

template <size_t N>
constexpr Table table(const char* name, size_t size, const Field (&fields)[N],
                      RuleFn rule = nullptr, bool uuid = false) {
    return Table{name, size, fields, N, rule, uuid};
}

const Field kUuidFields[] = {
    SCALAR(audio_uuid_s, time_low, Hex),
    SCALAR(audio_uuid_s, time_mid, Hex),
    SCALAR(audio_uuid_s, time_hi_and_version, Hex),
    SCALAR(audio_uuid_s, clock_seq, Hex),
    ARRAY(audio_uuid_s, node, Hex, nullptr),
};
const Table kUuid = table("audio_uuid_s", sizeof(audio_uuid_s), kUuidFields, nullptr, true);

// Blocks this library writes carry the current header; any other header
// was written by something else and is not what a reader here expects.
void offloadHeader(const uint8_t* record, std::vector<Finding>* out) {
    audio_offload_info_t info;
    std::memcpy(&info, record, sizeof(info));
    if (info.version != TAVREL_OFFLOAD_INFO_VERSION)
        out->push_back({offsetof(audio_offload_info_t, version), sizeof(info.version), "version",
                        "offload header version " + std::to_string(info.version) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_VERSION)});
    if (info.size != TAVREL_OFFLOAD_INFO_SIZE)
        out->push_back({offsetof(audio_offload_info_t, size), sizeof(info.size), "size",
                        "offload header size " + std::to_string(info.size) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_SIZE)});
}

const Field kOffloadFields[] = {
    SCALAR(audio_offload_info_t, version, Hex),
    SCALAR(audio_offload_info_t, size, Number),
    SCALAR(audio_offload_info_t, sample_rate, Number),
    SCALAR(audio_offload_info_t, channel_mask, Hex),
    SCALAR(audio_offload_info_t, format, Hex),
    SCALAR(audio_offload_info_t, stream, Number),
    SCALAR(audio_offload_info_t, bitrate, Number),
    SCALAR(audio_offload_info_t, duration, Number),
    SCALAR(audio_offload_info_t, video, Number),
    SCALAR(audio_offload_info_t, streaming, Number),
    BLOCK(audio_offload_info_t, pad0_, Padding),
    SCALAR(audio_offload_info_t, sample_bits, Number),
    SCALAR(audio_offload_info_t, buffer_length, Number),
    SCALAR(audio_offload_info_t, usage, Number),
};
const Table kOffload =
    table("audio_offload_info_t", sizeof(audio_offload_info_t), kOffloadFields, offloadHeader);

const Field kConfigFields[] = {
    SCALAR(audio_config, sample_rate, Number), SCALAR(audio_config, channel_mask, Hex),
    SCALAR(audio_config, format, Hex),         BLOCK(audio_config, pad0_, Padding),
    RECORD(audio_config, offload, kOffload),   SCALAR(audio_config, frames, Number),
    BLOCK(audio_config, pad1_, Padding),
};
const Table kConfig = table("audio_config", sizeof(audio_config), kConfigFields);

const Field kGainFields[] = {
    SCALAR(audio_gain, mode, Hex),        SCALAR(audio_gain, channel_mask, Hex),
    SCALAR(audio_gain, low, Number),      SCALAR(audio_gain, high, Number),
    SCALAR(audio_gain, initial, Number),  SCALAR(audio_gain, step, Number),
    SCALAR(audio_gain, ramp_min, Number), SCALAR(audio_gain, ramp_max, Number),
};
const Table kGain = table("audio_gain", sizeof(audio_gain), kGainFields);

const Field kGainConfigFields[] = {
    SCALAR(audio_gain_config, index, Number),     SCALAR(audio_gain_config, mode, Hex),
    SCALAR(audio_gain_config, channel_mask, Hex), ARRAY(audio_gain_config, values, Number, nullptr),
    SCALAR(audio_gain_config, ramp, Number),
};
const Table kGainConfig = table("audio_gain_config", sizeof(audio_gain_config), kGainConfigFields);

// The extension arms; device and session are shared by configurations and
// ports, the mix arm differs in its last word.
const Field kDeviceArmFields[] = {
    SCALAR(audio_port_device_ext, module, Number),
    SCALAR(audio_port_device_ext, type, Hex),
    BLOCK(audio_port_device_ext, address, Chars),
};
const Table kDeviceArm =
    table("audio_port_device_ext", sizeof(audio_port_device_ext), kDeviceArmFields);

const Field kSessionArmFields[] = {
    SCALAR(audio_port_session_ext, session, Number),
};
const Table kSessionArm =
    table("audio_port_session_ext", sizeof(audio_port_session_ext), kSessionArmFields);

const Field kConfigMixArmFields[] = {
    SCALAR(audio_port_config_mix_ext, module, Number),
    SCALAR(audio_port_config_mix_ext, io, Number),
    SCALAR(audio_port_config_mix_ext, purpose, Number),
};
const Table kConfigMixArm =
    table("audio_port_config_mix_ext", sizeof(audio_port_config_mix_ext), kConfigMixArmFields);

const Field kPortMixArmFields[] = {
    SCALAR(audio_port_mix_ext, module, Number),
    SCALAR(audio_port_mix_ext, io, Number),
    SCALAR(audio_port_mix_ext, extra, Number),
};
const Table kPortMixArm =
    table("audio_port_mix_ext", sizeof(audio_port_mix_ext), kPortMixArmFields);

const Arm kConfigArms[] = {
    {PortArm::Device, "device", &kDeviceArm},
    {PortArm::Mix, "mix", &kConfigMixArm},
    {PortArm::Session, "session", &kSessionArm},
    {PortArm::None, nullptr, nullptr},
};
const Arm kPortArms[] = {
    {PortArm::Device, "device", &kDeviceArm},
    {PortArm::Mix, "mix", &kPortMixArm},
    {PortArm::Session, "session", &kSessionArm},
    {PortArm::None, nullptr, nullptr},
};

const Field kPortConfigFields[] = {
    SCALAR(audio_port_config, id, Number),
    SCALAR(audio_port_config, role, Role),
    SCALAR(audio_port_config, type, Type),
    SCALAR(audio_port_config, config_bits, Hex),
    SCALAR(audio_port_config, sample_rate, Number),
    SCALAR(audio_port_config, channel_mask, Hex),
    SCALAR(audio_port_config, format, Hex),
    RECORD(audio_port_config, gain, kGainConfig),
    UNION(audio_port_config, ext, kConfigArms, "type"),
};
// A mix arm's `purpose` means something only under the roles that carry it;
// under any other the library's conversions drop it.
void purposeOfRole(const uint8_t* record, std::vector<Finding>* out) {
    audio_port_config config;
    std::memcpy(&config, record, sizeof(config));
    if (portArmOf(config.type) != PortArm::Mix || carriesPurpose(config.role) ||
        config.ext.mix.purpose == 0)
        return;
    out->push_back({offsetof(audio_port_config, ext.mix.purpose), sizeof(config.ext.mix.purpose),
                    "ext.mix.purpose",
                    "purpose " + std::to_string(config.ext.mix.purpose) + " under role " +
                        std::to_string(config.role) + ", which does not carry it"});
}

const Table kPortConfig =
    table("audio_port_config", sizeof(audio_port_config), kPortConfigFields, purposeOfRole);

// A port's own configuration describes the same port: the same type.
void configTypeMatches(const uint8_t* record, std::vector<Finding>* out) {
    const uint64_t type =
        loadUnsigned(record + offsetof(audio_port, type), sizeof(audio_port_type_t));
    constexpr size_t kConfigType = offsetof(audio_port, config) + offsetof(audio_port_config, type);
    const uint64_t configType = loadUnsigned(record + kConfigType, sizeof(audio_port_type_t));
    if (configType != type)
        out->push_back({kConfigType, sizeof(audio_port_type_t), "config.type",
                        "configuration type " + std::to_string(configType) +
                            " differs from port type " + std::to_string(type)});
}

const Field kPortFields[] = {
    SCALAR(audio_port, id, Number),          SCALAR(audio_port, role, Role),
    SCALAR(audio_port, type, Type),          BLOCK(audio_port, name, Name),
    SCALAR(audio_port, rate_count, Count),   ARRAY(audio_port, rates, Number, "rate_count"),
    SCALAR(audio_port, mask_count, Count),   ARRAY(audio_port, masks, Hex, "mask_count"),
    SCALAR(audio_port, format_count, Count), ARRAY(audio_port, formats, Hex, "format_count"),
    SCALAR(audio_port, gain_count, Count),   RECORDS(audio_port, gains, kGain, "gain_count"),
    RECORD(audio_port, config, kPortConfig), UNION(audio_port, ext, kPortArms, "type"),
};
const Table kPort = table("audio_port", sizeof(audio_port), kPortFields, configTypeMatches);

// The interface records the library converts to, for decode --interface
// --format json. Conversions into a cleared record never write their
// padding, which therefore shows only where it is not zero.
namespace iface = hardware::audio::common::V2_0;

const Field kIUuidFields[] = {
    SCALAR(iface::Uuid, timeLow, Hex),          SCALAR(iface::Uuid, timeMid, Hex),
    SCALAR(iface::Uuid, timeHiAndVersion, Hex), SCALAR(iface::Uuid, clockSeq, Hex),
    ARRAY(iface::Uuid, node, Hex, nullptr),
};
const Table kIUuid = table("Uuid", sizeof(iface::Uuid), kIUuidFields);

const Field kIOffloadFields[] = {
    SCALAR(iface::AudioOffloadInfo, sampleRate, Number),
    SCALAR(iface::AudioOffloadInfo, channelMask, Hex),
    SCALAR(iface::AudioOffloadInfo, format, Hex),
    SCALAR(iface::AudioOffloadInfo, stream, Number),
    SCALAR(iface::AudioOffloadInfo, bitrate, Number),
    BLOCK(iface::AudioOffloadInfo, pad0_, Padding),
    SCALAR(iface::AudioOffloadInfo, duration, Number),
    SCALAR(iface::AudioOffloadInfo, video, Number),
    SCALAR(iface::AudioOffloadInfo, streaming, Number),
    BLOCK(iface::AudioOffloadInfo, pad1_, Padding),
    SCALAR(iface::AudioOffloadInfo, sampleBits, Number),
    SCALAR(iface::AudioOffloadInfo, bufferLength, Number),
    SCALAR(iface::AudioOffloadInfo, usage, Number),
};
const Table kIOffload = table("AudioOffloadInfo", sizeof(iface::AudioOffloadInfo), kIOffloadFields);

const Field kIConfigFields[] = {
    SCALAR(iface::AudioConfig, sampleRate, Number), SCALAR(iface::AudioConfig, channelMask, Hex),
    SCALAR(iface::AudioConfig, format, Hex),        BLOCK(iface::AudioConfig, pad0_, Padding),
    RECORD(iface::AudioConfig, offload, kIOffload), SCALAR(iface::AudioConfig, frames, Number),
};
const Table kIConfig = table("AudioConfig", sizeof(iface::AudioConfig), kIConfigFields);

const Field kIGainFields[] = {
    SCALAR(iface::AudioGain, mode, Hex),       SCALAR(iface::AudioGain, channelMask, Hex),
    SCALAR(iface::AudioGain, low, Number),     SCALAR(iface::AudioGain, high, Number),
    SCALAR(iface::AudioGain, initial, Number), SCALAR(iface::AudioGain, step, Number),
    SCALAR(iface::AudioGain, rampMin, Number), SCALAR(iface::AudioGain, rampMax, Number),
};
const Table kIGain = table("AudioGain", sizeof(iface::AudioGain), kIGainFields);

const Field kIGainConfigFields[] = {
    SCALAR(iface::AudioGainConfig, index, Number),
    SCALAR(iface::AudioGainConfig, mode, Hex),
    SCALAR(iface::AudioGainConfig, channelMask, Hex),
    ARRAY(iface::AudioGainConfig, values, Number, nullptr),
    SCALAR(iface::AudioGainConfig, ramp, Number),
};
const Table kIGainConfig =
    table("AudioGainConfig", sizeof(iface::AudioGainConfig), kIGainConfigFields);

const Field kIDeviceArmFields[] = {
    SCALAR(iface::AudioPortDeviceExt, module, Number),
    SCALAR(iface::AudioPortDeviceExt, type, Hex),
    BLOCK(iface::AudioPortDeviceExt, address, Chars),
};
const Table kIDeviceArm =
    table("AudioPortDeviceExt", sizeof(iface::AudioPortDeviceExt), kIDeviceArmFields);

const Field kISessionArmFields[] = {
    SCALAR(iface::AudioPortSessionExt, session, Number),
};
const Table kISessionArm =
    table("AudioPortSessionExt", sizeof(iface::AudioPortSessionExt), kISessionArmFields);

const Field kIConfigMixArmFields[] = {
    SCALAR(iface::AudioPortConfigMixExt, module, Number),
    SCALAR(iface::AudioPortConfigMixExt, io, Number),
    SCALAR(iface::AudioPortConfigMixExt, purpose, Number),
};
const Table kIConfigMixArm =
    table("AudioPortConfigMixExt", sizeof(iface::AudioPortConfigMixExt), kIConfigMixArmFields);

const Field kIPortMixArmFields[] = {
    SCALAR(iface::AudioPortMixExt, module, Number),
    SCALAR(iface::AudioPortMixExt, io, Number),
    SCALAR(iface::AudioPortMixExt, extra, Number),
};
const Table kIPortMixArm =
    table("AudioPortMixExt", sizeof(iface::AudioPortMixExt), kIPortMixArmFields);

const Arm kIConfigArms[] = {
    {PortArm::Device, "device", &kIDeviceArm},
    {PortArm::Mix, "mix", &kIConfigMixArm},
    {PortArm::Session, "session", &kISessionArm},
    {PortArm::None, nullptr, nullptr},
};
const Arm kIPortArms[] = {
    {PortArm::Device, "device", &kIDeviceArm},
    {PortArm::Mix, "mix", &kIPortMixArm},
    {PortArm::Session, "session", &kISessionArm},
    {PortArm::None, nullptr, nullptr},
};

const Field kIPortConfigFields[] = {
    SCALAR(iface::AudioPortConfig, id, Number),
    SCALAR(iface::AudioPortConfig, configBits, Hex),
    SCALAR(iface::AudioPortConfig, sampleRate, Number),
    SCALAR(iface::AudioPortConfig, channelMask, Hex),
    SCALAR(iface::AudioPortConfig, format, Hex),
    RECORD(iface::AudioPortConfig, gain, kIGainConfig),
    SCALAR(iface::AudioPortConfig, type, Type),
    SCALAR(iface::AudioPortConfig, role, Role),
    UNION(iface::AudioPortConfig, ext, kIConfigArms, "type"),
};
const Table kIPortConfig =
    table("AudioPortConfig", sizeof(iface::AudioPortConfig), kIPortConfigFields);

const Field kIPortFields[] = {
    SCALAR(iface::AudioPort, id, Number),
    SCALAR(iface::AudioPort, role, Role),
    STRING(iface::AudioPort, name),
    VECTOR(iface::AudioPort, rates, Number, uint32_t),
    VECTOR(iface::AudioPort, masks, Hex, uint32_t),
    VECTOR(iface::AudioPort, formats, Hex, uint32_t),
    VECTOR_OF(iface::AudioPort, gains, iface::AudioGain, kIGain),
    RECORD(iface::AudioPort, config, kIPortConfig),
    SCALAR(iface::AudioPort, type, Type),
    UNION(iface::AudioPort, ext, kIPortArms, "type"),
};
const Table kIPort = table("AudioPort", sizeof(iface::AudioPort), kIPortFields);

}  // namespace

// clang-format off
#define CONVERTED(Legacy, Interface, convert)                                        \
    convertedText<Legacy, iface::Interface, RuvoUtils::convert>,              \
        convertedJson<Legacy, iface::Interface, RuvoUtils::convert>
const RecordType kRecordTypes[7] = {
    {"port", &kPort, &kIPort, CONVERTED(audio_port, AudioPort, audioPortFromHal)},
    {"port-config", &kPortConfig, &kIPortConfig,
     CONVERTED(audio_port_config, AudioPortConfig, audioPortConfigFromHal)},
    {"config", &kConfig, &kIConfig, CONVERTED(audio_config, AudioConfig, audioConfigFromHal)},
    {"offload", &kOffload, &kIOffload,
     CONVERTED(audio_offload_info_t, AudioOffloadInfo, audioOffloadInfoFromHal)},
    {"gain", &kGain, &kIGain, CONVERTED(audio_gain, AudioGain, audioGainFromHal)},
    {"gain-config", &kGainConfig, &kIGainConfig,
     CONVERTED(audio_gain_config, AudioGainConfig, audioGainConfigFromHal)},
    {"uuid", &kUuid, &kIUuid, CONVERTED(audio_uuid_s, Uuid, uuidFromHal)},
};
#undef CONVERTED
// clang-format on

const RecordType* findRecordType(std::string_view option) {
    for (const RecordType& type : kRecordTypes)
        if (option == type.option) return &type;
    return nullptr;
}

const Field* Table::find(std::string_view fieldName) const {
    for (const Field& field : *this)
        if (fieldName == field.name) return &field;
    return nullptr;
}

uint64_t loadUnsigned(const uint8_t* p, size_t width) {
    switch (width) {
        case 1:
            return *p;
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            uint64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

int64_t loadSigned(const uint8_t* p, size_t width) {
    switch (width) {
        case 1: {
            int8_t v;
            std::memcpy(&v, p, 1);
            return v;
        }
        case 2: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            int64_t v;
            std::memcpy(&v, p, 8);
            return v;
        }
    }
}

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
        default:
            std::memcpy(p, &bits, 8);
            break;
    }
}

uint64_t fieldValue(const Table& table, const uint8_t* record, const char* name) {
    const Field* field = table.find(name);
    return loadUnsigned(record + field->offset, field->width);
}

Extension extensionOf(const Table& table, const Field& field, const uint8_t* record) {
    const auto type = static_cast<uint32_t>(fieldValue(table, record, field.selector));
    for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
        if (arm->arm == portArmOf(type))
            return {arm, arm->table->size, field.width - arm->table->size};
    return {nullptr, 0, field.width};
}

std::string Extension::unusedPath(const std::string& path) const {
    return arm != nullptr ? path + " after the " + arm->name + " arm" : path;
}

size_t usedEntries(const Table& table, const Field& field, const uint8_t* record) {
    if (field.count == nullptr) return field.entries;
    const uint64_t count = fieldValue(table, record, field.count);
    return count < field.entries ? static_cast<size_t>(count) : field.entries;
}

size_t shownEntries(const Table& table, const Field& field, const uint8_t* record) {
    const size_t used = usedEntries(table, field, record);
    size_t shown = field.count == nullptr ? 0 : used;
    for (size_t i = field.entries; i > shown; --i)
        if (!allZero(record + field.offset + (i - 1) * field.width, field.width)) return i;
    return shown;
}

bool allZero(const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

const Symbol kRoleSymbols[] = {
    {TAVREL_PORT_ROLE_NONE, "none"},
    {TAVREL_PORT_ROLE_SOURCE, "source"},
    {TAVREL_PORT_ROLE_SINK, "sink"},
    {0, nullptr},
};
const Symbol kTypeSymbols[] = {
    {TAVREL_PORT_TYPE_NONE, "none"},
    {TAVREL_PORT_TYPE_DEVICE, "device"},
    {TAVREL_PORT_TYPE_MIX, "mix"},
    {TAVREL_PORT_TYPE_SESSION, "session"},
    {0, nullptr},
};

const Symbol* symbolsOf(Kind kind) {
    if (kind == Kind::Role) return kRoleSymbols;
    if (kind == Kind::Type) return kTypeSymbols;
    return nullptr;
}

const Symbol* symbolOf(const Symbol* symbols, uint64_t value) {
    for (const Symbol* s = symbols; s->name != nullptr; ++s)
        if (s->value == value) return s;
    return nullptr;
}

bool knownRole(uint64_t role) { return symbolOf(kRoleSymbols, role) != nullptr; }

bool knownType(uint64_t type) { return symbolOf(kTypeSymbols, type) != nullptr; }

}  // namespace tavrel::records
