// SPDX-License-Identifier: Apache-2.0
// The hex reader against a writer of its own. The input chooses a dump form
// (xxd with its -c, -g, -u, -a, -p, -i; hexdump -C; od -Ax -tx1 with z and
// -v; od -An -tx1 -v; plain pairs), a log's prefix, a first address, the
// sizes the reader is asked for at a time, and one change to the dump's
// lines; the rest is the bytes, repeated when asked to, so that "*" lines
// squeeze runs across the reader's reads.
//  - The dump as written must read back as exactly those bytes.
//  - The changed dump must read as exactly the bytes its lines describe,
//    as a model of the lines (not the reader's code) works them out, or be
//    refused; where the model finds the lines inconsistent (a gap in the
//    addresses, a column that does not show the bytes, a prefix run into
//    the address) it must be refused. Changes include a log's messages
//    between the lines (passed over) and an address with a damaged digit
//    (that line passed over or the dump refused, never read as a repeat).
// And --offset on a regular file (raw and as a dump) passes over exactly
// its bytes, or is refused with the file's size.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "Hex.h"
#include "Input.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Form {
    Xxd,
    XxdSkip,
    XxdPlain,
    XxdArray,
    Canonical,
    Od,
    OdText,
    OdAll,
    OdTextAll,
    OdPlain,
    Pairs
};
constexpr int kForms = 11;

bool addressed(Form f) {
    return f == Form::Xxd || f == Form::XxdSkip || f == Form::Canonical || f == Form::Od ||
           f == Form::OdText || f == Form::OdAll || f == Form::OdTextAll;
}
bool hasColumn(Form f) {
    return f == Form::Xxd || f == Form::XxdSkip || f == Form::Canonical || f == Form::OdText ||
           f == Form::OdTextAll;
}
bool odForm(Form f) {
    return f == Form::Od || f == Form::OdText || f == Form::OdAll || f == Form::OdTextAll;
}

struct Line {
    // A Message is a line of the log that is no dump line.
    enum Kind { Data, Star, End, Message } kind = Data;
    uint64_t address = 0;
    Bytes bytes;
    std::optional<Bytes> column;  // the bytes the column shows, where not `bytes`
    int damaged = -1;             // a digit of the address written as 'g'
    std::string text;             // a Message's
};

// Lines a log holds between dump lines: none is a dump line, one merely
// ends in " *" as a repeat does.
const char* const kMessages[] = {"--------- beginning of main", "ports opened", "see *", "$ ",
                                 "_ 12: 3z"};

struct Style {
    Form form;
    size_t width = 16, group = 2;  // bytes a line, and a group (xxd)
    bool upper = false, crlf = false;
    int prefix = -1;  // a log's prefix, for addressed forms
};

char columnChar(uint8_t b) {
    return b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
}

std::string hex(uint64_t v, int width, bool upper = false) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

// The lines a dumper writes for `bytes` from `address` on.
std::vector<Line> linesOf(const Style& style, const Bytes& bytes, uint64_t address) {
    std::vector<Line> lines;
    const bool squeeze = style.form == Form::Canonical || style.form == Form::Od ||
                         style.form == Form::OdText || style.form == Form::XxdSkip;
    bool squeezed = false;
    for (size_t at = 0; at < bytes.size(); at += style.width) {
        Line line;
        line.address = address + at;
        line.bytes.assign(
            bytes.begin() + static_cast<std::ptrdiff_t>(at),
            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + style.width)));
        const bool last = at + style.width >= bytes.size();
        bool same = squeeze && !lines.empty() && lines.back().kind == Line::Data &&
                    line.bytes.size() == style.width &&
                    std::equal(line.bytes.begin(), line.bytes.end(),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at - style.width));
        // xxd -a squeezes lines of zeros only, and writes a run's last line.
        if (style.form == Form::XxdSkip)
            same =
                same && !last &&
                std::all_of(line.bytes.begin(), line.bytes.end(), [](uint8_t b) { return b == 0; });
        if (same) {
            if (!squeezed) lines.push_back({Line::Star, 0, {}, {}, -1, {}});
            squeezed = true;
            continue;
        }
        squeezed = false;
        lines.push_back(std::move(line));
    }
    if (style.form == Form::Canonical || odForm(style.form))
        lines.push_back({Line::End, address + bytes.size(), {}, {}, -1, {}});
    return lines;
}

std::string prefixOf(int style, size_t number) {
    switch (style) {
        case 0:
            return "01-02 13:36:" + std::to_string(10 + number % 50) + ".123  1234  5678 D audio: ";
        case 1:
            return "[    " + std::to_string(number % 10) + ".000123] dead beef: ";
        default:
            return "log: ";
    }
}

