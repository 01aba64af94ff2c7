// SPDX-License-Identifier: Apache-2.0
// Each record's fields, legacy and interface form, as one table a record:
// name, byte offset, width, kind (which also decides hex or decimal), and
// how lists, text and extensions are bounded. Offsets and widths come from
// the record types themselves (offsetof, sizeof), so a table cannot drift
// from its record.
//
// The record printers (RecordPrinters.h) and every command of the records
// tool read these tables through one walk (RecordWalk.h) and nothing else. Every table, legacy and
// interface, covers every byte of its record exactly once, padding
// included, and the build proves it (coversRecord, TAVREL_TABLE): a union
// covers its bytes with the arm its record's type selects and the bytes
// after that arm; an interface record's vectors and text are Held fields,
// each covering its 16-byte slot, their entries outside the record.
//
// To add a field to a record: add the member to the record, and one line
// for it to the record's tables here (legacy and interface), in its place
// by offset; its kind is the one thing the line states beyond its name.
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

// Each kind's name, in Kind's order, as layout and the debugger printers'
// module write it.
inline constexpr const char* kKindNames[] = {
    "number", "hex", "role", "type", "count", "name", "chars", "padding", "record", "union",
};
static_assert(sizeof(kKindNames) / sizeof(kKindNames[0]) == static_cast<size_t>(Kind::Union) + 1,
              "a kind without its name in kKindNames, or a name without its kind");
