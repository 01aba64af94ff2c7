// SPDX-License-Identifier: Apache-2.0
// The legacy records as tables of fields: name, byte offset, width and kind,
// taken from the library's own record types with offsetof and sizeof.
//
// Every operation of the records tool (decode, check, encode, diff) walks
// these tables and nothing else, so a record's layout is stated once here
// and a field added to a record is one more line. Each legacy table covers
// every byte of its record exactly once, padding included (the tests prove
// it); a union covers its bytes with the arm its record's type selects and
// the bytes after that arm. The interface records the library converts to
// have tables of the same kind, read only by decode --interface; their
// vectors and text are Held fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <tavrel/audio/RuvoUtils.h>

namespace tavrel::records {

// Objects keep their fields in record order, so that output is stable.
using Json = nlohmann::ordered_json;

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

    bool isArray() const { return entries > 1 || count != nullptr; }
    size_t size() const { return width * entries; }
};

// What `check` reports: a field (its path from the record checked) and the
// bytes the finding is about, from `offset` (relative to that record) for
// `size` bytes, and what is wrong with them.
struct Finding {
    size_t offset;
    size_t size;
    std::string field;
    std::string what;
};

// A rule between fields that no single field states (the embedded
// configuration's type against the port's, the offload header); offsets and
// names relative to the table's record.
using RuleFn = void (*)(const uint8_t* record, std::vector<Finding>* out);

struct Table {
    const char* name;  // the record type's own name
    size_t size;
    const Field* fields;
    size_t fieldCount;
    RuleFn rule;  // or null
    // A UUID: also written as the hex digits of its fields, each field's
    // bytes as one number and its entries one after another, parted by
    // '-' (8-4-4-4-12).
    bool uuid;

    const Field* begin() const { return fields; }
    const Field* end() const { return fields + fieldCount; }
    const Field* find(std::string_view fieldName) const;
};

// A record type of the command line: `port`, `port-config`, ... with the
// library's conversion of one of its records to the interface form, as the
// record printers write it (no newline at the end) and as JSON through
// `interfaceTable`.
struct RecordType {
    const char* option;
    const Table* table;
    const Table* interfaceTable;  // of the record the library converts it to
    std::string (*interfaceText)(const uint8_t* record);
    Json (*interfaceJson)(const uint8_t* record, const Table& interfaceTable);
};

// The seven legacy records, in the order the help lists them.
extern const RecordType kRecordTypes[7];
const RecordType* findRecordType(std::string_view option);

// Unsigned value of `width` (1, 2, 4 or 8) bytes in the machine's own order.
uint64_t loadUnsigned(const uint8_t* p, size_t width);
// The same, sign-extended to an int64_t.
int64_t loadSigned(const uint8_t* p, size_t width);
// Stores the low `width` bytes' worth of `bits`, and nothing else.
void storeBits(uint8_t* p, size_t width, uint64_t bits);

// The value of a Count, Role or Type field of `table` in `record`.
uint64_t fieldValue(const Table& table, const uint8_t* record, const char* name);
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
// Entries of an array below its count (all of them when it has none), at
// most its capacity.
size_t usedEntries(const Table& table, const Field& field, const uint8_t* record);
// Entries worth showing: those below the count, and beyond them up to the
// last one holding a non-zero byte; for an array without a count, those up
// to its last non-zero entry.
size_t shownEntries(const Table& table, const Field& field, const uint8_t* record);

bool allZero(const uint8_t* p, size_t size);

// The values of a Role or Type field that have a name, each with the name
// the record printers show beside it and encode reads; ending at a null name.
struct Symbol {
    uint64_t value;
    const char* name;
};
extern const Symbol kRoleSymbols[];
extern const Symbol kTypeSymbols[];
// The symbols of a Role or Type field, or null for any other kind.
const Symbol* symbolsOf(Kind kind);
// The symbol of `value` among `symbols`, or null.
const Symbol* symbolOf(const Symbol* symbols, uint64_t value);
bool knownRole(uint64_t role);
bool knownType(uint64_t type);

}  // namespace tavrel::records
