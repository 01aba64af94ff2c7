// SPDX-License-Identifier: Apache-2.0
#include "Escape.h"

#include <cstdint>

namespace tavrel::records {
namespace {

// Bytes from 0x80 up fail whether char is signed or not: a signed one is negative and falls below
// 0x20, an unsigned one lies above 0x7E. Empty input passes, so callers that care test for it
// themselves.
bool printable(std::string_view bytes) {
    for (const char c : bytes)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The code point of the valid UTF-8 sequence at `s[i]`, and its length;
// 0 where none starts there (overlong forms and surrogates are not valid).
size_t utf8At(std::string_view s, size_t i, uint32_t* code) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
    const uint8_t lead = at(0);
    size_t n = 0;
    uint32_t c = 0, min = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF, so neither has a branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, c = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, c = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, c = lead & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to s[i + n - 1].
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (at(k) & 0x3Fu);
    }
    // The minimum catches longer overlong forms: E0 80 AF decodes to 0x2F, below 0x800, and is
    // refused.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return n;
}

// Writes exactly four digits, so `unit` must fit 16 bits; escaped() splits larger code points
// first.
void appendU(uint32_t unit, std::string* out) {
    static const char kDigits[] = "0123456789abcdef";
    *out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) *out += kDigits[(unit >> shift) & 0xF];
}

}  // namespace

std::string escaped(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x80) {
            uint32_t code = 0;
            const size_t n = utf8At(bytes, i, &code);
            // Only one byte is consumed, so the next is tried afresh: C3 41 becomes \xc3 followed
            // by a plain A.
            if (n == 0) {
                out += "\\x";
                out += kDigits[b >> 4];
                out += kDigits[b & 0xF];
                ++i;
                continue;
            }
            if (code >= 0x10000) {
                appendU(0xD800 + ((code - 0x10000) >> 10), &out);
                appendU(0xDC00 + ((code - 0x10000) & 0x3FF), &out);
            } else {
                appendU(code, &out);
            }
            i += n;
            continue;
        }
        switch (b) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F)
                    appendU(b, &out);
                else
                    out += static_cast<char>(b);
        }
        ++i;
    }
    return out + "\"";
}

std::string shown(std::string_view bytes) {
    // The test for empty is needed because printable() accepts it; an empty key shows as a pair of
    // double quotes.
    return !bytes.empty() && printable(bytes) ? std::string(bytes) : escaped(bytes);
}

std::string named(std::string_view bytes) {
    return printable(bytes) && bytes.find('\'') == std::string_view::npos
               ? "'" + std::string(bytes) + "'"
               : escaped(bytes);
}

}  // namespace tavrel::records
