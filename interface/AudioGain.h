// SPDX-License-Identifier: Apache-2.0
// Interface gain controller description and gain configuration: the same
// fields, order and bytes as the legacy records (legacy/audio_gain.h).
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

// Fixed-size records made only of 32-bit fields, so neither has padding; the layout lines after
// each pin its size and field offsets and must change with the fields.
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
TAVREL_LAYOUT_FIELD(AudioGain,  0, 4, mode);
TAVREL_LAYOUT_FIELD(AudioGain,  4, 4, channelMask);
TAVREL_LAYOUT_FIELD(AudioGain,  8, 4, low);
TAVREL_LAYOUT_FIELD(AudioGain, 12, 4, high);
TAVREL_LAYOUT_FIELD(AudioGain, 16, 4, initial);
TAVREL_LAYOUT_FIELD(AudioGain, 20, 4, step);
TAVREL_LAYOUT_FIELD(AudioGain, 24, 4, rampMin);
TAVREL_LAYOUT_FIELD(AudioGain, 28, 4, rampMax);

struct AudioGainConfig {
    int32_t  index;
    uint32_t mode;
    uint32_t channelMask;
    // Held inline with no count beside it; the printer reads all 32 entries, so set unused ones
    // too.
    int32_t  values[32];
    uint32_t ramp;
};
TAVREL_LAYOUT_SIZE (AudioGainConfig, 144, 4);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   0,   4, index);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   4,   4, mode);
TAVREL_LAYOUT_FIELD(AudioGainConfig,   8,   4, channelMask);
// 32 entries of 4 bytes take 128, so ramp starts at 12 + 128 = 140 and the record ends at 144.
TAVREL_LAYOUT_FIELD(AudioGainConfig,  12, 128, values);
TAVREL_LAYOUT_FIELD(AudioGainConfig, 140,   4, ramp);

}  // namespace tavrel::hardware::audio::common::V2_0
