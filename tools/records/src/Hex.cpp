// SPDX-License-Identifier: Apache-2.0
#include "Hex.h"

#include <algorithm>
#include <charconv>

#include "Escape.h"

namespace tavrel::records {

const char kHexForms[] =
    "reads plain hex (byte pairs, or one run of digits a line), xxd (also -a, -c, -g, -i, -p, -u), "
    "hexdump -C, od -Ax -tx1 (also -tx1z), od -An -tx1 -v, each line behind the same text or a "
    "device log's, journal's, syslog's or kernel's prefix, other lines passed over";

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The "bad hex" opening is more than wording: RecordReader looks for it at the start of an error
// to decide whether the input's name still has to go in front.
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

// Sixteen digits fill the result and a 17th would push the first out at the top, hence the n > 16
// tests before addresses are read. "1f" goes 0x1, then 0x1 << 4 | 0xf = 0x1f.
uint64_t valueOf(std::string_view digits) {
    uint64_t v = 0;
    for (const char c : digits) v = v << 4 | static_cast<uint64_t>(hexDigit(c));
    return v;
}

// "0a00" appends 0x0a, 0x00. The bound i + 1 leaves out a last unpaired digit, so a caller that
// can meet an odd run has to refuse it, as xxdLine() does before the call and plain() after it.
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
    size_t at = 0;     // where in the log's line it starts
};

// Builds a fresh line instead of marking the one being read, so bytes gathered before the fault
// are dropped with it.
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
        // 0x20 to 0x7E show as themselves and the rest as '.', so 41 0a 42 must read "A.B".
        // Swapped words fail here: the bytes 41 42 43 44 shown as 44434241 are read as 44 43 42
        // 41, whose column would be "DCBA" where the dump has "ABCD".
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
    if (!rest.empty() && rest[0] != ' ' && !isBlank(rest[0])) return bad(1, notAHexDigit(rest[0]));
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
        if (d != 2)
            return bad(1, d == 1 ? "a lone hex digit"
                                 : "a group of " + std::to_string(d) + " hex digits, not one byte");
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
                              "without -C); " +
                              kHexForms);
        appendPairs(s.substr(i, 2), &line.bytes);
        line.status = Status::Bytes;
        i += 2;
    }
    return line;
}

DumpLine dumpLine(HexLines::Form form, std::string_view s) {
    switch (form) {
        case HexLines::Form::Xxd:
            return xxdLine(s);
        case HexLines::Form::Canonical:
            return canonicalLine(s);
        default:
            return odLine(s);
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
        line.at = at;
        if (line.status == Status::Bytes || line.status == Status::End) return line;
        if (line.status == Status::Bad && line.stage >= worst.stage) worst = std::move(line);
    }
    return worst;
}

// Whether a line of `form` starts in `s` run into the word before it
// ("log:00000010: ..."): a dump line whose prefix cannot be told from it.
bool runIntoWord(HexLines::Form form, std::string_view s) {
    for (size_t at = 1; at < s.size(); ++at) {
        if (isBlank(s[at - 1]) || hexDigit(s[at]) < 0 || hexDigit(s[at - 1]) >= 0) continue;
        const Status status = dumpLine(form, s.substr(at)).status;
        // An address alone as dumpers write it (six digits or more), not a
        // version's or a time's last number.
        if (status == Status::Bytes || (status == Status::End && digitRun(s, at) >= 6)) return true;
    }
    return false;
}

bool decimalDigits(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) return false;
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

size_t decimalRun(std::string_view s, size_t at) {
    size_t n = 0;
    while (at + n < s.size() && s[at + n] >= '0' && s[at + n] <= '9') ++n;
    return n;
}

size_t blanksAt(std::string_view s, size_t at) {
    size_t n = 0;
    while (at + n < s.size() && isBlank(s[at + n])) ++n;
    return n;
}