std::string render(const Style& style, const std::vector<Line>& lines, bool joinPrefixAt,
                   size_t joined) {
    std::string out;
    const std::string eol = style.crlf ? "\r\n" : "\n";
    const Form f = style.form;
    if (f == Form::XxdArray) out += "unsigned char records_bin[] = {" + eol;
    size_t total = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        std::string text;
        const Bytes& shown = line.column ? *line.column : line.bytes;
        std::string column;
        for (const uint8_t b : shown) column += columnChar(b);
        if (line.kind == Line::Star) {
            text = "*";
        } else if (line.kind == Line::Message) {
            text = line.text;
        } else if (line.kind == Line::End) {
            text = f == Form::Canonical ? hex(line.address, 8) : hex(line.address, 6);
        } else {
            total += line.bytes.size();
            switch (f) {
                case Form::Xxd:
                case Form::XxdSkip: {
                    text = hex(line.address, 8) + ":";
                    std::string digits;
                    for (size_t i = 0; i < line.bytes.size(); ++i) {
                        if (i % style.group == 0) digits += ' ';
                        digits += hex(line.bytes[i], 2, style.upper);
                    }
                    const size_t full =
                        style.width * 2 + (style.width + style.group - 1) / style.group;
                    digits.resize(std::max(digits.size(), full), ' ');
                    text += digits + "  " + column;
                    break;
                }
                case Form::Canonical: {
                    text = hex(line.address, 8) + " ";
                    std::string digits;
                    for (size_t i = 0; i < line.bytes.size(); ++i)
                        digits += (i == 8 ? "  " : " ") + hex(line.bytes[i], 2);
                    digits.resize(std::max<size_t>(digits.size(), 49), ' ');
                    text += digits + "  |" + column + "|";
                    break;
                }
                case Form::Od:
                case Form::OdAll:
                case Form::OdText:
                case Form::OdTextAll: {
                    text = hex(line.address, 6);
                    for (const uint8_t b : line.bytes) text += " " + hex(b, 2);
                    if (f == Form::OdText || f == Form::OdTextAll) {
                        text.resize(std::max<size_t>(text.size(), 6 + 3 * style.width), ' ');
                        text += "  >" + column + "<";
                    }
                    break;
                }
                case Form::XxdPlain:
                    for (const uint8_t b : line.bytes) text += hex(b, 2, style.upper);
                    break;
                case Form::XxdArray:
                    text = " ";
                    for (size_t i = 0; i < line.bytes.size(); ++i)
                        text += " 0x" + hex(line.bytes[i], 2, style.upper) +
                                (n + 1 == lines.size() && i + 1 == line.bytes.size() ? "" : ",");
                    break;
                case Form::OdPlain:
                    for (const uint8_t b : line.bytes) text += " " + hex(b, 2);
                    break;
                case Form::Pairs:
                    for (size_t i = 0; i < line.bytes.size(); ++i)
                        text += (i == 0 ? "" : " ") + hex(line.bytes[i], 2, style.upper);
                    break;
            }
        }
        if (line.damaged >= 0) {
            // The address's digit, after whatever the form puts before it.
            const size_t digit = text.find_first_not_of(' ') + static_cast<size_t>(line.damaged);
            if (digit < text.size()) text[digit] = 'g';
        }
        if (style.prefix >= 0 && addressed(f)) {
            std::string prefix = prefixOf(style.prefix, n);
            // The prefix run into the line, with no blank between.
            if (joinPrefixAt && n == joined) prefix.pop_back();
            text = prefix + text;
        }
        out += text + eol;
    }
    if (f == Form::XxdArray)
        out += "};" + eol + "unsigned int records_bin_len = " + std::to_string(total) + ";" + eol;
    return out;
}

