// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RuvoUtils.h>

#include "support/ConversionCheck.h"

namespace tavrel::test {
namespace {

using hardware::audio::common::V2_0::Uuid;

// Checks UUID conversion in both directions and as a round trip, from a map giving each field the
// same offset and width in both records.
std::vector<FieldMap> uuidMap() {
    std::vector<FieldMap> map = {
        {"time_low", 0, 4, 0, 4},
        {"time_mid", 4, 2, 4, 2},
        {"time_hi_and_version", 6, 2, 6, 2},
        {"clock_seq", 8, 2, 8, 2},
    };
    // One row per byte: i = 5 maps offset 15, the last.
    for (size_t i = 0; i < 6; ++i) map.push_back({"node", 10 + i, 1, 10 + i, 1});
    return map;
}

// Must outlive the running tests, since their cases capture it by reference.
const RecordPair<audio_uuid_s, Uuid> kUuid = {uuidMap(), {}, RuvoUtils::uuidFromHal,
                                              RuvoUtils::uuidToHal};

INSTANTIATE_TEST_SUITE_P(Uuid, RecordConversion, ::testing::ValuesIn(conversionCases(kUuid, standardCases())),
                         caseName);

}  // namespace
}  // namespace tavrel::test
