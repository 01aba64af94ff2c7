// SPDX-License-Identifier: Apache-2.0
// Byte images of records, built from the documented offsets rather than from
// the record definitions under test, so that a layout fault cannot hide
// behind field names that match on both sides of a conversion.
//
// A `FieldMap` row says where one carried value sits in the legacy form and in
// the interface form, and how wide it is in each. A value is carried at the
// narrower of the two widths and zero-extended into the wider one.
//
// Records are compared as bytes; a failure names the differing offsets and,
// through the record printers (RecordPrinters.h), the differing fields.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <tavrel/audio/RecordPrinters.h>

namespace tavrel::test {

using Bytes = std::vector<uint8_t>;

struct FieldMap {
    std::string name;
    size_t legacyOffset;
    size_t legacyWidth;
    size_t ifaceOffset;
    size_t ifaceWidth;
};

// A byte fixed by the conversion whatever the source holds
// (the legacy offload header, for example).
struct FixedValue {
    size_t offset;
    size_t width;
    uint64_t value;
};

// Pattern written into destinations before a conversion: bytes that still
// hold it afterwards were not written.
constexpr uint8_t kUnwritten = 0xA5;

inline uint64_t truncated(uint64_t value, size_t width) {
    return width >= 8 ? value : value & ((uint64_t{1} << (8 * width)) - 1);
}

// Stores `value` as a native-endian integer of `width` bytes at `offset`.
inline void put(Bytes& bytes, size_t offset, size_t width, uint64_t value) {
    if (offset + width > bytes.size()) throw std::out_of_range("field outside the record");
    uint8_t* at = bytes.data() + offset;
    switch (width) {
        case 1: { uint8_t v = static_cast<uint8_t>(value); std::memcpy(at, &v, 1); break; }
        case 2: { uint16_t v = static_cast<uint16_t>(value); std::memcpy(at, &v, 2); break; }
        case 4: { uint32_t v = static_cast<uint32_t>(value); std::memcpy(at, &v, 4); break; }
        case 8: std::memcpy(at, &value, 8); break;
        default: throw std::invalid_argument("unsupported field width");
    }
}

template <typename Record>
Bytes bytesOf(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Bytes bytes(sizeof(Record));
    std::memcpy(bytes.data(), &record, sizeof(Record));
    return bytes;
}

template <typename Record>
Record recordOf(const Bytes& bytes) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Record record;
    if (bytes.size() != sizeof(Record)) throw std::invalid_argument("image size differs from record");
    std::memcpy(&record, bytes.data(), sizeof(Record));
    return record;
}

// The record image whose mapped fields hold `values` (one per row of `map`)
// on the chosen side, every other byte holding `fill`, then `fixed` applied.
// `carried` truncates each value to what a conversion carries across.
enum class Side { Legacy, Iface };

inline Bytes image(size_t size, uint8_t fill, const std::vector<FieldMap>& map,
                   const std::vector<uint64_t>& values, Side side, bool carried,
                   const std::vector<FixedValue>& fixed = {}) {
    Bytes bytes(size, fill);
    for (size_t i = 0; i < map.size(); ++i) {
        const FieldMap& f = map[i];
        uint64_t v = carried ? truncated(values.at(i), std::min(f.legacyWidth, f.ifaceWidth))
                             : values.at(i);
        if (side == Side::Legacy) put(bytes, f.legacyOffset, f.legacyWidth, v);
        else put(bytes, f.ifaceOffset, f.ifaceWidth, v);
    }
    for (const FixedValue& x : fixed) put(bytes, x.offset, x.width, x.value);
    return bytes;
}

// Field values for a table of cases: each case derives one value per row.
struct ValueCase {
    const char* name;
    uint8_t sourceFill;  // bytes of the source outside the mapped fields
    uint64_t (*value)(size_t row, const FieldMap& field);
};

inline void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

inline std::vector<uint64_t> valuesFor(const ValueCase& c, const std::vector<FieldMap>& map) {
    std::vector<uint64_t> values;
    for (size_t i = 0; i < map.size(); ++i) values.push_back(c.value(i, map[i]));
    return values;
}

