// SPDX-License-Identifier: Apache-2.0
// Each record's fields, legacy and interface form, as one table a record:
// name, byte offset, width, kind (which also decides hex or decimal), and
// how lists, text and extensions are bounded. Offsets and widths come from
// the record types themselves (offsetof, sizeof), so a table cannot drift
// from its record.
//
// The record printers (RecordPrinters.h) and every command of the records
// tool walk these tables and nothing else. A legacy table covers every byte
// of its record exactly once, padding included; a union covers its bytes
// with the arm its record's type selects and the bytes after that arm. An
// interface record's vectors and text are Held fields: their entries live
// outside the record.
//
// Header-only, for RecordPrinters.h and the records tool; not part of the
// library's interface, and free to change with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "../../../../interface/AudioConfig.h"
#include "../../../../interface/AudioGain.h"
#include "../../../../interface/AudioPort.h"
#include "../../../../interface/AudioPortConfig.h"
#include "../../../../interface/Uuid.h"
#include "../../../../interface/ruvo_string.h"
#include "../../../../interface/ruvo_vec.h"
#include "../../../../legacy/audio_config.h"
#include "../../../../legacy/audio_gain.h"
#include "../../../../legacy/audio_port.h"
#include "../../../../legacy/audio_port_config.h"
#include "../../../../legacy/audio_uuid.h"

namespace tavrel::detail::fields {

enum class Kind : uint8_t {
    Number,   // an integer, shown in decimal
    Hex,      // a mask, format, mode or bit set: an integer shown in hex
    Role,     // a port role; only some values are known
    Type,     // a port type; selects the extension arm of its record
    Count,    // the number of used entries of the list that names it
    Name,     // zero-terminated text
    Chars,    // a block of bytes shown as text, all of them meaningful
    Padding,  // bytes no field uses
    Record,   // a nested record, `record` describes it
    Union,    // an extension: an arm chosen by the record's `type`
};

struct Table;

// A list or text the interface form keeps outside the record, in a
// `ruvo_vec` or `ruvo_string` whose slot is the field: its bytes and its
// number of entries (of bytes, for text).
struct Held {
    const uint8_t* data;
    size_t entries;
};
using HeldFn = Held (*)(const uint8_t* slot);

// One arm of a union: the arm a record's type selects (portArmOf).
struct Arm {
    PortArm arm;
    const char* name;
    const Table* table;
};

struct Field {
    const char* name;
    size_t offset;  // from the start of the enclosing table's record
    size_t width;   // of one entry; the whole field for a union
    Kind kind;
    bool isSigned;         // numbers: two's complement
    size_t entries;        // 1, or the capacity of a fixed array
    const char* count;     // the Count field bounding this array, or null
    const Table* record;   // Record: the nested record
    const Arm* arms;       // Union: its arms, ending at a null name
    const char* selector;  // Union: the sibling field that selects the arm
    HeldFn held;           // interface form: entries held outside the record
    // A mix arm's `purpose`: meaningful only under the roles that carry it
    // (carriesPurpose of the role beside the union); the conversions drop it
    // under any other.
    bool byRole;

    constexpr bool isArray() const { return entries > 1 || count != nullptr; }
    constexpr size_t size() const { return width * entries; }
};

struct Table {
    const char* name;  // the record type's own name
    size_t size;
    const Field* fields;
    size_t fieldCount;
    // A UUID: also written as the hex digits of its fields, each field's
    // bytes as one number and its entries one after another, parted by
    // '-' (8-4-4-4-12).
    bool uuid;

