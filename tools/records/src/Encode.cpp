// SPDX-License-Identifier: Apache-2.0
// encode's walk: one record's JSON, as decode writes it, into its bytes.
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Escape.h"
#include "Hex.h"
#include "JsonTape.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// Over a tape's values, as the stream reader builds them.
using Value = TapeValue;

class Encoder {
  public:
    explicit Encoder(EncodeError* error) : mError(error) {}

    // `besideUuid`: the members of a UUID record's object other than its
    // "uuid" text, which uuid() reads.
    bool record(const Table& table, const Value& json, uint8_t* out, const std::string& prefix,
                bool besideUuid = false) {
        if (table.uuid && !besideUuid && (json.is_string() || (json.is_object() && hasUuid(json))))
            return uuid(table, json, out, prefix);
        if (!json.is_object())
            return fail(prefix.empty() ? "" : prefix.substr(0, prefix.size() - 1),
                        "is not an object");
        // Each member's field, in one pass over the members (the first that
        // is no field is the error); then the fields in table order.
        constexpr size_t kMaxFields = 32;
        std::optional<Value> values[kMaxFields];
        // NAME_bytes and NAME_after beside a text or list field.
        Side side[kMaxFields];
        if (table.fieldCount > kMaxFields) return fail(prefix, "has too many fields to encode");
        // Members come in table order as decode writes them: each search
        // starts after the field found last.
        size_t next = 0;
        for (const auto& item : json.items()) {
            const std::string& key = item.key();
            if (besideUuid && key == kUuidKey) continue;
            size_t i = next, tried = 0;
            while (tried < table.fieldCount &&
                   std::strcmp(key.c_str(), table.fields[i].name) != 0) {
                i = i + 1 == table.fieldCount ? 0 : i + 1;
                ++tried;
            }
            if (tried == table.fieldCount || key.size() != std::strlen(table.fields[i].name)) {
                if (!sideKey(table, key, item.value(), side))
                    return fail(prefix + shown(key),
                                "is not a field of " + std::string(table.name));
                continue;
            }
            values[i] = item.value();
            next = i + 1 == table.fieldCount ? 0 : i + 1;
        }
        // JSON in the form decode writes now names a role or type that has
        // a name; the older form wrote numbers, and lists past their counts.
        bool current = false;
        for (size_t i = 0; i < table.fieldCount; ++i)
            current = current || (symbolsOf(table.fields[i].kind) != nullptr && values[i] &&
                                  values[i]->is_string() && !isHexNumber(*values[i]));
        for (size_t i = 0; i < table.fieldCount; ++i) {
            const Field& field = table.fields[i];
            if (side[i].bytes || side[i].after) {
                if (!this->side(table, field, values[i], side[i], out, prefix + field.name))
                    return false;
                continue;
            }
            if (!values[i]) continue;
            if (current && !pastCount(table, field, *values[i], out, prefix + field.name))
                return false;
            if (!this->field(table, field, *values[i], out, prefix + field.name)) return false;
        }
        return true;
    }

  private:
    static constexpr size_t kNoIndex = SIZE_MAX;

    struct Side {
        std::optional<Value> bytes;  // NAME_bytes
        std::optional<Value> after;  // NAME_after
    };

    // Whether `key` is NAME_bytes of a text field or NAME_after of a name or
    // a counted list of `table`, and if so keeps its value in `side`.
    static bool sideKey(const Table& table, const std::string& key, const Value& value,
                        Side* side) {
        const auto is = [&key](const char* name, const char* suffix) {
            const size_t n = std::strlen(name);
            return key.size() == n + std::strlen(suffix) && key.compare(0, n, name) == 0 &&
                   key.compare(n, std::string::npos, suffix) == 0;
        };
        for (size_t i = 0; i < table.fieldCount; ++i) {
            const Field& f = table.fields[i];
            const bool text = f.kind == Kind::Name || f.kind == Kind::Chars;
            if (text && is(f.name, kBytesSuffix)) {
                side[i].bytes = value;
                return true;
            }
            if ((f.kind == Kind::Name || (f.isArray() && f.count != nullptr)) &&
                is(f.name, kAfterSuffix)) {
                side[i].after = value;
                return true;
            }
        }
        return false;
    }

