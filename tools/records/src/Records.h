// SPDX-License-Identifier: Apache-2.0
// What the records tool does with one record, driven by its table
// (Tables.h): readable text and JSON (DecodeText.cpp, DecodeJson.cpp), JSON
// back to bytes (Encode.cpp), the check for what lies outside the data
// model (Check.cpp), and a field-by-field comparison (Diff.cpp). They share
// their walk through unions, counts and names (Walk.h).
//
// Every function reads exactly `table.size` bytes at `record`, in the
// machine's own byte order, and never more, whatever those bytes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Walk.h"

namespace tavrel::records {

// One line a field: its offset in the record, its path and its value, each
// line ending with a newline. Lists show their entries below the count, and
// after a `|` any non-zero entries beyond it; padding, and extension bytes
// outside the arm the record's type selects, are shown only when not zero.
std::string decodeText(const Table& table, const uint8_t* record);

// Every byte of the record once, in record order, as a hex viewer marks
// fields: a line a field (a list's entry, a run of three or more equal
// ones, the entries past its count, and a union's bytes after its arm, each
// as one), with its offset, its bytes in hex
// (16 a line, a line the same as the one above it left out as hexdump does),
// its path and its value as decodeText shows it. Lines holding bytes a
// check finding covers start with '!'; `colored` adds terminal colours by
// kind, those bytes on red.
std::string decodeHex(const Table& table, const uint8_t* record, bool colored);

// Every byte of the record, in the shape encodeTape reads: numbers as
// numbers (64-bit ones beyond 2^53, which a double cannot hold, as "0x…"
// strings of their bits), text as the string its bytes spell when they are
// UTF-8 and otherwise as {"bytes": "…"} with \xHH escapes (trailing zero
// bytes left out either way), fixed arrays up to their last non-zero entry
// (and at least up to their count), padding and unused extension bytes as
// hex strings, present only when not zero. An interface record's vectors and
// text (Held fields) are written whole.
//
// writeJson appends it to `out` as it walks the record, with no tree in
// between: on one line (Line, as nlohmann's dump() writes it: JSON Lines),
// or as formatJson lays it out (Indented), every line after the first
// `depth` levels further in and no newline at the end.
enum class JsonStyle { Line, Indented };
void writeJson(const Table& table, const uint8_t* record, JsonStyle style, size_t depth,
               std::string* out);
// One union `field` of `table`'s record on one line, as writeJson writes it.
std::string extensionJson(const Table& table, const Field& field, const uint8_t* record);

// `json` indented two spaces a level, objects and lists of objects one
// entry a line, other lists on one line each, with a newline at the end;
// only ASCII (JSON escapes for the rest).
std::string formatJson(const Json& json);

// Writes all `table.size` bytes at `out` from the JSON value `tape` holds
// (JsonTape.h; encode's reader builds one a record): what it leaves out is
// zero. Integers may also be written as "0x…" strings, taken as the bits of
// the field; text is a string's UTF-8 bytes or the escaped bytes of
// {"bytes": "…"}; a Role or Type field also takes the name of a known value
// ("sink", "device"), and a UUID record its text, as a string in its place or
// as "uuid" beside fields that must agree with it. On an unknown field, a
// value out of its field's range, a list longer than its capacity or a value
// of the wrong kind, returns false with `*error` naming the field (`out` then
// holds a partial record).
struct EncodeError {
    std::string field;  // its path in the record; empty for the record itself
    std::string what;
};
class JsonTape;
bool encodeTape(const Table& table, const JsonTape& tape, uint8_t* out, EncodeError* error);

// What lies outside the data model: counts above capacity, a name without a
// zero byte or with bytes after it that are not zero, unknown roles and
// types, a port's configuration of another type, a mix `purpose` under a
// role that does not carry it, an offload header other than the current
// one, padding and unused extension bytes that are not zero, list entries
// beyond their counts that are not zero (one finding a list, from its first
// such entry to its last). Each finding's byte range covers every byte of
// the record that the library's conversion to the interface form and back
// changes for that reason. In record order.
struct Finding {
    size_t offset;  // from the start of the record checked
    size_t size;
    std::string field;  // its path from that record
    std::string what;
};
std::vector<Finding> check(const Table& table, const uint8_t* record);

// One field (or array entry) whose bytes differ, with both values as
// decodeText writes them and its byte range in the record.
struct Difference {
    std::string field;
    size_t offset;
    size_t size;
    std::string left;
    std::string right;
};
std::vector<Difference> diff(const Table& table, const uint8_t* left, const uint8_t* right);

}  // namespace tavrel::records