    constexpr const Field* begin() const { return fields; }
    constexpr const Field* end() const { return fields + fieldCount; }
    const Field* find(std::string_view fieldName) const {
        for (const Field& field : *this)
            if (fieldName == field.name) return &field;
        return nullptr;
    }
};

// The values of a Role or Type field that have a name, ending at a null name.
struct Symbol {
    uint64_t value;
    const char* name;
};
inline constexpr Symbol kRoleSymbols[] = {
    {TAVREL_PORT_ROLE_NONE, "none"},
    {TAVREL_PORT_ROLE_SOURCE, "source"},
    {TAVREL_PORT_ROLE_SINK, "sink"},
    {0, nullptr},
};
inline constexpr Symbol kTypeSymbols[] = {
    {TAVREL_PORT_TYPE_NONE, "none"},
    {TAVREL_PORT_TYPE_DEVICE, "device"},
    {TAVREL_PORT_TYPE_MIX, "mix"},
    {TAVREL_PORT_TYPE_SESSION, "session"},
    {0, nullptr},
};

// The symbols of a Role or Type field, or null for any other kind.
constexpr const Symbol* symbolsOf(Kind kind) {
    return kind == Kind::Role ? kRoleSymbols : kind == Kind::Type ? kTypeSymbols : nullptr;
}
// The symbol of `value` among `symbols`, or null.
inline const Symbol* symbolOf(const Symbol* symbols, uint64_t value) {
    for (const Symbol* s = symbols; s->name != nullptr; ++s)
        if (s->value == value) return s;
    return nullptr;
}

template <typename T>
T loadAs(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// Unsigned value of `width` (1, 2, 4 or 8) bytes in the machine's own order.
inline uint64_t loadUnsigned(const uint8_t* p, size_t width) {
    switch (width) {
        case 1:
            return loadAs<uint8_t>(p);
        case 2:
            return loadAs<uint16_t>(p);
        case 4:
            return loadAs<uint32_t>(p);
        default:
            return loadAs<uint64_t>(p);
    }
}

// The same, sign-extended to an int64_t.
inline int64_t loadSigned(const uint8_t* p, size_t width) {
    switch (width) {
        case 1:
            return loadAs<int8_t>(p);
        case 2:
            return loadAs<int16_t>(p);
        case 4:
            return loadAs<int32_t>(p);
        default:
            return loadAs<int64_t>(p);
    }
}

// The value of the Count, Role or Type field `name` of `table` in `record`.
inline uint64_t fieldValue(const Table& table, const uint8_t* record, const char* name) {
    const Field* field = table.find(name);
    return loadUnsigned(record + field->offset, field->width);
}

// The arm of `field`, a Union of `table`, that `record`'s selector chooses,
// or null when that value chooses none.
inline const Arm* armOf(const Table& table, const Field& field, const uint8_t* record) {
    const PortArm selected =
        portArmOf(static_cast<uint32_t>(fieldValue(table, record, field.selector)));
    for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
        if (arm->arm == selected) return arm;
    return nullptr;
}

// The role a byRole field of a union of `table` is read under: the table's
// Role field in `record`, or none (0) when it has none.
inline uint64_t roleOf(const Table& table, const uint8_t* record) {
    for (const Field& field : table)
        if (field.kind == Kind::Role) return loadUnsigned(record + field.offset, field.width);
    return TAVREL_PORT_ROLE_NONE;
}

// Whether byRole fields of a union of `table` mean something in `record`.
inline bool carried(const Table& table, const uint8_t* record) {
    return carriesPurpose(static_cast<uint32_t>(roleOf(table, record)));
}

// The list field that `count`, a Count field of `table`, bounds, or null.
inline const Field* listOf(const Table& table, const Field& count) {
    for (const Field& field : table)
        if (field.count != nullptr && std::string_view(field.count) == count.name) return &field;
    return nullptr;
}

// Entries of an array below its count (all of them when it has none), at
// most its capacity.
inline size_t usedEntries(const Table& table, const Field& field, const uint8_t* record) {
    if (field.count == nullptr) return field.entries;
    const uint64_t count = fieldValue(table, record, field.count);
    return count < field.entries ? static_cast<size_t>(count) : field.entries;
}

namespace build {

template <typename T>
constexpr bool signedType() {
    if constexpr (std::is_enum_v<T>) {
        return std::is_signed_v<std::underlying_type_t<T>>;
    } else {
        return std::is_signed_v<T>;
    }
}

constexpr Field field(const char* name, size_t offset, size_t width, Kind kind, bool isSigned,
                      size_t entries = 1, const char* count = nullptr,
                      const Table* record = nullptr, const Arm* arms = nullptr,
                      const char* selector = nullptr, HeldFn held = nullptr, bool byRole = false) {
    return Field{name,  offset, width, kind,     isSigned, entries,
                 count, record, arms,  selector, held,     byRole};
}

template <size_t N>
constexpr Table table(const char* name, size_t size, const Field (&fields)[N], bool uuid = false) {
    return Table{name, size, fields, N, uuid};
}

template <typename T>
Held heldVector(const uint8_t* slot) {
    const auto* v = reinterpret_cast<const hardware::ruvo_vec<T>*>(slot);
    return {reinterpret_cast<const uint8_t*>(v->data()), v->size()};
}

inline Held heldString(const uint8_t* slot) {
    const auto* s = reinterpret_cast<const hardware::ruvo_string*>(slot);
    return {reinterpret_cast<const uint8_t*>(s->c_str()), s->size()};
}

}  // namespace build

// A port's or configuration's extension arms, the same three in both forms.
template <const Table* Device, const Table* Mix, const Table* Session>
inline constexpr Arm arms[] = {
    {PortArm::Device, "device", Device},
    {PortArm::Mix, "mix", Mix},
    {PortArm::Session, "session", Session},
    {PortArm::None, nullptr, nullptr},
};

// clang-format off
// The member's declared type, and the type of one of its entries.
#define TAVREL_MEMBER_TYPE(R, f) std::remove_reference_t<decltype(std::declval<R&>().f)>
#define TAVREL_ENTRY_TYPE(R, f) std::remove_extent_t<TAVREL_MEMBER_TYPE(R, f)>
// One field, its width and signedness from its declared type.
#define TAVREL_SCALAR(R, f, kind) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER_TYPE(R, f)), Kind::kind, \
                 build::signedType<TAVREL_MEMBER_TYPE(R, f)>())
// A mix arm's purpose: a number that only some roles carry.
#define TAVREL_PURPOSE(R, f) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER_TYPE(R, f)), Kind::Number, \
                 build::signedType<TAVREL_MEMBER_TYPE(R, f)>(), 1, nullptr, nullptr, nullptr, \
                 nullptr, nullptr, true)
