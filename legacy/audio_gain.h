// SPDX-License-Identifier: Apache-2.0
// Legacy gain controller description and gain configuration.
//
// A legacy port lists up to 16 `audio_gain`s; every port configuration embeds
// one `audio_gain_config`. Both are plain 32-bit fields with no padding.
// Converted to and from `AudioGain` / `AudioGainConfig`
// (interface/AudioGain.h) by src/AudioGainConversion.cpp.
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

// Capacity of `audio_gain_config::values`: one value per channel.
#define TAVREL_GAIN_CONFIG_VALUES 32

// A gain controller a port offers.
struct audio_gain {
    uint32_t mode;          // bit set of how the gain may be set: joint, per channel, ramped
    uint32_t channel_mask;  // the channels the controller acts on
    int32_t  low;           // lowest gain, in millibels
    int32_t  high;          // highest gain, in millibels
    int32_t  initial;       // gain before any configuration, in millibels
    uint32_t step;          // smallest change of gain, in millibels
    uint32_t ramp_min;      // shortest ramp it can take, in milliseconds
    uint32_t ramp_max;      // longest ramp it can take, in milliseconds
};
TAVREL_LAYOUT_SIZE (audio_gain, 32, 4);
TAVREL_LAYOUT_FIELD(audio_gain,  0, 4, mode);
TAVREL_LAYOUT_FIELD(audio_gain,  4, 4, channel_mask);
TAVREL_LAYOUT_FIELD(audio_gain,  8, 4, low);
TAVREL_LAYOUT_FIELD(audio_gain, 12, 4, high);
TAVREL_LAYOUT_FIELD(audio_gain, 16, 4, initial);
TAVREL_LAYOUT_FIELD(audio_gain, 20, 4, step);
TAVREL_LAYOUT_FIELD(audio_gain, 24, 4, ramp_min);
TAVREL_LAYOUT_FIELD(audio_gain, 28, 4, ramp_max);

// A setting of one of a port's gain controllers.
struct audio_gain_config {
    int32_t  index;         // which of the port's `gains` is set
    uint32_t mode;          // how it is set, one of the controller's modes
    uint32_t channel_mask;  // the channels set
    int32_t  values[TAVREL_GAIN_CONFIG_VALUES];  // in millibels: one, or one a channel set
    uint32_t ramp;          // time to reach the values, in milliseconds
};
TAVREL_LAYOUT_SIZE (audio_gain_config, 144, 4);
TAVREL_LAYOUT_FIELD(audio_gain_config,   0,   4, index);
TAVREL_LAYOUT_FIELD(audio_gain_config,   4,   4, mode);
TAVREL_LAYOUT_FIELD(audio_gain_config,   8,   4, channel_mask);
TAVREL_LAYOUT_FIELD(audio_gain_config,  12, 128, values);
TAVREL_LAYOUT_FIELD(audio_gain_config, 140,   4, ramp);
