// SPDX-License-Identifier: Apache-2.0
// Readable text for the records of both forms: field names and values, for
// logs, examples and test failures.
//
// toString() and operator<< for every interface record (found by ADL in the
// records' namespace), toString() in namespace tavrel and GoogleTest's
// PrintTo hook for every legacy record (global namespace, like the records).
// Inline and header-only; RuvoUtils.h does not include it, so the library's
// exported symbols stay its conversions.
//
// The text is one field a line, nested records as indented blocks:
//
//   audio_port_config {
//     id: 3
//     role: 2 (sink)
//     ...
//     ext.mix {
//       module: 1
//
// Each record is printed from its field table (detail/RecordFields.h), in
// the table's order and names; the field's kind decides how its value
// reads: codes and counts in decimal, masks, formats, modes and bit sets in
// hex. Only what a conversion would carry is read: the extension arm that
// the record's type selects (a port configuration's mix `purpose` only for
// the roles that carry it), list entries below the count (at most the
// capacity), never padding. A record converted into uninitialised memory can
// therefore be printed without reading an indeterminate byte.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "../../../interface/AudioConfig.h"
#include "../../../interface/AudioGain.h"
#include "../../../interface/AudioPort.h"
#include "../../../interface/AudioPortConfig.h"
#include "../../../interface/Uuid.h"
#include "../../../interface/ruvo_string.h"
#include "../../../interface/ruvo_vec.h"
#include "../../../legacy/audio_config.h"
#include "../../../legacy/audio_gain.h"
#include "../../../legacy/audio_port.h"
#include "../../../legacy/audio_port_config.h"
#include "../../../legacy/audio_uuid.h"
#include "detail/RecordFields.h"

namespace tavrel::detail::print {

using fields::Field;
using fields::Kind;
using fields::Table;

// `value` in `base`, at least `width` digits (zeros in front), lower case.
template <typename Int>
std::string number(Int value, int base = 10, size_t width = 1) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value, base).ptr;
    const auto n = static_cast<size_t>(end - digits);
    return std::string(n < width ? width - n : 0, '0') + std::string(digits, n);
}

inline std::string hex(uint64_t value) {
    return "0x" + number(value, 16);
}