// A fixed array of numbers, bounded by the Count field `countName`, or by
// nothing (nullptr): every entry is then meaningful.
#define TAVREL_ARRAY(R, f, kind, countName) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_ENTRY_TYPE(R, f)), Kind::kind, \
                 build::signedType<TAVREL_ENTRY_TYPE(R, f)>(), \
                 std::extent_v<TAVREL_MEMBER_TYPE(R, f)>, countName)
// Bytes taken as one value: text, or padding.
#define TAVREL_BLOCK(R, f, kind) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER_TYPE(R, f)), Kind::kind, false)
#define TAVREL_RECORD(R, f, table) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER_TYPE(R, f)), Kind::Record, false, 1, \
                 nullptr, &table)
#define TAVREL_RECORDS(R, f, table, countName) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_ENTRY_TYPE(R, f)), Kind::Record, false, \
                 std::extent_v<TAVREL_MEMBER_TYPE(R, f)>, countName, &table)
#define TAVREL_UNION(R, f, arms, selector) \
    build::field(#f, offsetof(R, f), sizeof(TAVREL_MEMBER_TYPE(R, f)), Kind::Union, false, 1, \
                 nullptr, nullptr, arms, selector)
// The interface form's vectors of numbers (T) or of records, and its text.
#define TAVREL_VECTOR(R, f, kind, T) \
    build::field(#f, offsetof(R, f), sizeof(T), Kind::kind, build::signedType<T>(), 1, nullptr, \
                 nullptr, nullptr, nullptr, build::heldVector<T>)
