// SPDX-License-Identifier: Apache-2.0
#include "Records.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <tavrel/audio/RecordPrinters.h>

#include "Escape.h"
#include "Hex.h"

namespace tavrel::records {
namespace {

// Whether the bytes are UTF-8 that JSON carries as it stands: no overlong
// forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size;) {
        // The lead byte gives the number of continuation bytes `n`, its own payload bits, and the
        // least value that needs a form of this length. A stray continuation byte such as 0x80
        // matches no lead pattern and is refused.
        const uint8_t c = p[i];
        size_t n = 0;
        uint32_t value = 0, least = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, value = c & 0x1Fu, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, value = c & 0x0Fu, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, value = c & 0x07u, least = 0x10000;
        } else {
            return false;
        }
        // The sequence needs n bytes after the lead. With two bytes left, a three-byte form has n
        // = 2 and is refused here, before the loop would read past the end.
        if (size - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            value = value << 6 | (p[i + k] & 0x3Fu);
        }
        // C0 80 gives 0, below its least value 0x80, and is overlong; ED A0 80 gives the surrogate
        // 0xD800; F4 90 80 80 gives 0x110000, above the last code point.
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// Printable ASCII as it stands, a backslash doubled (and, in `quoted`
// text, a quote after a backslash), any other byte as \xHH.
std::string escapedBytes(const uint8_t* p, size_t size, bool quoted) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = p[i];
        // Encoder::text() reads the unquoted form back and knows no escape for a quote, so the
        // quote is escaped just for text that is shown between quotes.
        if (c == '\\' || (quoted && c == '"')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x" + hexBytes(&c, 1);
        }
    }
    return out;
}

// Zeros between other bytes stay: 61 00 62 00 00 has length 3. Bytes that are all zero have length
// 0, which the callers show as an empty string.
size_t withoutTrailingZeros(const uint8_t* p, size_t size) {
    while (size > 0 && p[size - 1] == 0) --size;
    return size;
}

// A text field's bytes in JSON: the text they spell when they are UTF-8,
// otherwise {"bytes": "..."} with the bytes escaped; trailing zero bytes
// are left out.
Json textJson(const uint8_t* p, size_t size) {
    // The zeros dropped here come back on encoding, since encodeJson() clears the record before it
    // fills it. A zero inside the text is valid UTF-8 and stays in the string.
    size = withoutTrailingZeros(p, size);
    if (isUtf8(p, size)) return std::string(reinterpret_cast<const char*>(p), size);
    Json bytes = Json::object();
    bytes["bytes"] = escapedBytes(p, size, false);
    return bytes;
}

// The same for reading, in quotes: JSON's string escapes, ASCII only, or
// the escaped bytes.
std::string quoted(const uint8_t* p, size_t size) {
    size = withoutTrailingZeros(p, size);
    if (isUtf8(p, size))
        return Json(std::string(reinterpret_cast<const char*>(p), size)).dump(-1, ' ', true);
    return "\"" + escapedBytes(p, size, true) + "\"";
}

std::string entryPath(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// One entry (or the one value) of a field that is neither a record nor a
// union, as text: numbers as the record printers show them.
std::string valueText(const Field& field, const uint8_t* p) {
    // `p` points at the entry itself, so callers with a list step it by field.width. Padding is
    // shown as one run of hex digits over its full width.
    switch (field.kind) {
        case Kind::Name:
        case Kind::Chars:
            return quoted(p, field.width);
        case Kind::Padding:
            return hexBytes(p, field.width);
        default:
            return detail::print::value(field, p);
    }
}

// --- Text

// The key, and the line, of a UUID record's text beside its fields.
constexpr const char* kUuidKey = "uuid";

// Gathers the lines of the decoded text in three columns: the offset right-aligned in 6
// characters, the path filled up to 30, then the value. Longer offsets and paths are kept whole
// and push the rest of the line right.
class Lines {
  public:
    void add(size_t offset, const std::string& path, const std::string& value) {
        std::string number = std::to_string(offset);
        mText.append(number.size() < 6 ? 6 - number.size() : 0, ' ');
        mText += number + "  " + path;
        // Without a value the line ends after the path, so no blanks trail it.
        if (!value.empty()) {
            mText.append(path.size() < 30 ? 30 - path.size() : 0, ' ');
            mText += "  " + value;
        }
        mText += '\n';
    }
    std::string text() const { return mText; }

  private:
    std::string mText;
};

// Writes a list in brackets, with " | " between the entries its count covers and those beyond.
// With a count of 2 and the entries 5, 5, 5, 7 all shown, the result is [5, 5 | 5, 7]: the three
// fives are not joined, because the count ends between them.
std::string listText(const Table& table, const Field& field, const uint8_t* record) {
    const size_t used = usedEntries(table, field, record);
    const size_t shown = shownEntries(table, field, record);
    // Runs of three or more equal entries (within or beyond the count) are
    // written once with their length.
    const auto entry = [&](size_t i) { return record + field.offset + i * field.width; };
    std::string out = "[";
    for (size_t i = 0; i < shown;) {
        size_t run = 1;
        // In a counted list a run stops where the count ends, so that the mark has an entry
        // boundary to stand at. A list without a count has no such limit.
        while (i + run < shown && (i + run != used || field.count == nullptr) &&
               std::memcmp(entry(i), entry(i + run), field.width) == 0)
            ++run;
        // Two equal entries are written out singly; the second is met again on the next turn as a
        // run of its own.
        if (run < 3) run = 1;
        // The mark takes the place of the comma at the first entry beyond the count. When the
        // count is 0 there is no entry before the mark, so it opens the list instead.
        if (i != 0)
            out += i == used && field.count != nullptr ? " | " : ", ";
        else if (used == 0 && field.count != nullptr)
            out += "| ";
        out += valueText(field, entry(i));
        if (run > 1) out += " (" + std::to_string(run) + " times)";
        i += run;
    }
    out += "]";
    const auto zeros = [](size_t n) { return std::to_string(n) + (n == 1 ? " zero" : " zeros"); };
    // The entries left out are reported as zeros without being looked at here, so in a list
    // without a count shownEntries() must leave out nothing but zero entries. If it leaves out all
    // of them, "8 zeros" replaces the brackets.
    if (field.count == nullptr && shown == 0) return zeros(field.entries);
    if (field.count == nullptr && shown < field.entries)
        out += " + " + zeros(field.entries - shown);
    return out;
}

std::string nameText(const Field& field, const uint8_t* p) {
    // Without a zero byte the whole width is shown and marked; otherwise the name ends at the
    // first zero, as it does in the check.
    const void* zero = std::memchr(p, 0, field.width);
    if (zero == nullptr) return quoted(p, field.width) + " (no terminating zero)";
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - p);
    std::string out = quoted(p, length);
    // Counts the whole tail, zeros included. In an 8-byte field holding "ab", two zeros, "x" and
    // three zeros, the length is 2 and the note speaks of 5 bytes.
    const size_t after = field.width - length - 1;
    if (!allZero(p + length + 1, after))
        out += " + " + std::to_string(after) + " bytes after its zero, not all zero";
    return out;
}

