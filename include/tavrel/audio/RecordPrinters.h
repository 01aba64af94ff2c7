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
#include "detail/RecordWalk.h"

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

// The entries of a list a conversion carries; a legacy count above its
// array's capacity is shown beside them.
inline std::string list(const fields::Entries& e) {
    std::string out = "[";
    for (size_t i = 0; i < e.used; ++i) {
        if (i != 0) out += ", ";
        out += value(e.field, e.entry(i));
    }
    out += "]";
    if (e.count > e.capacity)
        out += " (count " + number(e.count) + " exceeds " + number(e.capacity) + ")";
    return out;
}

// A fixed array without a count. Hex entries (a UUID's node) are bytes
// parted by colons, `01:02:03:04:05:fe`; numbers (gain values) a list whose
// trailing zero entries are summarised.
inline std::string fixedArray(const fields::Entries& e) {
    std::string out;
    if (e.field.kind == Kind::Hex) {
        for (size_t i = 0; i < e.capacity; ++i)
            out += (i != 0 ? ":" : "") +
                   number(fields::loadUnsigned(e.entry(i), e.field.width), 16, 2 * e.field.width);
        return out;
    }
    const size_t shown = e.shown();
    if (shown == 0) return number(e.capacity) + " zeros";
    out = "[";
    for (size_t i = 0; i < shown; ++i) out += (i != 0 ? ", " : "") + value(e.field, e.entry(i));
    out += "]";
    if (shown < e.capacity) out += " + " + number(e.capacity - shown) + " zeros";
    return out;
}

// Zero-terminated text up to its zero, all of it when it has none.
inline std::string name(const fields::NameText& n) {
    if (n.terminated) return quoted(n.data, n.length);
    return quoted(n.data, n.width) + " (no terminating zero)";
}

// A fixed block of bytes shown as text up to its last non-zero byte.
inline std::string chars(const uint8_t* p, size_t size) {
    while (size > 0 && p[size - 1] == 0) --size;
    return quoted(p, size);
}

// The walk's visitor: the fields of a record, a line each, nested records
// as blocks. A list of numbers shows its count within its line, a list of
// records on a line before them: the legacy Count field's own
// (`gain_count`), `gains.size` for an interface vector. The extension arm
// that the record's type selects has the same field names in both forms:
// `ext.mix {` ... `}`, or `ext: none`. Padding, a list's entries past its
// count, and a mix `purpose` under a role that does not carry it are never
// read.
class Body : public fields::Visitor {
  public:
    explicit Body(Writer& w) : mW(w) {}

    void value(const fields::Site& s) {
        if (s.carried) mW.field(s.field.name, print::value(s.field, s.at));
    }
    void count(const fields::Site& s, const Field* list) {
        if (list == nullptr || list->kind != Kind::Record) return;
        const uint64_t n = fields::loadUnsigned(s.at, s.field.width);
        mW.field(s.field.name, n > list->entries
                                   ? number(n) + " (exceeds " + number(list->entries) + ")"
                                   : number(n));
    }
    void name(const fields::Site& s, const fields::NameText& n) {
        mW.field(s.field.name, print::name(n));
    }
    void chars(const fields::Site& s, const fields::Chars& c) {
        mW.field(s.field.name,
                 s.field.held != nullptr ? quoted(c.data, c.size) : print::chars(c.data, c.size));
    }
    void list(const fields::Site& s, const fields::Entries& e) {
        mW.field(s.field.name,
                 e.counted() || s.field.held != nullptr ? print::list(e) : fixedArray(e));
    }
    void records(const fields::Site& s, const fields::Entries& e) {
        if (s.field.held != nullptr) mW.field(std::string(s.field.name) + ".size", number(e.used));
        for (size_t i = 0; i < e.used; ++i) {
            mW.open(std::string(s.field.name) + "[" + number(i) + "]");
            fields::walkEntry(e, i, *this);
            mW.close();
        }
    }
    void enterRecord(const fields::Site& s) { mW.open(s.field.name); }
    void leaveRecord(const fields::Site&) { mW.close(); }
    void enterUnion(const fields::Site& s, const fields::Extension& ext) {
        if (ext.arm == nullptr)
            mW.field(s.field.name, "none");
        else
            mW.open(std::string(s.field.name) + "." + ext.arm->name);
    }
    void leaveUnion(const fields::Site&, const fields::Extension& ext) {
        if (ext.arm != nullptr) mW.close();
    }

  private:
    Writer& mW;
};

inline void record(Writer& w, const std::string& name, const Table& table, const uint8_t* r) {
    w.open(name);
    Body body(w);
    fields::walkFields(table, r, body);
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
