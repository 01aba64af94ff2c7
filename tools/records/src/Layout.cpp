// SPDX-License-Identifier: Apache-2.0
#include "Layout.h"

#include <cstring>
#include <vector>

#include <tavrel/audio/RuvoUtils.h>

#include "Walk.h"

namespace tavrel::records {
namespace {

using detail::fields::nameOfKind;

// The selector values (the known port types) for which the walk chooses
// `arm`, an arm of the union `field`.
std::vector<uint64_t> selectingValues(const Field& field, const Arm& arm) {
    // An empty result means no known port type leads to the arm; the callers below each handle
    // that case in their own way.
    std::vector<uint64_t> values;
    // The arm is matched by address, so `arm` must point into `field.arms` itself; a copy with
    // equal contents would match nothing. The symbol list ends at its null name.
    for (const Symbol* s = kTypeSymbols; s->name != nullptr; ++s)
        if (detail::fields::armFor(field, s->value) == &arm) values.push_back(s->value);
    return values;
}

// `table` and every table it nests, each once, in the order they are met.
void collect(const Table& table, std::vector<const Table*>* out) {
    // Tables are compared by address. Returning here keeps a table nested in several places to one
    // entry and also ends the recursion.
    for (const Table* seen : *out)
        if (seen == &table) return;
    // Added before its fields are visited, so a table stands ahead of those it nests and a nested
    // reference back to it finds it already seen.
    out->push_back(&table);
    for (const Field& field : table) {
        if (field.record != nullptr) collect(*field.record, out);
        if (field.arms != nullptr)
            for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
                collect(*arm->table, out);
    }
}

// Null takes every record type. All calls of collect share one list, so a table nested by two
// record types is still listed once, where it is first met.
std::vector<const Table*> tablesOf(const RecordType* only) {
    std::vector<const Table*> tables;
    if (only != nullptr) {
        collect(*only->table, &tables);
    } else {
        for (const RecordType& type : kRecordTypes) collect(*type.table, &tables);
    }
    return tables;
}

// Text already at or over `width` is returned whole, never cut, so a long value pushes its line's
// later columns right.
std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// The size is compared before subtracting because size_t would wrap round to a huge count for text
// longer than `width`.
std::string rightAligned(const std::string& text, size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// Looks at the byte of a 16-bit 1 that lies first in memory: 1 on a little-endian machine, 0 on a
// big-endian one. The answer is that of the machine running the tool.
bool littleEndian() {
    const uint16_t one = 1;
    uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

// Builds the plain text in three parts: the byte order, one line for each chosen record type, then
// a block for each table from tablesOf with a row per field.
std::string layoutText(const RecordType* only) {
    std::string out = std::string("byte order: ") + (littleEndian() ? "little" : "big") + "\n";
    // `only` is compared by address, so it must point at an element of kRecordTypes; a copy would
    // list no type here.
    for (const RecordType& type : kRecordTypes)
        if (only == nullptr || only == &type)
            out += std::string("type ") + type.option + ": " + type.table->name + "\n";
    for (const Table* table : tablesOf(only)) {
        out += "\n" + std::string(table->name) + " (" + std::to_string(table->size) + " bytes)\n";
        out += "offset  width  kind     signed  capacity  field\n";
        for (const Field& field : *table) {
            // The widths 6, 5, 7, 6 and 8, with two spaces between, match the heading line above;
            // change both together. Field names then start after 6+2+5+2+7+2+6+2+8+2 = 42
            // characters.
            std::string line = rightAligned(std::to_string(field.offset), 6) + "  " +
                               rightAligned(std::to_string(field.width), 5) + "  " +
                               padded(nameOfKind(field.kind), 7) + "  " +
                               padded(field.isSigned ? "yes" : "no", 6) + "  " +
                               rightAligned(std::to_string(field.entries), 8) + "  " + field.name;
            if (field.count != nullptr) line += std::string(", counted by ") + field.count;
            if (field.kind == Kind::Record) line += std::string(", ") + field.record->name;
            if (field.arms != nullptr) {
                line += std::string(", its arm selected by ") + field.selector + ":";
                for (const Arm* arm = field.arms; arm->name != nullptr; ++arm) {
                    std::string values;
                    for (const uint64_t v : selectingValues(field, *arm))
                        values += (values.empty() ? "" : ", ") + std::to_string(v);
                    // 46 spaces set an arm's line four characters in from the field names' column
                    // at 42. An arm that no value selects is still listed, with nothing before the
                    // colon.
                    line += "\n" + std::string(46, ' ') + field.selector + " " + values + ": " +
                            arm->name + ", " + arm->table->name;
                }
            }
            out += line + "\n";
        }
    }
    return out;
}

namespace {

// A Kaitai identifier: lower case, words parted by '_'.
std::string ksyId(const char* name) {
    // Only hyphens are replaced. Upper-case letters would pass through unchanged, so the option's
    // name has to be lower case already.
    std::string id = name;
    for (char& c : id)
        if (c == '-') c = '_';
    return id;
}

// The Kaitai type of one entry of a number-like field.
std::string ksyInteger(const Field& field) {
    // The width is in bytes: a signed field of width 4 gives "s4", an unsigned one of width 2
    // gives "u2". No byte order is added, since the description's `endian` key sets it for all of
    // them.
    return (field.isSigned ? "s" : "u") + std::to_string(field.width);
}

// `count` clamped to `capacity`: the list's used entries.
std::string ksyUsed(const Field& field) {
    // Needs a field with a count. For a count field `n` and capacity 8 this gives "(n < 8 ? n :
    // 8)"; the outer parentheses let ksyField subtract it within a larger expression.
    const std::string cap = std::to_string(field.entries);
    return std::string("(") + field.count + " < " + cap + " ? " + field.count + " : " + cap + ")";
}

// `text` as a YAML scalar in single quotes.
std::string yamlQuoted(const std::string& text) {
    // A quote inside the text is doubled, the only escape this YAML style has: it's becomes
    // 'it''s'.
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The bytes of `field`'s arm under its selector's value, 0 where that value
// chooses none: a chain of conditions over the selecting values.
std::string ksyArmSize(const Field& field) {
    // Each arm adds a condition whose "else" branch holds the next one. With arms of 16 and 24
    // bytes under conditions A and B the result is "((A) ? 16 : ((B) ? 24 : (0)))".
    std::string size;
    size_t closing = 0;
    for (const Arm* arm = field.arms; arm->name != nullptr; ++arm) {
        std::string when;
        for (const uint64_t v : selectingValues(field, *arm)) {
            // `v` was taken from kTypeSymbols by selectingValues, so looking it up in the same
            // table finds a symbol to name.
            const Symbol* s = symbolOf(kTypeSymbols, v);
            when += (when.empty() ? "" : " or ") + std::string(field.selector) +
                    " == port_type::" + s->name;
        }
        // An arm without selecting values would give an empty condition, "()", which is no valid
        // expression.
        if (when.empty()) continue;
        size += "(" + when + ") ? " + std::to_string(arm->table->size) + " : (";
        // Counts the "else" parentheses left open, so that the return line closes exactly as many.
        ++closing;
    }
    return "(" + size + "0" + std::string(closing, ')') + ")";
}

// Maps each number to its name. The union expressions refer to `port_type::` names, so they
// resolve only if one of the enums written through here is called port_type.
void ksyEnum(const char* name, const Symbol* symbols, std::string* out) {
    *out += std::string("  ") + name + ":\n";
    for (const Symbol* s = symbols; s->name != nullptr; ++s)
        *out += "    " + std::to_string(s->value) + ": " + s->name + "\n";
}

// The seq entries of one field.
void ksyField(const Field& field, std::string* out) {
    // Builds the text of one or two seq entries in `entry` and appends it at the end. Keys belong
    // to the entry whose `- id:` line came last, so the order of the steps below matters.
    const std::string id = field.name;
    std::string entry = "      - id: " + id + "\n";
    // Only a `doc` value is quoted here. Other values go in as given, so callers put their own
    // single quotes round expressions, whose " : " YAML would otherwise read as a key.
    const auto line = [&entry](const std::string& key, const std::string& value) {
        entry += "        " + key + ": " + (key == "doc" ? yamlQuoted(value) : value) + "\n";
    };
    std::string doc;
    // Remarks are gathered and joined with "; " because an entry may hold the `doc` key only once.
    const auto note = [&doc](const std::string& text) { doc += (doc.empty() ? "" : "; ") + text; };
    switch (field.kind) {
        case Kind::Name:
            // With `size` given, the whole width is consumed even when the text ends early, so the
            // next field starts at its right place.
            line("type", "strz");
            line("size", std::to_string(field.width));
            line("encoding", "UTF-8");
            note("text up to the first zero byte");
            break;
        case Kind::Chars:
            line("type", "str");
            line("size", std::to_string(field.width));
            // Strips zero bytes from the end only; a zero byte inside the text stays part of it.
            line("pad-right", "0");
            line("encoding", "UTF-8");
            note("text, every byte up to the last non-zero one");
            break;
        case Kind::Padding:
            // With a size and no type, Kaitai reads the field as raw bytes.
            line("size", std::to_string(field.width));
            note("padding: bytes no field uses");
            break;
        case Kind::Union:
            // The union becomes two entries: the selected arm, then the bytes left over. Their
            // sizes always add up to the union's width, whichever arm is chosen.
            line("size", "'" + ksyArmSize(field) + "'");
            entry += "        type:\n          switch-on: " + std::string(field.selector) +
                     "\n          cases:\n";
            for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
                for (const uint64_t v : selectingValues(field, *arm))
                    entry += std::string("            'port_type::") +
                             symbolOf(kTypeSymbols, v)->name + "': " + arm->table->name + "\n";
            // Written directly rather than through note, since the next line opens a second entry
            // and a gathered remark would end up there.
            line("doc", std::string("the arm ") + field.selector +
                            " selects; no bytes for a value that selects none");
            entry += "      - id: " + id + "_unused\n";
            // For a union of 32 bytes whose selected arm takes 24, this leaves 8; when no arm is
            // selected, it is all 32.
            line("size", "'" + std::to_string(field.width) + " - " + ksyArmSize(field) + "'");
            line("doc", "the bytes of " + id + " after its arm");
            break;
        case Kind::Role:
        case Kind::Type:
            line("type", ksyInteger(field));
            // The result of enumOf is used unchecked, so both kinds of this case must have an
            // enum.
            line("enum", enumOf(field.kind)->name);
            break;
        default:
            // A record is named by its table, which collect has followed as well, so the type is
            // defined under `types`.
            line("type",
                 field.kind == Kind::Record ? std::string(field.record->name) : ksyInteger(field));
            if (field.kind == Kind::Hex) note("shown in hex");
            if (field.kind == Kind::Count) note("used entries of the list it counts");
            break;
    }
    // Comes after the switch because the repeat keys extend the entry just written there.
    if (field.isArray()) {
        line("repeat", "expr");
        if (field.count == nullptr) {
            line("repeat-expr", std::to_string(field.entries));
        } else {
            line("repeat-expr", "'" + ksyUsed(field) + "'");
            note(std::string("the entries below ") + field.count + ", at most " +
                 std::to_string(field.entries));
            // Flushed before the `_after` entry opens, or the remarks would describe that one;
            // cleared so that the last step doesn't write them again.
            line("doc", doc);
            doc.clear();
            entry += "      - id: " + id + "_after\n";
            // Skips the unused entries so later fields keep their offsets. With capacity 8, width
            // 4 and a count of 3 it is (8 - 3) * 4 = 20 bytes; a count of 10 is clamped to 8 and
            // leaves 0.
            line("size", "'(" + std::to_string(field.entries) + " - " + ksyUsed(field) + ") * " +
                             std::to_string(field.width) + "'");
            line("doc", "the entries past " + std::string(field.count));
        }
    }
    if (!doc.empty()) line("doc", doc);
    *out += entry;
}

}  // namespace

std::string layoutKsy(const RecordType* only) {
    std::string out =
        "# Kaitai Struct description of tavrel-audio-records' legacy records, made by\n"
        "# 'tavrel-audio-records layout -f ksy" +
        std::string(only != nullptr ? std::string(" -t ") + only->option : "") +
        "' on this machine's\n# record layout.\n"
        "meta:\n"
        "  id: " +
        (only != nullptr ? ksyId(only->option) + "_records" : std::string("tavrel_audio_records")) +
        "\n"
        "  title: tavrel-audio-records legacy records\n"
        "  endian: " +
        (littleEndian() ? "le" : "be") + "\n";
    // Only a single record type gets a top-level `seq`, repeated to the end of the input. Without
    // one the description merely defines types, as nothing in it says which type a file holds.
    if (only != nullptr) {
        out += std::string("doc: records of type ") + only->option + " (" + only->table->name +
               "), one after another\n"
               "seq:\n"
               "  - id: records\n"
               "    type: " +
               only->table->name +
               "\n"
               "    repeat: eos\n";
    } else {
        out +=
            "doc: |\n"
            "  Every record type as a type of its own:";
        for (const RecordType& type : kRecordTypes)
            out += std::string(" ") + type.option + " (" + type.table->name + ")";
        out += ".\n  'layout -f ksy -t TYPE' reads a file of TYPE's records.\n";
    }
    out += "types:\n";
    for (const Table* table : tablesOf(only)) {
        out += std::string("  ") + table->name + ":\n    seq:\n";
        for (const Field& field : *table) ksyField(field, &out);
    }
    // Every enum is written even when `only` narrows the tables, so some may go unused.
    out += "enums:\n";
    for (const Enum& e : kEnums) ksyEnum(e.name, e.symbols, &out);
    return out;
}

namespace {

// How decode writes each kind of field in JSON, for a reader that writes
// the same: the keys beside a field are its name and these suffixes.
Json decodeJsonRules() {
    // Apart from the two suffix constants, these rules are plain text that nothing here ties to
    // the decoder: a change in how decode writes JSON must be repeated by hand.
    Json rules = Json::object();
    rules["record"] = "an object, the fields in table order, each under its name";
    // 2^53 is 9007199254740992, up to which a double holds every integer exactly. That value is
    // still a number; one more is "0x20000000000001" for an unsigned field and "9007199254740993"
    // for a signed one.
    rules["integer"] = {{"kinds", {"number", "hex", "role", "type", "count"}},
                        {"named",
                         "a field with an enum: a string, the name its value has under "
                         "enums[enum], where it has one; the number where it has none"},
                        {"exact_up_to", uint64_t{1} << 53},
                        {"beyond",
                         "when the value (signed ones by their magnitude) is above exact_up_to, "
                         "a string: an unsigned field's \"0x\" and the lower-case hex digits of "
                         "its bits; a signed field's decimal value with its sign, \"-\" first "
                         "when negative"}};
    // By these rules a name with bytes 41 ff 00 00 has the string "A" followed by U+FFFD and the
    // bytes text "A\xff", with no key for what follows its zero.
    rules["text"] = {{"kinds", {"name", "chars"}},
                     {"encoding", "UTF-8"},
                     {"name_ends", "at the first zero byte, or at the field's end without one"},
                     {"chars_end", "after the last non-zero byte"},
                     {"string",
                      "always a string: the text's UTF-8, U+FFFD for each maximal part of a "
                      "sequence that is not UTF-8"},
                     {"bytes_key", kBytesSuffix},
                     {"bytes",
                      "present when the text is not UTF-8: its bytes, printable ASCII as it "
                      "stands, a backslash doubled, any other byte as \\xHH"},
                     {"after_key", kAfterSuffix},
                     {"after",
                      "a name's: present when the bytes after its zero are not all zero; those "
                      "bytes in hex, up to the last non-zero one"}};
    // For capacity 4, a count of 2 and entries 5, 6, 7, 0, the list is 5, 6 and the entries after
    // it are just 7, as the trailing zero is dropped.
    rules["list"] = {{"is", "a field with capacity above 1 or a count"},
                     {"entries", "min(count's value, capacity); every entry without a count"},
                     {"after_key", kAfterSuffix},
                     {"after",
                      "present when an entry past the count is not all zero: the entries past "
                      "it, up to the last non-zero one"}};
    rules["union"] = {{"arm",
                       "under the name of the arm whose selected_by holds the selector's value; "
                       "none when no arm's does"},
                      {"unused_key", "unused"},
                      {"unused",
                       "present when not all zero: the union's bytes after the arm (all of them "
                       "without one), in hex"}};
    rules["padding"] = "present when not all zero: its bytes in hex, under its name";
    rules["hex"] = "two lower-case digits a byte, in memory order";
    return rules;
}

}  // namespace

Json layoutJson(const RecordType* only) {
    Json out = Json::object();
    out["byte_order"] = littleEndian() ? "little" : "big";
    Json types = Json::object();
    for (const RecordType& type : kRecordTypes)
        if (only == nullptr || only == &type) types[type.option] = type.table->name;
    out["types"] = types;
    // Keyed by table name, as are the references to nested tables, so names must be unique: a
    // second table of the same name would replace the first.
    Json tables = Json::object();
    for (const Table* table : tablesOf(only)) {
        // Made an array at once, so that a table without fields would give an empty list rather
        // than null.
        Json fields = Json::array();
        for (const Field& field : *table) {
            Json f = Json::object();
            f["name"] = field.name;
            f["offset"] = field.offset;
            f["width"] = field.width;
            f["kind"] = nameOfKind(field.kind);
            f["signed"] = field.isSigned;
            f["capacity"] = field.entries;
            // The key is present for every field, null where no count applies. The keys `record`,
            // `enum`, `selector` and `arms` appear only on fields that have them.
            f["count"] = field.count != nullptr ? Json(field.count) : Json();
            if (field.kind == Kind::Record) f["record"] = field.record->name;
            if (const Enum* e = enumOf(field.kind)) f["enum"] = e->name;
            if (field.arms != nullptr) {
                f["selector"] = field.selector;
                Json arms = Json::array();
                for (const Arm* arm = field.arms; arm->name != nullptr; ++arm)
                    arms.push_back({{"name", arm->name},
                                    {"record", arm->table->name},
                                    {"selected_by", selectingValues(field, *arm)}});
                f["arms"] = arms;
            }
            fields.push_back(f);
        }
        tables[table->name] = {{"size", table->size}, {"fields", fields}};
    }
    out["tables"] = tables;
    Json enums = Json::object();
    for (const Enum& e : kEnums) {
        // Maps name to value, the reverse of the Kaitai enums, so two names for one value would
        // both be kept.
        Json names = Json::object();
        for (const Symbol* symbol = e.symbols; symbol->name != nullptr; ++symbol)
            names[symbol->name] = symbol->value;
        enums[e.name] = names;
    }
    out["enums"] = enums;
    out["decode_json"] = decodeJsonRules();
    return out;
}

}  // namespace tavrel::records
