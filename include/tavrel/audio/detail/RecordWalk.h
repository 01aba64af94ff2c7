// SPDX-License-Identifier: Apache-2.0
// The one walk of a record's field table (RecordFields.h) over its bytes,
// and the rules it follows, which are what the tables mean. Every face of a
// record (the record printers, the records tool's text, JSON, hex view,
// check and diff) is a visitor of this walk and says only how a value
// looks; encode and the debugger printers' generated module take the same
// rules from here. The walk alone decides:
//  - the arm a union's selector chooses, and the bytes after that arm;
//  - the entries of a list below its count, clamped to its capacity, and
//    those past it;
//  - padding, and where nested records are;
//  - the interface form's held vectors and strings, outside the record;
//  - a name's text, and the bytes after its zero.
//
// A bound that reads bytes past what a conversion carries (a list's entries
// past its count, a union's bytes after its arm, a name's bytes after its
// zero, padding) is computed only when a visitor asks for it, so that a
// visitor that reads only what a conversion carries (the record printers)
// reads no other byte of the record.
//
// Header-only, for RecordPrinters.h and the records tool; not part of the
// library's interface, and free to change with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "RecordFields.h"

namespace tavrel::detail::fields {

// The value of the Count, Role or Type field `name` of `table` in `record`.
inline uint64_t fieldValue(const Table& table, const uint8_t* record, const char* name) {
    const Field* field = table.find(name);
    return loadUnsigned(record + field->offset, field->width);
}

// The arm of `field`, a Union, that the selector's value `selector`
// chooses, or null when it chooses none. Constant, so that the debugger
// printers' module states the same choice (tools/gdb/PrinterTables.cpp).
constexpr const Arm* armFor(const Field& field, uint64_t selector) {
    const PortArm selected = portArmOf(static_cast<uint32_t>(selector));
    for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
        if (arm->arm == selected) return arm;
    return nullptr;
}

// The arm of `field`, a Union of `table`, that `record`'s selector chooses.
inline const Arm* armOf(const Table& table, const Field& field, const uint8_t* record) {
    return armFor(field, fieldValue(table, record, field.selector));
}

// The role a byRole field of a union of `table` is read under: the table's
// Role field in `record`, or none (0) when it has none.
inline uint64_t roleOf(const Table& table, const uint8_t* record) {
    for (const Field& field : table)
        if (field.kind == Kind::Role) return loadUnsigned(record + field.offset, field.width);
    return TAVREL_PORT_ROLE_NONE;
}

// Whether byRole fields (a mix `purpose`) mean something under `role`.
// Constant, as armFor.
constexpr bool carriedUnder(uint64_t role) {
    return carriesPurpose(static_cast<uint32_t>(role));
}

// Whether byRole fields of a union of `table` mean something in `record`.
inline bool carried(const Table& table, const uint8_t* record) {
    return carriedUnder(roleOf(table, record));
}

// The list field that `count`, a Count field of `table`, bounds, or null.
inline const Field* listOf(const Table& table, const Field& count) {
    for (const Field& field : table)
        if (field.count != nullptr && std::string_view(field.count) == count.name) return &field;
    return nullptr;
}

// The entries of an array that a count of `count` makes used: those below
// it, at most the array's capacity. Constant, as armFor.
constexpr size_t usedFor(const Field& field, uint64_t count) {
    return count < field.entries ? static_cast<size_t>(count) : field.entries;
}

// Entries of an array below its count (all of them when it has none), at
// most its capacity.
inline size_t usedEntries(const Table& table, const Field& field, const uint8_t* record) {
    if (field.count == nullptr) return field.entries;
    return usedFor(field, fieldValue(table, record, field.count));
}

inline bool allZero(const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

// Where one field lies: the record `table` describes, at `record`, and the
// field's own bytes at `at` (its slot, for a Held field). `carried`: false
// for a byRole field (a mix `purpose`) under a role that does not carry it;
// the conversions drop it.
struct Site {
    const Table& table;
    const uint8_t* record;
    const Field& field;
    const uint8_t* at;
    bool carried;

    bool zero() const { return allZero(at, field.slot); }
};

// A list: a fixed array (counted or not) or a Held vector's entries.
//  - used: the entries a conversion carries: those below the count, at
//    most the capacity; every entry of an array without a count or of a
//    Held vector;
//  - count: the Count field's own value (above the capacity, the record is
//    outside the data model); used for an array without a count.
// shown() and firstPast() read the entries after `used`.
struct Entries {
    const Field& field;
    const uint8_t* data;  // entry 0
    size_t used;
    size_t capacity;  // the array's; a Held vector's entries
    uint64_t count;

    bool counted() const { return field.count != nullptr; }
    const uint8_t* entry(size_t i) const { return data + i * field.width; }
    bool entryZero(size_t i) const { return allZero(entry(i), field.width); }
    // Entries worth showing: for a counted list those below the count, and
    // beyond them up to the last one holding a non-zero byte; for an array
    // without a count, those up to its last non-zero entry.
    size_t shown() const {
        const size_t least = counted() ? used : 0;
        for (size_t i = capacity; i > least; --i)
            if (!entryZero(i - 1)) return i;
        return least;
    }
    // The first non-zero entry at or past `used`; shown() when none is.
    size_t firstPast() const {
        const size_t end = shown();
        size_t first = used;
        while (first < end && entryZero(first)) ++first;
        return first;
    }
};

// How a record fills a union: the arm its selector chooses (null when that
// value chooses none) over the union's first armSize bytes, then unusedSize
// bytes that no field uses and that a conversion does not keep.
struct Extension {
    const Arm* arm;
    const uint8_t* data;  // the union's first byte
    size_t armSize;       // 0 without an arm
    size_t unusedSize;    // the rest of the union
    uint64_t selector;    // the selector's value

    const uint8_t* unused() const { return data + armSize; }
    bool unusedZero() const { return allZero(unused(), unusedSize); }
};

inline Extension extensionOf(const Table& table, const Field& field, const uint8_t* record) {
    const Arm* arm = armOf(table, field, record);
    const uint64_t selector = fieldValue(table, record, field.selector);
    const uint8_t* data = record + field.offset;
    if (arm == nullptr) return {nullptr, data, 0, field.width, selector};
    return {arm, data, arm->table->size, field.width - arm->table->size, selector};
}

// A name field's text: its bytes up to the first zero (all of them, and
// `terminated` false, when it holds none). after() finds the bytes after
// that zero from the first non-zero one to the end of the last,
// [firstAfter, endAfter), empty (both the width) when they are all zero.
// The interface name ends at the first zero, so those bytes do not survive
// the conversions.
struct NameText {
    const uint8_t* data;
    size_t width;
    size_t length;
    bool terminated;

    struct After {
        size_t firstAfter, endAfter;
        bool empty() const { return firstAfter == endAfter; }
    };
    After after() const {
        if (!terminated) return {width, width};
        size_t first = length + 1, end = width;
        while (first < end && data[first] == 0) ++first;
        while (end > first && data[end - 1] == 0) --end;
        if (first == end) return {width, width};
        return {first, end};
    }
};

inline NameText nameOf(const uint8_t* p, size_t width) {
    const void* zero = std::memchr(p, 0, width);
    if (zero == nullptr) return {p, width, width, false};
    return {p, width, static_cast<size_t>(static_cast<const uint8_t*>(zero) - p), true};
}

// The bytes of text a Chars field holds: its fixed bytes, or a Held
// string's. Trailing zero bytes of a fixed block mean nothing.
struct Chars {
    const uint8_t* data;
    size_t size;
};

// What a visitor of walk() answers, each a no-op here; a visitor derives
// from Visitor and hides those it needs. Every call names the field's Site.
//  - value: one Number, Hex, Role or Type field;
//  - count: a Count field, `list` the list it bounds (or null);
//  - padding: bytes no field uses;
//  - name: a Name field's text;
//  - chars: a Chars field's bytes (a fixed block, or a Held string);
//  - list: a list of numbers (fixed or Held);
//  - records: a list of records (fixed or Held): the visitor walks the
//    entries it shows with walkEntry();
//  - enterRecord / leaveRecord: around the fields of a nested record;
//  - enterUnion / leaveUnion: around the fields of the arm chosen (none
//    when ext.arm is null), the bytes after it in `ext`.
struct Visitor {
    void value(const Site&) {}
    void count(const Site&, const Field* /*list*/) {}
    void padding(const Site&) {}
    void name(const Site&, const NameText&) {}
    void chars(const Site&, const Chars&) {}
    void list(const Site&, const Entries&) {}
    void records(const Site&, const Entries&) {}
    void enterRecord(const Site&) {}
    void leaveRecord(const Site&) {}
    void enterUnion(const Site&, const Extension&) {}
    void leaveUnion(const Site&, const Extension&) {}
};

template <typename V>
void walkFields(const Table& table, const uint8_t* record, V& visitor, bool carriedHere = true);

// The list `field` of `table`'s record at `record`.
inline Entries entriesOf(const Table& table, const Field& field, const uint8_t* record) {
    const uint8_t* p = record + field.offset;
    if (field.held != nullptr) {
        const Held held = field.held(p);
        return {field, held.data, held.entries, held.entries, held.entries};
    }
    const uint64_t count =
        field.count != nullptr ? fieldValue(table, record, field.count) : field.entries;
    return {field, p, usedEntries(table, field, record), field.entries, count};
}

// Walks the record that is entry `i` of a list of records.
template <typename V>
void walkEntry(const Entries& entries, size_t i, V& visitor) {
    walkFields(*entries.field.record, entries.entry(i), visitor);
}

// Walks one union `field` of `table`'s record alone, as walkFields does.
template <typename V>
void walkUnion(const Table& table, const Field& field, const uint8_t* record, V& visitor) {
    const uint8_t* p = record + field.offset;
    const Site site{table, record, field, p, true};
    const Extension ext = extensionOf(table, field, record);
    visitor.enterUnion(site, ext);
    if (ext.arm != nullptr) walkFields(*ext.arm->table, p, visitor, carried(table, record));
    visitor.leaveUnion(site, ext);
}

// Walks `table`'s fields over `record`, in table order, calling `visitor`
// for each (Visitor lists the calls). `carriedHere`: whether byRole fields
// of this table mean something (false in an arm under a role that does not
// carry them).
template <typename V>
void walkFields(const Table& table, const uint8_t* record, V& visitor, bool carriedHere) {
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        const Site site{table, record, field, p, carriedHere || !field.byRole};
        if (field.held != nullptr) {
            if (field.kind == Kind::Chars) {
                const Held held = field.held(p);
                visitor.chars(site, Chars{held.data, held.entries});
            } else if (field.kind == Kind::Record) {
                visitor.records(site, entriesOf(table, field, record));
            } else {
                visitor.list(site, entriesOf(table, field, record));
            }
            continue;
        }
        switch (field.kind) {
            case Kind::Padding:
                visitor.padding(site);
                break;
            case Kind::Name:
                visitor.name(site, nameOf(p, field.width));
                break;
            case Kind::Chars:
                visitor.chars(site, Chars{p, field.width});
                break;
            case Kind::Count:
                visitor.count(site, listOf(table, field));
                break;
            case Kind::Record:
                if (field.isArray()) {
                    visitor.records(site, entriesOf(table, field, record));
                } else {
                    visitor.enterRecord(site);
                    walkFields(*field.record, p, visitor);
                    visitor.leaveRecord(site);
                }
                break;
            case Kind::Union:
                walkUnion(table, field, record, visitor);
                break;
            default:
                if (field.isArray())
                    visitor.list(site, entriesOf(table, field, record));
                else
                    visitor.value(site);
                break;
        }
    }
}

}  // namespace tavrel::detail::fields
