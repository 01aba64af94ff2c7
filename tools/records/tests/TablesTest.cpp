// SPDX-License-Identifier: Apache-2.0
// The field tables against the records they describe: every byte belongs to
// exactly one field, whichever arm a union takes, and fields come in record
// order, so that nothing can hide between or under the tables' fields. The
// build proves the same (coversRecord); this marks each byte by itself, for
// the legacy and the interface tables alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordTypes.h"
#include "Walk.h"

namespace tavrel::records {
namespace {

// Marks the bytes of `table` (at `base`) in `owners`. `arm` picks, for every
// union, the arm with that index in its list, or none past the end.
void cover(const Table& table, size_t base, size_t arm, const std::string& prefix,
           std::vector<std::string>* owners, std::vector<std::string>* faults) {
    size_t previousEnd = 0;
    for (const Field& field : table) {
        const std::string path = prefix + field.name;
        if (field.offset < previousEnd)
            faults->push_back(path + " starts inside the field before it");
        previousEnd = field.offset + field.slot;
        if (previousEnd > table.size)
            faults->push_back(path + " runs past the end of " + table.name);
        const auto mark = [&](size_t from, size_t size, const std::string& owner) {
            for (size_t i = from; i < from + size && i < owners->size(); ++i) {
                if (!(*owners)[i].empty())
                    faults->push_back("byte " + std::to_string(i) + " in " + owner + " and " +
                                      (*owners)[i]);
                (*owners)[i] = owner;
            }
        };
        if (field.held != nullptr) {
            // The entries live outside the record; the slot is the vector's.
            if (field.slot != 16) faults->push_back(path + ": a held slot other than 16 bytes");
            mark(base + field.offset, field.slot, path);
        } else if (field.kind == Kind::Record) {
            if (field.record->size != field.width)
                faults->push_back(path + ": entry width differs from its record");
            for (size_t i = 0; i < field.entries; ++i)
                cover(*field.record, base + field.offset + i * field.width, arm,
                      path + "[" + std::to_string(i) + "].", owners, faults);
        } else if (field.kind == Kind::Union) {
            size_t n = 0;
            while (field.arms[n].name != nullptr) ++n;
            size_t rest = 0;
            if (arm < n) {
                cover(*field.arms[arm].table, base + field.offset, arm,
                      path + "." + field.arms[arm].name + ".", owners, faults);
                rest = field.arms[arm].table->size;
            }
            mark(base + field.offset + rest, field.width - rest, path + " (unused)");
        } else {
            mark(base + field.offset, field.slot, path);
        }
    }
}

TEST(RecordTables, EveryByteBelongsToExactlyOneFieldForEveryArm) {
    for (const RecordType& type : kRecordTypes) {
        for (const Table* table : {type.table, type.interfaceTable})
        for (size_t arm = 0; arm <= 3; ++arm) {
            std::vector<std::string> owners(table->size), faults;
            cover(*table, 0, arm, "", &owners, &faults);
            for (size_t i = 0; i < owners.size(); ++i)
                if (owners[i].empty())
                    faults.push_back("byte " + std::to_string(i) + " belongs to no field");
            EXPECT_TRUE(faults.empty()) << table->name << ", arm " << arm << ": " << faults.front()
                                        << " (" << faults.size() << " faults)";
        }
    }
}

TEST(RecordTables, CountsAndSelectorsNameFieldsOfTheirRecord) {
    std::vector<const Table*> tables;
    for (const RecordType& type : kRecordTypes) tables.push_back(type.table);
    for (size_t i = 0; i < tables.size(); ++i) {
        for (const Field& field : *tables[i]) {
            if (field.count != nullptr) {
                const Field* count = tables[i]->find(field.count);
                // ASSERT leaves the test at once, so the null pointer is not dereferenced on the
                // next line.
                ASSERT_NE(count, nullptr) << tables[i]->name << "." << field.name;
                EXPECT_EQ(count->kind, Kind::Count) << tables[i]->name << "." << field.name;
            }
            if (field.kind == Kind::Union) {
                const Field* selector = tables[i]->find(field.selector);
                ASSERT_NE(selector, nullptr) << tables[i]->name << "." << field.name;
                EXPECT_EQ(selector->kind, Kind::Type);
                EXPECT_LT(selector->offset, field.offset)
                    << "encode needs the type before the union";
            }
        }
    }
}

TEST(RecordTables, LoadsAndStoresKeepWidthAndSign) {
    // Read with the lowest byte first: one byte gives 0xFE, two give 0xFFFE, both -2 when signed.
    // The final 0x7F clears the sign bit of the 8-byte value, 0x7FFFFFFFFFFFFFFE.
    uint8_t bytes[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    EXPECT_EQ(loadUnsigned(bytes, 1), 0xFEu);
    EXPECT_EQ(loadSigned(bytes, 1), -2);
    EXPECT_EQ(loadSigned(bytes, 2), -2);
    EXPECT_EQ(loadUnsigned(bytes, 4), 0xFFFFFFFEu);
    EXPECT_EQ(loadSigned(bytes, 8), INT64_MAX - 1);
    // Only the low 16 bits, 0x2345, are stored, as bytes 45 23; the two 0xFF bytes after them must
    // survive.
    storeBits(bytes, 2, 0x12345);
    EXPECT_EQ(loadUnsigned(bytes, 4), 0xFFFF2345u) << "a store writes only its width";
}

}  // namespace
}  // namespace tavrel::records
