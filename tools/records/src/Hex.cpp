// SPDX-License-Identifier: Apache-2.0
#include "Hex.h"

#include <algorithm>

namespace tavrel::records {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string lineError(size_t line, const std::string& what) {
    return "bad hex: line " + std::to_string(line) + ": " + what;
}

// Appends the bytes of hex digit pairs in `s`, white space allowed between
// pairs (or anywhere, when `anywhere`).
bool appendDigits(std::string_view s, bool anywhere, std::vector<uint8_t>* out, std::string* what) {
    int high = -1;
    for (const char c : s) {
        if (isBlank(c)) {
            if (high >= 0 && !anywhere) {
                *what = "a lone hex digit";
                return false;
            }
            continue;
        }
        const int d = hexDigit(c);
        if (d < 0) {
            *what = std::string("'") + c + "' is not a hex digit";
            return false;
        }
        if (high < 0) {
            high = d;
        } else {
            out->push_back(static_cast<uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0) {
        *what = anywhere ? "an odd number of hex digits" : "a lone hex digit";
        return false;
    }
    return true;
}

enum class Form { Plain, Canonical, Xxd };

// The offset that starts a dump line, and its length with the separator
// after it (": " or "  "), or 0 where there is none.
size_t offsetPrefix(std::string_view line, Form form, uint64_t* offset) {
    size_t n = 0;
    uint64_t v = 0;
    while (n < line.size() && hexDigit(line[n]) >= 0) {
        if (n == 16) return 0;
        v = v << 4 | static_cast<uint64_t>(hexDigit(line[n]));
        ++n;
    }
    if (n == 0) return 0;
    *offset = v;
    if (form == Form::Xxd) return n < line.size() && line[n] == ':' ? n + 1 : 0;
    return n == line.size() || isBlank(line[n]) ? n : 0;
}

Form formOf(std::string_view first) {
    uint64_t offset = 0;
    const size_t xxd = offsetPrefix(first, Form::Xxd, &offset);
    if (xxd != 0) return Form::Xxd;
    const size_t canonical = offsetPrefix(first, Form::Canonical, &offset);
    if (canonical >= 7 && first.find('|') != std::string_view::npos) return Form::Canonical;
    return Form::Plain;
}

}  // namespace

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hexNumber(uint64_t value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + digits;
}

std::string hexBytes(const uint8_t* p, size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += "0123456789abcdef"[p[i] >> 4];
        out += "0123456789abcdef"[p[i] & 0xF];
    }
    return out;
}

bool parseHexNumber(std::string_view text, uint64_t* value) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    uint64_t v = 0;
    for (const char c : text.substr(2)) {
        const int d = hexDigit(c);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint64_t>(d);
    }
    *value = v;
    return true;
}

bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error,
              size_t maxBytes) {
    out->clear();
    std::vector<std::string_view> lines;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    size_t first = 0;
    while (first < lines.size() && trim(lines[first]).empty()) ++first;
    if (first == lines.size()) {
        *error = "bad hex: no hex digits";
        return false;
    }
    const Form form = formOf(trim(lines[first]));
    std::string what;

    if (form == Form::Plain) {
        for (size_t i = first; i < lines.size(); ++i) {
            if (!appendDigits(lines[i], true, out, &what)) {
                *error = lineError(i + 1, what);
                return false;
            }
            if (out->size() > maxBytes) {
                *error = "bad hex: more than " + std::to_string(maxBytes) + " bytes";
                return false;
            }
        }
        if (out->empty()) *error = "bad hex: no hex digits";
        return !out->empty();
    }

    std::vector<uint8_t> previous;  // the last line's bytes, for "*"
    bool repeat = false, ended = false;
    for (size_t i = first; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        if (line.empty()) continue;
        if (ended) {
            *error = lineError(i + 1, "data after the line that ends the dump");
            return false;
        }
        if (line == "*") {
            if (previous.empty() || repeat) {
                *error = lineError(i + 1, "'*' repeats no line");
                return false;
            }
            repeat = true;
            continue;
        }
        uint64_t offset = 0;
        const size_t prefix = offsetPrefix(line, form, &offset);
        if (prefix == 0) {
            *error = lineError(i + 1, "no offset where the dump's lines start with one");
            return false;
        }
        if (repeat) {
            if (offset > maxBytes) {
                *error = "bad hex: more than " + std::to_string(maxBytes) + " bytes";
                return false;
            }
            if (offset < out->size() || (offset - out->size()) % previous.size() != 0) {
                *error = lineError(i + 1,
                                   "offset " + hexNumber(offset) + " does not follow on from '*'");
                return false;
            }
            while (out->size() < offset) out->insert(out->end(), previous.begin(), previous.end());
            repeat = false;
        } else if (offset != out->size()) {
            *error = lineError(i + 1, "offset " + hexNumber(offset) + " where " +
                                          hexNumber(out->size()) + " follows on");
            return false;
        }
        std::string_view data = line.substr(prefix);
        // The character column: after '|' in the canonical form, after the
        // first two spaces in xxd's, where single spaces part the groups.
        const size_t column = form == Form::Canonical ? data.find('|') : data.find("  ", 1);
        if (column != std::string_view::npos) data = data.substr(0, column);
        std::vector<uint8_t> bytes;
        if (!appendDigits(data, false, &bytes, &what)) {
            *error = lineError(i + 1, what);
            return false;
        }
        if (bytes.empty()) {
            ended = true;
            continue;
        }
        out->insert(out->end(), bytes.begin(), bytes.end());
        if (out->size() > maxBytes) {
            *error = "bad hex: more than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        previous = std::move(bytes);
    }
    if (repeat) {
        *error = "bad hex: '*' at the end, with no offset after it";
        return false;
    }
    if (out->empty()) *error = "bad hex: no bytes in the dump";
    return !out->empty();
}

}  // namespace tavrel::records
