// SPDX-License-Identifier: Apache-2.0
// What the faces of a record in the records tool share beyond the walk of
// its table (RecordWalk.h): a value as text, a path's pieces, and a UUID's
// 8-4-4-4-12 text.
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

// What a union's bytes after its arm are called: "ext after the mix arm",
// or the union's own path without an arm.
std::string unusedPath(const Extension& ext, const std::string& path);

// `path[i]`.
std::string entryPath(const std::string& path, size_t i);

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

bool knownRole(uint64_t role);
bool knownType(uint64_t type);

}  // namespace tavrel::records
