// SPDX-License-Identifier: Apache-2.0
// check: what lies outside the data model, field by field, and the rules
// between fields that no single field states.
#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Records.h"

namespace tavrel::records {
namespace {

namespace legacy = detail::fields::legacy;

// Blocks this library writes carry the current header; any other header
// was written by something else and is not what a reader here expects.
void offloadHeader(const uint8_t* record, std::vector<Finding>* out) {
    audio_offload_info_t info;
    std::memcpy(&info, record, sizeof(info));
    if (info.version != TAVREL_OFFLOAD_INFO_VERSION)
        out->push_back({offsetof(audio_offload_info_t, version), sizeof(info.version), "version",
                        "offload header version " + std::to_string(info.version) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_VERSION)});
    if (info.size != TAVREL_OFFLOAD_INFO_SIZE)
        out->push_back({offsetof(audio_offload_info_t, size), sizeof(info.size), "size",
                        "offload header size " + std::to_string(info.size) + ", not " +
                            std::to_string(TAVREL_OFFLOAD_INFO_SIZE)});
}

// A port's own configuration describes the same port: the same type.
void configTypeMatches(const uint8_t* record, std::vector<Finding>* out) {
    const uint64_t type =
        loadUnsigned(record + offsetof(audio_port, type), sizeof(audio_port_type_t));
    constexpr size_t kConfigType = offsetof(audio_port, config) + offsetof(audio_port_config, type);
    const uint64_t configType = loadUnsigned(record + kConfigType, sizeof(audio_port_type_t));
    if (configType != type)
        out->push_back({kConfigType, sizeof(audio_port_type_t), "config.type",
                        "configuration type " + std::to_string(configType) +
                            " differs from port type " + std::to_string(type)});
}

// A rule between fields that no single field states; offsets and names
// relative to the table's record.
using RuleFn = void (*)(const uint8_t* record, std::vector<Finding>* out);

// The rule of `table`'s records, or null when it has none.
RuleFn ruleOf(const Table& table) {
    if (&table == &legacy::kOffload) return offloadHeader;
    if (&table == &legacy::kPort) return configTypeMatches;
    return nullptr;
}

// The walk's visitor: each field's findings. Each record walked is a
// frame: the offset its fields' offsets add to, and their paths' prefix.
class CheckFace : public Visitor {
  public:
    explicit CheckFace(std::vector<Finding>* out) : mOut(*out) {}

    // A record, and the rule between its fields, if it has one.
    void walk(const Table& table, const uint8_t* record, size_t base, std::string prefix) {
        mFrames.push_back({base, std::move(prefix)});
        rule(table, record);
        walkFields(table, record, *this);
        mFrames.pop_back();
    }

    void value(const Site& s) {
        const uint64_t value = loadUnsigned(s.at, s.field.width);
        if (s.field.kind == Kind::Role && !knownRole(value))
            add(s, s.field.width, "unknown role " + std::to_string(value));
        if (s.field.kind == Kind::Type && !knownType(value))
            add(s, s.field.width, "unknown type " + std::to_string(value));
        // The conversions drop a mix `purpose` under a role that does not
        // carry it.
        if (!s.carried && !s.zero())
            add(s, s.field.width,
                std::string(s.field.name) + " " + valueText(s.field, s.at) + " under role " +
                    std::to_string(mRole) + ", which does not carry it");
    }
    void count(const Site& s, const Field* list) {
        const uint64_t value = loadUnsigned(s.at, s.field.width);
        if (list != nullptr && value > list->entries)
            add(s, s.field.width,
                std::to_string(value) + " is above the capacity " + std::to_string(list->entries));
    }
    // The interface name ends at the first zero byte, so bytes after it do
    // not survive the conversions; a name with no zero loses its last byte.
    void name(const Site& s, const NameText& n) {
        if (!n.terminated) {
            add(s, s.field.width, "has no terminating zero byte");
            return;
        }
        const NameText::After after = n.after();
        if (!after.empty())
            mOut.push_back({offsetOf(s) + after.firstAfter, after.endAfter - after.firstAfter,
                            pathOf(s), "bytes after its terminating zero are not zero"});
    }
    void padding(const Site& s) {
        if (!s.zero()) add(s, s.field.width, "padding is not zero");
    }
    void list(const Site& s, const Entries& e) {
        if (e.counted()) beyondCount(s, e);
    }
    void records(const Site& s, const Entries& e) {
        const size_t offset = offsetOf(s);
        const std::string path = pathOf(s);
        for (size_t i = 0; i < e.used; ++i)
            walk(*s.field.record, e.entry(i), offset + i * s.field.width, entryPath(path, i) + ".");
        if (e.counted()) beyondCount(s, e);
    }
    void enterRecord(const Site& s) {
        mFrames.push_back({offsetOf(s), pathOf(s) + "."});
        rule(*s.field.record, s.at);
    }
    void leaveRecord(const Site&) { mFrames.pop_back(); }
    void enterUnion(const Site& s, const Extension& ext) {
        mRole = detail::fields::roleOf(s.table, s.record);
        if (ext.arm != nullptr)
            mFrames.push_back({offsetOf(s), pathOf(s) + "." + ext.arm->name + "."});
    }
    void leaveUnion(const Site& s, const Extension& ext) {
        if (ext.arm != nullptr) mFrames.pop_back();
        if (!ext.unusedZero())
            mOut.push_back(
                {offsetOf(s) + ext.armSize, ext.unusedSize, pathOf(s),
                 ext.arm != nullptr
                     ? "bytes after the " + std::string(ext.arm->name) + " arm are not zero"
                     : "type " + std::to_string(ext.selector) +
                           " selects no arm, and the bytes are not zero"});
    }

  private:
    struct Frame {
        size_t base;
        std::string prefix;
    };

    size_t offsetOf(const Site& s) const { return mFrames.back().base + s.field.offset; }
    std::string pathOf(const Site& s) const { return mFrames.back().prefix + s.field.name; }
    void add(const Site& s, size_t size, const std::string& what) {
        mOut.push_back({offsetOf(s), size, pathOf(s), what});
    }

    void rule(const Table& table, const uint8_t* record) {
        if (const RuleFn rule = ruleOf(table)) {
            std::vector<Finding> local;
            rule(record, &local);
            const Frame& f = mFrames.back();
            for (Finding& finding : local)
                mOut.push_back({f.base + finding.offset, finding.size, f.prefix + finding.field,
                                finding.what});
        }
    }

    // One finding a list, from its first non-zero entry beyond the count to
    // the end of its last.
    void beyondCount(const Site& s, const Entries& e) {
        const size_t first = e.firstPast(), end = e.shown();
        if (first < end)
            mOut.push_back({offsetOf(s) + first * s.field.width, (end - first) * s.field.width,
                            entryPath(pathOf(s), first),
                            "entries beyond " + std::string(s.field.count) + " " +
                                std::to_string(e.used) + " are not zero"});
    }

    std::vector<Finding>& mOut;
    std::vector<Frame> mFrames;
    uint64_t mRole = 0;  // of the record around the union walked
};

}  // namespace

std::vector<Finding> check(const Table& table, const uint8_t* record) {
    std::vector<Finding> findings;
    CheckFace(&findings).walk(table, record, 0, "");
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

}  // namespace tavrel::records