#define TAVREL_VECTOR_OF(R, f, T, table) \
    build::field(#f, offsetof(R, f), sizeof(T), Kind::Record, false, 1, nullptr, &table, nullptr, \
                 nullptr, build::heldVector<T>)
#define TAVREL_STRING(R, f) \
    build::field(#f, offsetof(R, f), 1, Kind::Chars, false, 1, nullptr, nullptr, nullptr, nullptr, \
                 build::heldString)
// clang-format on

// --- The legacy records, in the legacy field names.
namespace legacy {

inline constexpr Field kUuidFields[] = {
    TAVREL_SCALAR(audio_uuid_s, time_low, Hex),
    TAVREL_SCALAR(audio_uuid_s, time_mid, Hex),
    TAVREL_SCALAR(audio_uuid_s, time_hi_and_version, Hex),
    TAVREL_SCALAR(audio_uuid_s, clock_seq, Hex),
    TAVREL_ARRAY(audio_uuid_s, node, Hex, nullptr),
};
inline constexpr Table kUuid =
    build::table("audio_uuid_s", sizeof(audio_uuid_s), kUuidFields, true);

inline constexpr Field kOffloadFields[] = {
    TAVREL_SCALAR(audio_offload_info_t, version, Hex),
    TAVREL_SCALAR(audio_offload_info_t, size, Number),
    TAVREL_SCALAR(audio_offload_info_t, sample_rate, Number),
    TAVREL_SCALAR(audio_offload_info_t, channel_mask, Hex),
    TAVREL_SCALAR(audio_offload_info_t, format, Hex),
    TAVREL_SCALAR(audio_offload_info_t, stream, Number),
    TAVREL_SCALAR(audio_offload_info_t, bitrate, Number),
    TAVREL_SCALAR(audio_offload_info_t, duration, Number),
    TAVREL_SCALAR(audio_offload_info_t, video, Number),
    TAVREL_SCALAR(audio_offload_info_t, streaming, Number),
    TAVREL_BLOCK(audio_offload_info_t, pad0_, Padding),
    TAVREL_SCALAR(audio_offload_info_t, sample_bits, Number),
    TAVREL_SCALAR(audio_offload_info_t, buffer_length, Number),
    TAVREL_SCALAR(audio_offload_info_t, usage, Number),
};
inline constexpr Table kOffload =
    build::table("audio_offload_info_t", sizeof(audio_offload_info_t), kOffloadFields);

inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(audio_config, sample_rate, Number),
    TAVREL_SCALAR(audio_config, channel_mask, Hex),
    TAVREL_SCALAR(audio_config, format, Hex),
    TAVREL_BLOCK(audio_config, pad0_, Padding),
    TAVREL_RECORD(audio_config, offload, kOffload),
    TAVREL_SCALAR(audio_config, frames, Number),
    TAVREL_BLOCK(audio_config, pad1_, Padding),
};
inline constexpr Table kConfig = build::table("audio_config", sizeof(audio_config), kConfigFields);

inline constexpr Field kGainFields[] = {
    TAVREL_SCALAR(audio_gain, mode, Hex),        TAVREL_SCALAR(audio_gain, channel_mask, Hex),
    TAVREL_SCALAR(audio_gain, low, Number),      TAVREL_SCALAR(audio_gain, high, Number),
    TAVREL_SCALAR(audio_gain, initial, Number),  TAVREL_SCALAR(audio_gain, step, Number),
    TAVREL_SCALAR(audio_gain, ramp_min, Number), TAVREL_SCALAR(audio_gain, ramp_max, Number),
};
inline constexpr Table kGain = build::table("audio_gain", sizeof(audio_gain), kGainFields);

inline constexpr Field kGainConfigFields[] = {
    TAVREL_SCALAR(audio_gain_config, index, Number),
    TAVREL_SCALAR(audio_gain_config, mode, Hex),
    TAVREL_SCALAR(audio_gain_config, channel_mask, Hex),
    TAVREL_ARRAY(audio_gain_config, values, Number, nullptr),
    TAVREL_SCALAR(audio_gain_config, ramp, Number),
};
inline constexpr Table kGainConfig =
    build::table("audio_gain_config", sizeof(audio_gain_config), kGainConfigFields);