// Declared ahead because recordsText() and textFields() call each other: a record may hold a list
// of records that hold lists in turn.
void textFields(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
                Lines* lines);

// A list of records, entry by entry; entries beyond the count are marked,
// and a run of entries equal to the one before them is one line.
void recordsText(const Table& table, const Field& field, const uint8_t* record, size_t offset,
                 const std::string& path, Lines* lines) {
    const uint8_t* p = record + field.offset;
    const size_t used = usedEntries(table, field, record);
    const size_t shown = shownEntries(table, field, record);
    const auto entry = [&](size_t i) { return p + i * field.width; };
    for (size_t i = 0; i < shown;) {
        // The mark is a line of its own ahead of the entry's fields, which are then printed as
        // usual.
        if (i >= used)
            lines->add(offset + i * field.width, entryPath(path, i),
                       "(beyond " + std::string(field.count) + ")");
        textFields(*field.record, entry(i), offset + i * field.width, entryPath(path, i) + ".",
                   lines);
        // Looks for entries that repeat this one byte for byte, on the same side of the count.
        // With 2 used and 5 shown, if entries 2 to 4 are equal, entry 2 is printed in full and a
        // single line says that [3..4] are the same as [2], even if entry 1 is equal too.
        size_t next = i + 1;
        while (next < shown && (next >= used) == (i >= used) &&
               std::memcmp(entry(next), entry(i), field.width) == 0)
            ++next;
        if (next > i + 1)
            lines->add(offset + (i + 1) * field.width,
                       path + "[" + std::to_string(i + 1) + ".." + std::to_string(next - 1) + "]",
                       "the same as " + entryPath(path, i));
        i = next;
    }
}

// Walks the table in order and recurses into nested records and arms. `base` and `prefix` carry
// the place and path of the enclosing record, so the offsets printed count from the outermost one:
// a field at 8 in an entry at 40 is shown at 48.
void textFields(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
                Lines* lines) {
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        const size_t offset = base + field.offset;
        const std::string path = prefix + field.name;
        switch (field.kind) {
            case Kind::Record:
                if (!field.isArray()) {
                    textFields(*field.record, p, offset, path + ".", lines);
                    break;
                }
                recordsText(table, field, record, offset, path, lines);
                break;
            case Kind::Union: {
                // The selector lies in the enclosing record, outside the union, so the arm is
                // chosen from `record` and not from `p`. The bytes from armSize on get a hex line
                // when they are not all zero, and so do those of a union with no arm.
                const Extension ext = extensionOf(table, field, record);
                if (ext.arm != nullptr)
                    textFields(*ext.arm->table, p, offset, path + "." + ext.arm->name + ".", lines);
                if (!allZero(p + ext.armSize, ext.unusedSize))
                    lines->add(offset + ext.armSize, ext.unusedPath(path),
                               hexBytes(p + ext.armSize, ext.unusedSize));
                break;
            }
            case Kind::Padding:
                if (!allZero(p, field.width)) lines->add(offset, path, valueText(field, p));
                break;
            case Kind::Name:
                lines->add(offset, path, nameText(field, p));
                break;
            case Kind::Count: {
                std::string value = valueText(field, p);
                // A count is shown as stored, even when the list cannot hold that many: 20 for a
                // list of 16 reads "20 (above the capacity 16)". listOf() may find no list, and
                // then there is nothing to compare with.
                const Field* list = listOf(table, field);
                if (list != nullptr && loadUnsigned(p, field.width) > list->entries)
                    value += " (above the capacity " + std::to_string(list->entries) + ")";
                lines->add(offset, path, value);
                break;
            }
            default:
                lines->add(offset, path,
                           field.isArray() ? listText(table, field, record) : valueText(field, p));
                break;
        }
    }
}

