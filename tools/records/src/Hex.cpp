// SPDX-License-Identifier: Apache-2.0
#include "Hex.h"

#include <algorithm>
#include <charconv>

#include "Escape.h"

namespace tavrel::records {

const char kHexForms[] =
    "reads plain hex (byte pairs, or one run of digits a line), xxd (also -a, -c, -g, -i, -p, -u), "
    "hexdump -C, od -Ax -tx1 (also -tx1z), od -An -tx1 -v, each dump line also after a log's "
    "prefix";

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

std::string notAHexDigit(char c) {
    return named(std::string_view(&c, 1)) + " is not a hex digit";
}

size_t digitRun(std::string_view s, size_t at) {
    size_t n = 0;
    while (at + n < s.size() && hexDigit(s[at + n]) >= 0) ++n;
    return n;
}

uint64_t valueOf(std::string_view digits) {
    uint64_t v = 0;
    for (const char c : digits) v = v << 4 | static_cast<uint64_t>(hexDigit(c));
    return v;
}

void appendPairs(std::string_view digits, std::vector<uint8_t>* out) {
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out->push_back(static_cast<uint8_t>(hexDigit(digits[i]) << 4 | hexDigit(digits[i + 1])));
}

// How one dump line (from its address on) reads: not a line of the form
// at all, a line of the form with a fault, an address with bytes, or an
// address alone (the end of the dump).
enum class Status { NoAddress, Bad, Bytes, End };

struct DumpLine {
    Status status = Status::NoAddress;
    uint64_t address = 0;
    std::vector<uint8_t> bytes;
    std::string what;  // for Bad
    int stage = 0;     // for Bad: 1 in the hex, 2 in the character column
};

DumpLine bad(int stage, std::string what) {
    DumpLine line;
    line.status = Status::Bad;
    line.stage = stage;
    line.what = std::move(what);
    return line;
}

// The character column that xxd and hexdump -C write beside the bytes.
bool columnMatches(std::string_view column, const std::vector<uint8_t>& bytes) {
    if (column.size() != bytes.size()) return false;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t b = bytes[i];
        const char shownAs = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        if (column[i] != shownAs) return false;
    }
    return true;
}

const char kColumnMismatch[] =
    "the character column does not show the bytes (words in another byte order, as xxd -e "
    "writes, are not read)";

// "00000010: 0a00 0000 ...  ....": groups of any even size, single spaces
// between them, then at least two blanks and one character a byte, which
// may include blanks of its own, so it is taken from the line's end.
DumpLine xxdLine(std::string_view s) {
    DumpLine line;
    const size_t n = digitRun(s, 0);
    if (n == 0 || n > 16 || n + 2 >= s.size() || s[n] != ':' || s[n + 1] != ' ' ||
        hexDigit(s[n + 2]) < 0)
        return line;
    line.address = valueOf(s.substr(0, n));
    size_t i = n + 1;
    while (i < s.size() && s[i] == ' ' && i + 1 < s.size() && hexDigit(s[i + 1]) >= 0) {
        const size_t d = digitRun(s, i + 1);
        if (d % 2 != 0) return bad(1, d == 1 ? "a lone hex digit" : "an odd number of hex digits");
        appendPairs(s.substr(i + 1, d), &line.bytes);
        i += 1 + d;
    }
    const std::string_view rest = s.substr(i);
    if (!rest.empty() && rest[0] != ' ' && !isBlank(rest[0]))
        return bad(1, notAHexDigit(rest[0]));
    const size_t size = line.bytes.size();
    if (rest.size() < size + 2 || trim(rest.substr(0, rest.size() - size)).size() != 0)
        return bad(2, rest.find_first_not_of(" \t") == std::string_view::npos
                          ? "no character column after the bytes"
                          : kColumnMismatch);
    if (!columnMatches(rest.substr(rest.size() - size), line.bytes)) return bad(2, kColumnMismatch);
    line.status = Status::Bytes;
    return line;
}