// "HH:MM:SS" at `at`.
bool clockAt(std::string_view s, size_t at) {
    return decimalDigits(s, at, 2) && at + 8 <= s.size() && s[at + 2] == ':' &&
           decimalDigits(s, at + 3, 2) && s[at + 5] == ':' && decimalDigits(s, at + 6, 2);
}

// After `at`: " HOST " before "IDENT: " or "IDENT[PID]: ", the end of a
// journal's or syslog's prefix; 0 when it is not there. The ident, which
// the dump's lines repeat, is the prefix's text.
size_t hostAndIdent(std::string_view s, size_t at) {
    if (at >= s.size() || s[at] != ' ') return 0;
    const size_t host = at + 1;
    size_t i = host;
    while (i < s.size() && !isBlank(s[i])) ++i;
    if (i == host || i >= s.size() || s[i] != ' ') return 0;
    const size_t colon = s.find(": ", i + 1);
    if (colon == std::string_view::npos || colon == i + 1) return 0;
    return i + 1;
}

}  // namespace

size_t logPrefix(std::string_view s) {
    // A device's log: "MM-DD HH:MM:SS.mmm  PID  TID L TAG: ".
    if (decimalDigits(s, 0, 2) && s.size() > 18 && s[2] == '-' && decimalDigits(s, 3, 2) &&
        s[5] == ' ' && clockAt(s, 6) && s[14] == '.' && decimalDigits(s, 15, 3)) {
        size_t i = 18;
        for (int id = 0; id < 2; ++id) {
            const size_t blanks = blanksAt(s, i);
            const size_t digits = decimalRun(s, i + blanks);
            if (blanks == 0 || digits == 0) return 0;
            i += blanks + digits;
        }
        const size_t blanks = blanksAt(s, i);
        if (blanks == 0 || i + blanks + 1 >= s.size() ||
            std::string_view("VDIWEFS").find(s[i + blanks]) == std::string_view::npos ||
            s[i + blanks + 1] != ' ')
            return 0;
        // The tag, which the dump's lines repeat, is the prefix's text.
        return i + blanks + 2;
    }
    // A journal's or syslog's: "Mmm DD HH:MM:SS HOST IDENT[PID]: ".
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (s.size() > 16 && s[3] == ' ' &&
        std::any_of(std::begin(kMonths), std::end(kMonths),
                    [s](const char* m) { return s.substr(0, 3) == m; }) &&
        (s[4] == ' ' || (s[4] >= '0' && s[4] <= '9')) && s[5] >= '0' && s[5] <= '9' &&
        s[6] == ' ' && clockAt(s, 7))
        return hostAndIdent(s, 15);
    // syslog's with a full time: "YYYY-MM-DDTHH:MM:SS[.frac](Z|+hh:mm) HOST IDENT[PID]: ".
    if (decimalDigits(s, 0, 4) && s.size() > 20 && s[4] == '-' && decimalDigits(s, 5, 2) &&
        s[7] == '-' && decimalDigits(s, 8, 2) && s[10] == 'T' && clockAt(s, 11)) {
        size_t i = 19;
        if (i < s.size() && s[i] == '.') i += 1 + decimalRun(s, i + 1);
        if (i < s.size() && s[i] == 'Z') {
            ++i;
        } else if (i < s.size() && (s[i] == '+' || s[i] == '-') && decimalDigits(s, i + 1, 2) &&
                   i + 3 < s.size() && s[i + 3] == ':' && decimalDigits(s, i + 4, 2)) {
            i += 6;
        } else {
            return 0;
        }
        return hostAndIdent(s, i);
    }
    // The kernel's: "[    12.345678] ".
    if (!s.empty() && s[0] == '[') {
        size_t i = 1 + blanksAt(s, 1);
        const size_t whole = decimalRun(s, i);
        if (whole == 0 || i + whole >= s.size() || s[i + whole] != '.') return 0;
        i += whole + 1;
        const size_t fraction = decimalRun(s, i);
        i += fraction;
        if (fraction == 0 || i + 1 >= s.size() || s[i] != ']' || s[i + 1] != ' ') return 0;
        return i + 2;
    }
    return 0;
}

