// SPDX-License-Identifier: Apache-2.0
// Interface audio configuration and offload information.
//
// Same data as the legacy records (legacy/audio_config.h) without the legacy
// block's version/size header, and with a 64-bit frame count. Padding is
// explicit: conversions into these records never write it.
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

struct AudioOffloadInfo {
    uint32_t sampleRate;
    uint32_t channelMask;
    uint32_t format;
    int32_t  stream;
    uint32_t bitrate;
    uint32_t pad0_;
    alignas(8) int64_t duration;
    uint8_t  video;      // flag byte; every value is carried, not only 0 and 1
    uint8_t  streaming;  // flag byte, as `video`
    uint8_t  pad1_[2];
    uint32_t sampleBits;
    uint32_t bufferLength;
    int32_t  usage;
};
TAVREL_LAYOUT_SIZE (AudioOffloadInfo, 48, 8);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo,  0, 4, sampleRate);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo,  4, 4, channelMask);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo,  8, 4, format);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 12, 4, stream);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 16, 4, bitrate);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 20, 4, pad0_);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 24, 8, duration);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 32, 1, video);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 33, 1, streaming);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 34, 2, pad1_);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 36, 4, sampleBits);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 40, 4, bufferLength);
TAVREL_LAYOUT_FIELD(AudioOffloadInfo, 44, 4, usage);

struct AudioConfig {
    uint32_t sampleRate;
    uint32_t channelMask;
    uint32_t format;
    uint32_t pad0_;
    AudioOffloadInfo offload;
    alignas(8) uint64_t frames;
};
TAVREL_LAYOUT_SIZE (AudioConfig, 72, 8);
TAVREL_LAYOUT_FIELD(AudioConfig,  0,  4, sampleRate);
TAVREL_LAYOUT_FIELD(AudioConfig,  4,  4, channelMask);
TAVREL_LAYOUT_FIELD(AudioConfig,  8,  4, format);
TAVREL_LAYOUT_FIELD(AudioConfig, 12,  4, pad0_);
TAVREL_LAYOUT_FIELD(AudioConfig, 16, 48, offload);
TAVREL_LAYOUT_FIELD(AudioConfig, 64,  8, frames);

}  // namespace tavrel::hardware::audio::common::V2_0