// "00000010  0a 00 ... 00  00 ...  |....|", or the address alone.
DumpLine canonicalLine(std::string_view s) {
    DumpLine line;
    const size_t n = digitRun(s, 0);
    if (n == 0 || n > 16) return line;
    if (trim(s.substr(n)).empty()) {
        line.address = valueOf(s.substr(0, n));
        line.status = Status::End;
        return line;
    }
    if (n + 2 >= s.size() || s[n] != ' ' || s[n + 1] != ' ' || hexDigit(s[n + 2]) < 0) return line;
    line.address = valueOf(s.substr(0, n));
    size_t i = n;
    for (;;) {
        while (i < s.size() && s[i] == ' ') ++i;
        if (i == s.size()) return bad(2, "no character column after the bytes");
        if (s[i] == '|') break;
        const size_t d = digitRun(s, i);
        if (d == 0) return bad(1, notAHexDigit(s[i]));
        if (d != 2) return bad(1, d == 1 ? "a lone hex digit" : "a group of " + std::to_string(d) +
                                                                    " hex digits, not one byte");
        appendPairs(s.substr(i, 2), &line.bytes);
        i += 2;
    }
    std::string_view rest = s.substr(i + 1);
    while (!rest.empty() && isBlank(rest.back())) rest.remove_suffix(1);
    if (rest.empty() || rest.back() != '|' ||
        !columnMatches(rest.substr(0, rest.size() - 1), line.bytes))
        return bad(2, kColumnMismatch);
    line.status = Status::Bytes;
    return line;
}

// "000010 0a 00 ...", or the address alone: od -Ax -tx1, and with -tx1z
// the character column "  >....<" after the bytes. od writes at least six
// digits of address.
DumpLine odLine(std::string_view s) {
    DumpLine line;
    s = trim(s);
    const size_t n = digitRun(s, 0);
    if (n < 6 || n > 16 || (n < s.size() && s[n] != ' ')) return line;
    line.address = valueOf(s.substr(0, n));
    line.status = Status::End;
    for (size_t i = n; i < s.size();) {
        while (i < s.size() && isBlank(s[i])) ++i;
        if (s[i] == '>' && line.status == Status::Bytes) {
            // Taken from the line's end: the column may hold '<' and blanks.
            const std::string_view column = s.substr(i);
            if (column.size() < 2 || column.back() != '<' ||
                !columnMatches(column.substr(1, column.size() - 2), line.bytes))
                return bad(2, kColumnMismatch);
            return line;
        }
        const size_t d = digitRun(s, i);
        if (d == 0) return bad(1, notAHexDigit(s[i]));
        if (d == 1) return bad(1, "a lone hex digit");
        if (d != 2)
            return bad(1, "a group of " + std::to_string(d) +
                              " hex digits: words in an unknown byte order (od -tx2, hexdump "
                              "without -C); " + kHexForms);
        appendPairs(s.substr(i, 2), &line.bytes);
        line.status = Status::Bytes;
        i += 2;
    }
    return line;
}

DumpLine dumpLine(HexLines::Form form, std::string_view s) {
    switch (form) {
        case HexLines::Form::Xxd: return xxdLine(s);
        case HexLines::Form::Canonical: return canonicalLine(s);
        default: return odLine(s);
    }
}

// The dump line a log's line carries: the first place, at the start or
// after a blank, where a line of `form` starts. When none does, the fault
// of the one that came furthest (the last of those).
DumpLine findDumpLine(HexLines::Form form, std::string_view s) {
    DumpLine worst;
    for (size_t at = 0; at < s.size(); ++at) {
        if ((at != 0 && !isBlank(s[at - 1])) || hexDigit(s[at]) < 0) continue;
        DumpLine line = dumpLine(form, s.substr(at));
        if (line.status == Status::Bytes || line.status == Status::End) return line;
        if (line.status == Status::Bad && line.stage >= worst.stage) worst = std::move(line);
    }
    return worst;
}

bool startsCArray(std::string_view t) {
    return t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0 ||
           (t.find("[]") != std::string_view::npos && !t.empty() && t.back() == '{');
}

bool onlyDigitsAndBlanks(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return isBlank(c) || hexDigit(c) >= 0; });
}

}  // namespace

bool parseHexNumber(std::string_view text, uint64_t* value) {
    if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    // Only the digits go to from_chars, which then takes no sign and no
    // second prefix; at most 16 of them, leading zeros included.
    const char* end = text.data() + text.size();
    uint64_t v = 0;
    const auto [stop, ec] = std::from_chars(text.data() + 2, end, v, 16);
    if (ec != std::errc() || stop != end) return false;
    *value = v;
    return true;
}