namespace {

// A run of hex digits first, then blanks and more digits: the start of a
// line of plain hex (a digit alone may begin a sentence).
bool plainShaped(std::string_view s) {
    s = trim(s);
    if (s == "*") return true;
    size_t n = 0;
    while (n < s.size() && !isBlank(s[n])) ++n;
    return n >= 2 && digitRun(s, 0) == n;
}

// Six hex digits or more first: an offset, as every addressed dumper writes
// one, even where the line is damaged after it.
bool offsetShaped(std::string_view s) {
    s = trim(s);
    return digitRun(s, 0) >= 6;
}

// xxd -i writes a declaration first for a named file, but just the bytes for standard input, so
// either opening counts.
bool startsCArray(std::string_view t) {
    return t.rfind("0x", 0) == 0 || t.rfind("0X", 0) == 0 ||
           (t.find("[]") != std::string_view::npos && !t.empty() && t.back() == '{');
}

bool onlyDigitsAndBlanks(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return isBlank(c) || hexDigit(c) >= 0; });
}

}  // namespace

bool parseHexNumber(std::string_view text, uint64_t* value) {
    // 3 to 18 characters are the prefix with 1 to 16 digits, which keeps the value within 64 bits.
    // On a false return `*value` is left as it was.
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

void HexLines::setPrefix(std::string_view line, size_t at) {
    const size_t log = logPrefix(line);
    mLogged = log != 0 && log <= at;
    const size_t from = mLogged ? log : 0;
    mPrefixText.assign(line.substr(from, at - from));
}

bool HexLines::stripPrefix(std::string_view line, std::string_view* rest) const {
    size_t from = 0;
    if (mLogged && (from = logPrefix(line)) == 0) return false;
    line.remove_prefix(from);
    if (line.substr(0, mPrefixText.size()) != mPrefixText) return false;
    *rest = line.substr(mPrefixText.size());
    return true;
}

void HexLines::startAddressed(Form form, std::string_view line, uint64_t address, size_t at) {
    mForm = form;
    mNext = mFirst = address;
    mDumps = 1;
    setPrefix(line, at);
}

int HexLines::firstLine(std::string_view line, size_t number, std::string* error) {
    const std::string_view t = trim(line);
    if (startsCArray(t)) {
        mForm = Form::CArray;
        return 1;
    }
    DumpLine worst;
    for (const Form form : {Form::Xxd, Form::Canonical}) {
        DumpLine found = findDumpLine(form, line);
        if (found.status == Status::Bytes) {
            startAddressed(form, line, found.address, found.at);
            return 1;
        }
        if (found.status == Status::Bad && found.stage >= worst.stage) worst = std::move(found);
    }
    const DumpLine od = odLine(line);
    if (!line.empty() && !isBlank(line[0]) && digitRun(line, 0) >= 6 &&
        (od.status == Status::Bytes ||
         (od.status == Status::Bad && worst.status != Status::Bad && !onlyDigitsAndBlanks(t)))) {
        startAddressed(Form::Od, line, od.address, 0);
        return 1;
    }
    // od's line after a log's prefix.
    if (!onlyDigitsAndBlanks(t)) {
        const DumpLine prefixed = findDumpLine(Form::Od, line);
        if (prefixed.status == Status::Bytes) {
            startAddressed(Form::Od, line, prefixed.address, prefixed.at);
            return 1;
        }
        // Bytes with a column that does not show them.
        if (prefixed.status == Status::Bad && prefixed.stage == 2 && worst.stage < 2)
            worst = prefixed;
    }
    if (onlyDigitsAndBlanks(t)) {
        mForm = Form::Plain;
        return 1;
    }
    // Plain hex behind a prefix: a known log's, then the text up to a
    // tag's ": " (not an offset's), with a run of at least eight digits
    // after it, so that a message that merely ends in a number is not taken
    // for a dump.
    const size_t log = logPrefix(line);
    for (size_t at = log; at < line.size(); ++at) {
        const std::string_view text = trim(line.substr(log, at - log));
        const size_t word = text.find_last_of(" \t");
        const std::string_view last = word == std::string_view::npos ? text : text.substr(word + 1);
        if (at != log &&
            !(isBlank(line[at - 1]) && !text.empty() && text.back() == ':' && !offsetShaped(last)))
            continue;
        const std::string_view rest = line.substr(at);
        if (at == 0) continue;
        if (!onlyDigitsAndBlanks(rest) || digitRun(trim(rest), 0) == 0) continue;
        size_t digits = 0;
        for (const char c : rest) digits += hexDigit(c) >= 0 ? 1 : 0;
        if (digits < 8) continue;
        mForm = Form::Plain;
        setPrefix(line, at);
        return 1;
    }
    // What has a dump line's shape and is not read exactly is refused;
    // anything else (a header, another message, a prompt) is passed over.
    const std::string_view rest = line.substr(log);
    if (worst.status == Status::Bad && (worst.stage == 2 || worst.at == log)) {
        *error = lineError(number, worst.what);
        return -1;
    }
    if (t == "*") {
        *error = lineError(number, "'*' repeats no line");
        return -1;
    }
    if (log == 0 && plainShaped(rest)) {
        mForm = Form::Plain;
        plain(rest, number, error);
        return -1;
    }
    if (offsetShaped(rest) || runIntoWord(Form::Xxd, line) || runIntoWord(Form::Canonical, line) ||
        runIntoWord(Form::Od, line)) {
        *error =
            lineError(number, std::string("not a hex dump this reads exactly; it ") + kHexForms);
        return -1;
    }
    return 0;
}

void HexLines::skip(size_t number) {
    if (mSkipped++ == 0) mFirstSkipped = number;
    if (mForm == Form::Plain && mTotal > 0) mPlainEnded = true;
}

std::string HexLines::note() const {
    std::string out;
    // Without bytes, end()'s error says it all.
    if (mTotal == 0) return out;
    if (mSkipped != 0)
        out = "passed over " + std::to_string(mSkipped) + (mSkipped == 1 ? " line" : " lines") +
              " that " + (mSkipped == 1 ? "is" : "are") + " no dump line, the first line " +
              std::to_string(mFirstSkipped);
    if (mDumps > 1)
        out += (out.empty() ? "" : "; ") + std::string("read ") + std::to_string(mDumps) +
               " dumps, each from offset " + hexNumber(mFirst);
    return out;
}

bool HexLines::line(std::string_view text, size_t number, uint64_t* repeat, std::string* error) {
    *repeat = 0;
    // The line before is what a "*" here, and the fill before this line's
    // bytes, repeat.
    if (!mBytes.empty()) mPattern.swap(mBytes);
    mBytes.clear();
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (trim(text).empty()) return true;
    if (mForm == Form::Unknown) {
        const int first = firstLine(text, number, error);
        if (first < 0) return false;
        if (first == 0) {
            skip(number);
            return true;
        }
    }
    bool done = false;
    switch (mForm) {
        case Form::Plain:
            done = plainLine(text, number, error);
            break;
        case Form::CArray:
            done = cArray(text, number, error);
            break;
        default:
            done = addressed(text, number, repeat, error);
            break;
    }
    if (!done) {
        // Nothing of a line that is refused is read.
        mBytes.clear();
        *repeat = 0;
    }
    mTotal += *repeat + mBytes.size();
    return done;
}

bool HexLines::plainLine(std::string_view line, size_t number, std::string* error) {
    std::string_view rest;
    // Without a prefix, a line that starts with a hex digit is taken for a
    // line of the dump; behind one, only a run of digits first is, as
    // other messages under the same tag may start with a number.
    const bool bare = !mLogged && mPrefixText.empty();
    if (!stripPrefix(line, &rest) ||
        !(onlyDigitsAndBlanks(rest) || plainShaped(rest) ||
          (bare && !trim(rest).empty() && hexDigit(trim(rest).front()) >= 0))) {
        skip(number);
        return true;
    }
    if (mPlainEnded) {
        *error = lineError(number,
                           "hex without addresses after other lines; such a dump is read only "
                           "where its lines follow one another");
        return false;
    }
    return plain(rest, number, error);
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
        // Appended before the checks below have passed; line() clears mBytes again when they fail.
        appendPairs(t.substr(i, d), &mBytes);
        digits += d;
        ++groups;
        i += d;
    }
    // A wide run is fine as the line's sole group, but among others it may be a word of unknown
    // byte order. "0a000000" gives four bytes, while "0a00 0000" is refused.
    if (groups > 1 && wide != 0) {
        *error = lineError(number, "a group of " + std::to_string(wide) +
                                       " hex digits among others: words in an unknown byte order "
                                       "(od -tx2, hexdump without -C); it " +
                                       kHexForms);
        return false;
    }
    // "0a b" has three digits and gets the first message; "a b" has two, an even total made of
    // single digits, and gets the second.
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
    std::string_view rest;
    const bool prefixed = stripPrefix(line, &rest);
    // A repeat is the line "*" exactly, after the dump's own prefix: never a
    // line that merely ends in " *" (a column showing the bytes 20 2a, or a
    // damaged line's).
    if (prefixed && trim(rest) == "*") {
        if (mEnded) {
            *error = lineError(number, "data after the line that ends the dump");
            return false;
        }
        if (mPattern.empty() || mRepeat) {
            *error = lineError(number, "'*' repeats no line");
            return false;
        }
        mRepeat = true;
        mRepeatLine = number;
        return true;
    }
    DumpLine found = findDumpLine(mForm, line);
    if (found.status != Status::Bytes && found.status != Status::End) {
        // What has a dump line's shape is refused; anything else is passed
        // over, and the addresses must still follow on across it.
        const bool atPrefix = prefixed && found.at == line.size() - rest.size();
        if (found.status == Status::Bad && (found.stage == 2 || atPrefix)) {
            *error = lineError(number, found.what);
            return false;
        }
        if ((prefixed && offsetShaped(rest)) || runIntoWord(mForm, line)) {
            *error = lineError(number, "no offset where the dump's lines start with one");
            return false;
        }
        skip(number);
        return true;
    }
    // A dump that starts again at the first one's offset is the next dump.
    if (found.address == mFirst && found.address != mNext && !mRepeat &&
        found.status == Status::Bytes) {
        ++mDumps;
        mNext = mFirst;
        mEnded = false;
    }
    if (mEnded) {
        *error = lineError(number, "data after the line that ends the dump");
        return false;
    }
    const uint64_t address = found.address;
    if (mRepeat) {
        if (address < mNext || (address - mNext) % mPattern.size() != 0) {
            *error =
                lineError(number, "offset " + hexNumber(address) + " does not follow on from '*'");
            return false;
        }
        *repeat = address - mNext;
        mRepeat = false;
    } else if (address != mNext) {
        *error = lineError(
            number, "offset " + hexNumber(address) + " where " + hexNumber(mNext) + " follows on" +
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
    if (mTotal == 0 && mSkipped != 0) {
        *error = "bad hex: no dump among " + std::to_string(mSkipped) +
                 (mSkipped == 1 ? " line" : " lines") + "; it " + kHexForms;
        return false;
    }
    // Text without a line holds no bytes, as an empty file holds none.
    if (mTotal == 0 && mForm != Form::Unknown) {
        *error = mForm == Form::Plain ? "bad hex: no hex digits" : "bad hex: no bytes in the dump";
        return false;
    }
    return true;
}

bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error, size_t maxBytes,
              std::string* note) {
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
        for (uint64_t i = 0; i < repeat; ++i)
            out->push_back(lines.pattern()[i % lines.pattern().size()]);
        out->insert(out->end(), lines.bytes().begin(), lines.bytes().end());
        start = stop + 1;
    }
    if (note != nullptr) *note = lines.note();
    return lines.end(error);
}

}  // namespace tavrel::records
