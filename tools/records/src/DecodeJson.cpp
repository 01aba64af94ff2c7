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
    // A signed number as a string of its decimal digits after its sign.
    void decimalText(int64_t value) {
        entry();
        char text[24];
        mOut += '"';
        mOut.append(
            text, static_cast<size_t>(std::to_chars(text, text + sizeof(text), value).ptr - text));
        mOut += '"';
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

// A value: the name of a Role's or Type's value where it has one; else a
// number, or where a double (as jq and JavaScript read numbers) cannot
// hold it exactly, beyond 2^53, a string: an unsigned value's bits in hex,
// a signed one's decimal digits after its sign.
void number(JsonText* json, const Field& field, const uint8_t* p) {
    constexpr uint64_t kExact = uint64_t{1} << 53;
    const uint64_t bits = loadUnsigned(p, field.width);
    if (const Symbol* const symbols = symbolsOf(field.kind)) {
        if (const Symbol* symbol = symbolOf(symbols, bits)) {
            json->string(symbol->name);
            return;
        }
    }
    if (field.isSigned) {
        const int64_t v = loadSigned(p, field.width);
        if (v > int64_t{kExact} || v < -int64_t{kExact})
            json->decimalText(v);
        else
            json->number(v);
    } else if (bits > kExact) {
        json->hexNumber(bits);
    } else {
        json->number(bits);
    }
}

// The walk's visitor: each record an object of its fields in table order.
class JsonFace : public Visitor {
  public:
    explicit JsonFace(JsonText* json) : mJson(*json) {}

    // A record: its fields, and a UUID's text beside them.
    void object(const Table& table, const uint8_t* record) {
        mJson.beginObject();
        walkFields(table, record, *this);
        if (table.uuid) {
            mJson.key(kUuidKey);
            mJson.string(uuidText(table, record));
        }
        mJson.endObject();
    }
    // A union alone, as the value it is under its field's name.
    void bareUnion(const Table& table, const Field& field, const uint8_t* record) {
        mBare = true;
        detail::fields::walkUnion(table, field, record, *this);
    }

    void value(const Site& s) {
        mJson.key(s.field.name);
        number(&mJson, s.field, s.at);
    }
    void count(const Site& s, const Field*) { value(s); }
    // Padding: its bytes in hex, present only when not zero.
    void padding(const Site& s) {
        if (s.zero()) return;
        mJson.key(s.field.name);
        mJson.hexBytes(s.at, s.field.width);
    }
    // A name: its text, and the bytes after its zero, up to the last
    // non-zero one, in hex under NAME_after when they are not all zero.
    void name(const Site& s, const NameText& n) {
        text(&mJson, s.field.name, chars(n.data, n.length));
        if (!n.after().empty()) {
            mJson.key(std::string(s.field.name) + kAfterSuffix);
            mJson.hexBytes(n.data + n.length + 1, n.after().endAfter - n.length - 1);
        }
    }
    // Chars: their bytes up to the last non-zero one.
    void chars(const Site& s, const Chars& c) {
        text(&mJson, s.field.name, chars(c.data, withoutTrailingZeros(c.data, c.size)));
    }
    // A list: the entries a conversion carries; those past the count up to
    // the last non-zero one under NAME_after.
    void list(const Site& s, const Entries& e) {
        mJson.key(s.field.name);
        entries(e, 0, e.used);
        const size_t shown = e.counted() ? e.shown() : e.used;
        if (shown > e.used) {
            mJson.key(std::string(s.field.name) + kAfterSuffix);
            entries(e, e.used, shown);
        }
    }
    void records(const Site& s, const Entries& e) { list(s, e); }
    void enterRecord(const Site& s) {
        mJson.key(s.field.name);
        mJson.beginObject();
    }
    void leaveRecord(const Site& s) {
        const Table& table = *s.field.record;
        if (table.uuid) {
            mJson.key(kUuidKey);
            mJson.string(uuidText(table, s.at));
        }
        mJson.endObject();
    }
    // A union: its arm under the arm's name, and the bytes after it as
    // "unused" when they are not all zero.
    void enterUnion(const Site& s, const Extension& ext) {
        if (!mBare) mJson.key(s.field.name);
        mBare = false;
        mJson.beginObject();
        if (ext.arm != nullptr) {
            mJson.key(ext.arm->name);
            mJson.beginObject();
        }
    }
    void leaveUnion(const Site&, const Extension& ext) {
        if (ext.arm != nullptr) mJson.endObject();
        if (!ext.unusedZero()) {
            mJson.key("unused");
            mJson.hexBytes(ext.unused(), ext.unusedSize);
        }
        mJson.endObject();
    }

  private:
    static std::string_view chars(const uint8_t* p, size_t n) {
        return std::string_view(reinterpret_cast<const char*>(p), n);
    }
    // Entries [from, to) of a list.
    void entries(const Entries& e, size_t from, size_t to) {
        const bool ofRecords = e.field.kind == Kind::Record;
        mJson.beginList(ofRecords);
        for (size_t i = from; i < to; ++i) {
            if (ofRecords)
                object(*e.field.record, e.entry(i));
            else
                number(&mJson, e.field, e.entry(i));
        }
        mJson.endList();
    }

    JsonText& mJson;
    bool mBare = false;
};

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
    JsonFace(&json).object(table, record);
}

std::string extensionJson(const Table& table, const Field& field, const uint8_t* record) {
    std::string out;
    JsonText json(&out, JsonStyle::Line, 0);
    JsonFace(&json).bareUnion(table, field, record);
    return out;
}

}  // namespace tavrel::records