    // A field with NAME_bytes or NAME_after beside it. A text's bytes are
    // NAME_bytes when given (its string must then be their text, so that an
    // edit of one without the other is caught), a name's bytes after its
    // zero NAME_after; a list's entries past its count (at most its
    // capacity) are NAME_after, the list then holding no more than the count.
    bool side(const Table& table, const Field& field, const std::optional<Value>& json,
              const Side& side, uint8_t* record, const std::string& path) {
        uint8_t* p = record + field.offset;
        if (field.isArray()) {
            const size_t used = usedEntries(table, field, record);
            if (json && !this->field(table, field, *json, record, path)) return false;
            if (json && json->is_array() && json->size() > used)
                return fail(path, "has " + std::to_string(json->size()) + " entries, more than " +
                                      field.count + " " + std::to_string(used) + ", beside " +
                                      field.name + kAfterSuffix + ": set " + field.count + " to " +
                                      std::to_string(json->size()) +
                                      ", or move the entries past it into " + field.name +
                                      kAfterSuffix);
            const Value& after = *side.after;
            const std::string afterPath = path + kAfterSuffix;
            if (!after.is_array()) return fail(afterPath, "is not a list");
            if (after.size() > field.entries - used)
                return fail(afterPath,
                            "has " + std::to_string(after.size()) + " entries, more than the " +
                                std::to_string(field.entries - used) + " past " + field.count +
                                ": lower " + field.count + ", or drop entries of " + afterPath);
            for (size_t i = 0; i < after.size(); ++i) {
                uint8_t* entry = p + (used + i) * field.width;
                const bool ok = field.kind == Kind::Record
                                    ? this->record(*field.record, after[i], entry,
                                                   entryPath(path, used + i) + ".")
                                    : value(field, after[i], entry, path, used + i);
                if (!ok) return false;
            }
            return true;
        }
        size_t length = 0;
        if (side.bytes) {
            std::string bytes;
            if (!side.bytes->is_string()) return fail(path + kBytesSuffix, "is not a string");
            if (!unescape(side.bytes->get_ref<const std::string&>(), &bytes, path + kBytesSuffix))
                return false;
            if (json &&
                (!json->is_string() || json->get_ref<const std::string&>() != utf8Text(bytes)))
                return fail(path, "is not the text of " + std::string(field.name) + kBytesSuffix);
            if (bytes.size() > field.width)
                return fail(path + kBytesSuffix,
                            "is longer than its " + std::to_string(field.width) + " bytes");
            std::memcpy(p, bytes.data(), bytes.size());
            length = bytes.size();
        } else if (json) {
            if (!text(*json, p, field.width, path)) return false;
            length = textLength(*json);
        }
        if (side.after) {
            // A renamed field keeps what followed the older name only where
            // the new one leaves room for it.
            const std::string afterPath = path + kAfterSuffix;
            const std::string drop = ": drop " + afterPath + ", or shorten " + path;
            if (length + 1 > field.width)
                return fail(afterPath, "follows a " + std::string(field.name) + " of " +
                                           std::to_string(length) +
                                           " bytes, which leaves no room for its zero" + drop);
            const size_t room = field.width - length - 1;
            if (side.after->is_string() &&
                side.after->get_ref<const std::string&>().size() > 2 * room)
                return fail(
                    afterPath,
                    "has " + std::to_string(side.after->get_ref<const std::string&>().size() / 2) +
                        " bytes, more than the " + std::to_string(room) + " after the zero of " +
                        field.name + drop);
            return bytes(*side.after, p + length + 1, room, afterPath);
        }
        return true;
    }