// The extension arms; device and session are shared by configurations and
// ports, the mix arm differs in its last word.
inline constexpr Field kDeviceArmFields[] = {
    TAVREL_SCALAR(audio_port_device_ext, module, Number),
    TAVREL_SCALAR(audio_port_device_ext, type, Hex),
    TAVREL_BLOCK(audio_port_device_ext, address, Chars),
};
inline constexpr Table kDeviceArm =
    build::table("audio_port_device_ext", sizeof(audio_port_device_ext), kDeviceArmFields);

inline constexpr Field kSessionArmFields[] = {
    TAVREL_SCALAR(audio_port_session_ext, session, Number),
};
inline constexpr Table kSessionArm =
    build::table("audio_port_session_ext", sizeof(audio_port_session_ext), kSessionArmFields);

inline constexpr Field kConfigMixArmFields[] = {
    TAVREL_SCALAR(audio_port_config_mix_ext, module, Number),
    TAVREL_SCALAR(audio_port_config_mix_ext, io, Number),
    TAVREL_PURPOSE(audio_port_config_mix_ext, purpose),
};
inline constexpr Table kConfigMixArm = build::table(
    "audio_port_config_mix_ext", sizeof(audio_port_config_mix_ext), kConfigMixArmFields);

inline constexpr Field kPortMixArmFields[] = {
    TAVREL_SCALAR(audio_port_mix_ext, module, Number),
    TAVREL_SCALAR(audio_port_mix_ext, io, Number),
    TAVREL_SCALAR(audio_port_mix_ext, extra, Number),
};
inline constexpr Table kPortMixArm =
    build::table("audio_port_mix_ext", sizeof(audio_port_mix_ext), kPortMixArmFields);

inline constexpr Field kPortConfigFields[] = {
    TAVREL_SCALAR(audio_port_config, id, Number),
    TAVREL_SCALAR(audio_port_config, role, Role),
    TAVREL_SCALAR(audio_port_config, type, Type),
    TAVREL_SCALAR(audio_port_config, config_bits, Hex),
    TAVREL_SCALAR(audio_port_config, sample_rate, Number),
    TAVREL_SCALAR(audio_port_config, channel_mask, Hex),
    TAVREL_SCALAR(audio_port_config, format, Hex),
    TAVREL_RECORD(audio_port_config, gain, kGainConfig),
    TAVREL_UNION(audio_port_config, ext, (arms<&kDeviceArm, &kConfigMixArm, &kSessionArm>), "type"),
};
inline constexpr Table kPortConfig =
    build::table("audio_port_config", sizeof(audio_port_config), kPortConfigFields);

inline constexpr Field kPortFields[] = {
    TAVREL_SCALAR(audio_port, id, Number),
    TAVREL_SCALAR(audio_port, role, Role),
    TAVREL_SCALAR(audio_port, type, Type),
    TAVREL_BLOCK(audio_port, name, Name),
    TAVREL_SCALAR(audio_port, rate_count, Count),
    TAVREL_ARRAY(audio_port, rates, Number, "rate_count"),
    TAVREL_SCALAR(audio_port, mask_count, Count),
    TAVREL_ARRAY(audio_port, masks, Hex, "mask_count"),
    TAVREL_SCALAR(audio_port, format_count, Count),
    TAVREL_ARRAY(audio_port, formats, Hex, "format_count"),
    TAVREL_SCALAR(audio_port, gain_count, Count),
    TAVREL_RECORDS(audio_port, gains, kGain, "gain_count"),
    TAVREL_RECORD(audio_port, config, kPortConfig),
    TAVREL_UNION(audio_port, ext, (arms<&kDeviceArm, &kPortMixArm, &kSessionArm>), "type"),
};
inline constexpr Table kPort = build::table("audio_port", sizeof(audio_port), kPortFields);

}  // namespace legacy

