// SPDX-License-Identifier: Apache-2.0
// What every walker of the tables (decode, encode, check, diff) shares:
// which arm a union holds and what lies after it, which list entries are
// worth showing, a value as text, a name's bytes after its zero, and a
// UUID's 8-4-4-4-12 text.
//
// Every function reads exactly the bytes its field names, in the machine's
// own byte order, and never more, whatever those bytes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Tables.h"

namespace tavrel::records {

// How `record` fills `field`, a Union of `table`: the arm its selector
// chooses (null when that value chooses none) over the union's first
// `armSize` bytes, then `unusedSize` bytes that no field uses and that a
// conversion does not keep.
struct Extension {
    const Arm* arm;
    size_t armSize;     // 0 without an arm
    size_t unusedSize;  // the rest of the union

    // What those bytes are called: "ext after the mix arm", or the
    // union's own path without an arm.
    std::string unusedPath(const std::string& path) const;
};
Extension extensionOf(const Table& table, const Field& field, const uint8_t* record);

// Entries worth showing: those below the count, and beyond them up to the
// last one holding a non-zero byte; for an array without a count, those up
// to its last non-zero entry.
size_t shownEntries(const Table& table, const Field& field, const uint8_t* record);

// `path[i]`.
std::string entryPath(const std::string& path, size_t i);

// Where a name field's text ends: its length before the first zero byte
// (the whole width, and `terminated` false, when it holds none), and the
// bytes after that zero from the first non-zero one to the end of the last,
// [firstAfter, endAfter), empty when they are all zero. The interface name
// ends at the first zero, so those bytes do not survive the conversions.
struct NameBytes {
    size_t length;
    bool terminated;
    size_t firstAfter, endAfter;
};
NameBytes nameBytes(const Field& field, const uint8_t* p);

// One entry (or the one value) of a field that is neither a record nor a
// union, as decode's text shows it: numbers as the record printers show
// them, text quoted, padding as hex.
std::string valueText(const Field& field, const uint8_t* p);

// Text bytes in quotes, trailing zero bytes left out: JSON's string
// escapes (ASCII only) when they are UTF-8, otherwise the escaped bytes.
std::string quoted(const uint8_t* p, size_t size);

size_t withoutTrailingZeros(const uint8_t* p, size_t size);

// The keys beside a field of decode's JSON, after the field's name: the
// bytes of a text that are not UTF-8 (NAME_bytes), a name's bytes after its
// zero and a list's entries past its count (NAME_after).
inline constexpr const char* kBytesSuffix = "_bytes";
inline constexpr const char* kAfterSuffix = "_after";

// The key, and the line, of a UUID record's text beside its fields.
inline constexpr const char* kUuidKey = "uuid";

// A UUID record (`table.uuid`) in its 8-4-4-4-12 text, lower-case; and the
// same text read into `out` (all `table.size` bytes), false unless it is
// such text exactly, digits of either case. decode's text and JSON show it
// beside the fields ("uuid"); encode reads it in their place.
std::string uuidText(const Table& table, const uint8_t* record);
bool parseUuidText(const Table& table, std::string_view text, uint8_t* out);

// Stores the low `width` bytes' worth of `bits`, and nothing else.
void storeBits(uint8_t* p, size_t width, uint64_t bits);

bool allZero(const uint8_t* p, size_t size);

bool knownRole(uint64_t role);
bool knownType(uint64_t type);

}  // namespace tavrel::records
