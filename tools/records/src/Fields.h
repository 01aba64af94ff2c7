// SPDX-License-Identifier: Apache-2.0
// The records tool's view of the record tables (detail/RecordFields.h,
// shared with the record printers): the tables of the seven record types it
// reads, with each one's conversion to the interface form, and the rules
// between fields that `check` applies beyond what a single field states.
//
// Every operation of the tool (decode, check, encode, diff, layout) walks
// these tables and nothing else, so a record's layout is stated once and a
// field added to a record is one more line there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <tavrel/audio/RuvoUtils.h>
#include <tavrel/audio/detail/RecordFields.h>

namespace tavrel::records {

// Objects keep their fields in record order, so that output is stable.
using Json = nlohmann::ordered_json;

using detail::fields::Arm;
using detail::fields::Field;
using detail::fields::Held;
using detail::fields::HeldFn;
using detail::fields::Kind;
using detail::fields::Symbol;
using detail::fields::Table;

using detail::fields::fieldValue;
using detail::fields::kRoleSymbols;
using detail::fields::kTypeSymbols;
using detail::fields::listOf;
using detail::fields::loadSigned;
using detail::fields::loadUnsigned;
using detail::fields::symbolOf;
using detail::fields::symbolsOf;
using detail::fields::usedEntries;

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

// The rule of `table`'s records, or null when it has none.
RuleFn ruleOf(const Table& table);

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

// Stores the low `width` bytes' worth of `bits`, and nothing else.
void storeBits(uint8_t* p, size_t width, uint64_t bits);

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

bool allZero(const uint8_t* p, size_t size);

bool knownRole(uint64_t role);
bool knownType(uint64_t type);

}  // namespace tavrel::records
