// SPDX-License-Identifier: Apache-2.0
#include "Walk.h"

#include <cstring>

#include <tavrel/audio/RecordPrinters.h>

#include "Escape.h"
#include "Hex.h"

namespace tavrel::records {

std::string unusedPath(const Extension& ext, const std::string& path) {
    return ext.arm != nullptr ? path + " after the " + ext.arm->name + " arm" : path;
}

std::string entryPath(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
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
    // Only zeros at the end are cut: of the six bytes 'a', 0, 'b', 0, 0, 0 three remain, the zero
    // in the middle among them.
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
            // The first two characters, the number's prefix, are taken off, and the padding then
            // brings each entry to its full width: a one-byte entry of 5 reads 05.
            const std::string digits =
                hexNumber(loadUnsigned(record + field.offset + i * field.width, field.width))
                    .substr(2);
            out.append(2 * field.width - digits.size(), '0').append(digits);
        }
    }
    return out;
}

bool parseUuidText(const Table& table, std::string_view text, uint8_t* out) {
    // Bytes that no field covers end up zero too. On a false return `out` keeps whatever entries
    // were stored before the fault.
    std::memset(out, 0, table.size);
    size_t at = 0;
    for (const Field& field : table) {
        // `at` is zero only at the first field, which has no dash before it. The bound is tested
        // before `at++` reads and passes the dash.
        if (at != 0 && (at >= text.size() || text[at++] != '-')) return false;
        for (size_t i = 0; i < field.entries; ++i) {
            const size_t digits = 2 * field.width;
            // `at` is at most the size here, so the subtraction cannot wrap.
            if (text.size() - at < digits) return false;
            uint64_t value = 0;
            for (size_t k = 0; k < digits; ++k) {
                const int d = hexDigit(text[at + k]);
                if (d < 0) return false;
                // For "c0": 12, then 12 * 16 + 0 = 192.
                value = value << 4 | static_cast<uint64_t>(d);
            }
            storeBits(out + field.offset + i * field.width, field.width, value);
            at += digits;
        }
    }
    // Anything left after the last field makes the text invalid.
    return at == text.size();
}

void storeBits(uint8_t* p, size_t width, uint64_t bits) {
    switch (width) {
        case 1:
            *p = static_cast<uint8_t>(bits);
            break;
        case 2: {
            // Narrowing first keeps the low bits on either byte order; copying two bytes straight
            // from `bits` would take the high ones on a big-endian machine.
            const auto v = static_cast<uint16_t>(bits);
            std::memcpy(p, &v, 2);
            break;
        }
        case 4: {
            const auto v = static_cast<uint32_t>(bits);
            std::memcpy(p, &v, 4);
            break;
        }
        // Always stores eight bytes, so a caller must pass a width of 1, 2, 4 or 8.
        default:
            std::memcpy(p, &bits, 8);
            break;
    }
}

bool knownRole(uint64_t role) {
    return symbolOf(kRoleSymbols, role) != nullptr;
}

bool knownType(uint64_t type) {
    return symbolOf(kTypeSymbols, type) != nullptr;
}

}  // namespace tavrel::records