// --- JSON out

Json valueJson(const Field& field, const uint8_t* p) {
    switch (field.kind) {
        case Kind::Name:
        case Kind::Chars:
            return textJson(p, field.width);
        case Kind::Padding:
            return hexBytes(p, field.width);
        default: {
            // Beyond 2^53 a double (as jq and JavaScript read numbers) is
            // not exact: such values travel as their bits in hex.
            constexpr uint64_t kExact = uint64_t{1} << 53;
            // Both readings come from the same bytes. The bits are kept as well because a signed
            // value outside the exact range is written as its bit pattern, which Encoder::value()
            // takes back without a sign.
            const uint64_t bits = loadUnsigned(p, field.width);
            if (field.isSigned) {
                const int64_t value = loadSigned(p, field.width);
                if (value > int64_t{kExact} || value < -int64_t{kExact}) return hexNumber(bits);
                return value;
            }
            // 2^53 itself, 9007199254740992, is still a number; one more becomes a hex string.
            if (bits > kExact) return hexNumber(bits);
            return bits;
        }
    }
}

// Declared ahead because listJson() and jsonFields() call each other for lists of records.
Json jsonFields(const Table& table, const uint8_t* record);

// The first `entries` entries of a list at `data`.
Json listJson(const Field& field, const uint8_t* data, size_t entries) {
    Json list = Json::array();
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = data + i * field.width;
        list.push_back(field.kind == Kind::Record ? jsonFields(*field.record, entry)
                                                  : valueJson(field, entry));
    }
    return list;
}

// An interface vector's entries, or its text, all of it.
Json heldJson(const Field& field, const Held& held) {
    if (field.kind == Kind::Chars) return textJson(held.data, held.entries);
    return listJson(field, held.data, held.entries);
}

Json jsonFields(const Table& table, const uint8_t* record) {
    Json out = Json::object();
    for (const Field& field : table) {
        // The order of the tests below matters. A `held` field comes first, as its entries are
        // reached through the accessor and not read as plain bytes at `p`. Arrays come before
        // records, because a list of records is both and would otherwise give its first entry
        // alone.
        const uint8_t* p = record + field.offset;
        if (field.held != nullptr) {
            out[field.name] = heldJson(field, field.held(p));
        } else if (field.kind == Kind::Union) {
            Json json = Json::object();
            const Extension ext = extensionOf(table, field, record);
            if (ext.arm != nullptr) json[ext.arm->name] = jsonFields(*ext.arm->table, p);
            // "unused" is also the key Encoder::unionArm() reads, so bytes outside the arm survive
            // a decode and encode. It is left out when they are zero, which is what encoding
            // starts from.
            if (!allZero(p + ext.armSize, ext.unusedSize))
                json["unused"] = hexBytes(p + ext.armSize, ext.unusedSize);
            out[field.name] = json;
        } else if (field.kind == Kind::Padding) {
            // Left out when zero, since encodeJson() starts from zeros anyway.
            if (!allZero(p, field.width)) out[field.name] = valueJson(field, p);
        } else if (field.isArray()) {
            out[field.name] = listJson(field, p, shownEntries(table, field, record));
        } else if (field.kind == Kind::Record) {
            out[field.name] = jsonFields(*field.record, p);
        } else {
            out[field.name] = valueJson(field, p);
        }
    }
    // The text stands beside the fields and repeats them; Encoder::uuid() compares the two when
    // the object is encoded again.
    if (table.uuid) out[kUuidKey] = uuidText(table, record);
    return out;
}

// --- JSON in

class Encoder {
  public:
    // Writes JSON into a record's bytes. The methods stop at the first fault: fail() fills
    // `*mError` and its false is passed up through the callers. The error object belongs to the
    // caller and must outlive the encoder.
    explicit Encoder(EncodeError* error) : mError(error) {}

