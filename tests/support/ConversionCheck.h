// SPDX-License-Identifier: Apache-2.0
// Checks a pair of conversion functions against a `FieldMap` of the record
// pair (support/RecordImage.h):
//  - from legacy: the mapped fields land at their interface offsets and every
//    other interface byte keeps the pattern it held;
//  - to legacy: the destination is exactly the zeroed record with the mapped
//    fields and the fixed header bytes, whatever it held before;
//  - legacy -> interface -> legacy gives back the input, normalised the same way.
// Each record's test file instantiates RecordConversion with its pair and
// table of values.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/RecordImage.h"

namespace tavrel::test {

template <typename Legacy, typename Iface>
struct RecordPair {
    std::vector<FieldMap> map;
    std::vector<FixedValue> legacyFixed;
    void (*fromHal)(const Legacy&, Iface*);
    void (*toHal)(const Iface&, Legacy*);
};

// `values` has one entry per row of `pair.map`; `sourceFill` fills the
// source's bytes outside the mapped fields.
template <typename Legacy, typename Iface>
void checkFromHal(const RecordPair<Legacy, Iface>& pair, const std::vector<uint64_t>& values,
                  uint8_t sourceFill) {
    const Legacy from = recordOf<Legacy>(
        image(sizeof(Legacy), sourceFill, pair.map, values, Side::Legacy, false));
    Iface to = recordOf<Iface>(Bytes(sizeof(Iface), kUnwritten));
    pair.fromHal(from, &to);
    EXPECT_TRUE(sameRecord(to, image(sizeof(Iface), kUnwritten, pair.map, values, Side::Iface,
                                     true)));
}

template <typename Legacy, typename Iface>
void checkToHal(const RecordPair<Legacy, Iface>& pair, const std::vector<uint64_t>& values,
                uint8_t sourceFill) {
    const Iface from = recordOf<Iface>(
        image(sizeof(Iface), sourceFill, pair.map, values, Side::Iface, false));
    Legacy to = recordOf<Legacy>(Bytes(sizeof(Legacy), kUnwritten));
    pair.toHal(from, &to);
    EXPECT_TRUE(sameRecord(to, image(sizeof(Legacy), 0x00, pair.map, values, Side::Legacy, true,
                                     pair.legacyFixed)));
}

template <typename Legacy, typename Iface>
void checkRoundTrip(const RecordPair<Legacy, Iface>& pair, const std::vector<uint64_t>& values,
                    uint8_t sourceFill) {
    const Legacy from = recordOf<Legacy>(
        image(sizeof(Legacy), sourceFill, pair.map, values, Side::Legacy, false));
    Iface middle = recordOf<Iface>(Bytes(sizeof(Iface), kUnwritten));
    Legacy back = recordOf<Legacy>(Bytes(sizeof(Legacy), kUnwritten));
    pair.fromHal(from, &middle);
    pair.toHal(middle, &back);
    EXPECT_TRUE(sameRecord(back, image(sizeof(Legacy), 0x00, pair.map, values, Side::Legacy, true,
                                       pair.legacyFixed)));
}

// One record pair checked with one table row, the pair's type erased, so
// that every pair runs in the one suite RecordConversion
// (RecordConversionTest.cpp) under its own instantiation.
struct ConversionCase {
    std::string name;
    std::function<void()> fromHal, toHal, roundTrip;
};

inline void PrintTo(const ConversionCase& c, std::ostream* os) { *os << c.name; }

// The pair's cases: one for each row of `values`.
template <typename Legacy, typename Iface>
std::vector<ConversionCase> conversionCases(const RecordPair<Legacy, Iface>& pair,
                                            const std::vector<ValueCase>& values) {
    std::vector<ConversionCase> cases;
    for (const ValueCase& c : values) {
        const std::vector<uint64_t> fields = valuesFor(c, pair.map);
        cases.push_back({c.name, [&pair, fields, c] { checkFromHal(pair, fields, c.sourceFill); },
                         [&pair, fields, c] { checkToHal(pair, fields, c.sourceFill); },
                         [&pair, fields, c] { checkRoundTrip(pair, fields, c.sourceFill); }});
    }
    return cases;
}

inline std::string caseName(const ::testing::TestParamInfo<ConversionCase>& info) {
    return info.param.name;
}

class RecordConversion : public ::testing::TestWithParam<ConversionCase> {};

}  // namespace tavrel::test
