// SPDX-License-Identifier: Apache-2.0
// decode's JSON: every byte of the record, in the shape encode reads.
#include <string>

#include "Hex.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// A text field's bytes in JSON: the text they spell when they are UTF-8,
// otherwise {"bytes": "..."} with the bytes escaped; trailing zero bytes
// are left out.
Json textJson(const uint8_t* p, size_t size) {
    size = withoutTrailingZeros(p, size);
    if (isUtf8(p, size)) return std::string(reinterpret_cast<const char*>(p), size);
    Json bytes = Json::object();
    bytes["bytes"] = escapedBytes(p, size, false);
    return bytes;
}

// The same for reading, in quotes: JSON's string escapes, ASCII only, or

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
            const uint64_t bits = loadUnsigned(p, field.width);
            if (field.isSigned) {
                const int64_t value = loadSigned(p, field.width);
                if (value > int64_t{kExact} || value < -int64_t{kExact}) return hexNumber(bits);
                return value;
            }
            if (bits > kExact) return hexNumber(bits);
            return bits;
        }
    }
}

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
        const uint8_t* p = record + field.offset;
        if (field.held != nullptr) {
            out[field.name] = heldJson(field, field.held(p));
        } else if (field.kind == Kind::Union) {
            Json json = Json::object();
            const Extension ext = extensionOf(table, field, record);
            if (ext.arm != nullptr) json[ext.arm->name] = jsonFields(*ext.arm->table, p);
            if (!allZero(p + ext.armSize, ext.unusedSize))
                json["unused"] = hexBytes(p + ext.armSize, ext.unusedSize);
            out[field.name] = json;
        } else if (field.kind == Kind::Padding) {
            if (!allZero(p, field.width)) out[field.name] = valueJson(field, p);
        } else if (field.isArray()) {
            out[field.name] = listJson(field, p, shownEntries(table, field, record));
        } else if (field.kind == Kind::Record) {
            out[field.name] = jsonFields(*field.record, p);
        } else {
            out[field.name] = valueJson(field, p);
        }
    }
    if (table.uuid) out[kUuidKey] = uuidText(table, record);
    return out;
}


void formatJson(const Json& json, size_t depth, std::string* out) {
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

std::string formatJson(const Json& json) {
    std::string out;
    formatJson(json, 0, &out);
    return out + "\n";
}

Json decodeJson(const Table& table, const uint8_t* record) {
    return jsonFields(table, record);
}

}  // namespace tavrel::records