    // Expects `out` to be zeroed, as encodeJson() leaves it, since a field missing from the JSON
    // is not written. `prefix` is empty for the outermost record and otherwise ends in a dot.
    bool record(const Table& table, const Json& json, uint8_t* out, const std::string& prefix) {
        // A UUID record may be a bare string or an object with a "uuid" member. An object with the
        // plain fields alone goes on below like any other record.
        if (table.uuid && (json.is_string() || (json.is_object() && json.contains(kUuidKey))))
            return uuid(table, json, out, prefix);
        // The message names the record itself, so the dot at the end of the prefix is cut: "gain."
        // becomes "gain".
        if (!json.is_object())
            return fail(prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1),
                        "is not an object");
        // Unknown keys are refused before this record's fields are encoded, so a misspelt name is
        // reported instead of leaving its field silently zero.
        for (const auto& item : json.items())
            if (table.find(item.key()) == nullptr)
                return fail(prefix + shown(item.key()), "is not a field of " + std::string(table.name));
        // Goes by the table's order, not the JSON's. A union's selector has to be in the record
        // before unionArm() reads it, wherever the two stand in the input.
        for (const Field& field : table) {
            const auto it = json.find(field.name);
            if (it == json.end()) continue;
            if (!this->field(table, field, *it, out, prefix + field.name)) return false;
        }
        return true;
    }

  private:
    // The text alone, or beside fields that must spell the same UUID.
    bool uuid(const Table& table, const Json& json, uint8_t* out, const std::string& prefix) {
        const std::string path = prefix + kUuidKey;
        const Json& text = json.is_string() ? json : json[kUuidKey];
        // Parsed into a buffer of its own, so that `out` can first take the separate fields and
        // the two can be compared.
        std::vector<uint8_t> bytes(table.size);
        if (!text.is_string() ||
            !parseUuidText(table, text.get_ref<const std::string&>(), bytes.data()))
            return fail(json.is_string() ? prefix.substr(0, prefix.empty() ? 0 : prefix.size() - 1)
                                         : path,
                        text.dump(-1, ' ', true) + " is not a UUID (8-4-4-4-12 hex digits)");
        if (json.is_object()) {
            // The key must be gone from the copy: record() would otherwise see a UUID object again
            // and come straight back here.
            Json fields = json;
            fields.erase(kUuidKey);
            if (!record(table, fields, out, prefix)) return false;
            // With no fields beside the text there is nothing to compare. If some are given, those
            // left out count as zero, so a partial set agrees only where the rest of the UUID is
            // zero.
            if (!fields.empty() && std::memcmp(out, bytes.data(), table.size) != 0)
                return fail(path, text.dump(-1, ' ', true) + " is not the UUID its fields give, " +
                                      uuidText(table, out));
        }
        std::memcpy(out, bytes.data(), table.size);
        return true;
    }

    bool field(const Table& table, const Field& field, const Json& json, uint8_t* record,
               const std::string& path) {
        uint8_t* p = record + field.offset;
        // The union gets the whole record, since its selector is a field outside it; the other
        // kinds need just their own bytes at `p`.
        if (field.kind == Kind::Union) return unionArm(table, field, json, record, path);
        if (field.kind == Kind::Padding) return bytes(json, p, field.width, path);
        if (!field.isArray()) {
            return field.kind == Kind::Record ? this->record(*field.record, json, p, path + ".")
                                              : value(field, json, p, path);
        }
        if (!json.is_array()) return fail(path, "is not a list");
        // A shorter list is accepted and the entries after it stay zero. The count is not derived
        // from the list's length: it is a field of its own and must be given in the JSON, or it
        // stays 0.
        if (json.size() > field.entries)
            return fail(path, "has " + std::to_string(json.size()) +
                                  " entries, more than its capacity " +
                                  std::to_string(field.entries));
        for (size_t i = 0; i < json.size(); ++i) {
            uint8_t* entry = p + i * field.width;
            const bool ok =
                field.kind == Kind::Record
                    ? this->record(*field.record, json[i], entry, entryPath(path, i) + ".")
                    : value(field, json[i], entry, entryPath(path, i));
            if (!ok) return false;
        }
        return true;
    }

    // The arm is the one the record's type (encoded before, as it comes
    // first) selects; the bytes after it are "unused".
    bool unionArm(const Table& table, const Field& field, const Json& json, uint8_t* record,
                  const std::string& path) {
        if (!json.is_object()) return fail(path, "is not an object");
        // Read from the record being built, so a selector missing from the JSON is 0 here, and the
        // arm is the one that 0 selects, if there is one.
        const Extension ext = extensionOf(table, field, record);
        const Arm* arm = ext.arm;
        uint8_t* p = record + field.offset;
        for (const auto& item : json.items()) {
            if (item.key() == "unused") {
                // The bytes go in after the selected arm and are limited to unusedSize, so
                // "unused" cannot overwrite the arm's fields, whichever of the two comes first.
                if (!bytes(item.value(), p + ext.armSize, ext.unusedSize, path + ".unused"))
                    return false;
            } else if (arm != nullptr && item.key() == arm->name) {
                if (!this->record(*arm->table, item.value(), p, path + "." + arm->name + "."))
                    return false;
            } else {
                // The message gives the selector's value as encoded, which shows whether the arm
                // or the type is the mistaken one.
                const std::string type = std::to_string(fieldValue(table, record, field.selector));
                return fail(path + "." + shown(item.key()),
                            arm != nullptr ? "is not the arm " + std::string(arm->name) + " that " +
                                                 field.selector + " " + type + " selects"
                                           : "is not an arm: " + std::string(field.selector) + " " +
                                                 type + " selects none");
            }
        }
        return true;
    }

    // Takes an integer in one of four forms: a symbol's name, a hex string, a non-negative number
    // or a negative one. Each is brought to the field's bits in `value` before the one store at
    // the end, so nothing is written for a refused value.
    bool value(const Field& field, const Json& json, uint8_t* p, const std::string& path) {
        if (field.kind == Kind::Name || field.kind == Kind::Chars)
            return text(json, p, field.width, path);
        const unsigned bits = static_cast<unsigned>(field.width * 8);
        // A shift by 64 is undefined, so the full width has its own case. A 2-byte field gives
        // 0xFFFF.
        const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        uint64_t value = 0;
        const Symbol* symbols = symbolsOf(field.kind);
        // Text that starts with 0x is left to the hex branch even in a field with names, so an
        // unknown role or type can still be written by its value.
        if (json.is_string() && symbols != nullptr && !isHexNumber(json)) {
            const std::string& s = json.get_ref<const std::string&>();
            const Symbol* symbol = symbols;
            while (symbol->name != nullptr && s != symbol->name) ++symbol;
            if (symbol->name == nullptr) {
                std::string names;
                // The message lists the accepted names, read from the same table as the lookup.
                for (const Symbol* n = symbols; n->name != nullptr; ++n)
                    names += std::string(names.empty() ? "" : ", ") + n->name;
                return fail(path, json.dump(-1, ' ', true) + " is neither a hex value nor one of " +
                                      names);
            }
            value = symbol->value;
        } else if (json.is_string()) {
            const std::string& s = json.get_ref<const std::string&>();
            // A hex string stands for bits, not for a signed number: in a signed 32-bit field
            // "0xFFFFFFFF" fits the mask and is stored as -1, while the number 4294967295 is
            // refused below. This is what lets large negative values from valueJson() return
            // unchanged.
            if (!parseHexNumber(s, &value) || (value & ~mask) != 0)
                return fail(path,
                            "\"" + s + "\" is not a " + std::to_string(bits) + "-bit hex value");
        } else if (json.is_number_unsigned()) {
            value = json.get<uint64_t>();
            // For a signed field the top bit is the sign, so half the mask is the limit: 32767 for
            // 2 bytes, against 65535 unsigned.
            const uint64_t max = field.isSigned ? mask >> 1 : mask;
            if (value > max)
                return fail(path,
                            json.dump() + " is out of range (at most " + std::to_string(max) + ")");
        } else if (json.is_number_integer()) {
            // is_number_integer() also holds for unsigned numbers, so the test for those has to
            // come first; parsed input reaches this branch with negative values.
            const int64_t v = json.get<int64_t>();
            // The least value of 2 bytes is -(1 << 15), or -32768. For 64 bits the shift would
            // give a value whose negation does not fit, so the limit is taken from the type.
            const int64_t min =
                bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
            if (!field.isSigned || v < min)
                return fail(path, json.dump() + " is out of range (at least " +
                                      std::to_string(field.isSigned ? min : 0) + ")");
            // The mask keeps the low bits of the two's complement: -1 in a 2-byte field becomes
            // 0xFFFF.
            value = static_cast<uint64_t>(v) & mask;
        } else {
            return fail(path, json.dump() + " is not an integer");
        }
        storeBits(p, field.width, value);
        return true;
    }

    // A string's own bytes (JSON strings arrive as UTF-8), or the escaped
    // bytes of {"bytes": "..."}.
    bool text(const Json& json, uint8_t* p, size_t width, const std::string& path) {
        // Gathered in full before anything is copied, so the length is checked on the decoded
        // bytes and not on the escaped text.
        std::string bytes;
        if (json.is_string()) {
            bytes = json.get_ref<const std::string&>();
        } else if (json.is_object() && json.size() == 1 && json.begin().key() == "bytes" &&
                   json.begin()->is_string()) {
            const std::string& s = json.begin()->get_ref<const std::string&>();
            for (size_t i = 0; i < s.size(); ++i) {
                const auto c = static_cast<uint8_t>(s[i]);
                // Other characters are refused rather than taken as UTF-8, so that one character
                // of this form stands for one byte.
                if (c < 0x20 || c >= 0x7F)
                    return fail(path + ".bytes",
                                "holds a character other than printable ASCII (write it \\xHH)");
                // A doubled backslash is tested before \xHH and both of its characters are
                // consumed, so the second cannot start another escape. The text a\x00b gives the
                // three bytes 61 00 62.
                if (c != '\\') {
                    bytes += static_cast<char>(c);
                } else if (i + 1 < s.size() && s[i + 1] == '\\') {
                    bytes += '\\';
                    ++i;
                } else if (i + 3 < s.size() && s[i + 1] == 'x' && hexDigit(s[i + 2]) >= 0 &&
                           hexDigit(s[i + 3]) >= 0) {
                    bytes += static_cast<char>(hexDigit(s[i + 2]) << 4 | hexDigit(s[i + 3]));
                    i += 3;
                } else {
                    return fail(path + ".bytes", "holds a backslash that is neither \\\\ nor \\xHH");
                }
            }
        } else {
            return fail(path, "is neither a string nor {\"bytes\": \"...\"}");
        }
        // Text as long as the field is accepted, although it leaves no room for a terminating
        // zero; for a name, check() then reports that. Shorter text is followed by the zeros
        // already in the record.
        if (bytes.size() > width)
            return fail(path, "is longer than its " + std::to_string(width) + " bytes");
        std::memcpy(p, bytes.data(), bytes.size());
        return true;
    }

    // Fills raw bytes from hex digits in memory order: "0aff" gives 0A, then FF. Fewer digits than
    // the width are allowed and leave the tail as it was.
    bool bytes(const Json& json, uint8_t* p, size_t width, const std::string& path) {
        if (!json.is_string()) return fail(path, "is not a string of hex digits");
        const std::string& s = json.get_ref<const std::string&>();
        if (s.size() % 2 != 0) return fail(path, "has an odd number of hex digits");
        if (s.size() > 2 * width)
            return fail(path, "is longer than its " + std::to_string(width) + " bytes");
        for (size_t i = 0; i < s.size(); i += 2) {
            const int high = hexDigit(s[i]), low = hexDigit(s[i + 1]);
            if (high < 0 || low < 0) return fail(path, "is not a string of hex digits");
            // Stored as it goes, so a bad digit later in the string leaves the earlier bytes in
            // place; the record is of no use after a failure.
            p[i / 2] = static_cast<uint8_t>(high << 4 | low);
        }
        return true;
    }

    // Written as a hex number is, if not one (a name is never "0x…").
    static bool isHexNumber(const Json& json) {
        // Needs a string, as get_ref() throws on another type; the caller tests that first.
        const std::string& s = json.get_ref<const std::string&>();
        return s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    }

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const std::string& path, const std::string& what) {
        *mError = {path, what};
        return false;
    }

    EncodeError* mError;
};