// Quoted, with every byte outside printable ASCII escaped, zero bytes
// included, so that text with bytes after a zero shows them.
inline std::string quoted(const char* data, size_t size) {
    std::string out = "\"";
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c > 0x7E) {
            out += "\\x" + number(c, 16, 2);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string quoted(const uint8_t* data, size_t size) {
    return quoted(reinterpret_cast<const char*>(data), size);
}

// A role or type value with its name beside it, "2 (sink)", or the bare
// number when it has none.
inline std::string symbolText(const fields::Symbol* symbols, uint32_t value) {
    const fields::Symbol* symbol = fields::symbolOf(symbols, value);
    return symbol != nullptr ? number(value) + " (" + symbol->name + ")" : number(value);
}
inline std::string roleText(uint32_t role) {
    return symbolText(fields::kRoleSymbols, role);
}
inline std::string typeText(uint32_t type) {
    return symbolText(fields::kTypeSymbols, type);
}

// Lines of `name: value` and blocks of `name {` ... `}`, indented two spaces
// a level; no newline after the last line.
class Writer {
  public:
    void field(const std::string& name, const std::string& value) { line(name + ": " + value); }

    void open(const std::string& name) {
        line(name + " {");
        ++mDepth;
    }
    void close() {
        --mDepth;
        line("}");
    }

    std::string text() const { return mText; }

  private:
    void line(const std::string& text) {
        if (!mText.empty()) mText += '\n';
        mText.append(2 * static_cast<size_t>(mDepth), ' ');
        mText += text;
    }

    std::string mText;
    int mDepth = 0;
};

// One entry of a number field as its kind reads: a code or count in
// decimal, a mask, format, mode or bit set in hex, a role or type with its
// name.
inline std::string value(const Field& field, const uint8_t* p) {
    const uint64_t bits = fields::loadUnsigned(p, field.width);
    switch (field.kind) {
        case Kind::Hex:
            return hex(bits);
        case Kind::Role:
            return roleText(static_cast<uint32_t>(bits));
        case Kind::Type:
            return typeText(static_cast<uint32_t>(bits));
        default:
            return field.isSigned ? number(fields::loadSigned(p, field.width)) : number(bits);
    }
}

// The first `count` entries of `field` at `data`, at most `capacity` of
// them: a legacy count above its array's capacity is shown beside them.
inline std::string list(const Field& field, const uint8_t* data, uint64_t count,
                        uint64_t capacity) {
    const uint64_t shown = count < capacity ? count : capacity;
    std::string out = "[";
    for (uint64_t i = 0; i < shown; ++i) {
        if (i != 0) out += ", ";
        out += value(field, data + i * field.width);
    }
    out += "]";
    if (count > capacity) out += " (count " + number(count) + " exceeds " + number(capacity) + ")";
    return out;
}

// A fixed array without a count. Hex entries (a UUID's node) are bytes
// parted by colons, `01:02:03:04:05:fe`; numbers (gain values) a list whose
// trailing zero entries are summarised.
inline std::string fixedArray(const Field& field, const uint8_t* p) {
    const auto bits = [&](size_t i) {
        return fields::loadUnsigned(p + i * field.width, field.width);
    };
    std::string out;
    if (field.kind == Kind::Hex) {
        for (size_t i = 0; i < field.entries; ++i)
            out += (i != 0 ? ":" : "") + number(bits(i), 16, 2 * field.width);
        return out;
    }
    size_t used = field.entries;
    while (used > 0 && bits(used - 1) == 0) --used;
    if (used == 0) return number(field.entries) + " zeros";
    out = "[";
    for (size_t i = 0; i < used; ++i)
        out += (i != 0 ? ", " : "") + value(field, p + i * field.width);
    out += "]";
    if (used < field.entries) out += " + " + number(field.entries - used) + " zeros";
    return out;
}

// Zero-terminated text up to its zero, all of it when it has none.
inline std::string name(const uint8_t* p, size_t width) {
    const auto* zero = static_cast<const uint8_t*>(std::memchr(p, 0, width));
    // The zero lies within the text, so the length is not negative.
    if (zero != nullptr) return quoted(p, static_cast<size_t>(zero - p));
    return quoted(p, width) + " (no terminating zero)";
}

// A fixed block of bytes shown as text up to its last non-zero byte.
inline std::string chars(const uint8_t* p, size_t size) {
    while (size > 0 && p[size - 1] == 0) --size;
    return quoted(p, size);
}

inline void record(Writer& w, const std::string& name, const Table& table, const uint8_t* r);

// `count` records of `field` at `data`, each a block `name[i]`.
inline void records(Writer& w, const Field& field, const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i)
        record(w, std::string(field.name) + "[" + number(i) + "]", *field.record,
               data + i * field.width);
}

// The extension arm that the record's type selects, with the same field
// names in both forms: `ext.mix {` ... `}`, or `ext: none`.
inline void extension(Writer& w, const Table& table, const Field& field, const uint8_t* r) {
    const fields::Arm* arm = fields::armOf(table, field, r);
    if (arm == nullptr) {
        w.field(field.name, "none");
        return;
    }
    const bool carried = fields::carried(table, r);
    const uint8_t* p = r + field.offset;
    w.open(std::string(field.name) + "." + arm->name);
    for (const Field& member : *arm->table) {
        if (member.byRole && !carried) continue;
        w.field(member.name, member.kind == Kind::Chars ? chars(p + member.offset, member.width)
                                                        : value(member, p + member.offset));
    }
    w.close();
}

// The fields of `table`'s record at `r`, a line each, nested records as
// blocks. A list of numbers shows its count within its line, a list of
// records on a line before them: the legacy Count field's own
// (`gain_count`), `gains.size` for an interface vector.
inline void body(Writer& w, const Table& table, const uint8_t* r) {
    for (const Field& field : table) {
        const uint8_t* p = r + field.offset;
        const fields::Held held = field.held != nullptr ? field.held(p) : fields::Held{p, 0};
        switch (field.kind) {
            case Kind::Padding:
                break;
            case Kind::Count: {
                const Field* list = fields::listOf(table, field);
                if (list == nullptr || list->kind != Kind::Record) break;
                const uint64_t count = fields::loadUnsigned(p, field.width);
                w.field(field.name, count > list->entries
                                        ? number(count) + " (exceeds " + number(list->entries) + ")"
                                        : number(count));
                break;
            }
            case Kind::Record:
                if (field.held != nullptr) {
                    w.field(std::string(field.name) + ".size", number(held.entries));
                    records(w, field, held.data, held.entries);
                } else if (field.isArray()) {
                    records(w, field, p, fields::usedEntries(table, field, r));
                } else {
                    record(w, field.name, *field.record, p);
                }
                break;
            case Kind::Union:
                extension(w, table, field, r);
                break;
            case Kind::Name:
                w.field(field.name, name(p, field.width));
                break;
            case Kind::Chars:
                w.field(field.name, field.held != nullptr ? quoted(held.data, held.entries)
                                                          : chars(p, field.width));
                break;
            default:
                if (field.held != nullptr)
                    w.field(field.name, list(field, held.data, held.entries, held.entries));
                else if (field.count != nullptr)
                    w.field(field.name, list(field, p, fields::fieldValue(table, r, field.count),
                                             field.entries));
                else if (field.isArray())
                    w.field(field.name, fixedArray(field, p));
                else
                    w.field(field.name, value(field, p));
                break;
        }
    }
}

