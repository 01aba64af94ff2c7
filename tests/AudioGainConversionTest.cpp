// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RuvoUtils.h>

#include "support/ConversionCheck.h"

namespace tavrel::test {
namespace {

using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioGainConfig;

// Both forms have the same layout: a row per 32-bit word.
std::vector<FieldMap> wordsMap(const std::vector<std::string>& names) {
    std::vector<FieldMap> map;
    // Both offsets come from the position in the list, so the order of the names is the layout:
    // "high", at index 3, is bytes 12 to 15 on either side.
    for (size_t i = 0; i < names.size(); ++i) map.push_back({names[i], 4 * i, 4, 4 * i, 4});
    return map;
}

std::vector<FieldMap> gainMap() {
    return wordsMap({"mode", "channel_mask", "low", "high", "initial", "step", "ramp_min",
                     "ramp_max"});
}

std::vector<FieldMap> gainConfigMap() {
    // The list runs to 3 + 32 + 1 = 36 words: values[0] is row 3 at offset 12, and ramp is row 35
    // at offset 140.
    std::vector<std::string> names = {"index", "mode", "channel_mask"};
    for (int i = 0; i < 32; ++i) names.push_back("values[" + std::to_string(i) + "]");
    names.push_back("ramp");
    return wordsMap(names);
}

// The empty second member stands where the offload pairs list their header: neither gain record
// has fixed legacy bytes outside its map.
const RecordPair<audio_gain, AudioGain> kGain = {gainMap(), {}, RuvoUtils::audioGainFromHal,
                                                 RuvoUtils::audioGainToHal};
const RecordPair<audio_gain_config, AudioGainConfig> kGainConfig = {
    gainConfigMap(), {}, RuvoUtils::audioGainConfigFromHal, RuvoUtils::audioGainConfigToHal};

// A mask that selects one channel still has every value carried.
uint64_t singleChannelValue(size_t row, const FieldMap& f) {
    // A conversion that copied one value per mask bit would stop after values[0], which is
    // 0xF0000003 here; values[1] to values[31] must arrive too, each distinct through its row
    // number.
    if (f.name == "channel_mask") return 0x1;
    return 0xF0000000u + row;
}

std::vector<ValueCase> gainConfigCases() {
    std::vector<ValueCase> all = standardCases();
    all.push_back({"SingleChannelMaskStillCopiesAllValues", 0x00, singleChannelValue});
    return all;
}

INSTANTIATE_TEST_SUITE_P(AudioGain, RecordConversion,
                         ::testing::ValuesIn(conversionCases(kGain, standardCases())), caseName);
INSTANTIATE_TEST_SUITE_P(AudioGainConfig, RecordConversion,
                         ::testing::ValuesIn(conversionCases(kGainConfig, gainConfigCases())), caseName);

}  // namespace
}  // namespace tavrel::test