// --- Check

class Checker {
  public:
    // Looks through a record and appends what it finds to the caller's vector. Unlike the Encoder
    // it goes on after a fault, so one pass reports them together.
    explicit Checker(std::vector<Finding>* out) : mOut(out) {}

    // Applies the rule of this table, if it has one, then goes through the fields and into nested
    // records and the selected arm. Offsets and paths are built up as in textFields().
    void record(const Table& table, const uint8_t* record, size_t base, const std::string& prefix) {
        if (const RuleFn rule = ruleOf(table)) {
            std::vector<Finding> local;
            rule(record, &local);
            // A rule knows just its own record, so its findings are moved to the outermost one: an
            // offset of 4 in an entry at 40 becomes 44, and the path gets the entry's prefix.
            for (Finding& f : local) add(base + f.offset, f.size, prefix + f.field, f.what);
        }
        for (const Field& field : table) {
            const uint8_t* p = record + field.offset;
            const size_t offset = base + field.offset;
            const std::string path = prefix + field.name;
            // An integer is read for fields of up to 8 bytes. Wider ones, such as long names, get
            // 0 and must be of a kind that does not use `value`.
            const uint64_t value = field.width <= 8 ? loadUnsigned(p, field.width) : 0;
            switch (field.kind) {
                case Kind::Role:
                    if (!knownRole(value))
                        add(offset, field.width, path, "unknown role " + std::to_string(value));
                    break;
                case Kind::Type:
                    if (!knownType(value))
                        add(offset, field.width, path, "unknown type " + std::to_string(value));
                    break;
                case Kind::Count: {
                    const Field* list = listOf(table, field);
                    // A count equal to the capacity is valid: it means a full list.
                    if (list != nullptr && value > list->entries)
                        add(offset, field.width, path,
                            std::to_string(value) + " is above the capacity " +
                                std::to_string(list->entries));
                    break;
                }
                case Kind::Name:
                    name(field, p, offset, path);
                    break;
                case Kind::Padding:
                    if (!allZero(p, field.width))
                        add(offset, field.width, path, "padding is not zero");
                    break;
                case Kind::Union: {
                    const Extension ext = extensionOf(table, field, record);
                    const Arm* arm = ext.arm;
                    // The arm is checked as a record of its own at the union's offset; the bytes
                    // after it are checked below whether or not an arm was selected.
                    if (arm != nullptr) {
                        this->record(*arm->table, p, offset, path + "." + arm->name + ".");
                        uncarried(table, *arm, record, p, offset, path);
                    }
                    if (!allZero(p + ext.armSize, ext.unusedSize))
                        add(offset + ext.armSize, ext.unusedSize, path,
                            arm != nullptr
                                ? "bytes after the " + std::string(arm->name) + " arm are not zero"
                                : "type " +
                                      std::to_string(fieldValue(table, record, field.selector)) +
                                      " selects no arm, and the bytes are not zero");
                    break;
                }
                default:
                    break;
            }
            if (field.kind == Kind::Record) {
                // Entries beyond the count are not checked as records, so an odd role or type in
                // them raises no finding of its own; beyondCount() reports them as a range
                // instead.
                const size_t used = field.isArray() ? usedEntries(table, field, record) : 1;
                for (size_t i = 0; i < used; ++i)
                    this->record(*field.record, p + i * field.width, offset + i * field.width,
                                 (field.isArray() ? entryPath(path, i) : path) + ".");
            }
            if (field.count != nullptr) beyondCount(table, field, record, offset, path);
        }
    }