constexpr const char* nameOfKind(Kind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

struct Table;

// A list or text the interface form keeps outside the record, in a
// `ruvo_vec` or `ruvo_string` whose slot is the field: its bytes and its
// number of entries (of bytes, for text).
struct Held {
    const uint8_t* data;
    size_t entries;
};
using HeldFn = Held (*)(const uint8_t* slot);

// One arm of a union: the one chosen when portArmOf(the selector's value) is
// `arm`; `table` describes its first bytes, the rest of the union is unused.
struct Arm {
    PortArm arm;
    const char* name;
    const Table* table;
};

// One field of a table. Every member is plain data, set once by the table
// builders below, so that a reader (the printers, the records tool, a
// generator in another language) reads a field by its members' names:
//  - name, offset (from the start of the enclosing table's record), slot
//    (the bytes of that record the field occupies);
//  - width of one entry, entries (1, or a fixed array's capacity), kind,
//    isSigned (numbers in two's complement);
//  - count: the sibling Count field bounding a list's used entries, or null;
//  - record: the nested table of a Record field;
//  - arms and selector: a Union's arms (ending at a null name) and the
//    sibling field whose value picks one (armOf);
//  - held: an interface vector's or string's entries, outside the record;
//  - byRole: a mix arm's `purpose`, meaningful only under the roles that
//    carry it (carriesPurpose of the role beside the union); the
//    conversions drop it under any other.
// Text: a Name ends at its first zero byte; Chars are all meaningful, shown
// up to the last non-zero byte (a Held string: all of its bytes).
struct Field {
    const char* name;
    size_t offset;
    size_t slot;           // width * entries; 16 for a Held vector or string
    size_t width;          // of one entry; the whole field for a union
    Kind kind;
    bool isSigned;
    size_t entries;
    const char* count;
    const Table* record;
    const Arm* arms;
    const char* selector;
    HeldFn held;
    bool byRole;

    constexpr bool isArray() const { return entries > 1 || count != nullptr; }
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

// The enumerations: each kind whose values have names, what its set of
// names is called, and the names.
struct Enum {
    Kind kind;
    const char* name;
    const Symbol* symbols;
};
inline constexpr Enum kEnums[] = {
    {Kind::Role, "port_role", kRoleSymbols},
    {Kind::Type, "port_type", kTypeSymbols},
};

// The enumeration of a Role or Type field, or null for any other kind.
constexpr const Enum* enumOf(Kind kind) {
    for (const Enum& e : kEnums)
        if (e.kind == kind) return &e;
    return nullptr;
}
// The symbols of a Role or Type field, or null for any other kind.
constexpr const Symbol* symbolsOf(Kind kind) {
    const Enum* e = enumOf(kind);
    return e != nullptr ? e->symbols : nullptr;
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

namespace build {

template <typename T>
constexpr bool signedType() {
    if constexpr (std::is_enum_v<T>) {
        return std::is_signed_v<std::underlying_type_t<T>>;
    } else {
        return std::is_signed_v<T>;
    }
}

// A field in the making: `at` states what every field has, and each named
// step one more property, so that a table's line says what it sets:
//   at("rates", offset, 4, Kind::Number).signedAs(false).array(16, "rate_count")
struct FieldBuilder {
    Field field;

    constexpr FieldBuilder signedAs(bool isSigned) const {
        FieldBuilder b = *this;
        b.field.isSigned = isSigned;
        return b;
    }
    // A fixed array of `entries`, bounded by the Count field `count` (or by
    // nothing: null, every entry meaningful).
    constexpr FieldBuilder array(size_t entries, const char* count) const {
        FieldBuilder b = *this;
        b.field.entries = entries;
        b.field.count = count;
        b.field.slot = b.field.width * entries;
        return b;
    }
    constexpr FieldBuilder nested(const Table* record) const {
        FieldBuilder b = *this;
        b.field.record = record;
        return b;
    }
    constexpr FieldBuilder unionOf(const Arm* arms, const char* selector) const {
        FieldBuilder b = *this;
        b.field.arms = arms;
        b.field.selector = selector;
        return b;
    }
    // Entries outside the record, in a vector's or string's `slot` bytes.
    constexpr FieldBuilder heldIn(HeldFn held, size_t slot) const {
        FieldBuilder b = *this;
        b.field.held = held;
        b.field.slot = slot;
        return b;
    }
    constexpr FieldBuilder carriedByRole() const {
        FieldBuilder b = *this;
        b.field.byRole = true;
        return b;
    }
    constexpr operator Field() const { return field; }
};

// One entry of `width` bytes at `offset`, covering `width` bytes: unsigned,
// not a list, nesting nothing.
constexpr FieldBuilder at(const char* name, size_t offset, size_t width, Kind kind) {
    return {Field{name, offset, width, width, kind, false, 1, nullptr, nullptr, nullptr, nullptr,
                  nullptr, false}};
}

template <size_t N>
constexpr Table table(const char* name, size_t size, const Field (&fields)[N], bool uuid = false) {
    return Table{name, size, fields, N, uuid};
}

// The slot an interface vector or string occupies, in every data model.
inline constexpr size_t kHeldSlot = 16;

// Whether `table`'s fields cover every byte of its record exactly once: each
// lies within the record and overlaps no other, and together they are as
// long as it is. A nested record's table is as wide as its entries, a
// union's arms fit the union (the bytes after an arm belong to the union),
// a Held field covers its 16-byte slot, any other field width * entries.
// Nested and arm tables are checked where they are defined.
constexpr bool coversRecord(const Table& table) {
    size_t covered = 0;
    for (size_t i = 0; i < table.fieldCount; ++i) {
        const Field& f = table.fields[i];
        if (f.offset > table.size || f.slot > table.size - f.offset) return false;
        if (f.held != nullptr ? f.slot != kHeldSlot : f.slot != f.width * f.entries) return false;
        if (f.kind == Kind::Record && (f.record == nullptr || f.record->size != f.width))
            return false;
        if (f.kind == Kind::Union) {
            if (f.arms == nullptr || f.selector == nullptr) return false;
            for (const Arm* arm = f.arms; arm->name != nullptr; ++arm)
                if (arm->table->size > f.width) return false;
        }
        for (size_t j = 0; j < i; ++j) {
            const Field& g = table.fields[j];
            if (f.offset < g.offset + g.slot && g.offset < f.offset + f.slot) return false;
        }
        covered += f.slot;
    }
    return covered == table.size;
}

// The slot of member `Member`, a vector of `T` or (T void) a string.
template <typename Member, typename T>
constexpr size_t heldSlot() {
    if constexpr (std::is_void_v<T>) {
        static_assert(std::is_same_v<Member, hardware::ruvo_string>, "not a ruvo_string");
    } else {
        static_assert(std::is_same_v<Member, hardware::ruvo_vec<T>>, "not a ruvo_vec of T");
    }
    return sizeof(Member);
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
#define TAVREL_AT(R, f, Type, kind) build::at(#f, offsetof(R, f), sizeof(Type), Kind::kind)
// One field, its width and signedness from its declared type.
#define TAVREL_SCALAR(R, f, kind) \
    TAVREL_AT(R, f, TAVREL_MEMBER_TYPE(R, f), kind) \
        .signedAs(build::signedType<TAVREL_MEMBER_TYPE(R, f)>())
// A mix arm's purpose: a number that only some roles carry.
#define TAVREL_PURPOSE(R, f) TAVREL_SCALAR(R, f, Number).carriedByRole()
// A fixed array of numbers, bounded by the Count field `countName`, or by
// nothing (nullptr): every entry is then meaningful.
#define TAVREL_ARRAY(R, f, kind, countName) \
    TAVREL_AT(R, f, TAVREL_ENTRY_TYPE(R, f), kind) \
        .signedAs(build::signedType<TAVREL_ENTRY_TYPE(R, f)>()) \
        .array(std::extent_v<TAVREL_MEMBER_TYPE(R, f)>, countName)
// Bytes taken as one value: text, or padding.
#define TAVREL_BLOCK(R, f, kind) TAVREL_AT(R, f, TAVREL_MEMBER_TYPE(R, f), kind)
#define TAVREL_RECORD(R, f, table) TAVREL_AT(R, f, TAVREL_MEMBER_TYPE(R, f), Record).nested(&table)
#define TAVREL_RECORDS(R, f, table, countName) \
    TAVREL_AT(R, f, TAVREL_ENTRY_TYPE(R, f), Record) \
        .array(std::extent_v<TAVREL_MEMBER_TYPE(R, f)>, countName).nested(&table)
#define TAVREL_UNION(R, f, arms, selector) \
    TAVREL_AT(R, f, TAVREL_MEMBER_TYPE(R, f), Union).unionOf(arms, selector)
// The interface form's vectors of numbers (T) or of records, and its text.
#define TAVREL_VECTOR(R, f, kind, T) \
    TAVREL_AT(R, f, T, kind).signedAs(build::signedType<T>()) \
        .heldIn(build::heldVector<T>, build::heldSlot<TAVREL_MEMBER_TYPE(R, f), T>())
#define TAVREL_VECTOR_OF(R, f, T, table) \
    TAVREL_AT(R, f, T, Record).nested(&table) \
        .heldIn(build::heldVector<T>, build::heldSlot<TAVREL_MEMBER_TYPE(R, f), T>())
#define TAVREL_STRING(R, f) \
    TAVREL_AT(R, f, char, Chars) \
        .heldIn(build::heldString, build::heldSlot<TAVREL_MEMBER_TYPE(R, f), void>())
// The table of record R, named after it, proven to cover each of its bytes
// exactly once: a member, a padding block or an arm's field left out fails
// the build here, naming R.
#define TAVREL_TABLE_OF(var, R, fields, uuid) \
    inline constexpr Table var = build::table(#R, sizeof(R), fields, uuid); \
    static_assert(build::coversRecord(var), \
                  #R "'s field table does not cover each byte of " #R " exactly once: " \
                  "a member, a padding block or an arm's field is missing, or two overlap")
#define TAVREL_TABLE(var, R, fields) TAVREL_TABLE_OF(var, R, fields, false)
// A UUID's table: also written as the hex digits of its fields.
#define TAVREL_UUID_TABLE(var, R, fields) TAVREL_TABLE_OF(var, R, fields, true)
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
TAVREL_UUID_TABLE(kUuid, audio_uuid_s, kUuidFields);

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
TAVREL_TABLE(kOffload, audio_offload_info_t, kOffloadFields);

inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(audio_config, sample_rate, Number),
    TAVREL_SCALAR(audio_config, channel_mask, Hex),
    TAVREL_SCALAR(audio_config, format, Hex),
    TAVREL_BLOCK(audio_config, pad0_, Padding),
    TAVREL_RECORD(audio_config, offload, kOffload),
    TAVREL_SCALAR(audio_config, frames, Number),
    TAVREL_BLOCK(audio_config, pad1_, Padding),
};
TAVREL_TABLE(kConfig, audio_config, kConfigFields);

inline constexpr Field kGainFields[] = {
    TAVREL_SCALAR(audio_gain, mode, Hex),        TAVREL_SCALAR(audio_gain, channel_mask, Hex),
    TAVREL_SCALAR(audio_gain, low, Number),      TAVREL_SCALAR(audio_gain, high, Number),
    TAVREL_SCALAR(audio_gain, initial, Number),  TAVREL_SCALAR(audio_gain, step, Number),
    TAVREL_SCALAR(audio_gain, ramp_min, Number), TAVREL_SCALAR(audio_gain, ramp_max, Number),
};
TAVREL_TABLE(kGain, audio_gain, kGainFields);

inline constexpr Field kGainConfigFields[] = {
    TAVREL_SCALAR(audio_gain_config, index, Number),
    TAVREL_SCALAR(audio_gain_config, mode, Hex),
    TAVREL_SCALAR(audio_gain_config, channel_mask, Hex),
    TAVREL_ARRAY(audio_gain_config, values, Number, nullptr),
    TAVREL_SCALAR(audio_gain_config, ramp, Number),
};
TAVREL_TABLE(kGainConfig, audio_gain_config, kGainConfigFields);

// The extension arms; device and session are shared by configurations and
// ports, the mix arm differs in its last word.
inline constexpr Field kDeviceArmFields[] = {
    TAVREL_SCALAR(audio_port_device_ext, module, Number),
    TAVREL_SCALAR(audio_port_device_ext, type, Hex),
    TAVREL_BLOCK(audio_port_device_ext, address, Chars),
};
TAVREL_TABLE(kDeviceArm, audio_port_device_ext, kDeviceArmFields);

inline constexpr Field kSessionArmFields[] = {
    TAVREL_SCALAR(audio_port_session_ext, session, Number),
};
TAVREL_TABLE(kSessionArm, audio_port_session_ext, kSessionArmFields);

inline constexpr Field kConfigMixArmFields[] = {
    TAVREL_SCALAR(audio_port_config_mix_ext, module, Number),
    TAVREL_SCALAR(audio_port_config_mix_ext, io, Number),
    TAVREL_PURPOSE(audio_port_config_mix_ext, purpose),
};
TAVREL_TABLE(kConfigMixArm, audio_port_config_mix_ext, kConfigMixArmFields);

inline constexpr Field kPortMixArmFields[] = {
    TAVREL_SCALAR(audio_port_mix_ext, module, Number),
    TAVREL_SCALAR(audio_port_mix_ext, io, Number),
    TAVREL_SCALAR(audio_port_mix_ext, extra, Number),
};
TAVREL_TABLE(kPortMixArm, audio_port_mix_ext, kPortMixArmFields);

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
TAVREL_TABLE(kPortConfig, audio_port_config, kPortConfigFields);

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
TAVREL_TABLE(kPort, audio_port, kPortFields);

}  // namespace legacy

// --- The interface records, in their own field order and names. The
// conversions never write their padding.
namespace iface {

namespace v2 = hardware::audio::common::V2_0;
using v2::AudioConfig;
using v2::AudioGain;
using v2::AudioGainConfig;
using v2::AudioOffloadInfo;
using v2::AudioPort;
using v2::AudioPortConfig;
using v2::AudioPortConfigMixExt;
using v2::AudioPortDeviceExt;
using v2::AudioPortMixExt;
using v2::AudioPortSessionExt;
using v2::Uuid;

inline constexpr Field kUuidFields[] = {
    TAVREL_SCALAR(Uuid, timeLow, Hex),          TAVREL_SCALAR(Uuid, timeMid, Hex),
    TAVREL_SCALAR(Uuid, timeHiAndVersion, Hex), TAVREL_SCALAR(Uuid, clockSeq, Hex),
    TAVREL_ARRAY(Uuid, node, Hex, nullptr),
};
TAVREL_TABLE(kUuid, Uuid, kUuidFields);

inline constexpr Field kOffloadFields[] = {
    TAVREL_SCALAR(AudioOffloadInfo, sampleRate, Number),
    TAVREL_SCALAR(AudioOffloadInfo, channelMask, Hex),
    TAVREL_SCALAR(AudioOffloadInfo, format, Hex),
    TAVREL_SCALAR(AudioOffloadInfo, stream, Number),
    TAVREL_SCALAR(AudioOffloadInfo, bitrate, Number),
    TAVREL_BLOCK(AudioOffloadInfo, pad0_, Padding),
    TAVREL_SCALAR(AudioOffloadInfo, duration, Number),
    TAVREL_SCALAR(AudioOffloadInfo, video, Number),
    TAVREL_SCALAR(AudioOffloadInfo, streaming, Number),
    TAVREL_BLOCK(AudioOffloadInfo, pad1_, Padding),
    TAVREL_SCALAR(AudioOffloadInfo, sampleBits, Number),
    TAVREL_SCALAR(AudioOffloadInfo, bufferLength, Number),
    TAVREL_SCALAR(AudioOffloadInfo, usage, Number),
};
TAVREL_TABLE(kOffload, AudioOffloadInfo, kOffloadFields);

inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(AudioConfig, sampleRate, Number),
    TAVREL_SCALAR(AudioConfig, channelMask, Hex),
    TAVREL_SCALAR(AudioConfig, format, Hex),
    TAVREL_BLOCK(AudioConfig, pad0_, Padding),
    TAVREL_RECORD(AudioConfig, offload, kOffload),
    TAVREL_SCALAR(AudioConfig, frames, Number),
};
TAVREL_TABLE(kConfig, AudioConfig, kConfigFields);

inline constexpr Field kGainFields[] = {
    TAVREL_SCALAR(AudioGain, mode, Hex),       TAVREL_SCALAR(AudioGain, channelMask, Hex),
    TAVREL_SCALAR(AudioGain, low, Number),     TAVREL_SCALAR(AudioGain, high, Number),
    TAVREL_SCALAR(AudioGain, initial, Number), TAVREL_SCALAR(AudioGain, step, Number),
    TAVREL_SCALAR(AudioGain, rampMin, Number), TAVREL_SCALAR(AudioGain, rampMax, Number),
};
TAVREL_TABLE(kGain, AudioGain, kGainFields);

inline constexpr Field kGainConfigFields[] = {
    TAVREL_SCALAR(AudioGainConfig, index, Number),
    TAVREL_SCALAR(AudioGainConfig, mode, Hex),
    TAVREL_SCALAR(AudioGainConfig, channelMask, Hex),
    TAVREL_ARRAY(AudioGainConfig, values, Number, nullptr),
    TAVREL_SCALAR(AudioGainConfig, ramp, Number),
};
TAVREL_TABLE(kGainConfig, AudioGainConfig, kGainConfigFields);

inline constexpr Field kDeviceArmFields[] = {
    TAVREL_SCALAR(AudioPortDeviceExt, module, Number),
    TAVREL_SCALAR(AudioPortDeviceExt, type, Hex),
    TAVREL_BLOCK(AudioPortDeviceExt, address, Chars),
};
TAVREL_TABLE(kDeviceArm, AudioPortDeviceExt, kDeviceArmFields);

inline constexpr Field kSessionArmFields[] = {
    TAVREL_SCALAR(AudioPortSessionExt, session, Number),
};
TAVREL_TABLE(kSessionArm, AudioPortSessionExt, kSessionArmFields);

inline constexpr Field kConfigMixArmFields[] = {
    TAVREL_SCALAR(AudioPortConfigMixExt, module, Number),
    TAVREL_SCALAR(AudioPortConfigMixExt, io, Number),
    TAVREL_PURPOSE(AudioPortConfigMixExt, purpose),
};
TAVREL_TABLE(kConfigMixArm, AudioPortConfigMixExt, kConfigMixArmFields);

inline constexpr Field kPortMixArmFields[] = {
    TAVREL_SCALAR(AudioPortMixExt, module, Number),
    TAVREL_SCALAR(AudioPortMixExt, io, Number),
    TAVREL_SCALAR(AudioPortMixExt, extra, Number),
};
TAVREL_TABLE(kPortMixArm, AudioPortMixExt, kPortMixArmFields);

inline constexpr Field kPortConfigFields[] = {
    TAVREL_SCALAR(AudioPortConfig, id, Number),
    TAVREL_SCALAR(AudioPortConfig, configBits, Hex),
    TAVREL_SCALAR(AudioPortConfig, sampleRate, Number),
    TAVREL_SCALAR(AudioPortConfig, channelMask, Hex),
    TAVREL_SCALAR(AudioPortConfig, format, Hex),
    TAVREL_RECORD(AudioPortConfig, gain, kGainConfig),
    TAVREL_SCALAR(AudioPortConfig, type, Type),
    TAVREL_SCALAR(AudioPortConfig, role, Role),
    TAVREL_UNION(AudioPortConfig, ext, (arms<&kDeviceArm, &kConfigMixArm, &kSessionArm>),
                 "type"),
};
TAVREL_TABLE(kPortConfig, AudioPortConfig, kPortConfigFields);

inline constexpr Field kPortFields[] = {
    TAVREL_SCALAR(AudioPort, id, Number),
    TAVREL_SCALAR(AudioPort, role, Role),
    TAVREL_STRING(AudioPort, name),
    TAVREL_VECTOR(AudioPort, rates, Number, uint32_t),
    TAVREL_VECTOR(AudioPort, masks, Hex, uint32_t),
    TAVREL_VECTOR(AudioPort, formats, Hex, uint32_t),
    TAVREL_VECTOR_OF(AudioPort, gains, AudioGain, kGain),
    TAVREL_RECORD(AudioPort, config, kPortConfig),
    TAVREL_SCALAR(AudioPort, type, Type),
    TAVREL_UNION(AudioPort, ext, (arms<&kDeviceArm, &kPortMixArm, &kSessionArm>), "type"),
};
TAVREL_TABLE(kPort, AudioPort, kPortFields);

}  // namespace iface

// A compile-fail check builds wrong tables with these.
#ifndef TAVREL_RECORD_FIELDS_KEEP_BUILDERS
#undef TAVREL_MEMBER_TYPE
#undef TAVREL_ENTRY_TYPE
#undef TAVREL_AT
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
#undef TAVREL_TABLE_OF
#undef TAVREL_TABLE
#undef TAVREL_UUID_TABLE
#endif

}  // namespace tavrel::detail::fields
