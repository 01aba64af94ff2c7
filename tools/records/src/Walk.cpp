// SPDX-License-Identifier: Apache-2.0
#include "Walk.h"

#include <cstring>

#include <tavrel/audio/RecordPrinters.h>

#include "Escape.h"
#include "Hex.h"

namespace tavrel::records {

Extension extensionOf(const Table& table, const Field& field, const uint8_t* record) {
    const Arm* arm = detail::fields::armOf(table, field, record);
    if (arm == nullptr) return {nullptr, 0, field.width};
    return {arm, arm->table->size, field.width - arm->table->size};
}

std::string Extension::unusedPath(const std::string& path) const {
    return arm != nullptr ? path + " after the " + arm->name + " arm" : path;
}

size_t shownEntries(const Table& table, const Field& field, const uint8_t* record) {
    const size_t used = usedEntries(table, field, record);
    size_t shown = field.count == nullptr ? 0 : used;
    for (size_t i = field.entries; i > shown; --i)
        if (!allZero(record + field.offset + (i - 1) * field.width, field.width)) return i;
    return shown;
}

std::string entryPath(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

NameBytes nameBytes(const Field& field, const uint8_t* p) {
    const void* zero = std::memchr(p, 0, field.width);
    if (zero == nullptr) return {field.width, false, field.width, field.width};
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - p);
    size_t first = length + 1, end = field.width;
    while (first < end && p[first] == 0) ++first;
    while (end > first && p[end - 1] == 0) --end;
    if (first == end) first = end = field.width;
    return {length, true, first, end};
}

std::string valueText(const Field& field, const uint8_t* p) {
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

std::string quoted(const uint8_t* p, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(p), withoutTrailingZeros(p, size));
    std::string out;
    if (isUtf8(bytes)) {
        appendQuoted(&out, bytes);
    } else {
        out += '"';
        appendEscapedBytes(&out, bytes, true);
        out += '"';
    }
    return out;
}

size_t withoutTrailingZeros(const uint8_t* p, size_t size) {
    while (size > 0 && p[size - 1] == 0) --size;
    return size;
}

std::string uuidText(const Table& table, const uint8_t* record) {
    std::string out;
    for (const Field& field : table) {
        if (!out.empty()) out += '-';
        for (size_t i = 0; i < field.entries; ++i) {
            const std::string digits =
                hexNumber(loadUnsigned(record + field.offset + i * field.width, field.width))
                    .substr(2);
            out.append(2 * field.width - digits.size(), '0').append(digits);
        }
    }
    return out;
}

bool parseUuidText(const Table& table, std::string_view text, uint8_t* out) {
    std::memset(out, 0, table.size);
    size_t at = 0;
    for (const Field& field : table) {
        if (at != 0 && (at >= text.size() || text[at++] != '-')) return false;
        for (size_t i = 0; i < field.entries; ++i) {
            const size_t digits = 2 * field.width;
            if (text.size() - at < digits) return false;
            uint64_t value = 0;
            for (size_t k = 0; k < digits; ++k) {
                const int d = hexDigit(text[at + k]);
                if (d < 0) return false;
                value = value << 4 | static_cast<uint64_t>(d);
            }
            storeBits(out + field.offset + i * field.width, field.width, value);
            at += digits;
        }
    }
    return at == text.size();
}

void storeBits(uint8_t* p, size_t width, uint64_t bits) {
    switch (width) {
        case 1:
            *p = static_cast<uint8_t>(bits);
            break;
        case 2: {
            const auto v = static_cast<uint16_t>(bits);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<uint32_t>(bits);
            std::memcpy(p, &v, 4);
            break;
        }
        default:
            std::memcpy(p, &bits, 8);
            break;
    }
}

bool allZero(const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (p[i] != 0) return false;
    return true;
}

bool knownRole(uint64_t role) {
    return symbolOf(kRoleSymbols, role) != nullptr;
}

bool knownType(uint64_t type) {
    return symbolOf(kTypeSymbols, type) != nullptr;
}

}  // namespace tavrel::records