  private:
    // The conversions drop a byRole field of `arm` (a mix `purpose`) under
    // a role of `table`'s record that does not carry it.
    void uncarried(const Table& table, const Arm& arm, const uint8_t* record, const uint8_t* p,
                   size_t offset, const std::string& path) {
        // The conversions lose nothing when the role carries these fields, nor when a field is
        // zero, so a finding needs both a role that does not carry it and a value other than zero.
        if (detail::fields::carried(table, record)) return;
        for (const Field& member : *arm.table)
            if (member.byRole && !allZero(p + member.offset, member.width))
                add(offset + member.offset, member.width,
                    path + "." + arm.name + "." + member.name,
                    std::string(member.name) + " " + valueText(member, p + member.offset) +
                        " under role " + std::to_string(detail::fields::roleOf(table, record)) +
                        ", which does not carry it");
    }

    // The interface name ends at the first zero byte, so bytes after it do
    // not survive the conversions; a name with no zero loses its last byte.
    void name(const Field& field, const uint8_t* p, size_t offset, const std::string& path) {
        const void* zero = std::memchr(p, 0, field.width);
        if (zero == nullptr) {
            add(offset, field.width, path, "has no terminating zero byte");
            return;
        }
        // Narrows the range to the bytes between the first and last that are not zero. For "ab",
        // two zeros, "x" and three zeros in 8 bytes, `first` goes from 3 to 4 and `end` from 8 to
        // 5: one byte at 4 is reported.
        size_t first = static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) + 1;
        size_t end = field.width;
        while (first < end && p[first] == 0) ++first;
        while (end > first && p[end - 1] == 0) --end;
        if (first < end)
            add(offset + first, end - first, path, "bytes after its terminating zero are not zero");
    }

    // One finding a list, from its first non-zero entry beyond the count to
    // the end of its last.
    void beyondCount(const Table& table, const Field& field, const uint8_t* record,
                     size_t offset, const std::string& path) {
        const uint8_t* p = record + field.offset;
        const size_t used = usedEntries(table, field, record);
        // With a capacity of 8, a count of 3 and entries 4 and 6 not zero, `first` becomes 4 and
        // `end` 7. The finding covers three entries, the zero entry 5 included. When the used
        // entries fill the list the range is empty and nothing is added.
        size_t first = used, end = field.entries;
        while (first < end && allZero(p + first * field.width, field.width)) ++first;
        while (end > first && allZero(p + (end - 1) * field.width, field.width)) --end;
        if (first < end)
            add(offset + first * field.width, (end - first) * field.width, entryPath(path, first),
                "entries beyond " + std::string(field.count) + " " + std::to_string(used) +
                    " are not zero");
    }

    void add(size_t offset, size_t size, const std::string& field, const std::string& what) {
        mOut->push_back({offset, size, field, what});
    }

    std::vector<Finding>* mOut;
};

