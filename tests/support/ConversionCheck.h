// SPDX-License-Identifier: Apache-2.0
// Checks a pair of conversion functions against a `FieldMap` of the record
// pair (support/RecordImage.h):
//  - from legacy: the mapped fields land at their interface offsets and every
//    other interface byte keeps the pattern it held;
//  - to legacy: the destination is exactly the zeroed record with the mapped
//    fields and the fixed header bytes, whatever it held before;
//  - legacy -> interface -> legacy gives back the input, normalised the same way.
#pragma once

#include <gtest/gtest.h>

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

inline std::string caseName(const ::testing::TestParamInfo<ValueCase>& info) {
    return info.param.name;
}

// Runs the three checks over `cases` as one value-parameterised suite.
#define TAVREL_CONVERSION_SUITE(Suite, pair, cases)                        \
    class Suite : public ::testing::TestWithParam<::tavrel::test::ValueCase> {}; \
    TEST_P(Suite, FromHalWritesMappedFieldsOnly) {                         \
        ::tavrel::test::checkFromHal(pair, ::tavrel::test::valuesFor(GetParam(), (pair).map), \
                                     GetParam().sourceFill);               \
    }                                                                      \
    TEST_P(Suite, ToHalWritesEveryByte) {                                  \
        ::tavrel::test::checkToHal(pair, ::tavrel::test::valuesFor(GetParam(), (pair).map), \
                                   GetParam().sourceFill);                 \
    }                                                                      \
    TEST_P(Suite, RoundTripKeepsEveryField) {                              \
        ::tavrel::test::checkRoundTrip(pair, ::tavrel::test::valuesFor(GetParam(), (pair).map), \
                                       GetParam().sourceFill);             \
    }                                                                      \
    INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(cases),     \
                             ::tavrel::test::caseName)

}  // namespace tavrel::test
