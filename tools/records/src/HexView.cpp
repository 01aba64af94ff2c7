// SPDX-License-Identifier: Apache-2.0
// decode's annotated hex view: every byte of the record once, in record
// order, each field's bytes on a line of their own beside its name and value.
#include <algorithm>
#include <cstring>
#include <string>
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

std::string nameValue(const Field& field, const uint8_t* p) {
    const NameBytes name = nameBytes(field, p);
    if (!name.terminated) return quoted(p, field.width) + " (no terminating zero)";
    std::string out = quoted(p, name.length);
    if (name.firstAfter < name.endAfter) out += " + bytes after its zero, not all zero";
    return out;
}

void spansOf(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
             std::vector<Span>* out);

// Entries of a list below its count, one span each (a record entry field
// by field), then the entries past it as one span; a list without a count
// the same, up to its last non-zero entry.
void listSpans(const Table& table, const Field& field, const uint8_t* record, size_t base,
               const std::string& path, std::vector<Span>* out) {
    // Without a count, the entries up to the last non-zero one.
    const size_t used = field.count != nullptr ? usedEntries(table, field, record)
                                               : shownEntries(table, field, record);
    const auto entry = [&](size_t i) { return record + field.offset + i * field.width; };
    for (size_t i = 0; i < used;) {
        const size_t at = field.offset + i * field.width;
        if (field.kind == Kind::Record) {
            spansOf(*field.record, record + at, base + at, entryPath(path, i) + ".", out);
            ++i;
            continue;
        }
        // A run of three or more equal numbers is one span, as decode's
        // text writes it once with its length.
        size_t run = 1;
        while (i + run < used && std::memcmp(entry(i), entry(i + run), field.width) == 0) ++run;
        if (run < 3) run = 1;
        const std::string value = valueText(field, entry(i));
        if (run == 1)
            out->push_back(
                {base + at, field.width, entryPath(path, i), value, shadeOf(field.kind)});
        else
            out->push_back(
                {base + at, run * field.width,
                 path + "[" + std::to_string(i) + ".." + std::to_string(i + run - 1) + "]",
                 value + " (" + std::to_string(run) + " times)", shadeOf(field.kind)});
        i += run;
    }
    if (used < field.entries) {
        const size_t at = field.offset + used * field.width;
        const size_t size = (field.entries - used) * field.width;
        std::string range = path + "[" + std::to_string(used);
        if (field.entries - used > 1) range += ".." + std::to_string(field.entries - 1);
        const std::string what = field.count == nullptr
                                     ? "zero"
                                     : std::string("beyond ") + field.count +
                                           (allZero(record + at, size) ? "" : ", not all zero");
        out->push_back({base + at, size, range + "]", what, Shade::Unused});
    }
}

void spansOf(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
             std::vector<Span>* out) {
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        const size_t offset = base + field.offset;
        const std::string path = prefix + field.name;
        if (field.kind == Kind::Union) {
            const Extension ext = extensionOf(table, field, record);
            if (ext.arm != nullptr)
                spansOf(*ext.arm->table, p, offset, path + "." + ext.arm->name + ".", out);
            if (ext.unusedSize != 0)
                out->push_back(
                    {offset + ext.armSize, ext.unusedSize, ext.unusedPath(path),
                     allZero(p + ext.armSize, ext.unusedSize) ? "unused" : "unused, not all zero",
                     Shade::Unused});
        } else if (field.isArray()) {
            listSpans(table, field, record, base, path, out);
        } else if (field.kind == Kind::Record) {
            spansOf(*field.record, p, offset, path + ".", out);
        } else if (field.kind == Kind::Padding) {
            out->push_back({offset, field.width, path,
                            allZero(p, field.width) ? "padding" : "padding, not zero",
                            Shade::Unused});
        } else {
            out->push_back({offset, field.width, path,
                            field.kind == Kind::Name ? nameValue(field, p) : valueText(field, p),
                            shadeOf(field.kind)});
        }
    }
}

constexpr size_t kPerLine = 16;

// Lines of `mark offset  bytes  path  value`: `mark` is '!' where a byte of
// the line lies in a check finding. A field's bytes run on over further
// lines 16 at a time; a line of bytes the same as the one above it is left
// out, and a run of such lines is one "*" line, as hexdump shows them.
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
                mText += std::string(skippedFlag ? "!" : " ") + "     *\n";
                skipping = skippedFlag = false;
            }
            line(span, at, n, flag, at == 0);
            previous = bytes;
        }
        if (skipping) mText += std::string(skippedFlag ? "!" : " ") + "     *\n";
    }
    const std::string& text() const { return mText; }

  private:
    bool anyFlagged(size_t offset, size_t n) const {
        for (size_t i = offset; i < offset + n; ++i)
            if (mFlagged[i]) return true;
        return false;
    }

    void line(const Span& span, size_t at, size_t n, bool flag, bool first) {
        const std::string number = std::to_string(span.offset + at);
        mText += flag ? "!" : " ";
        mText.append(number.size() < 5 ? 5 - number.size() : 0, ' ');
        mText += number + "  ";
        const char* color = mColored ? colorOf(span.shade) : "";
        bool inFinding = false;
        mText += color;
        for (size_t i = 0; i < n; ++i) {
            const size_t offset = span.offset + at + i;
            if (i != 0) mText += ' ';
            if (mColored && mFlagged[offset] != inFinding) {
                inFinding = mFlagged[offset];
                mText += kReset;
                mText += inFinding ? kFindingColor : color;
            }
            mText += hexBytes(mRecord + offset, 1);
        }
        if (mColored) mText += kReset;
        if (first) {
            mText.append(3 * (kPerLine - n) + 2, ' ');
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
    spansOf(table, record, 0, "", &spans);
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