bool HexLines::firstLine(std::string_view line, size_t number, std::string* error) {
    const std::string_view t = trim(line);
    if (startsCArray(t)) {
        mForm = Form::CArray;
        return true;
    }
    DumpLine worst;
    for (const Form form : {Form::Xxd, Form::Canonical}) {
        DumpLine found = findDumpLine(form, line);
        if (found.status == Status::Bytes) {
            mForm = form;
            mNext = found.address;
            return true;
        }
        if (found.status == Status::Bad && found.stage >= worst.stage) worst = std::move(found);
    }
    const DumpLine od = odLine(line);
    if (!line.empty() && !isBlank(line[0]) && digitRun(line, 0) >= 6 &&
        (od.status == Status::Bytes ||
         (od.status == Status::Bad && worst.status != Status::Bad && !onlyDigitsAndBlanks(t)))) {
        mForm = Form::Od;
        mNext = od.address;
        return true;
    }
    // od's line after a log's prefix.
    if (!onlyDigitsAndBlanks(t)) {
        const DumpLine prefixed = findDumpLine(Form::Od, line);
        if (prefixed.status == Status::Bytes) {
            mForm = Form::Od;
            mNext = prefixed.address;
            return true;
        }
        // Bytes with a column that does not show them.
        if (prefixed.status == Status::Bad && prefixed.stage == 2 && worst.stage < 2)
            worst = prefixed;
    }
    if (onlyDigitsAndBlanks(t)) {
        mForm = Form::Plain;
        return true;
    }
    if (t == "*") {
        *error = lineError(number, "'*' repeats no line");
        return false;
    }
    *error = lineError(number, worst.status == Status::Bad
                                   ? worst.what
                                   : std::string("not a hex dump this reads exactly; it ") +
                                         kHexForms);
    return false;
}

bool HexLines::line(std::string_view text, size_t number, uint64_t* repeat, std::string* error) {
    *repeat = 0;
    // The line before is what a "*" here, and the fill before this line's
    // bytes, repeat.
    if (!mBytes.empty()) mPattern.swap(mBytes);
    mBytes.clear();
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (trim(text).empty()) return true;
    if (mForm == Form::Unknown && !firstLine(text, number, error)) return false;
    bool done = false;
    switch (mForm) {
        case Form::Plain: done = plain(text, number, error); break;
        case Form::CArray: done = cArray(text, number, error); break;
        default: done = addressed(text, number, repeat, error); break;
    }
    if (!done) {
        // Nothing of a line that is refused is read.
        mBytes.clear();
        *repeat = 0;
    }
    mTotal += *repeat + mBytes.size();
    return done;
}

bool HexLines::plain(std::string_view line, size_t number, std::string* error) {
    const std::string_view t = trim(line);
    if (t == "*") {
        *error = lineError(number,
                           "'*' stands for repeated lines, whose count a dump without addresses "
                           "does not keep (od -An without -v)");
        return false;
    }
    size_t digits = 0, groups = 0, wide = 0;
    bool odd = false;
    for (size_t i = 0; i < t.size();) {
        if (isBlank(t[i])) {
            ++i;
            continue;
        }
        const size_t d = digitRun(t, i);
        if (d == 0) {
            *error = lineError(number, notAHexDigit(t[i]));
            return false;
        }
        if (d > 2) wide = d;
        if (d % 2 != 0) odd = true;
        appendPairs(t.substr(i, d), &mBytes);
        digits += d;
        ++groups;
        i += d;
    }
    if (groups > 1 && wide != 0) {
        *error = lineError(number, "a group of " + std::to_string(wide) +
                                       " hex digits among others: words in an unknown byte order "
                                       "(od -tx2, hexdump without -C); it " +
                                       kHexForms);
        return false;
    }
    if (odd) {
        *error = lineError(number, digits % 2 != 0 ? "an odd number of hex digits"
                                                   : "a lone hex digit between pairs");
        return false;
    }
    return true;
}

