// SPDX-License-Identifier: Apache-2.0
// decode's text: one line a field, with its offset in the record.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Hex.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// Lines of `offset  path  value`, the offset right-aligned in six columns
// and the value after the path padded to thirty.
class Lines {
  public:
    void add(size_t offset, const std::string& path, const std::string& value) {
        std::string number = std::to_string(offset);
        mText.append(number.size() < 6 ? 6 - number.size() : 0, ' ');
        mText += number + "  " + path;
        if (!value.empty()) {
            mText.append(path.size() < 30 ? 30 - path.size() : 0, ' ');
            mText += "  " + value;
        }
        mText += '\n';
    }
    std::string text() const { return mText; }

  private:
    std::string mText;
};

std::string listText(const Entries& e) {
    const Field& field = e.field;
    const size_t used = e.used;
    const size_t shown = e.shown();
    // Runs of three or more equal entries (within or beyond the count) are
    // written once with their length.
    std::string out = "[";
    for (size_t i = 0; i < shown;) {
        size_t run = 1;
        while (i + run < shown && (i + run != used || !e.counted()) &&
               std::memcmp(e.entry(i), e.entry(i + run), field.width) == 0)
            ++run;
        if (run < 3) run = 1;
        if (i != 0)
            out += i == used && e.counted() ? " | " : ", ";
        else if (used == 0 && e.counted())
            out += "| ";
        out += valueText(field, e.entry(i));
        if (run > 1) out += " (" + std::to_string(run) + " times)";
        i += run;
    }
    out += "]";
    const auto zeros = [](size_t n) { return std::to_string(n) + (n == 1 ? " zero" : " zeros"); };
    if (!e.counted() && shown == 0) return zeros(e.capacity);
    if (!e.counted() && shown < e.capacity) out += " + " + zeros(e.capacity - shown);
    return out;
}

std::string nameText(const NameText& name) {
    if (!name.terminated) return quoted(name.data, name.width) + " (no terminating zero)";
    std::string out = quoted(name.data, name.length);
    if (!name.after().empty())
        out += " + " + std::to_string(name.width - name.length - 1) +
               " bytes after its zero, not all zero";
    return out;
}

// The walk's visitor: a line a field. Each record walked is a frame: the
// offset its fields' offsets add to, their paths' prefix, and whether it
// lies outside the record shown (an entry of an interface vector), where
// each of its lines takes the offset of the vector's slot, the one place
// the field has in the record.
class TextFace : public Visitor {
  public:
    explicit TextFace(Lines* lines) : mLines(*lines) {}

    void walk(const Table& table, const uint8_t* record, size_t base, std::string prefix,
              bool outside) {
        mFrames.push_back({base, std::move(prefix), outside});
        walkFields(table, record, *this);
        mFrames.pop_back();
    }

    void value(const Site& s) { add(s, valueText(s.field, s.at)); }
    void count(const Site& s, const Field* list) {
        std::string value = valueText(s.field, s.at);
        if (list != nullptr && loadUnsigned(s.at, s.field.width) > list->entries)
            value += " (above the capacity " + std::to_string(list->entries) + ")";
        add(s, value);
    }
    void padding(const Site& s) {
        if (!s.zero()) add(s, valueText(s.field, s.at));
    }
    void name(const Site& s, const NameText& n) { add(s, nameText(n)); }
    void chars(const Site& s, const Chars& c) { add(s, quoted(c.data, c.size)); }
    void list(const Site& s, const Entries& e) {
        if (s.field.held == nullptr) {
            add(s, listText(e));
            return;
        }
        std::string out = "[";
        for (size_t i = 0; i < e.used; ++i)
            out += (i != 0 ? ", " : "") + valueText(s.field, e.entry(i));
        add(s, out + "]");
    }
    void records(const Site& s, const Entries& e) {
        const size_t offset = offsetOf(s);
        const std::string path = pathOf(s);
        if (s.field.held != nullptr) {
            // An interface vector: its count, then each entry's fields.
            mLines.add(offset, path,
                       std::to_string(e.used) + (e.used == 1 ? " entry" : " entries"));
            for (size_t i = 0; i < e.used; ++i)
                walk(*s.field.record, e.entry(i), offset, entryPath(path, i) + ".", true);
            return;
        }
        // Entry by entry; entries beyond the count are marked, and a run of
        // entries equal to the one before them is one line.
        const size_t width = s.field.width;
        const size_t shown = e.shown();
        for (size_t i = 0; i < shown;) {
            if (i >= e.used)
                mLines.add(offset + i * width, entryPath(path, i),
                           "(beyond " + std::string(s.field.count) + ")");
            walk(*s.field.record, e.entry(i), offset + i * width, entryPath(path, i) + ".", false);
            size_t next = i + 1;
            while (next < shown && (next >= e.used) == (i >= e.used) &&
                   std::memcmp(e.entry(next), e.entry(i), width) == 0)
                ++next;
            if (next > i + 1)
                mLines.add(
                    offset + (i + 1) * width,
                    path + "[" + std::to_string(i + 1) + ".." + std::to_string(next - 1) + "]",
                    "the same as " + entryPath(path, i));
            i = next;
        }
    }
    void enterRecord(const Site& s) { enter(offsetOf(s), pathOf(s) + "."); }
    void leaveRecord(const Site&) { mFrames.pop_back(); }
    void enterUnion(const Site& s, const Extension& ext) {
        if (ext.arm != nullptr) enter(offsetOf(s), pathOf(s) + "." + ext.arm->name + ".");
    }
    void leaveUnion(const Site& s, const Extension& ext) {
        if (ext.arm != nullptr) mFrames.pop_back();
        if (!ext.unusedZero())
            mLines.add(offsetOf(s) + ext.armSize, unusedPath(ext, pathOf(s)),
                       hexBytes(ext.unused(), ext.unusedSize));
    }

  private:
    struct Frame {
        size_t base;
        std::string prefix;
        bool outside;
    };

    size_t offsetOf(const Site& s) const {
        const Frame& f = mFrames.back();
        return f.outside ? f.base : f.base + s.field.offset;
    }
    std::string pathOf(const Site& s) const { return mFrames.back().prefix + s.field.name; }
    void add(const Site& s, const std::string& value) { mLines.add(offsetOf(s), pathOf(s), value); }
    // A nested record or arm, in the frame around it.
    void enter(size_t offset, std::string prefix) {
        const bool outside = mFrames.back().outside;
        mFrames.push_back({offset, std::move(prefix), outside});
    }

    Lines& mLines;
    std::vector<Frame> mFrames;
};

}  // namespace

std::string decodeText(const Table& table, const uint8_t* record) {
    Lines lines;
    TextFace(&lines).walk(table, record, 0, "", false);
    if (table.uuid) lines.add(0, kUuidKey, uuidText(table, record));
    return lines.text();
}

}  // namespace tavrel::records
