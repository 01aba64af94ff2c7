// SPDX-License-Identifier: Apache-2.0
// diff: two records of one type compared field by field.
#include <cstring>
#include <string>
#include <vector>

#include "Hex.h"
#include "Records.h"

namespace tavrel::records {
namespace {

class Differ {
  public:
    explicit Differ(std::vector<Difference>* out) : mOut(out) {}

    void record(const Table& table, const uint8_t* a, const uint8_t* b, size_t base,
                const std::string& prefix) {
        for (const Field& field : table) {
            const size_t offset = base + field.offset;
            const std::string path = prefix + field.name;
            const uint8_t* pa = a + field.offset;
            const uint8_t* pb = b + field.offset;
            if (field.kind == Kind::Union) {
                unionArms(table, field, a, b, offset, path);
            } else if (field.kind == Kind::Record) {
                for (size_t i = 0; i < field.entries; ++i)
                    record(*field.record, pa + i * field.width, pb + i * field.width,
                           offset + i * field.width,
                           (field.isArray() ? entryPath(path, i) : path) + ".");
            } else {
                for (size_t i = 0; i < field.entries; ++i)
                    leaf(field.isArray() ? entryPath(path, i) : path, offset + i * field.width,
                         field.width, pa + i * field.width, pb + i * field.width,
                         [&field](const uint8_t* p) { return valueText(field, p); });
            }
        }
    }

  private:
    // Both arms alike: field by field, then the bytes after the arm. Arms
    // that differ (the types differ) have no fields in common: the whole
    // extension, each side as its own arm.
    void unionArms(const Table& table, const Field& field, const uint8_t* a, const uint8_t* b,
                   size_t offset, const std::string& path) {
        const Extension extA = extensionOf(table, field, a);
        const Extension extB = extensionOf(table, field, b);
        const Arm* armA = extA.arm;
        const Arm* armB = extB.arm;
        const uint8_t* pa = a + field.offset;
        const uint8_t* pb = b + field.offset;
        if (armA == armB) {
            const size_t rest = extA.armSize;
            if (armA != nullptr)
                record(*armA->table, pa, pb, offset, path + "." + armA->name + ".");
            leaf(extA.unusedPath(path), offset + rest, extA.unusedSize, pa + rest, pb + rest,
                 [&extA](const uint8_t* p) { return hexBytes(p, extA.unusedSize); });
            return;
        }
        const auto whole = [&](const Arm* arm, const uint8_t* record) {
            return std::string(arm != nullptr ? arm->name : "no arm") + " " +
                   extensionJson(table, field, record);
        };
        mOut->push_back({path, offset, field.width, whole(armA, a), whole(armB, b)});
    }

    template <typename Text>
    void leaf(const std::string& path, size_t offset, size_t size, const uint8_t* a,
              const uint8_t* b, Text text) {
        if (std::memcmp(a, b, size) != 0) mOut->push_back({path, offset, size, text(a), text(b)});
    }

    std::vector<Difference>* mOut;
};

}  // namespace

std::vector<Difference> diff(const Table& table, const uint8_t* left, const uint8_t* right) {
    std::vector<Difference> differences;
    Differ(&differences).record(table, left, right, 0, "");
    return differences;
}

}  // namespace tavrel::records
