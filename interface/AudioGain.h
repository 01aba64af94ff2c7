// SPDX-License-Identifier: Apache-2.0
// Interface gain controller description and gain configuration: the same
// fields, order and bytes as the legacy records (legacy/audio_gain.h).
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

struct AudioGain {
    uint32_t mode;
    uint32_t channelMask;
    int32_t  low;
    int32_t  high;
    int32_t  initial;
    uint32_t step;
    uint32_t rampMin;
    uint32_t rampMax;
};
TAVREL_LAYOUT_SIZE (AudioGain, 32, 4);
TAVREL_LAYOUT_FIELD(AudioGain,  0, mode);
TAVREL_LAYOUT_FIELD(AudioGain,  4, channelMask);
TAVREL_LAYOUT_FIELD(AudioGain,  8, low);
TAVREL_LAYOUT_FIELD(AudioGain, 12, high);
TAVREL_LAYOUT_FIELD(AudioGain, 16, initial);
TAVREL_LAYOUT_FIELD(AudioGain, 20, step);
TAVREL_LAYOUT_FIELD(AudioGain, 24, rampMin);
TAVREL_LAYOUT_FIELD(AudioGain, 28, rampMax);

struct AudioGainConfig {
    int32_t  index;
    uint32_t mode;
    uint32_t channelMask;
    int32_t  values[32];
    uint32_t ramp;
};
TAVREL_LAYOUT_SIZE (AudioGainConfig, 144, 4);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   0, index);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   4, mode);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   8, channelMask);
TAVREL_LAYOUT_FIELD(AudioGainConfig,  12, values);
TAVREL_LAYOUT_FIELD(AudioGainConfig, 140, ramp);

}  // namespace tavrel::hardware::audio::common::V2_0