// --- The interface records, in their own field order and names. The
// conversions never write their padding.
namespace iface {

namespace v2 = hardware::audio::common::V2_0;

inline constexpr Field kUuidFields[] = {
    TAVREL_SCALAR(v2::Uuid, timeLow, Hex),          TAVREL_SCALAR(v2::Uuid, timeMid, Hex),
    TAVREL_SCALAR(v2::Uuid, timeHiAndVersion, Hex), TAVREL_SCALAR(v2::Uuid, clockSeq, Hex),
    TAVREL_ARRAY(v2::Uuid, node, Hex, nullptr),
};
inline constexpr Table kUuid = build::table("Uuid", sizeof(v2::Uuid), kUuidFields);

inline constexpr Field kOffloadFields[] = {
    TAVREL_SCALAR(v2::AudioOffloadInfo, sampleRate, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, channelMask, Hex),
    TAVREL_SCALAR(v2::AudioOffloadInfo, format, Hex),
    TAVREL_SCALAR(v2::AudioOffloadInfo, stream, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, bitrate, Number),
    TAVREL_BLOCK(v2::AudioOffloadInfo, pad0_, Padding),
    TAVREL_SCALAR(v2::AudioOffloadInfo, duration, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, video, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, streaming, Number),
    TAVREL_BLOCK(v2::AudioOffloadInfo, pad1_, Padding),
    TAVREL_SCALAR(v2::AudioOffloadInfo, sampleBits, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, bufferLength, Number),
    TAVREL_SCALAR(v2::AudioOffloadInfo, usage, Number),
};
inline constexpr Table kOffload =
    build::table("AudioOffloadInfo", sizeof(v2::AudioOffloadInfo), kOffloadFields);

inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(v2::AudioConfig, sampleRate, Number),
    TAVREL_SCALAR(v2::AudioConfig, channelMask, Hex),
    TAVREL_SCALAR(v2::AudioConfig, format, Hex),
    TAVREL_BLOCK(v2::AudioConfig, pad0_, Padding),
    TAVREL_RECORD(v2::AudioConfig, offload, kOffload),
    TAVREL_SCALAR(v2::AudioConfig, frames, Number),
};
inline constexpr Table kConfig =
    build::table("AudioConfig", sizeof(v2::AudioConfig), kConfigFields);

inline constexpr Field kGainFields[] = {
    TAVREL_SCALAR(v2::AudioGain, mode, Hex),       TAVREL_SCALAR(v2::AudioGain, channelMask, Hex),
    TAVREL_SCALAR(v2::AudioGain, low, Number),     TAVREL_SCALAR(v2::AudioGain, high, Number),
    TAVREL_SCALAR(v2::AudioGain, initial, Number), TAVREL_SCALAR(v2::AudioGain, step, Number),
    TAVREL_SCALAR(v2::AudioGain, rampMin, Number), TAVREL_SCALAR(v2::AudioGain, rampMax, Number),
};
inline constexpr Table kGain = build::table("AudioGain", sizeof(v2::AudioGain), kGainFields);

inline constexpr Field kGainConfigFields[] = {
    TAVREL_SCALAR(v2::AudioGainConfig, index, Number),
    TAVREL_SCALAR(v2::AudioGainConfig, mode, Hex),
    TAVREL_SCALAR(v2::AudioGainConfig, channelMask, Hex),
    TAVREL_ARRAY(v2::AudioGainConfig, values, Number, nullptr),
    TAVREL_SCALAR(v2::AudioGainConfig, ramp, Number),
};
inline constexpr Table kGainConfig =
    build::table("AudioGainConfig", sizeof(v2::AudioGainConfig), kGainConfigFields);

inline constexpr Field kDeviceArmFields[] = {
    TAVREL_SCALAR(v2::AudioPortDeviceExt, module, Number),
    TAVREL_SCALAR(v2::AudioPortDeviceExt, type, Hex),
    TAVREL_BLOCK(v2::AudioPortDeviceExt, address, Chars),
};
inline constexpr Table kDeviceArm =
    build::table("AudioPortDeviceExt", sizeof(v2::AudioPortDeviceExt), kDeviceArmFields);