    // In the current form, a list holds the entries below its count and no
    // more: an entry added past it (jq's `.rates += [192000]`) would land
    // where nothing counts it, so it is refused, naming the count to set.
    // (The older form's lists ran past their counts; it still encodes.)
    bool pastCount(const Table& table, const Field& field, const Value& json, const uint8_t* record,
                   const std::string& path) {
        if (field.count == nullptr || field.held != nullptr || !json.is_array()) return true;
        const size_t used = usedEntries(table, field, record);
        if (json.size() <= used || json.size() > field.entries) return true;
        return fail(path, "has " + std::to_string(json.size()) + " entries, more than " +
                              field.count + " " + std::to_string(used) + ": set " + field.count +
                              " to " + std::to_string(json.size()) +
                              ", or move the entries past it into " + field.name + kAfterSuffix);
    }

    // The bytes a text field's value writes: a string's, or {"bytes"}'s.
    size_t textLength(const Value& json) {
        if (json.is_string()) return json.get_ref<const std::string&>().size();
        std::string bytes;
        EncodeError ignored;
        Encoder scratch(&ignored);
        const std::optional<Value> only = bytesMember(json);
        if (!only || !scratch.unescape(only->get_ref<const std::string&>(), &bytes, "")) return 0;
        return bytes.size();
    }

    // The text alone, or beside fields that must spell the same UUID.
    bool uuid(const Table& table, const Value& json, uint8_t* out, const std::string& prefix) {
        const std::string path = prefix + kUuidKey;
        std::optional<Value> text;
        if (json.is_string()) {
            text = json;
        } else {
            for (const auto& item : json.items())
                if (item.key() == kUuidKey) text = item.value();
        }
        std::vector<uint8_t> bytes(table.size);
        if (!text->is_string() ||
            !parseUuidText(table, text->get_ref<const std::string&>(), bytes.data()))
            return fail(
                json.is_string() ? prefix.substr(0, prefix.empty() ? 0 : prefix.size() - 1) : path,
                dump(*text).dump(-1, ' ', true) + " is not a UUID (8-4-4-4-12 hex digits)");
        if (json.is_object()) {
            if (!record(table, json, out, prefix, true)) return false;
            if (json.size() > 1 && std::memcmp(out, bytes.data(), table.size) != 0)
                return fail(path, dump(*text).dump(-1, ' ', true) +
                                      " is not the UUID its fields give, " + uuidText(table, out));
        }
        std::memcpy(out, bytes.data(), table.size);
        return true;
    }

    bool field(const Table& table, const Field& field, const Value& json, uint8_t* record,
               const std::string& path) {
        uint8_t* p = record + field.offset;
        if (field.kind == Kind::Union) return unionArm(table, field, json, record, path);
        if (field.kind == Kind::Padding) return bytes(json, p, field.width, path);
        if (!field.isArray()) {
            return field.kind == Kind::Record ? this->record(*field.record, json, p, path + ".")
                                              : value(field, json, p, path);
        }
        if (!json.is_array()) return fail(path, "is not a list");
        if (json.size() > field.entries)
            return fail(path, "has " + std::to_string(json.size()) +
                                  " entries, more than its capacity " +
                                  std::to_string(field.entries));
        for (size_t i = 0; i < json.size(); ++i) {
            uint8_t* entry = p + i * field.width;
            const bool ok = field.kind == Kind::Record ? this->record(*field.record, json[i], entry,
                                                                      entryPath(path, i) + ".")
                                                       : value(field, json[i], entry, path, i);
            if (!ok) return false;
        }
        return true;
    }

