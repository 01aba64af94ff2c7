// SPDX-License-Identifier: Apache-2.0
// decode's JSON: every byte of the record, in the shape encode reads,
// written straight into text as the table is walked.
#include <charconv>
#include <string>
#include <string_view>

#include "Escape.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// JSON text written a value at a time: on one line as nlohmann's dump()
// writes it (JsonStyle::Line), or laid out as formatJson lays out the same
// value (JsonStyle::Indented): objects and lists of objects one entry a line,
// indented two spaces a level, other lists on one line with their entries
// written as on one line. Empty objects and lists are "{}" and "[]".
class JsonText {
  public:
    JsonText(std::string* out, JsonStyle style, size_t depth)
        : mOut(*out), mIndented(style == JsonStyle::Indented), mBase(depth) {}

    void key(std::string_view name) {
        Level& level = mLevels[mDepth - 1];
        if (level.expanded) {
            mOut += level.count != 0 ? ",\n" : "\n";
            indent(mDepth);
        } else if (level.count != 0) {
            mOut += ',';
        }
        ++level.count;
        appendQuoted(&mOut, name);
        mOut += level.expanded ? ": " : ":";
        mKeyed = true;
    }
    void beginObject() { begin('{', true); }
    void endObject() { end('}'); }
    // `ofObjects`: its entries are objects, one a line when indented.
    void beginList(bool ofObjects) { begin('[', ofObjects); }
    void endList() { end(']'); }

    void number(uint64_t value) {
        entry();
        char text[24];
        mOut.append(
            text, static_cast<size_t>(std::to_chars(text, text + sizeof(text), value).ptr - text));
    }
    void number(int64_t value) {
        entry();
        char text[24];
        mOut.append(
            text, static_cast<size_t>(std::to_chars(text, text + sizeof(text), value).ptr - text));
    }
    // UTF-8 text, escaped.
    void string(std::string_view text) {
        entry();
        appendQuoted(&mOut, text);
    }
    // A string of hex digits: "0x…" and the value's digits, or a byte's two.
    void hexNumber(uint64_t value) {
        entry();
        mOut += '"';
        appendHexNumber(&mOut, value);
        mOut += '"';
    }
    // A value as nlohmann writes it on one line (a literal, a number).
    void raw(const std::string& text) {
        entry();
        mOut += text;
    }
    void hexBytes(const uint8_t* p, size_t size) {
        entry();
        mOut += '"';
        appendHexBytes(&mOut, p, size);
        mOut += '"';
    }

  private:
    struct Level {
        bool expanded;
        bool spaced;  // a one-line list in an indented value: ", " between entries
        size_t count;
    };
    // Deeper than any record's JSON reaches.
    static constexpr size_t kMaxDepth = 16;

    // Before a value: after its key, or as an entry of a list.
    void entry() {
        if (mKeyed || mDepth == 0) {
            mKeyed = false;
            return;
        }
        Level& level = mLevels[mDepth - 1];
        if (level.expanded) {
            mOut += level.count != 0 ? ",\n" : "\n";
            indent(mDepth);
        } else if (level.count != 0) {
            mOut += level.spaced ? ", " : ",";
        }
        ++level.count;
    }
    void begin(char bracket, bool expands) {
        entry();
        const bool inExpanded = mDepth == 0 ? mIndented : mLevels[mDepth - 1].expanded;
        mLevels[mDepth++] = {inExpanded && expands, inExpanded && !expands, 0};
        mOut += bracket;
    }
    void end(char bracket) {
        const Level& level = mLevels[--mDepth];
        if (level.expanded && level.count != 0) {
            mOut += '\n';
            indent(mDepth);
        }
        mOut += bracket;
    }
    void indent(size_t depth) { mOut.append(2 * (mBase + depth), ' '); }

    std::string& mOut;
    bool mIndented;
    size_t mBase;
    Level mLevels[kMaxDepth] = {};
    size_t mDepth = 0;
    bool mKeyed = false;
};

// A text field: always a string, under its own name, of the text its bytes
// spell (U+FFFD for each byte that is not part of UTF-8); and where they are
// not UTF-8, the bytes themselves, escaped, under NAME_bytes.
void text(JsonText* json, const char* name, std::string_view bytes) {
    json->key(name);
    json->string(utf8Text(bytes));
    if (!isUtf8(bytes)) {
        json->key(std::string(name) + kBytesSuffix);
        json->string(escapedBytes(bytes, false));
    }
}

// A name: its text up to its first zero byte (all of it without one), and
// the bytes after that zero, up to the last non-zero one, in hex under
// NAME_after when they are not all zero; Chars: their bytes up to the last
// non-zero one.
void textField(JsonText* json, const Field& field, const uint8_t* p, size_t size) {
    const auto chars = [p](size_t n) { return std::string_view(reinterpret_cast<const char*>(p), n); };
    if (field.kind != Kind::Name || field.held != nullptr) {
        text(json, field.name, chars(withoutTrailingZeros(p, size)));
        return;
    }
    const NameBytes name = nameBytes(field, p);
    text(json, field.name, chars(name.length));
    if (name.firstAfter < name.endAfter) {
        json->key(std::string(field.name) + kAfterSuffix);
        json->hexBytes(p + name.length + 1, name.endAfter - name.length - 1);
    }
}