// --- Diff

class Differ {
  public:
    // Compares two records of the same table and appends a Difference for each leaf field or entry
    // whose bytes differ.
    explicit Differ(std::vector<Difference>* out) : mOut(out) {}

    // Walks both records in step, so one offset and one path serve for the two sides.
    void record(const Table& table, const uint8_t* a, const uint8_t* b, size_t base,
                const std::string& prefix) {
        for (const Field& field : table) {
            const size_t offset = base + field.offset;
            const std::string path = prefix + field.name;
            const uint8_t* pa = a + field.offset;
            const uint8_t* pb = b + field.offset;
            if (field.kind == Kind::Union) {
                // Gets the whole records, because each side's arm depends on its own selector
                // outside the union.
                unionArms(table, field, a, b, offset, path);
            } else if (field.kind == Kind::Record) {
                // Goes by the capacity, not the count, so entries that differ beyond the count are
                // reported too. A field that is no array also passes through this loop, and needs
                // `entries` to be 1 to be compared once.
                for (size_t i = 0; i < field.entries; ++i)
                    record(*field.record, pa + i * field.width, pb + i * field.width,
                           offset + i * field.width,
                           (field.isArray() ? entryPath(path, i) : path) + ".");
            } else {
                for (size_t i = 0; i < field.entries; ++i)
                    leaf(field.isArray() ? entryPath(path, i) : path, offset + i * field.width,
                         field.width, pa + i * field.width, pb + i * field.width,
                         [&field](const uint8_t* p) { return valueText(field, p); });
            }
        }
    }

  private:
    // Both arms alike: field by field, then the bytes after the arm. Arms
    // that differ (the types differ) have no fields in common: the whole
    // extension, each side as its own arm.
    void unionArms(const Table& table, const Field& field, const uint8_t* a, const uint8_t* b,
                   size_t offset, const std::string& path) {
        const Extension extA = extensionOf(table, field, a);
        const Extension extB = extensionOf(table, field, b);
        const Arm* armA = extA.arm;
        const Arm* armB = extB.arm;
        const uint8_t* pa = a + field.offset;
        const uint8_t* pb = b + field.offset;
        // Also true when neither side has an arm; then the unused bytes alone are compared. The
        // sizes of the left side serve for both, since the arm is the same.
        if (armA == armB) {
            const size_t rest = extA.armSize;
            if (armA != nullptr)
                record(*armA->table, pa, pb, offset, path + "." + armA->name + ".");
            leaf(extA.unusedPath(path), offset + rest, extA.unusedSize, pa + rest, pb + rest,
                 [&extA](const uint8_t* p) { return hexBytes(p, extA.unusedSize); });
            return;
        }
        const auto whole = [&](const Arm* arm, const uint8_t* record) {
            // Builds the JSON of the whole record and takes this one field from it, because the
            // arm cannot be chosen from the union's bytes alone.
            Json ext = jsonFields(table, record)[field.name];
            return std::string(arm != nullptr ? arm->name : "no arm") + " " +
                   ext.dump(-1, ' ', true);
        };
        // Added without comparing the bytes: under different arms the same bytes mean different
        // fields, so this counts as a difference even when they are equal.
        mOut->push_back({path, offset, field.width, whole(armA, a), whole(armB, b)});
    }

    // `Text` is called just for bytes that differ, so equal fields cost one comparison and no
    // formatting.
    template <typename Text>
    void leaf(const std::string& path, size_t offset, size_t size, const uint8_t* a,
              const uint8_t* b, Text text) {
        if (std::memcmp(a, b, size) != 0) mOut->push_back({path, offset, size, text(a), text(b)});
    }