bool HexLines::cArray(std::string_view line, size_t number, std::string* error) {
    const std::string_view t = trim(line);
    if (mEnded) {
        *error = lineError(number, "data after the line that ends the dump");
        return false;
    }
    if (mClosed) {
        // "unsigned int NAME_len = N;", which xxd -i writes after the array.
        const size_t eq = t.find(" = ");
        uint64_t length = 0;
        bool numberOk = eq != std::string_view::npos && t.size() > eq + 4 && t.back() == ';';
        if (numberOk) {
            const std::string_view digits = t.substr(eq + 3, t.size() - eq - 4);
            numberOk = !digits.empty() && digits.size() <= 19 &&
                        std::all_of(digits.begin(), digits.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
            for (const char c : digits) length = length * 10 + static_cast<uint64_t>(c - '0');
        }
        if (!numberOk || t.find("_len") == std::string_view::npos) {
            *error = lineError(number, "data after the line that ends the dump");
            return false;
        }
        if (length != mTotal) {
            *error = lineError(number, "the array's length is " + std::to_string(length) +
                                           " where it holds " + std::to_string(mTotal) + " bytes");
            return false;
        }
        mEnded = true;
        return true;
    }
    if (t == "};") {
        if (!mDeclared) {
            *error = lineError(number, "'};' closes no array");
            return false;
        }
        mClosed = true;
        return true;
    }
    if (mTotal == 0 && !mDeclared && t.find("[]") != std::string_view::npos && t.back() == '{') {
        mDeclared = true;
        return true;
    }
    for (size_t at = 0; at < t.size();) {
        const size_t comma = std::min(t.find(',', at), t.size());
        const std::string_view item = trim(t.substr(at, comma - at));
        const bool last = comma == t.size();
        if (item.empty() && last && at != 0) break;  // after the line's last comma
        const size_t d = item.size() >= 2 ? digitRun(item, 2) : 0;
        if (item.size() < 3 || item[0] != '0' || (item[1] != 'x' && item[1] != 'X') || d == 0 ||
            d > 2 || d + 2 != item.size()) {
            *error = lineError(number, named(item) + " is not a byte of a C array (0x00 to 0xff)");
            return false;
        }
        mBytes.push_back(static_cast<uint8_t>(valueOf(item.substr(2))));
        at = comma + 1;
    }
    return true;
}

bool HexLines::addressed(std::string_view line, size_t number, uint64_t* repeat,
                         std::string* error) {
    if (mEnded) {
        *error = lineError(number, "data after the line that ends the dump");
        return false;
    }
    DumpLine found = findDumpLine(mForm, line);
    // "*", alone or after a log's prefix. A dump line may end in " *" too
    // (a column showing '*'): a line read through to its column, whether
    // the column agrees or not, is that line, never a repeat; a prefix's
    // words may look like the start of one (logcat's "1234  5678").
    const std::string_view t = trim(line);
    if ((found.status == Status::NoAddress || (found.status == Status::Bad && found.stage < 2)) &&
        !t.empty() &&
        t.back() == '*' && (t.size() == 1 || isBlank(t[t.size() - 2]))) {
        if (mPattern.empty() || mRepeat) {
            *error = lineError(number, "'*' repeats no line");
            return false;
        }
        mRepeat = true;
        return true;
    }
    if (found.status == Status::NoAddress) {
        *error = lineError(number, "no offset where the dump's lines start with one");
        return false;
    }
    if (found.status == Status::Bad) {
        *error = lineError(number, found.what);
        return false;
    }
    const uint64_t address = found.address;
    if (mRepeat) {
        if (address < mNext || (address - mNext) % mPattern.size() != 0) {
            *error = lineError(number,
                               "offset " + hexNumber(address) + " does not follow on from '*'");
            return false;
        }
        *repeat = address - mNext;
        mRepeat = false;
    } else if (address != mNext) {
        *error = lineError(number,
                           "offset " + hexNumber(address) + " where " + hexNumber(mNext) +
                               " follows on" +
                               (mForm == Form::Od ? " (od writes hex addresses with -Ax)" : ""));
        return false;
    }
    mNext = address;
    if (found.status == Status::End) {
        mEnded = true;
        return true;
    }
    mBytes = std::move(found.bytes);
    mNext += mBytes.size();
    return true;
}

bool HexLines::end(std::string* error) const {
    if (mRepeat) {
        *error = "bad hex: '*' at the end, with no offset after it";
        return false;
    }
    if (mForm == Form::Od && !mEnded) {
        *error = "bad hex: the dump ends without od's last line, the address of its end";
        return false;
    }
    if (mForm == Form::CArray && mDeclared && !mClosed) {
        *error = "bad hex: the C array ends without its '};'";
        return false;
    }
    if (mTotal == 0) {
        *error = mForm == Form::Plain || mForm == Form::Unknown ? "bad hex: no hex digits"
                                                                : "bad hex: no bytes in the dump";
        return false;
    }
    return true;
}

bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error,
              size_t maxBytes) {
    out->clear();
    HexLines lines;
    size_t number = 0;
    for (size_t start = 0; start <= text.size();) {
        const size_t stop = std::min(text.find('\n', start), text.size());
        uint64_t repeat = 0;
        if (!lines.line(text.substr(start, stop - start), ++number, &repeat, error)) return false;
        if (repeat > maxBytes - std::min<uint64_t>(maxBytes, out->size()) ||
            lines.bytes().size() > maxBytes - out->size() - repeat) {
            *error = "bad hex: more than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
        for (uint64_t i = 0; i < repeat; ++i) out->push_back(lines.pattern()[i % lines.pattern().size()]);
        out->insert(out->end(), lines.bytes().begin(), lines.bytes().end());
        start = stop + 1;
    }
    return lines.end(error);
}

}  // namespace tavrel::records
