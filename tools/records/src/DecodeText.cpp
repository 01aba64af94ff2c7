// SPDX-License-Identifier: Apache-2.0
// decode's text: one line a field, with its offset in the record.
#include <cstring>
#include <string>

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

std::string listText(const Table& table, const Field& field, const uint8_t* record) {
    const size_t used = usedEntries(table, field, record);
    const size_t shown = shownEntries(table, field, record);
    // Runs of three or more equal entries (within or beyond the count) are
    // written once with their length.
    const auto entry = [&](size_t i) { return record + field.offset + i * field.width; };
    std::string out = "[";
    for (size_t i = 0; i < shown;) {
        size_t run = 1;
        while (i + run < shown && (i + run != used || field.count == nullptr) &&
               std::memcmp(entry(i), entry(i + run), field.width) == 0)
            ++run;
        if (run < 3) run = 1;
        if (i != 0)
            out += i == used && field.count != nullptr ? " | " : ", ";
        else if (used == 0 && field.count != nullptr)
            out += "| ";
        out += valueText(field, entry(i));
        if (run > 1) out += " (" + std::to_string(run) + " times)";
        i += run;
    }
    out += "]";
    const auto zeros = [](size_t n) { return std::to_string(n) + (n == 1 ? " zero" : " zeros"); };
    if (field.count == nullptr && shown == 0) return zeros(field.entries);
    if (field.count == nullptr && shown < field.entries)
        out += " + " + zeros(field.entries - shown);
    return out;
}

std::string nameText(const Field& field, const uint8_t* p) {
    const NameBytes name = nameBytes(field, p);
    if (!name.terminated) return quoted(p, field.width) + " (no terminating zero)";
    std::string out = quoted(p, name.length);
    if (name.firstAfter < name.endAfter)
        out += " + " + std::to_string(field.width - name.length - 1) +
               " bytes after its zero, not all zero";
    return out;
}

void textFields(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
                Lines* lines, bool outside = false);

// An interface vector or string, whose entries live outside the record: a
// string as its text, numbers as the list of them, records as their count
// and then each entry's fields. Every line carries the offset of the
// field's slot, the one place the field has in the record.
void heldText(const Field& field, const uint8_t* p, size_t offset, const std::string& path,
              Lines* lines) {
    const Held held = field.held(p);
    if (field.kind == Kind::Chars) {
        lines->add(offset, path, quoted(held.data, held.entries));
        return;
    }
    if (field.kind == Kind::Record) {
        lines->add(offset, path,
                   std::to_string(held.entries) + (held.entries == 1 ? " entry" : " entries"));
        for (size_t i = 0; i < held.entries; ++i)
            textFields(*field.record, held.data + i * field.width, offset, entryPath(path, i) + ".",
                       lines, true);
        return;
    }
    std::string out = "[";
    for (size_t i = 0; i < held.entries; ++i)
        out += (i != 0 ? ", " : "") + valueText(field, held.data + i * field.width);
    lines->add(offset, path, out + "]");
}

// A list of records, entry by entry; entries beyond the count are marked,
// and a run of entries equal to the one before them is one line.
void recordsText(const Table& table, const Field& field, const uint8_t* record, size_t offset,
                 const std::string& path, Lines* lines) {
    const uint8_t* p = record + field.offset;
    const size_t used = usedEntries(table, field, record);
    const size_t shown = shownEntries(table, field, record);
    const auto entry = [&](size_t i) { return p + i * field.width; };
    for (size_t i = 0; i < shown;) {
        if (i >= used)
            lines->add(offset + i * field.width, entryPath(path, i),
                       "(beyond " + std::string(field.count) + ")");
        textFields(*field.record, entry(i), offset + i * field.width, entryPath(path, i) + ".",
                   lines);
        size_t next = i + 1;
        while (next < shown && (next >= used) == (i >= used) &&
               std::memcmp(entry(next), entry(i), field.width) == 0)
            ++next;
        if (next > i + 1)
            lines->add(offset + (i + 1) * field.width,
                       path + "[" + std::to_string(i + 1) + ".." + std::to_string(next - 1) + "]",
                       "the same as " + entryPath(path, i));
        i = next;
    }
}

// `outside`: the record is an entry of a vector, outside the record whose
// offsets the lines give; each of its lines takes `base` as it stands.
void textFields(const Table& table, const uint8_t* record, size_t base, const std::string& prefix,
                Lines* lines, bool outside) {
    for (const Field& field : table) {
        const uint8_t* p = record + field.offset;
        const size_t offset = outside ? base : base + field.offset;
        const std::string path = prefix + field.name;
        if (field.held != nullptr) {
            heldText(field, p, offset, path, lines);
            continue;
        }
        switch (field.kind) {
            case Kind::Record:
                if (!field.isArray()) {
                    textFields(*field.record, p, offset, path + ".", lines, outside);
                    break;
                }
                recordsText(table, field, record, offset, path, lines);
                break;
            case Kind::Union: {
                const Extension ext = extensionOf(table, field, record);
                if (ext.arm != nullptr)
                    textFields(*ext.arm->table, p, offset, path + "." + ext.arm->name + ".", lines,
                               outside);
                if (!allZero(p + ext.armSize, ext.unusedSize))
                    lines->add(offset + ext.armSize, ext.unusedPath(path),
                               hexBytes(p + ext.armSize, ext.unusedSize));
                break;
            }
            case Kind::Padding:
                if (!allZero(p, field.width)) lines->add(offset, path, valueText(field, p));
                break;
            case Kind::Name:
                lines->add(offset, path, nameText(field, p));
                break;
            case Kind::Count: {
                std::string value = valueText(field, p);
                const Field* list = listOf(table, field);
                if (list != nullptr && loadUnsigned(p, field.width) > list->entries)
                    value += " (above the capacity " + std::to_string(list->entries) + ")";
                lines->add(offset, path, value);
                break;
            }
            default:
                lines->add(offset, path,
                           field.isArray() ? listText(table, field, record) : valueText(field, p));
                break;
        }
    }
}

}  // namespace

std::string decodeText(const Table& table, const uint8_t* record) {
    Lines lines;
    textFields(table, record, 0, "", &lines);
    if (table.uuid) lines.add(0, kUuidKey, uuidText(table, record));
    return lines.text();
}

}  // namespace tavrel::records