    // The arm is the one the record's type (encoded before, as it comes
    // first) selects; the bytes after it are "unused".
    bool unionArm(const Table& table, const Field& field, const Value& json, uint8_t* record,
                  const std::string& path) {
        if (!json.is_object()) return fail(path, "is not an object");
        const Extension ext = extensionOf(table, field, record);
        const Arm* arm = ext.arm;
        uint8_t* p = record + field.offset;
        for (const auto& item : json.items()) {
            if (item.key() == "unused") {
                if (!bytes(item.value(), p + ext.armSize, ext.unusedSize, path + ".unused"))
                    return false;
            } else if (arm != nullptr && item.key() == arm->name) {
                if (!this->record(*arm->table, item.value(), p, path + "." + arm->name + "."))
                    return false;
            } else {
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

    // `index`, where given, is the entry of the list at `path`: its path is
    // written only for a message, since a list's entries are many.
    bool value(const Field& field, const Value& json, uint8_t* p, const std::string& path,
               size_t index = kNoIndex) {
        const auto at = [&] { return index == kNoIndex ? path : entryPath(path, index); };
        if (field.kind == Kind::Name || field.kind == Kind::Chars)
            return text(json, p, field.width, at());
        const unsigned bits = static_cast<unsigned>(field.width * 8);
        const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        uint64_t value = 0;
        const Symbol* symbols = symbolsOf(field.kind);
        if (json.is_string() && symbols != nullptr && !isHexNumber(json)) {
            const std::string& s = json.get_ref<const std::string&>();
            const Symbol* symbol = symbols;
            while (symbol->name != nullptr && s != symbol->name) ++symbol;
            if (symbol->name == nullptr) {
                std::string names;
                for (const Symbol* n = symbols; n->name != nullptr; ++n)
                    names += std::string(names.empty() ? "" : ", ") + n->name;
                return fail(at(), dump(json).dump(-1, ' ', true) +
                                      " is neither a hex value nor one of " + names);
            }
            value = symbol->value;
        } else if (json.is_string() && field.isSigned && isDecimal(json)) {
            // A signed value beyond a double's exact range, as decode writes
            // it: its decimal digits after its sign.
            const std::string& s = json.get_ref<const std::string&>();
            int64_t v = 0;
            const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            const int64_t min =
                bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
            const int64_t max =
                bits == 64 ? std::numeric_limits<int64_t>::max() : (int64_t{1} << (bits - 1)) - 1;
            if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max)
                return fail(at(), "\"" + s + "\" is out of range (" + std::to_string(min) + " to " +
                                      std::to_string(max) + ")");
            value = static_cast<uint64_t>(v) & mask;
        } else if (json.is_string()) {
            const std::string& s = json.get_ref<const std::string&>();
            if (!parseHexNumber(s, &value) || (value & ~mask) != 0)
                return fail(at(),
                            "\"" + s + "\" is not a " + std::to_string(bits) + "-bit hex value");
        } else if (json.is_number_unsigned()) {
            value = json.get<uint64_t>();
            const uint64_t max = field.isSigned ? mask >> 1 : mask;
            if (value > max)
                return fail(at(), dump(json).dump() + " is out of range (at most " +
                                      std::to_string(max) + ")");
        } else if (json.is_number_integer()) {
            const int64_t v = json.get<int64_t>();
            const int64_t min =
                bits == 64 ? std::numeric_limits<int64_t>::min() : -(int64_t{1} << (bits - 1));
            if (!field.isSigned || v < min)
                return fail(at(), dump(json).dump() + " is out of range (at least " +
                                      std::to_string(field.isSigned ? min : 0) + ")");
            value = static_cast<uint64_t>(v) & mask;
        } else {
            // An integer beyond 64 bits (read as a double) is named as it
            // was written, and is out of range; anything else is no integer.
            const std::string text = literal(json);
            const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
            if (json.is_number_float() && text.size() > sign &&
                text.find_first_not_of("0123456789", sign) == std::string::npos) {
                const int64_t min = field.isSigned
                                        ? (bits == 64 ? std::numeric_limits<int64_t>::min()
                                                      : -(int64_t{1} << (bits - 1)))
                                        : 0;
                const uint64_t max = field.isSigned ? mask >> 1 : mask;
                return fail(at(), text + " is out of range (" +
                                      (sign != 0 ? "at least " + std::to_string(min)
                                                 : "at most " + std::to_string(max)) +
                                      ")");
            }
            return fail(at(), text + " is not an integer");
        }
        storeBits(p, field.width, value);
        return true;
    }

    // A string's own bytes (JSON strings arrive as UTF-8), or the escaped
    // bytes of {"bytes": "..."}.
    bool text(const Value& json, uint8_t* p, size_t width, const std::string& path) {
        std::string bytes;
        if (json.is_string()) {
            bytes = json.get_ref<const std::string&>();
        } else if (const std::optional<Value> only = bytesMember(json)) {
            if (!unescape(only->get_ref<const std::string&>(), &bytes, path + ".bytes"))
                return false;
        } else {
            return fail(path, "is neither a string nor {\"bytes\": \"...\"}");
        }
        if (bytes.size() > width)
            return fail(path, "is longer than its " + std::to_string(width) + " bytes");
        std::memcpy(p, bytes.data(), bytes.size());
        return true;
    }

    // The bytes of {"bytes": "…"}'s or NAME_bytes' text: printable ASCII,
    // \\ and \xHH.
    bool unescape(const std::string& s, std::string* bytes, const std::string& path) {
        for (size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<uint8_t>(s[i]);
            if (c < 0x20 || c >= 0x7F)
                return fail(path, "holds a character other than printable ASCII (write it \\xHH)");
            if (c != '\\') {
                *bytes += static_cast<char>(c);
            } else if (i + 1 < s.size() && s[i + 1] == '\\') {
                *bytes += '\\';
                ++i;
            } else if (i + 3 < s.size() && s[i + 1] == 'x' && hexDigit(s[i + 2]) >= 0 &&
                       hexDigit(s[i + 3]) >= 0) {
                *bytes += static_cast<char>(hexDigit(s[i + 2]) << 4 | hexDigit(s[i + 3]));
                i += 3;
            } else {
                return fail(path, "holds a backslash that is neither \\\\ nor \\xHH");
            }
        }
        return true;
    }

    bool bytes(const Value& json, uint8_t* p, size_t width, const std::string& path) {
        if (!json.is_string()) return fail(path, "is not a string of hex digits");
        const std::string& s = json.get_ref<const std::string&>();
        if (s.size() % 2 != 0) return fail(path, "has an odd number of hex digits");
        if (s.size() > 2 * width)
            return fail(path, "is longer than its " + std::to_string(width) + " bytes");
        for (size_t i = 0; i < s.size(); i += 2) {
            const int high = hexDigit(s[i]), low = hexDigit(s[i + 1]);
            if (high < 0 || low < 0) return fail(path, "is not a string of hex digits");
            p[i / 2] = static_cast<uint8_t>(high << 4 | low);
        }
        return true;
    }

    // The one member of {"bytes": "…"}, a string; nothing for anything else.
    static std::optional<Value> bytesMember(const Value& json) {
        if (!json.is_object() || json.size() != 1) return std::nullopt;
        for (const auto& item : json.items())
            if (item.key() == "bytes" && item.value().is_string()) return item.value();
        return std::nullopt;
    }
    static bool hasUuid(const Value& json) {
        for (const auto& item : json.items())
            if (item.key() == kUuidKey) return true;
        return false;
    }
    // The value as nlohmann's, for messages.
    static Json dump(const TapeValue& json) { return json.json(); }
    static std::string literal(const Json& json) { return json.dump(); }
    static std::string literal(const TapeValue& json) { return json.literal(); }

    // Decimal digits, after a minus sign or not.
    static bool isDecimal(const Value& json) {
        const std::string& s = json.get_ref<const std::string&>();
        const size_t first = !s.empty() && s[0] == '-' ? 1 : 0;
        if (first == s.size()) return false;
        for (size_t i = first; i < s.size(); ++i)
            if (s[i] < '0' || s[i] > '9') return false;
        return true;
    }
    // Written as a hex number is, if not one (a name is never "0x…").
    static bool isHexNumber(const Value& json) {
        const std::string& s = json.get_ref<const std::string&>();
        return s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    }

    bool fail(const std::string& path, const std::string& what) {
        *mError = {path, what};
        return false;
    }

    EncodeError* mError;
};

}  // namespace

bool encodeTape(const Table& table, const JsonTape& tape, uint8_t* out, EncodeError* error) {
    std::memset(out, 0, table.size);
    return Encoder(error).record(table, TapeValue(&tape, 0), out, "");
}

}  // namespace tavrel::records