// The bytes `lines` describe, worked out from the model alone; nothing
// where they are inconsistent. A message is passed over: in a dump with
// addresses anywhere, without them only before or after the dump's lines.
// A line whose address is the first one again starts the next dump.
std::optional<Bytes> described(const Style& style, const std::vector<Line>& lines) {
    Bytes out;
    if (!addressed(style.form)) {
        bool after = false;
        for (const Line& line : lines) {
            if (line.kind == Line::Message) {
                after = !out.empty();
                continue;
            }
            if (line.kind != Line::Data || after) return std::nullopt;
            out.insert(out.end(), line.bytes.begin(), line.bytes.end());
        }
        if (out.empty()) return std::nullopt;
        return out;
    }
    const Bytes* pattern = nullptr;
    bool star = false, ended = false, started = false;
    uint64_t next = 0, first = 0;
    for (const Line& line : lines) {
        if (line.kind == Line::Message) continue;
        if (line.kind == Line::Data && started && !star && line.address == first &&
            (line.address != next || ended)) {
            ended = false;
            next = first;
        }
        if (ended) return std::nullopt;
        if (line.kind == Line::Star) {
            if (pattern == nullptr || star) return std::nullopt;
            star = true;
            continue;
        }
        if (line.kind == Line::End && !started) return std::nullopt;
        if (!started) {
            next = first = line.address;
            started = true;
        }
        if (star) {
            if (line.address < next || (line.address - next) % pattern->size() != 0)
                return std::nullopt;
            for (uint64_t i = 0; i < line.address - next; ++i)
                out.push_back((*pattern)[i % pattern->size()]);
            star = false;
        } else if (line.address != next) {
            return std::nullopt;
        }
        if (line.kind == Line::End) {
            ended = true;
            continue;
        }
        if (line.bytes.empty()) return std::nullopt;
        if (hasColumn(style.form) && line.column) {
            for (size_t i = 0; i < line.bytes.size(); ++i)
                if (columnChar((*line.column)[i]) != columnChar(line.bytes[i])) return std::nullopt;
        }
        out.insert(out.end(), line.bytes.begin(), line.bytes.end());
        pattern = &line.bytes;
        next = line.address + line.bytes.size();
    }
    if (star || out.empty() || (odForm(style.form) && !ended)) return std::nullopt;
    return out;
}

