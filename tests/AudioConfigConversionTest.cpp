// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RuvoUtils.h>

#include "support/ConversionCheck.h"

namespace tavrel::test {
namespace {

using hardware::audio::common::V2_0::AudioConfig;
using hardware::audio::common::V2_0::AudioOffloadInfo;

// The eleven data fields of the offload block; the legacy block has a 4-byte
// header (version, size) that the interface form does not.
std::vector<FieldMap> offloadMap(size_t legacyBase, size_t ifaceBase) {
    const std::vector<FieldMap> fields = {
        {"sample_rate", 4, 4, 0, 4},    {"channel_mask", 8, 4, 4, 4},
        {"format", 12, 4, 8, 4},        {"stream", 16, 4, 12, 4},
        {"bitrate", 20, 4, 16, 4},      {"duration", 24, 8, 24, 8},
        {"video", 32, 1, 32, 1},        {"streaming", 33, 1, 33, 1},
        {"sample_bits", 36, 4, 36, 4},  {"buffer_length", 40, 4, 40, 4},
        {"usage", 44, 4, 44, 4},
    };
    std::vector<FieldMap> map;
    for (FieldMap f : fields) {
        f.legacyOffset += legacyBase;
        f.ifaceOffset += ifaceBase;
        map.push_back(f);
    }
    return map;
}

std::vector<FixedValue> offloadHeader(size_t base) {
    return {{base + 0, 2, 0x0001}, {base + 2, 2, 48}};
}

std::vector<FieldMap> configMap() {
    std::vector<FieldMap> map = {
        {"sample_rate", 0, 4, 0, 4},
        {"channel_mask", 4, 4, 4, 4},
        {"format", 8, 4, 8, 4},
        {"frames", 64, 4, 64, 8},  // 32 bits legacy, 64 bits interface
    };
    for (const FieldMap& f : offloadMap(16, 16)) map.push_back(f);
    return map;
}

const RecordPair<audio_offload_info_t, AudioOffloadInfo> kOffload = {
    offloadMap(0, 0), offloadHeader(0), RuvoUtils::audioOffloadInfoFromHal,
    RuvoUtils::audioOffloadInfoToHal};

const RecordPair<audio_config, AudioConfig> kConfig = {
    configMap(), offloadHeader(16), RuvoUtils::audioConfigFromHal, RuvoUtils::audioConfigToHal};

// Flag bytes of 2 (not just 0 and 1), a frame count above 32 bits and a
// duration with only its top bit set, on top of the standard patterns.
uint64_t edgeValue(size_t row, const FieldMap& f) {
    if (f.name == "video" || f.name == "streaming") return 2;
    if (f.name == "frames") return (uint64_t{1} << 32) + 5;
    if (f.name == "duration") return uint64_t{1} << 63;
    return 0x11111111u * (row + 1);
}

std::vector<ValueCase> cases() {
    std::vector<ValueCase> all = standardCases();
    all.push_back({"FlagsOfTwoWideFramesTopBitDuration", 0xFF, edgeValue});
    return all;
}

INSTANTIATE_TEST_SUITE_P(AudioOffloadInfo, RecordConversion,
                         ::testing::ValuesIn(conversionCases(kOffload, cases())), caseName);
INSTANTIATE_TEST_SUITE_P(AudioConfig, RecordConversion,
                         ::testing::ValuesIn(conversionCases(kConfig, cases())), caseName);

}  // namespace
}  // namespace tavrel::test
