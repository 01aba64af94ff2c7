// SPDX-License-Identifier: Apache-2.0
// Legacy audio configuration and its embedded offload-information block.
//
// Laid out for the 32-bit ARM ABI: the 64-bit `duration` sits on an 8-byte
// boundary and gives both records 8-byte alignment, which `alignas` keeps on
// ABIs (i386) that would only 4-align a 64-bit field. Padding is explicit so
// that "zeroed" is a property of named bytes. Converted to and from
// `AudioConfig` / `AudioOffloadInfo` (interface/AudioConfig.h) by
// src/AudioConfigConversion.cpp.
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

// `version` and `size` describe the block itself. Blocks produced by this
// library always carry these values; blocks read by it are taken as they are.
#define TAVREL_OFFLOAD_INFO_VERSION 0x0001
#define TAVREL_OFFLOAD_INFO_SIZE    48

// What a compressed stream handed to a decoder downstream is: every field is
// the caller's and carried unchanged, none is interpreted here.
struct audio_offload_info_t {
    uint16_t version;        // layout version of this block
    uint16_t size;           // bytes of this block
    uint32_t sample_rate;    // frames a second of the decoded audio, in Hz
    uint32_t channel_mask;   // one bit for each channel the stream carries
    uint32_t format;         // the stream's encoding, a format code
    int32_t  stream;         // the kind of stream (what it is played for)
    uint32_t bitrate;        // bits a second of the encoded stream
    alignas(8) int64_t duration;  // length of the stream, in microseconds
    uint8_t  video;          // the stream comes with video; flag byte, every value carried
    uint8_t  streaming;      // the stream arrives over a network; flag byte, as `video`
    uint8_t  pad0_[2];
    uint32_t sample_bits;    // bits a sample of the decoded audio
    uint32_t buffer_length;  // size of the decoder's buffer, in bytes
    int32_t  usage;          // what the audio is used for, a usage code
};
TAVREL_LAYOUT_SIZE (audio_offload_info_t, 48, 8);
TAVREL_LAYOUT_FIELD(audio_offload_info_t,  0, 2, version);
TAVREL_LAYOUT_FIELD(audio_offload_info_t,  2, 2, size);
TAVREL_LAYOUT_FIELD(audio_offload_info_t,  4, 4, sample_rate);
TAVREL_LAYOUT_FIELD(audio_offload_info_t,  8, 4, channel_mask);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 12, 4, format);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 16, 4, stream);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 20, 4, bitrate);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 24, 8, duration);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 32, 1, video);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 33, 1, streaming);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 34, 2, pad0_);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 36, 4, sample_bits);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 40, 4, buffer_length);
TAVREL_LAYOUT_FIELD(audio_offload_info_t, 44, 4, usage);

// A stream's sample format, as a caller asks for it or a device offers it.
struct audio_config {
    uint32_t sample_rate;   // frames a second, in Hz
    uint32_t channel_mask;  // one bit for each channel present
    uint32_t format;        // sample encoding, a format code
    uint32_t pad0_;
    audio_offload_info_t offload;  // meaningful only for compressed streams
    uint32_t frames;  // buffer size in frames; 32 bits here, 64 in the interface form
    uint32_t pad1_;
};
TAVREL_LAYOUT_SIZE (audio_config, 72, 8);
TAVREL_LAYOUT_FIELD(audio_config,  0,  4, sample_rate);
TAVREL_LAYOUT_FIELD(audio_config,  4,  4, channel_mask);
TAVREL_LAYOUT_FIELD(audio_config,  8,  4, format);
TAVREL_LAYOUT_FIELD(audio_config, 12,  4, pad0_);
TAVREL_LAYOUT_FIELD(audio_config, 16, 48, offload);
TAVREL_LAYOUT_FIELD(audio_config, 64,  4, frames);
TAVREL_LAYOUT_FIELD(audio_config, 68,  4, pad1_);
