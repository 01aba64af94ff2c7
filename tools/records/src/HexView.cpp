// SPDX-License-Identifier: Apache-2.0
// decode's annotated hex view: every byte of the record once, in record
// order, each field's bytes on a line of their own beside its name and value.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Hex.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// What a run of bytes is, for its colour.
enum class Shade { Number, Count, Hex, Symbol, Text, Unused };

// One field's bytes (or one list entry's, or bytes no field uses).
struct Span {
    size_t offset;  // in the record shown
    size_t size;
    std::string path;
    std::string value;
    Shade shade;
};

Shade shadeOf(Kind kind) {
    switch (kind) {
        case Kind::Count:
            return Shade::Count;
        case Kind::Hex:
            return Shade::Hex;
        case Kind::Role:
        case Kind::Type:
            return Shade::Symbol;
        case Kind::Name:
        case Kind::Chars:
            return Shade::Text;
        case Kind::Padding:
            return Shade::Unused;
        default:
            return Shade::Number;
    }
}

const char* colorOf(Shade shade) {
    switch (shade) {
        case Shade::Count:
            return "\x1b[33m";
        case Shade::Hex:
            return "\x1b[36m";
        case Shade::Symbol:
            return "\x1b[35m";
        case Shade::Text:
            return "\x1b[32m";
        case Shade::Unused:
            return "\x1b[90m";
        default:
            return "";
    }
}
constexpr const char* kFindingColor = "\x1b[41;97m";
constexpr const char* kReset = "\x1b[0m";

std::string nameValue(const NameText& name) {
    if (!name.terminated) return quoted(name.data, name.width) + " (no terminating zero)";
    std::string out = quoted(name.data, name.length);
    if (!name.after().empty()) out += " + bytes after its zero, not all zero";
    return out;
}

// The walk's visitor: the spans of a record, in record order. Each record
// walked is a frame: the offset its fields' offsets add to, and their
// paths' prefix.
class SpanFace : public Visitor {
  public:
    explicit SpanFace(std::vector<Span>* out) : mOut(*out) {}

    void walk(const Table& table, const uint8_t* record, size_t base, std::string prefix) {
        mFrames.push_back({base, std::move(prefix)});
        walkFields(table, record, *this);
        mFrames.pop_back();
    }

    void value(const Site& s) { leaf(s, valueText(s.field, s.at)); }
    void count(const Site& s, const Field*) { value(s); }
    void chars(const Site& s, const Chars&) { value(s); }
    void name(const Site& s, const NameText& n) { leaf(s, nameValue(n)); }
    void padding(const Site& s) {
        mOut.push_back({offsetOf(s), s.field.width, pathOf(s),
                        s.zero() ? "padding" : "padding, not zero", Shade::Unused});
    }
    void list(const Site& s, const Entries& e) { entries(s, e); }
    void records(const Site& s, const Entries& e) { entries(s, e); }
    void enterRecord(const Site& s) { mFrames.push_back({offsetOf(s), pathOf(s) + "."}); }
    void leaveRecord(const Site&) { mFrames.pop_back(); }
    void enterUnion(const Site& s, const Extension& ext) {
        if (ext.arm != nullptr)
            mFrames.push_back({offsetOf(s), pathOf(s) + "." + ext.arm->name + "."});
    }
    void leaveUnion(const Site& s, const Extension& ext) {
        if (ext.arm != nullptr) mFrames.pop_back();
        if (ext.unusedSize != 0)
            mOut.push_back({offsetOf(s) + ext.armSize, ext.unusedSize, unusedPath(ext, pathOf(s)),
                            ext.unusedZero() ? "unused" : "unused, not all zero", Shade::Unused});
    }

  private:
    struct Frame {
        size_t base;
        std::string prefix;
    };

    size_t offsetOf(const Site& s) const { return mFrames.back().base + s.field.offset; }
    std::string pathOf(const Site& s) const { return mFrames.back().prefix + s.field.name; }
    void leaf(const Site& s, std::string value) {
        mOut.push_back(
            {offsetOf(s), s.field.width, pathOf(s), std::move(value), shadeOf(s.field.kind)});
    }

    // Entries of a list below its count, one span each (a record entry
    // field by field), then the entries past it as one span; a list without
    // a count the same, up to its last non-zero entry.
    void entries(const Site& s, const Entries& e) {
        const Field& field = s.field;
        const size_t base = mFrames.back().base;
        const std::string path = pathOf(s);
        const size_t used = e.counted() ? e.used : e.shown();
        for (size_t i = 0; i < used;) {
            const size_t at = field.offset + i * field.width;
            if (field.kind == Kind::Record) {
                walk(*field.record, e.entry(i), base + at, entryPath(path, i) + ".");
                ++i;
                continue;
            }
            // A run of three or more equal numbers is one span, as decode's
            // text writes it once with its length.
            size_t run = 1;
            while (i + run < used && std::memcmp(e.entry(i), e.entry(i + run), field.width) == 0)
                ++run;
            if (run < 3) run = 1;
            const std::string value = valueText(field, e.entry(i));
            if (run == 1)
                mOut.push_back(
                    {base + at, field.width, entryPath(path, i), value, shadeOf(field.kind)});
            else
                mOut.push_back(
                    {base + at, run * field.width,
                     path + "[" + std::to_string(i) + ".." + std::to_string(i + run - 1) + "]",
                     value + " (" + std::to_string(run) + " times)", shadeOf(field.kind)});
            i += run;
        }
        if (used < e.capacity) {
            const size_t at = field.offset + used * field.width;
            const size_t size = (e.capacity - used) * field.width;
            std::string range = path + "[" + std::to_string(used);
            if (e.capacity - used > 1) range += ".." + std::to_string(e.capacity - 1);
            const std::string what =
                !e.counted() ? "zero"
                             : std::string("beyond ") + field.count +
                                   (allZero(e.entry(used), size) ? "" : ", not all zero");
            mOut.push_back({base + at, size, range + "]", what, Shade::Unused});
        }
    }

