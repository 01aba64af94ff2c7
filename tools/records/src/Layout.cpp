// SPDX-License-Identifier: Apache-2.0
#include "Layout.h"

#include <cstring>
#include <vector>

#include <tavrel/audio/RuvoUtils.h>

namespace tavrel::records {
namespace {

// Turns the field tables into a description of the records' layout, as aligned text or as JSON.
// layoutText() and layoutJson() take the same path: tablesOf() gathers the wanted tables and those
// nested in them through collect(), then the fields of each table are written in table order. For
// a union, selectingValues() works back from an arm to the port types that choose it. Nothing is
// kept between calls.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Number: return "number";
        case Kind::Hex: return "hex";
        case Kind::Role: return "role";
        case Kind::Type: return "type";
        case Kind::Count: return "count";
        case Kind::Name: return "name";
        case Kind::Chars: return "chars";
        case Kind::Padding: return "padding";
        case Kind::Record: return "record";
        case Kind::Union: return "union";
    }
    return "?";
}

// The selector values (the known port types) that choose `arm`.
std::vector<uint64_t> selectingValues(const Arm& arm) {
    // portArmOf() maps a type to an arm, so the reverse is found by trying the known types in
    // turn. A type whose arm is another one, or that has none, is left out, and the result may be
    // empty.
    std::vector<uint64_t> values;
    for (const Symbol* s = kTypeSymbols; s->name != nullptr; ++s)
        if (portArmOf(static_cast<uint32_t>(s->value)) == arm.arm) values.push_back(s->value);
    return values;
}

// `table` and every table it nests, each once, in the order they are met.
void collect(const Table& table, std::vector<const Table*>* out) {
    // Tables are told apart by address, not by name. The early return also ends the recursion when
    // a table is met again.
    for (const Table* seen : *out)
        if (seen == &table) return;
    // Added before its nested tables, so that a table is printed ahead of those it introduces.
    out->push_back(&table);
    for (const Field& field : table) {
        if (field.record != nullptr) collect(*field.record, out);
        if (field.arms != nullptr)
            for (const Arm* arm = field.arms; arm->name != nullptr; ++arm) collect(*arm->table, out);
    }
}

std::vector<const Table*> tablesOf(const RecordType* only) {
    std::vector<const Table*> tables;
    if (only != nullptr) {
        collect(*only->table, &tables);
    } else {
        // One vector serves all the types, so a table that two types nest is described once.
        for (const RecordType& type : kRecordTypes) collect(*type.table, &tables);
    }
    return tables;
}

// Text already as wide as the column is returned whole, never cut, so a long value shifts the rest
// of its line.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string rightAligned(const std::string& text, size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

bool littleEndian() {
    // In memory the 16-bit 1 is 01 00 on a little-endian machine and 00 01 on a big-endian one, so
    // the first byte decides.
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

// `only` is compared by address with the entries of kRecordTypes: a pointer to a copy would still
// list the tables but lose the "type" line.
std::string layoutText(const RecordType* only) {
    std::string out = std::string("byte order: ") + (littleEndian() ? "little" : "big") + "\n";
    for (const RecordType& type : kRecordTypes)
        if (only == nullptr || only == &type)
            out += std::string("type ") + type.option + ": " + type.table->name + "\n";
    for (const Table* table : tablesOf(only)) {
        out += "\n" + std::string(table->name) + " (" + std::to_string(table->size) + " bytes)\n";
        out += "offset  width  kind     signed  capacity  field\n";
        for (const Field& field : *table) {
            // The widths 6, 5, 7, 6 and 8 follow the heading above; a change to one needs the same
            // change in the other.
            std::string line = rightAligned(std::to_string(field.offset), 6) + "  " +
                               rightAligned(std::to_string(field.width), 5) + "  " +
                               padded(kindName(field.kind), 7) + "  " +
                               padded(field.isSigned ? "yes" : "no", 6) + "  " +
                               rightAligned(std::to_string(field.entries), 8) + "  " + field.name;
            if (field.count != nullptr) line += std::string(", counted by ") + field.count;
            if (field.kind == Kind::Record) line += std::string(", ") + field.record->name;
            if (field.arms != nullptr) {
                line += std::string(", its arm selected by ") + field.selector + ":";
                for (const Arm* arm = field.arms; arm->name != nullptr; ++arm) {
                    std::string values;
                    for (const uint64_t v : selectingValues(*arm))
                        values += (values.empty() ? "" : ", ") + std::to_string(v);
                    // With two spaces between columns the field name starts at column 42, so 46
                    // spaces set the arms four further in.
                    line += "\n" + std::string(46, ' ') + field.selector + " " + values + ": " +
                            arm->name + ", " + arm->table->name;
                }
            }
            out += line + "\n";
        }
    }
    return out;
}

Json layoutJson(const RecordType* only) {
    Json out = Json::object();
    out["byte_order"] = littleEndian() ? "little" : "big";
    Json types = Json::object();
    for (const RecordType& type : kRecordTypes)
        if (only == nullptr || only == &type) types[type.option] = type.table->name;
    out["types"] = types;
    Json tables = Json::object();
    for (const Table* table : tablesOf(only)) {
        Json fields = Json::array();
        for (const Field& field : *table) {
            Json f = Json::object();
            f["name"] = field.name;
            f["offset"] = field.offset;
            f["width"] = field.width;
            f["kind"] = kindName(field.kind);
            f["signed"] = field.isSigned;
            f["capacity"] = field.entries;
            // A field without a count has an explicit null here, while "record", "selector" and
            // "arms" are absent where they do not apply.
            f["count"] = field.count != nullptr ? Json(field.count) : Json();
            if (field.kind == Kind::Record) f["record"] = field.record->name;
            if (field.arms != nullptr) {
                f["selector"] = field.selector;
                Json arms = Json::array();
                for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
                    arms.push_back({{"name", arm->name},
                                    {"record", arm->table->name},
                                    {"selected_by", selectingValues(*arm)}});
                f["arms"] = arms;
            }
            fields.push_back(f);
        }
        // The key is the same name that "record" gives in fields and arms, which lets a reader
        // follow the nesting.
        tables[table->name] = {{"size", table->size}, {"fields", fields}};
    }
    out["tables"] = tables;
    return out;
}

}  // namespace tavrel::records