inline constexpr Field kSessionArmFields[] = {
    TAVREL_SCALAR(v2::AudioPortSessionExt, session, Number),
};
inline constexpr Table kSessionArm =
    build::table("AudioPortSessionExt", sizeof(v2::AudioPortSessionExt), kSessionArmFields);

inline constexpr Field kConfigMixArmFields[] = {
    TAVREL_SCALAR(v2::AudioPortConfigMixExt, module, Number),
    TAVREL_SCALAR(v2::AudioPortConfigMixExt, io, Number),
    TAVREL_PURPOSE(v2::AudioPortConfigMixExt, purpose),
};
inline constexpr Table kConfigMixArm =
    build::table("AudioPortConfigMixExt", sizeof(v2::AudioPortConfigMixExt), kConfigMixArmFields);

inline constexpr Field kPortMixArmFields[] = {
    TAVREL_SCALAR(v2::AudioPortMixExt, module, Number),
    TAVREL_SCALAR(v2::AudioPortMixExt, io, Number),
    TAVREL_SCALAR(v2::AudioPortMixExt, extra, Number),
};
inline constexpr Table kPortMixArm =
    build::table("AudioPortMixExt", sizeof(v2::AudioPortMixExt), kPortMixArmFields);

inline constexpr Field kPortConfigFields[] = {
    TAVREL_SCALAR(v2::AudioPortConfig, id, Number),
    TAVREL_SCALAR(v2::AudioPortConfig, configBits, Hex),
    TAVREL_SCALAR(v2::AudioPortConfig, sampleRate, Number),
    TAVREL_SCALAR(v2::AudioPortConfig, channelMask, Hex),
    TAVREL_SCALAR(v2::AudioPortConfig, format, Hex),
    TAVREL_RECORD(v2::AudioPortConfig, gain, kGainConfig),
    TAVREL_SCALAR(v2::AudioPortConfig, type, Type),
    TAVREL_SCALAR(v2::AudioPortConfig, role, Role),
    TAVREL_UNION(v2::AudioPortConfig, ext, (arms<&kDeviceArm, &kConfigMixArm, &kSessionArm>),
                 "type"),
};
inline constexpr Table kPortConfig =
    build::table("AudioPortConfig", sizeof(v2::AudioPortConfig), kPortConfigFields);

inline constexpr Field kPortFields[] = {
    TAVREL_SCALAR(v2::AudioPort, id, Number),
    TAVREL_SCALAR(v2::AudioPort, role, Role),
    TAVREL_STRING(v2::AudioPort, name),
    TAVREL_VECTOR(v2::AudioPort, rates, Number, uint32_t),
    TAVREL_VECTOR(v2::AudioPort, masks, Hex, uint32_t),
    TAVREL_VECTOR(v2::AudioPort, formats, Hex, uint32_t),
    TAVREL_VECTOR_OF(v2::AudioPort, gains, v2::AudioGain, kGain),
    TAVREL_RECORD(v2::AudioPort, config, kPortConfig),
    TAVREL_SCALAR(v2::AudioPort, type, Type),
    TAVREL_UNION(v2::AudioPort, ext, (arms<&kDeviceArm, &kPortMixArm, &kSessionArm>), "type"),
};
inline constexpr Table kPort = build::table("AudioPort", sizeof(v2::AudioPort), kPortFields);

}  // namespace iface

#undef TAVREL_MEMBER_TYPE
#undef TAVREL_ENTRY_TYPE
#undef TAVREL_SCALAR
#undef TAVREL_PURPOSE
#undef TAVREL_ARRAY
#undef TAVREL_BLOCK
#undef TAVREL_RECORD
#undef TAVREL_RECORDS
#undef TAVREL_UNION
#undef TAVREL_VECTOR
#undef TAVREL_VECTOR_OF
#undef TAVREL_STRING

}  // namespace tavrel::detail::fields