// A different value in every row and every byte: a field copied to the
// wrong place, or only partly, shows.
inline uint64_t distinctValue(size_t row, const FieldMap&) {
    return 0x8070605040302010ull + row * 0x0101010101010101ull + 1;
}

// Cases that every record's table starts from: extreme bit patterns and
// distinct values that expose a field copied to the wrong place.
inline const std::vector<ValueCase>& standardCases() {
    static const std::vector<ValueCase> cases = {
        {"Zero", 0x00, [](size_t, const FieldMap&) -> uint64_t { return 0; }},
        {"AllOnes", 0xFF, [](size_t, const FieldMap&) -> uint64_t { return ~uint64_t{0}; }},
        {"TopBitOnly", 0x5A,
         [](size_t, const FieldMap& f) -> uint64_t {
             return uint64_t{1} << (8 * std::max(f.legacyWidth, f.ifaceWidth) - 1);
         }},
        {"Distinct", 0xC3, distinctValue},
    };
    return cases;
}

// Succeeds when both images are equal; otherwise names every differing
// offset (up to a limit) with both bytes, so a failure points at the field.
inline ::testing::AssertionResult sameBytes(const Bytes& actual, const Bytes& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ: " << actual.size() << " vs " << expected.size();
    ::testing::AssertionResult result = ::testing::AssertionFailure();
    int shown = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        if (shown++ < 24)
            result << "\n  byte " << i << ": got 0x" << std::hex << int(actual[i]) << ", want 0x"
                   << int(expected[i]) << std::dec;
    }
    if (shown == 0) return ::testing::AssertionSuccess();
    return result << "\n  (" << shown << " bytes differ)";
}

// The `name: value` lines of a printed record, each keyed by the path of the
// blocks around it below the record itself ("config.ext.mix.io").
inline std::vector<std::pair<std::string, std::string>> printedFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (line == "}") {
            if (!blocks.empty()) blocks.pop_back();
            continue;
        }
        std::string path;
        for (size_t i = 1; i < blocks.size(); ++i) path += blocks[i] + ".";
        if (line.size() > 2 && line.compare(line.size() - 2, 2, " {") == 0) {
            blocks.push_back(line.substr(0, line.size() - 2));
            continue;
        }
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        fields.emplace_back(path + line.substr(0, colon), line.substr(colon + 2));
    }
    return fields;
}

// One line per field whose printed value differs between `got` and `want`,
// or that only one of them shows (another extension arm, another count).
inline std::string fieldDifferences(const std::string& got, const std::string& want) {
    const auto gotFields = printedFields(got);
    const auto wantFields = printedFields(want);
    const std::map<std::string, std::string> gotByPath(gotFields.begin(), gotFields.end());
    const std::map<std::string, std::string> wantByPath(wantFields.begin(), wantFields.end());
    std::string out;
    for (const auto& [path, value] : gotFields) {
        const auto w = wantByPath.find(path);
        if (w == wantByPath.end()) out += "\n  " + path + ": got " + value + ", want no such field";
        else if (w->second != value) out += "\n  " + path + ": got " + value + ", want " + w->second;
    }
    for (const auto& [path, value] : wantFields)
        if (gotByPath.count(path) == 0) out += "\n  " + path + ": got no such field, want " + value;
    return out;
}

// sameBytes() of a record against an expected image, naming the fields that
// differ. Bytes that differ outside every printed field are padding or
// extension bytes that the record's type does not select.
template <typename Record>
::testing::AssertionResult sameRecord(const Record& actual, const Bytes& expected) {
    ::testing::AssertionResult result = sameBytes(bytesOf(actual), expected);
    if (result || expected.size() != sizeof(Record)) return result;
    const std::string fields = fieldDifferences(::testing::PrintToString(actual),
                                                ::testing::PrintToString(recordOf<Record>(expected)));
    return result << "\n  fields that differ:"
                  << (fields.empty() ? "\n  none: only padding or unselected extension bytes"
                                     : fields);
}

}  // namespace tavrel::test