inline void record(Writer& w, const std::string& name, const Table& table, const uint8_t* r) {
    w.open(name);
    body(w, table, r);
    w.close();
}

// `r` printed from `table`, which describes its type.
template <typename Record>
std::string text(const Table& table, const Record& r) {
    Writer w;
    record(w, table.name, table, reinterpret_cast<const uint8_t*>(&r));
    return w.text();
}

}  // namespace tavrel::detail::print

// toString() for a record of either form, in the namespace given around it,
// from its table in detail/RecordFields.h.
#define TAVREL_PRINT_RECORD(Record, table)                                        \
    inline std::string toString(const Record& r) {                                \
        static_assert(sizeof(Record) == ::tavrel::detail::fields::table.size,     \
                      #Record " is printed from another record's table");         \
        return ::tavrel::detail::print::text(::tavrel::detail::fields::table, r); \
    }

// --- Interface records: toString() and operator<<, found by ADL.

namespace tavrel::hardware::audio::common::V2_0 {

#define TAVREL_PRINT_INTERFACE_RECORD(Record, table)                     \
    TAVREL_PRINT_RECORD(Record, table)                                   \
    inline std::ostream& operator<<(std::ostream& os, const Record& r) { \
        return os << toString(r);                                        \
    }

TAVREL_PRINT_INTERFACE_RECORD(Uuid, iface::kUuid)
TAVREL_PRINT_INTERFACE_RECORD(AudioOffloadInfo, iface::kOffload)
TAVREL_PRINT_INTERFACE_RECORD(AudioConfig, iface::kConfig)
TAVREL_PRINT_INTERFACE_RECORD(AudioGain, iface::kGain)
TAVREL_PRINT_INTERFACE_RECORD(AudioGainConfig, iface::kGainConfig)
TAVREL_PRINT_INTERFACE_RECORD(AudioPortConfig, iface::kPortConfig)
TAVREL_PRINT_INTERFACE_RECORD(AudioPort, iface::kPort)
#undef TAVREL_PRINT_INTERFACE_RECORD

inline std::string toString(AudioPortRole role) {
    return ::tavrel::detail::print::roleText(static_cast<uint32_t>(role));
}
inline std::string toString(AudioPortType type) {
    return ::tavrel::detail::print::typeText(static_cast<uint32_t>(type));
}
inline std::ostream& operator<<(std::ostream& os, AudioPortRole role) {
    return os << toString(role);
}
inline std::ostream& operator<<(std::ostream& os, AudioPortType type) {
    return os << toString(type);
}

}  // namespace tavrel::hardware::audio::common::V2_0

namespace tavrel::hardware {

// The text, quoted and escaped, `size()` bytes of it: an external text need
// not be terminated.
inline std::ostream& operator<<(std::ostream& os, const ruvo_string& s) {
    return os << ::tavrel::detail::print::quoted(s.c_str(), s.size());
}

}  // namespace tavrel::hardware

// --- Legacy records: toString() in namespace tavrel, PrintTo for GoogleTest.

namespace tavrel {

TAVREL_PRINT_RECORD(audio_uuid_s, legacy::kUuid)
TAVREL_PRINT_RECORD(audio_offload_info_t, legacy::kOffload)
TAVREL_PRINT_RECORD(audio_config, legacy::kConfig)
TAVREL_PRINT_RECORD(audio_gain, legacy::kGain)
TAVREL_PRINT_RECORD(audio_gain_config, legacy::kGainConfig)
TAVREL_PRINT_RECORD(audio_port_config, legacy::kPortConfig)
TAVREL_PRINT_RECORD(audio_port, legacy::kPort)

}  // namespace tavrel

#undef TAVREL_PRINT_RECORD

inline void PrintTo(const audio_uuid_s& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_offload_info_t& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_config& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_gain& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_gain_config& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_port_config& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
inline void PrintTo(const audio_port& r, std::ostream* os) {
    *os << tavrel::toString(r);
}