// The reader's bytes of `text`, asked for `chunk` bytes at a time; nothing
// when it refuses the dump.
std::optional<Bytes> readBack(const std::string& text, size_t chunk) {
    std::istringstream in(text);
    std::string error;
    auto source = tavrel::records::hexSource(tavrel::records::openSource("-", in, &error));
    Bytes out, buffer(chunk);
    for (;;) {
        const long n = source->read(buffer.data(), chunk, &error);
        if (n < 0) {
            tavrel::records::fuzz::require(
                error.rfind("bad hex: ", 0) == 0 && error.find('\n') == std::string::npos,
                "a refusal that is not one line of bad hex", error);
            return std::nullopt;
        }
        if (n == 0) return out;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
}

std::string showBytes(const std::optional<Bytes>& b) {
    if (!b) return "(refused)";
    return std::to_string(b->size()) +
           " bytes: " + tavrel::records::hexBytes(b->data(), std::min<size_t>(b->size(), 64));
}

// --offset on a regular file, raw and as `text`: exactly the bytes from
// there, or the refusal that names the file's size.
void checkOffset(const Bytes& bytes, const std::string& text, uint64_t offset) {
    using namespace tavrel::records;
    for (const bool isHex : {false, true}) {
        const int fd = ::memfd_create("records", MFD_CLOEXEC);
        if (fd < 0) return;
        const std::string& data = isHex ? text : std::string(bytes.begin(), bytes.end());
        fuzz::require(::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()),
                      "memfd", "");
        ::lseek(fd, 0, SEEK_SET);
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        std::istringstream none;
        RecordReader reader({1, "byte", isHex, offset, std::nullopt}, path, none);
        std::string error;
        Bytes got;
        bool ok = reader.open(&error);
        while (ok) {
            const uint8_t* b = reader.next(&error);
            if (b == nullptr) break;
            got.push_back(*b);
        }
        ::close(fd);
        const std::string name = "'" + path + "'";
        if (offset > bytes.size()) {
            fuzz::require(!ok && error == name + ": --offset " + std::to_string(offset) +
                                              " is past its end (" + std::to_string(bytes.size()) +
                                              " bytes)",
                          "--offset past the end not refused with the file's size", error);
        } else if (offset == bytes.size()) {
            fuzz::require(ok && error.empty() && got.empty(), "--offset at the end: no record",
                          error);
        } else {
            fuzz::require(
                error.empty() &&
                    got == Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end()),
                "--offset gave other bytes", error);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavrel::records;
    if (size < 6) return 0;
    Style style;
    style.form = static_cast<Form>(data[0] % kForms);
    const uint8_t options = data[1];
    style.upper = (options & 1) != 0 && (style.form == Form::Xxd || style.form == Form::XxdPlain ||
                                         style.form == Form::XxdArray || style.form == Form::Pairs);
    style.crlf = (options & 2) != 0;
    style.prefix = (options >> 2) % 4 == 3 ? -1 : (options >> 2) % 4;
    const bool repeated = (options & 16) != 0;
    const uint64_t first = (options & 32) != 0 ? data[2] * 4u : 0;
    static const size_t kChunks[] = {1, 3, 16, 212, 1304, 4096, 7, 65536};
    const size_t chunk = kChunks[(options >> 6 | (data[2] & 1) << 2) % 8];
    switch (style.form) {
        case Form::Xxd:
            style.width = 1 + data[2] % 40;
            style.group = size_t{1} << (data[2] >> 6);
            break;
        case Form::XxdSkip:
            style.width = 16;
            break;
        case Form::XxdPlain:
            style.width = 30;
            break;
        case Form::XxdArray:
            style.width = 12;
            break;
        default:
            style.width = 16;
            break;
    }
    const uint8_t change = data[3];
    const size_t at = data[4] | size_t{data[5]} << 8;
    Bytes bytes(data + 6, data + size);
    if (repeated && !bytes.empty()) {
        // The bytes over and over, across many of the reader's reads.
        const size_t total = 512 + at % 4096;
        Bytes all;
        while (all.size() < total) all.insert(all.end(), bytes.begin(), bytes.end());
        all.resize(total);
        bytes.swap(all);
    }
    if (bytes.empty()) return 0;

    std::vector<Line> lines = linesOf(style, bytes, first);
    const std::string text = render(style, lines, false, 0);
    const std::optional<Bytes> back = readBack(text, chunk);
    fuzz::require(back && *back == bytes,
                  "a dump as the dumper writes it reads back as other bytes",
                  text.substr(0, 400) + "\n" + showBytes(back));
    if ((change & 0xF0) == 0x10) checkOffset(bytes, text, at % (bytes.size() + 40));
    if (bytes.size() <= 4096 && (at >> 12) % 4 == 0) {
        // decode --hex as the raw bytes decode, or, short of whole records,
        // those before the fault and one line of error: for one input in
        // four, as the whole command line costs more than the rest.
        const RecordType& type = kRecordTypes[data[4] % std::size(kRecordTypes)];
        const std::string raw(bytes.begin(), bytes.end());
        const fuzz::Run hexed =
            fuzz::run({"decode", "--hex", "--type", type.option, "-f", "jsonl"}, text);
        const size_t whole = raw.size() / type.table->size * type.table->size;
        const fuzz::Run plain =
            fuzz::run({"decode", "--type", type.option, "-f", "jsonl"}, raw.substr(0, whole));
        fuzz::require(hexed.out == (whole != 0 ? plain.out : ""),
                      "decode --hex differs from decode of the bytes", hexed.err);
        fuzz::require((hexed.status == 0) == (whole == raw.size()), "decode --hex status",
                      hexed.err);
        if (hexed.status != 0) fuzz::expectOneLineError(hexed);
    }

    // One change to the lines.
    const size_t n = at % lines.size();
    Line& line = lines[n];
    bool joined = false;
    switch (change % 10) {
        case 0:  // a byte's digits, the column left as it was
        case 1:  // a byte's digits and its column
            if (line.kind != Line::Data) return 0;
            if (change % 10 == 0) line.column = line.bytes;
            line.bytes[at % line.bytes.size()] ^= static_cast<uint8_t>(1 + (change >> 3));
            break;
        case 2:
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n));
            break;
        case 3:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), line);
            break;
        case 4:
            line.address += 1 + (change >> 3);
            break;
        case 5:
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n),
                         Line{Line::Star, 0, {}, {}, -1, {}});
            break;
        case 6:  // a byte fewer at a line's end
            if (line.kind != Line::Data || line.bytes.size() < 2) return 0;
            line.bytes.pop_back();
            break;
        case 7:
            if (style.prefix < 0 || !addressed(style.form)) return 0;
            joined = true;
            break;
        case 8:  // a digit of a line's address damaged: the line is no dump line
            if (line.kind != Line::Data || !addressed(style.form)) return 0;
            line.damaged = (change >> 4) % 6;
            break;
        default: {  // a message of the log between two lines
            Line message;
            message.kind = Line::Message;
            message.text = kMessages[(change >> 4) % std::size(kMessages)];
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), message);
            break;
        }
    }
    // The first dump line tells the form: without a line of bytes first,
    // the dump is of another form (an od address alone reads as plain hex).
    const auto firstLine = std::find_if(lines.begin(), lines.end(),
                                        [](const Line& l) { return l.kind != Line::Message; });
    if (firstLine == lines.end() || firstLine->kind != Line::Data || firstLine->damaged >= 0)
        return 0;
    const std::string changed = render(style, lines, joined, n);
    // A damaged line is passed over or refused: the lines without it.
    std::vector<Line> read;
    for (const Line& l : lines)
        if (l.damaged < 0) read.push_back(l);
    const std::optional<Bytes> wanted = joined ? std::nullopt : described(style, read);
    const std::optional<Bytes> got = readBack(changed, chunk);
    if (got) {
        fuzz::require(wanted && *got == *wanted,
                      wanted ? "a changed dump read as other bytes than its lines describe"
                             : "a changed dump whose lines do not agree was read",
                      changed.substr(0, 600) + "\nread " + showBytes(got) + "\ndescribed " +
                          showBytes(wanted));
    }
    return 0;
}
