// SPDX-License-Identifier: Apache-2.0
// diff: two records of one type compared field by field.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Hex.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// The walk's visitor, over the left record: each field's bytes against the
// same bytes of the right one, every entry of a list whatever its count.
// Each record walked is a frame: the offset its fields' offsets add to,
// their paths' prefix, and the record's first byte on either side.
class DiffFace : public Visitor {
  public:
    explicit DiffFace(std::vector<Difference>* out) : mOut(*out) {}

    void walk(const Table& table, const uint8_t* left, const uint8_t* right, size_t base,
              std::string prefix) {
        mFrames.push_back({base, std::move(prefix), left, right, false});
        walkFields(table, left, *this);
        mFrames.pop_back();
    }

    void value(const Site& s) { leaf(s, 0, pathOf(s)); }
    void count(const Site& s, const Field*) { value(s); }
    void padding(const Site& s) { value(s); }
    void name(const Site& s, const NameText&) { value(s); }
    void chars(const Site& s, const Chars&) { value(s); }
    void list(const Site& s, const Entries& e) {
        for (size_t i = 0; i < e.capacity; ++i) leaf(s, i, entryPath(pathOf(s), i));
    }
    void records(const Site& s, const Entries& e) {
        if (muted()) return;
        const size_t width = s.field.width;
        for (size_t i = 0; i < e.capacity; ++i)
            walk(*s.field.record, e.entry(i), rightOf(s.at) + i * width, offsetOf(s) + i * width,
                 entryPath(pathOf(s), i) + ".");
    }
    void enterRecord(const Site& s) { enter(offsetOf(s), pathOf(s) + ".", s.at, false); }
    void leaveRecord(const Site&) { mFrames.pop_back(); }
    // Both arms alike: field by field, then the bytes after the arm. Arms
    // that differ (the types differ) have no fields in common: the whole
    // extension, each side as its own arm.
    void enterUnion(const Site& s, const Extension& ext) {
        const uint8_t* rightRecord = rightOf(s.record);
        const Extension other = extensionOf(s.table, s.field, rightRecord);
        const bool alike = ext.arm == other.arm;
        if (alike || muted()) {
            enter(offsetOf(s), pathOf(s) + "." + (ext.arm != nullptr ? ext.arm->name : "") + ".",
                  s.at, false);
            return;
        }
        const auto whole = [&](const Arm* arm, const uint8_t* record) {
            return std::string(arm != nullptr ? arm->name : "no arm") + " " +
                   extensionJson(s.table, s.field, record);
        };
        mOut.push_back({pathOf(s), offsetOf(s), s.field.width, whole(ext.arm, s.record),
                        whole(other.arm, rightRecord)});
        enter(offsetOf(s), "", s.at, true);
    }
    void leaveUnion(const Site& s, const Extension& ext) {
        const bool wasMuted = muted();
        mFrames.pop_back();
        if (wasMuted) return;
        const uint8_t* a = ext.unused();
        const uint8_t* b = rightOf(a);
        if (std::memcmp(a, b, ext.unusedSize) != 0)
            mOut.push_back({unusedPath(ext, pathOf(s)), offsetOf(s) + ext.armSize, ext.unusedSize,
                            hexBytes(a, ext.unusedSize), hexBytes(b, ext.unusedSize)});
    }

  private:
    struct Frame {
        size_t base;
        std::string prefix;
        const uint8_t* left;
        const uint8_t* right;
        bool muted;  // within a union whose arms differ, compared whole
    };

    bool muted() const { return mFrames.back().muted; }
    size_t offsetOf(const Site& s) const { return mFrames.back().base + s.field.offset; }
    std::string pathOf(const Site& s) const { return mFrames.back().prefix + s.field.name; }
    // The byte of the right record where `left` lies in the left one.
    const uint8_t* rightOf(const uint8_t* left) const {
        const Frame& f = mFrames.back();
        return f.right + (left - f.left);
    }
    void enter(size_t base, std::string prefix, const uint8_t* left, bool mute) {
        mFrames.push_back({base, std::move(prefix), left, rightOf(left), mute || muted()});
    }
    // Entry `i` of the field at `s` (the one value: 0).
    void leaf(const Site& s, size_t i, const std::string& path) {
        if (muted()) return;
        const size_t width = s.field.width;
        const uint8_t* a = s.at + i * width;
        const uint8_t* b = rightOf(a);
        if (std::memcmp(a, b, width) != 0)
            mOut.push_back({path, offsetOf(s) + i * width, width, valueText(s.field, a),
                            valueText(s.field, b)});
    }

    std::vector<Difference>& mOut;
    std::vector<Frame> mFrames;
};

}  // namespace

std::vector<Difference> diff(const Table& table, const uint8_t* left, const uint8_t* right) {
    std::vector<Difference> differences;
    // Most records of two files alike are the same: one comparison of their
    // bytes spares the walk its paths.
    if (std::memcmp(left, right, table.size) == 0) return differences;
    DiffFace(&differences).walk(table, left, right, 0, "");
    return differences;
}

}  // namespace tavrel::records