    std::vector<Difference>* mOut;
};

// Writes objects with one member a line and keeps arrays of plain values on one line, so {"a": [1,
// 2]} takes three lines. The first element decides how an array is laid out. An empty object falls
// to the last branch and an empty array to the one before it, giving {} and [].
void formatJson(const Json& json, size_t depth, std::string* out) {
    // Two spaces a level. The opening bracket is not indented, as it follows a key or an indent
    // the caller has written.
    const auto indent = [out](size_t d) { out->append(2 * d, ' '); };
    if (json.is_object() && !json.empty()) {
        *out += "{\n";
        size_t i = 0;
        for (const auto& item : json.items()) {
            indent(depth + 1);
            *out += Json(item.key()).dump() + ": ";
            formatJson(item.value(), depth + 1, out);
            *out += ++i < json.size() ? ",\n" : "\n";
        }
        indent(depth);
        *out += "}";
    } else if (json.is_array() && !json.empty() && json[0].is_object()) {
        *out += "[\n";
        for (size_t i = 0; i < json.size(); ++i) {
            indent(depth + 1);
            formatJson(json[i], depth + 1, out);
            *out += i + 1 < json.size() ? ",\n" : "\n";
        }
        indent(depth);
        *out += "]";
    } else if (json.is_array()) {
        *out += "[";
        for (size_t i = 0; i < json.size(); ++i)
            *out += (i != 0 ? ", " : "") + json[i].dump(-1, ' ', true);
        *out += "]";
    } else {
        *out += json.dump(-1, ' ', true);
    }
}

}  // namespace

// Joins the fields in table order with a dash between them; the entries of one field follow each
// other without one. The grouping therefore comes from the table and not from fixed positions.
std::string uuidText(const Table& table, const uint8_t* record) {
    std::string out;
    for (const Field& field : table) {
        if (!out.empty()) out += '-';
        for (size_t i = 0; i < field.entries; ++i) {
            const std::string digits =
                hexNumber(loadUnsigned(record + field.offset + i * field.width, field.width))
                    .substr(2);
            // substr(2) has dropped the "0x", and zeros fill up to two digits a byte: in a 2-byte
            // field the digits 1f become 001f. Without them the groups would lose their length and
            // parseUuidText() would refuse the text.
            out.append(2 * field.width - digits.size(), '0').append(digits);
        }
    }
    return out;
}

bool parseUuidText(const Table& table, std::string_view text, uint8_t* out) {
    // Cleared first, so bytes that no field covers compare equal in Encoder::uuid(). After a false
    // return `out` may hold the fields parsed so far.
    std::memset(out, 0, table.size);
    size_t at = 0;
    for (const Field& field : table) {
        // `at` is 0 just for the first field, which has no dash before it. The bound is tested
        // before the character is read, and the increment steps over the dash.
        if (at != 0 && (at >= text.size() || text[at++] != '-')) return false;
        for (size_t i = 0; i < field.entries; ++i) {
            const size_t digits = 2 * field.width;
            // `at` does not pass the text's size up to here, so the subtraction cannot wrap.
            if (text.size() - at < digits) return false;
            uint64_t value = 0;
            for (size_t k = 0; k < digits; ++k) {
                const int d = hexDigit(text[at + k]);
                if (d < 0) return false;
                // The first digit is the most significant, matching uuidText(); the value is then
                // stored as a number of the field's width.
                value = value << 4 | static_cast<uint64_t>(d);
            }
            storeBits(out + field.offset + i * field.width, field.width, value);
            at += digits;
        }
    }
    // Text left over after the last field makes the whole invalid.
    return at == text.size();
}

std::string formatJson(const Json& json) {
    std::string out;
    formatJson(json, 0, &out);
    return out + "\n";
}

std::string decodeText(const Table& table, const uint8_t* record) {
    Lines lines;
    textFields(table, record, 0, "", &lines);
    // Placed after the fields with offset 0, because the UUID spans the record and is no field of
    // its own.
    if (table.uuid) lines.add(0, kUuidKey, uuidText(table, record));
    return lines.text();
}

Json decodeJson(const Table& table, const uint8_t* record) {
    return jsonFields(table, record);
}

bool encodeJson(const Table& table, const Json& json, uint8_t* out, EncodeError* error) {
    // The zeros are the value of whatever the JSON leaves out: missing fields, the rest of a short
    // list and the tail of a short text. On false `out` may be partly filled and should not be
    // used.
    std::memset(out, 0, table.size);
    return Encoder(error).record(table, json, out, "");
}

std::vector<Finding> check(const Table& table, const uint8_t* record) {
    std::vector<Finding> findings;
    Checker(&findings).record(table, record, 0, "");
    // The walk adds a rule's findings before those of the fields, and a list's range after its
    // entries. Sorting by offset puts them in the order of the bytes; being stable, it keeps the
    // walk's order where offsets are equal.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

// Both sides must be records of `table` with all of its bytes present. The differences come in
// table order, and an empty result means that no compared bytes differ and the arms are the same.
std::vector<Difference> diff(const Table& table, const uint8_t* left, const uint8_t* right) {
    std::vector<Difference> differences;
    Differ(&differences).record(table, left, right, 0, "");
    return differences;
}

}  // namespace tavrel::records