void value(JsonText* json, const Field& field, const uint8_t* p) {
    switch (field.kind) {
        case Kind::Padding:
            json->hexBytes(p, field.width);
            return;
        default: {
            // Beyond 2^53 a double (as jq and JavaScript read numbers) is
            // not exact: such values travel as their bits in hex.
            constexpr uint64_t kExact = uint64_t{1} << 53;
            const uint64_t bits = loadUnsigned(p, field.width);
            if (field.isSigned) {
                const int64_t v = loadSigned(p, field.width);
                if (v > int64_t{kExact} || v < -int64_t{kExact})
                    json->hexNumber(bits);
                else
                    json->number(v);
            } else if (bits > kExact) {
                json->hexNumber(bits);
            } else {
                json->number(bits);
            }
            return;
        }
    }
}

void fields(JsonText* json, const Table& table, const uint8_t* record);

// A union: its arm under the arm's name, and the bytes after it as "unused"
// when they are not all zero.
void extension(JsonText* json, const Table& table, const Field& field, const uint8_t* record) {
    const uint8_t* p = record + field.offset;
    const Extension ext = extensionOf(table, field, record);
    json->beginObject();
    if (ext.arm != nullptr) {
        json->key(ext.arm->name);
        fields(json, *ext.arm->table, p);
    }
    if (!allZero(p + ext.armSize, ext.unusedSize)) {
        json->key("unused");
        json->hexBytes(p + ext.armSize, ext.unusedSize);
    }
    json->endObject();
}

// The first `entries` entries of a list at `data`.
void list(JsonText* json, const Field& field, const uint8_t* data, size_t entries) {
    const bool records = field.kind == Kind::Record;
    json->beginList(records);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = data + i * field.width;
        if (records)
            fields(json, *field.record, entry);
        else
            value(json, field, entry);
    }
    json->endList();
}

void fields(JsonText* json, const Table& table, const uint8_t* record) {
    json->beginObject();
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        if (field.held != nullptr) {
            // An interface vector's entries, or its text, all of it.
            const Held held = field.held(p);
            if (field.kind == Kind::Chars) {
                textField(json, field, held.data, held.entries);
            } else {
                json->key(field.name);
                list(json, field, held.data, held.entries);
            }
        } else if (field.kind == Kind::Union) {
            json->key(field.name);
            extension(json, table, field, record);
        } else if (field.kind == Kind::Padding) {
            if (allZero(p, field.width)) continue;
            json->key(field.name);
            value(json, field, p);
        } else if (field.kind == Kind::Name || field.kind == Kind::Chars) {
            textField(json, field, p, field.width);
        } else if (field.isArray()) {
            // The entries below the count, at most the capacity; those past
            // it up to the last non-zero one under NAME_after.
            const size_t used = usedEntries(table, field, record);
            json->key(field.name);
            list(json, field, p, used);
            const size_t shown = shownEntries(table, field, record);
            if (field.count != nullptr && shown > used) {
                json->key(std::string(field.name) + kAfterSuffix);
                list(json, field, p + used * field.width, shown - used);
            }
        } else if (field.kind == Kind::Record) {
            json->key(field.name);
            fields(json, *field.record, p);
        } else {
            json->key(field.name);
            value(json, field, p);
        }
    }
    if (table.uuid) {
        json->key(kUuidKey);
        json->string(uuidText(table, record));
    }
    json->endObject();
}

// A tree, through the same writer.
void tree(JsonText* out, const Json& json) {
    if (json.is_object()) {
        out->beginObject();
        for (const auto& item : json.items()) {
            out->key(item.key());
            tree(out, item.value());
        }
        out->endObject();
    } else if (json.is_array()) {
        out->beginList(!json.empty() && json[0].is_object());
        for (const Json& entry : json) tree(out, entry);
        out->endList();
    } else if (json.is_string()) {
        out->string(json.get_ref<const std::string&>());
    } else {
        out->raw(json.dump());
    }
}

}  // namespace

std::string formatJson(const Json& json) {
    std::string out;
    JsonText text(&out, JsonStyle::Indented, 0);
    tree(&text, json);
    return out + "\n";
}

void writeJson(const Table& table, const uint8_t* record, JsonStyle style, size_t depth,
               std::string* out) {
    JsonText json(out, style, depth);
    fields(&json, table, record);
}

std::string extensionJson(const Table& table, const Field& field, const uint8_t* record) {
    std::string out;
    JsonText json(&out, JsonStyle::Line, 0);
    extension(&json, table, field, record);
    return out;
}

}  // namespace tavrel::records
