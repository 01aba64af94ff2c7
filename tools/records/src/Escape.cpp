// SPDX-License-Identifier: Apache-2.0
#include "Escape.h"

#include <charconv>

namespace tavrel::records {
namespace {

// Turns arbitrary bytes into UTF-8 or ASCII text, and numbers and memory into hex digits. One
// decoder, utf8At, decides what is valid UTF-8; the checking, replacing and JSON-quoting loops
// advance by the length it returns and differ in how they treat its 0. The append functions add to
// the caller's string without clearing it, and the forms that return a string wrap them or build
// their own. The constant digit table is the only thing shared between calls.
bool printable(std::string_view bytes) {
    // Bytes from 0x80 up fail whether char is signed (negative, so below 0x20) or unsigned (above
    // 0x7E). Empty input passes, which is why shown() tests for it separately.
    for (const char c : bytes)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

void appendU(std::string* out, uint32_t unit) {
    const char text[6] = {'\\', 'u', kHexDigits[(unit >> 12) & 0xF], kHexDigits[(unit >> 8) & 0xF],
                          kHexDigits[(unit >> 4) & 0xF], kHexDigits[unit & 0xF]};
    // The array has no terminating NUL, so the length has to be passed.
    out->append(text, sizeof(text));
}

void appendX(std::string* out, uint8_t b) {
    const char text[4] = {'\\', 'x', kHexDigits[b >> 4], kHexDigits[b & 0xF]};
    out->append(text, sizeof(text));
}

}  // namespace

// The extern declaration in the header gives this const external linkage. The 17th element is the
// terminating NUL.
const char kHexDigits[17] = "0123456789abcdef";

// Needs i < s.size(). `*code` is written only when the result is not 0.
size_t utf8At(std::string_view s, size_t i, uint32_t* code) {
    const auto at = [&](size_t k) { return static_cast<uint8_t>(s[i + k]); };
    const uint8_t lead = at(0);
    size_t n = 0;
    uint32_t c = 0, min = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, c = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, c = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, c = lead & 0x07u, min = 0x10000;
    } else {
        // Continuation bytes, 0xC0 and 0xC1 (which could start only overlong forms) and 0xF5
        // upwards.
        return 0;
    }
    // Keeps at(k) in bounds below; the subtraction cannot wrap while i is inside `s`.
    if (n > s.size() - i) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((at(k) & 0xC0) != 0x80) return 0;
        c = c << 6 | (at(k) & 0x3Fu);
    }
    // `min` refuses overlong forms: E0 80 80 decodes to 0, below 0x800. E2 82 AC goes 0x2, 0x82,
    // 0x20AC and passes.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    *code = c;
    return n;
}

namespace {

// The bytes at `s[i]` (where no valid sequence starts) that begin one but do
// not complete it, at least one: the lead byte and the continuation bytes in
// the ranges it allows.
size_t illFormedLength(std::string_view s, size_t i) {
    const auto c = static_cast<uint8_t>(s[i]);
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
    // These limits make the second byte fail where utf8At would refuse the finished value:
    // overlong after E0 and F0, a surrogate after ED, above U+10FFFF after F4.
    uint8_t low = 0x80, high = 0xBF;  // of the second byte
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
    // Starting at 1 guarantees that the caller's loop advances.
    size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if (k == 1 ? b < low || b > high : b < 0x80 || b > 0xBF) break;
    }
    return k;
}

}  // namespace

std::string utf8Text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        uint32_t code = 0;
        const size_t n = static_cast<uint8_t>(bytes[i]) < 0x80 ? 1 : utf8At(bytes, i, &code);
        if (n == 0) {
            // One U+FFFD for each maximal part of a sequence that is not
            // UTF-8 (as Unicode recommends, and browsers and Python do).
            out += "\xef\xbf\xbd";
            // E2 82 41 gives one U+FFFD and then 'A', while ED A0 80 gives three, as A0 is outside
            // ED's range.
            i += illFormedLength(bytes, i);
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

bool isUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t code = 0;
        const size_t n = utf8At(bytes, i, &code);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

void appendQuoted(std::string* out, std::string_view bytes) {
    *out += '"';
    for (size_t i = 0; i < bytes.size();) {
        // A run that needs no escape goes in whole.
        size_t plain = i;
        while (plain < bytes.size()) {
            const auto b = static_cast<uint8_t>(bytes[plain]);
            if (b < 0x20 || b >= 0x7F || b == '"' || b == '\\') break;
            ++plain;
        }
        out->append(bytes.data() + i, plain - i);
        i = plain;
        // The run may have reached the end, where bytes[i] would be out of range.
        if (i == bytes.size()) break;
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b >= 0x80) {
            uint32_t code = 0;
            const size_t n = utf8At(bytes, i, &code);
            if (n == 0) {
                // Goes byte by byte, unlike utf8Text, so no value is lost: E2 82 41 becomes
                // \xe2\x82A.
                appendX(out, b);
                ++i;
                continue;
            }
            if (code >= 0x10000) {
                appendU(out, 0xD800 + ((code - 0x10000) >> 10));
                appendU(out, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                appendU(out, code);
            }
            i += n;
            continue;
        }
        switch (b) {
            case '"': *out += "\\\""; break;
            case '\\': *out += "\\\\"; break;
            case '\b': *out += "\\b"; break;
            case '\f': *out += "\\f"; break;
            case '\n': *out += "\\n"; break;
            case '\r': *out += "\\r"; break;
            case '\t': *out += "\\t"; break;
            default: appendU(out, b); break;  // other controls, DEL
        }
        ++i;
    }
    *out += '"';
}

std::string escaped(std::string_view bytes) {
    std::string out;
    appendQuoted(&out, bytes);
    return out;
}

std::string shown(std::string_view bytes) {
    // Empty input comes out as a visible pair of double quotes.
    return !bytes.empty() && printable(bytes) ? std::string(bytes) : escaped(bytes);
}

std::string named(std::string_view bytes) {
    return printable(bytes) && bytes.find('\'') == std::string_view::npos
               ? "'" + std::string(bytes) + "'"
               : escaped(bytes);
}

std::string printableLine(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        // A backslash passes unchanged, so escapes already in the text are not doubled.
        if (c >= 0x20 && c < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 0xF];
        }
    }
    return out;
}

void appendEscapedBytes(std::string* out, std::string_view bytes, bool quotes) {
    for (const char ch : bytes) {
        const auto c = static_cast<uint8_t>(ch);
        if (c == '\\' || (quotes && c == '"')) {
            *out += '\\';
            *out += ch;
        } else if (c >= 0x20 && c < 0x7F) {
            *out += ch;
        } else {
            appendX(out, c);
        }
    }
}

std::string escapedBytes(std::string_view bytes, bool quotes) {
    std::string out;
    appendEscapedBytes(&out, bytes, quotes);
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendHexNumber(std::string* out, uint64_t value) {
    // 64 bits need at most 16 hex digits, so to_chars always has room. Zero gives "0x0".
    char text[2 + 16] = {'0', 'x'};
    const auto end = std::to_chars(text + 2, text + sizeof(text), value, 16).ptr;
    out->append(text, static_cast<size_t>(end - text));
}

std::string hexNumber(uint64_t value) {
    std::string out;
    appendHexNumber(&out, value);
    return out;
}

void appendHexBytes(std::string* out, const uint8_t* p, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        *out += kHexDigits[p[i] >> 4];
        *out += kHexDigits[p[i] & 0xF];
    }
}

std::string hexBytes(const uint8_t* p, size_t size) {
    std::string out;
    appendHexBytes(&out, p, size);
    return out;
}

}  // namespace tavrel::records