    std::vector<Span>& mOut;
    std::vector<Frame> mFrames;
};

constexpr size_t kPerLine = 16;

// Lines of `mark offset  bytes  |text|  path  value`, the offset in hex and
// the text one character a byte ('.' outside printable ASCII) as hexdump -C
// shows them: `mark` is '!' where a byte of the line lies in a check
// finding. A field's bytes run on over further lines 16 at a time; a line
// of bytes the same as the one above it is left out, and a run of such
// lines is one "*" line, as hexdump shows them.
class ViewLines {
  public:
    ViewLines(const uint8_t* record, const std::vector<bool>& flagged, size_t pathWidth,
              bool colored)
        : mRecord(record), mFlagged(flagged), mPathWidth(pathWidth), mColored(colored) {}

    void add(const Span& span) {
        const uint8_t* previous = nullptr;
        bool skipping = false, skippedFlag = false;
        for (size_t at = 0; at < span.size; at += kPerLine) {
            const size_t n = std::min(kPerLine, span.size - at);
            const uint8_t* bytes = mRecord + span.offset + at;
            const bool flag = anyFlagged(span.offset + at, n);
            if (previous != nullptr && n == kPerLine && std::memcmp(previous, bytes, n) == 0) {
                skipping = true;
                skippedFlag = skippedFlag || flag;
                continue;
            }
            if (skipping) {
                mText += std::string(skippedFlag ? "!" : " ") + "*\n";
                skipping = skippedFlag = false;
            }
            line(span, at, n, flag, at == 0);
            previous = bytes;
        }
        if (skipping) mText += std::string(skippedFlag ? "!" : " ") + "*\n";
    }
    const std::string& text() const { return mText; }

  private:
    bool anyFlagged(size_t offset, size_t n) const {
        for (size_t i = offset; i < offset + n; ++i)
            if (mFlagged[i]) return true;
        return false;
    }

    void line(const Span& span, size_t at, size_t n, bool flag, bool first) {
        static const char kDigits[] = "0123456789abcdef";
        mText += flag ? "!" : " ";
        const size_t address = span.offset + at;
        for (int shift = 28; shift >= 0; shift -= 4) mText += kDigits[(address >> shift) & 0xF];
        mText += "  ";
        const char* color = mColored ? colorOf(span.shade) : "";
        // The bytes, then the same bytes as text, each in its kind's colour
        // and a finding's bytes on red.
        const auto bytes = [&](bool asText) {
            bool inFinding = false;
            mText += color;
            for (size_t i = 0; i < n; ++i) {
                const size_t offset = span.offset + at + i;
                if (i != 0 && !asText) mText += ' ';
                if (mColored && mFlagged[offset] != inFinding) {
                    inFinding = mFlagged[offset];
                    mText += kReset;
                    mText += inFinding ? kFindingColor : color;
                }
                const uint8_t b = mRecord[offset];
                if (asText)
                    mText += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
                else
                    mText += hexBytes(mRecord + offset, 1);
            }
            if (mColored) mText += kReset;
        };
        bytes(false);
        mText.append(3 * (kPerLine - n) + 2, ' ');
        mText += '|';
        bytes(true);
        mText += '|';
        if (first) {
            mText.append(kPerLine - n + 2, ' ');
            mText += std::string(color) + span.path + (mColored ? kReset : "");
            mText.append(span.path.size() < mPathWidth ? mPathWidth - span.path.size() : 0, ' ');
            mText += "  " + span.value;
        }
        mText += '\n';
    }

    const uint8_t* mRecord;
    const std::vector<bool>& mFlagged;
    size_t mPathWidth;
    bool mColored;
    std::string mText;
};

}  // namespace

std::string decodeHex(const Table& table, const uint8_t* record, bool colored) {
    std::vector<Span> spans;
    SpanFace(&spans).walk(table, record, 0, "");
    std::vector<bool> flagged(table.size, false);
    for (const Finding& f : check(table, record))
        for (size_t i = f.offset; i < f.offset + f.size && i < table.size; ++i) flagged[i] = true;
    size_t pathWidth = 0;
    for (const Span& span : spans) pathWidth = std::max(pathWidth, span.path.size());
    ViewLines lines(record, flagged, pathWidth, colored);
    for (const Span& span : spans) lines.add(span);
    return lines.text();
}

}  // namespace tavrel::records
