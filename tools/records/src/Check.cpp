// SPDX-License-Identifier: Apache-2.0
// check: what lies outside the data model, field by field, and the rules
// between fields that no single field states.
#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstring>
#include <string>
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

class Checker {
  public:
    explicit Checker(std::vector<Finding>* out) : mOut(out) {}

    void record(const Table& table, const uint8_t* record, size_t base, const std::string& prefix) {
        if (const RuleFn rule = ruleOf(table)) {
            std::vector<Finding> local;
            rule(record, &local);
            for (Finding& f : local) add(base + f.offset, f.size, prefix + f.field, f.what);
        }
        for (const Field& field : table) {
            const uint8_t* p = record + field.offset;
            const size_t offset = base + field.offset;
            const std::string path = prefix + field.name;
            const uint64_t value = field.width <= 8 ? loadUnsigned(p, field.width) : 0;
            switch (field.kind) {
                case Kind::Role:
                    if (!knownRole(value))
                        add(offset, field.width, path, "unknown role " + std::to_string(value));
                    break;
                case Kind::Type:
                    if (!knownType(value))
                        add(offset, field.width, path, "unknown type " + std::to_string(value));
                    break;
                case Kind::Count: {
                    const Field* list = listOf(table, field);
                    if (list != nullptr && value > list->entries)
                        add(offset, field.width, path,
                            std::to_string(value) + " is above the capacity " +
                                std::to_string(list->entries));
                    break;
                }
                case Kind::Name:
                    name(field, p, offset, path);
                    break;
                case Kind::Padding:
                    if (!allZero(p, field.width))
                        add(offset, field.width, path, "padding is not zero");
                    break;
                case Kind::Union: {
                    const Extension ext = extensionOf(table, field, record);
                    const Arm* arm = ext.arm;
                    if (arm != nullptr) {
                        this->record(*arm->table, p, offset, path + "." + arm->name + ".");
                        uncarried(table, *arm, record, p, offset, path);
                    }
                    if (!allZero(p + ext.armSize, ext.unusedSize))
                        add(offset + ext.armSize, ext.unusedSize, path,
                            arm != nullptr
                                ? "bytes after the " + std::string(arm->name) + " arm are not zero"
                                : "type " +
                                      std::to_string(fieldValue(table, record, field.selector)) +
                                      " selects no arm, and the bytes are not zero");
                    break;
                }
                default:
                    break;
            }
            if (field.kind == Kind::Record) {
                const size_t used = field.isArray() ? usedEntries(table, field, record) : 1;
                for (size_t i = 0; i < used; ++i)
                    this->record(*field.record, p + i * field.width, offset + i * field.width,
                                 (field.isArray() ? entryPath(path, i) : path) + ".");
            }
            if (field.count != nullptr) beyondCount(table, field, record, offset, path);
        }
    }

  private:
    // The conversions drop a byRole field of `arm` (a mix `purpose`) under
    // a role of `table`'s record that does not carry it.
    void uncarried(const Table& table, const Arm& arm, const uint8_t* record, const uint8_t* p,
                   size_t offset, const std::string& path) {
        if (detail::fields::carried(table, record)) return;
        for (const Field& member : *arm.table)
            if (member.byRole && !allZero(p + member.offset, member.width))
                add(offset + member.offset, member.width, path + "." + arm.name + "." + member.name,
                    std::string(member.name) + " " + valueText(member, p + member.offset) +
                        " under role " + std::to_string(detail::fields::roleOf(table, record)) +
                        ", which does not carry it");
    }

    // The interface name ends at the first zero byte, so bytes after it do
    // not survive the conversions; a name with no zero loses its last byte.
    void name(const Field& field, const uint8_t* p, size_t offset, const std::string& path) {
        const NameBytes name = nameBytes(field, p);
        if (!name.terminated) {
            add(offset, field.width, path, "has no terminating zero byte");
            return;
        }
        if (name.firstAfter < name.endAfter)
            add(offset + name.firstAfter, name.endAfter - name.firstAfter, path,
                "bytes after its terminating zero are not zero");
    }

    // One finding a list, from its first non-zero entry beyond the count to
    // the end of its last.
    void beyondCount(const Table& table, const Field& field, const uint8_t* record, size_t offset,
                     const std::string& path) {
        const uint8_t* p = record + field.offset;
        const size_t used = usedEntries(table, field, record);
        size_t first = used, end = field.entries;
        while (first < end && allZero(p + first * field.width, field.width)) ++first;
        while (end > first && allZero(p + (end - 1) * field.width, field.width)) --end;
        if (first < end)
            add(offset + first * field.width, (end - first) * field.width, entryPath(path, first),
                "entries beyond " + std::string(field.count) + " " + std::to_string(used) +
                    " are not zero");
    }

    void add(size_t offset, size_t size, const std::string& field, const std::string& what) {
        mOut->push_back({offset, size, field, what});
    }

    std::vector<Finding>* mOut;
};

}  // namespace

std::vector<Finding> check(const Table& table, const uint8_t* record) {
    std::vector<Finding> findings;
    Checker(&findings).record(table, record, 0, "");
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return findings;
}

}  // namespace tavrel::records
