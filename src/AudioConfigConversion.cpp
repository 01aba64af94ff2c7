// SPDX-License-Identifier: Apache-2.0
// Audio configuration and offload-information conversions.
//
// The two forms differ in two ways: the legacy offload block starts with a
// version/size header of its own, and the legacy frame count is 32 bits wide.
// Into the legacy form every byte is written once, padding as zero, instead
// of the record being cleared whole and then copied into: these conversions
// are short enough that a second pass over the record is a large share of
// their cost.
#include "include/tavrel/audio/RuvoUtils.h"

#include <cstddef>

#include "src/RecordCopy.h"

namespace tavrel {

namespace {

using detail::RunField;
using hardware::audio::common::V2_0::AudioConfig;
using hardware::audio::common::V2_0::AudioOffloadInfo;

// The offload block's fields in the runs that both forms share: sample_rate
// to bitrate, and sample_bits to usage. The runs skip the interface padding
// at 20 and 34; `duration` and the two flags are copied one by one.
constexpr RunField kOffloadHead[] = {
    TAVREL_RUN_FIELD(audio_offload_info_t, sample_rate, AudioOffloadInfo, sampleRate),
    TAVREL_RUN_FIELD(audio_offload_info_t, channel_mask, AudioOffloadInfo, channelMask),
    TAVREL_RUN_FIELD(audio_offload_info_t, format, AudioOffloadInfo, format),
    TAVREL_RUN_FIELD(audio_offload_info_t, stream, AudioOffloadInfo, stream),
    TAVREL_RUN_FIELD(audio_offload_info_t, bitrate, AudioOffloadInfo, bitrate),
};
constexpr RunField kOffloadTail[] = {
    TAVREL_RUN_FIELD(audio_offload_info_t, sample_bits, AudioOffloadInfo, sampleBits),
    TAVREL_RUN_FIELD(audio_offload_info_t, buffer_length, AudioOffloadInfo, bufferLength),
    TAVREL_RUN_FIELD(audio_offload_info_t, usage, AudioOffloadInfo, usage),
};
constexpr auto kOffloadHeadToHal = detail::reversed(kOffloadHead);
constexpr auto kOffloadTailToHal = detail::reversed(kOffloadTail);

// Sample rate, channel mask and format.
constexpr RunField kConfigHead[] = {
    TAVREL_RUN_FIELD(audio_config, sample_rate, AudioConfig, sampleRate),
    TAVREL_RUN_FIELD(audio_config, channel_mask, AudioConfig, channelMask),
    TAVREL_RUN_FIELD(audio_config, format, AudioConfig, format),
};
constexpr auto kConfigHeadToHal = detail::reversed(kConfigHead);

// The legacy flags and the padding after them, written as one word.
static_assert(offsetof(audio_offload_info_t, streaming) == offsetof(audio_offload_info_t, video) + 1 &&
              offsetof(audio_offload_info_t, pad0_) == offsetof(audio_offload_info_t, video) + 2 &&
              sizeof(audio_offload_info_t::pad0_) == 2, "flags and padding fill one word");

}  // namespace

void RuvoUtils::audioOffloadInfoFromHal(const audio_offload_info_t& from,
                                        AudioOffloadInfo* to) {
    detail::copyRun<kOffloadHead>(from, to);
    to->duration = from.duration;
    to->video = from.video;
    to->streaming = from.streaming;
    detail::copyRun<kOffloadTail>(from, to);
}

// All 48 bytes: the current header, the eleven fields and zero padding.
void RuvoUtils::audioOffloadInfoToHal(const AudioOffloadInfo& from,
                                      audio_offload_info_t* to) {
    to->version = TAVREL_OFFLOAD_INFO_VERSION;
    to->size = TAVREL_OFFLOAD_INFO_SIZE;
    detail::copyRun<kOffloadHeadToHal>(from, to);
    to->duration = from.duration;
    const uint8_t flags[4] = {from.video, from.streaming, 0, 0};  // and the zero padding
    std::memcpy(&to->video, flags, sizeof(flags));
    detail::copyRun<kOffloadTailToHal>(from, to);
}

TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioConfigFromHal(const audio_config& from, AudioConfig* to) {
    detail::copyRun<kConfigHead>(from, to);
    audioOffloadInfoFromHal(from.offload, &to->offload);
    to->frames = from.frames;
}

// All 72 bytes, each once: padding as zero.
TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioConfigToHal(const AudioConfig& from, audio_config* to) {
    detail::copyRun<kConfigHeadToHal>(from, to);
    to->pad0_ = 0;
    audioOffloadInfoToHal(from.offload, &to->offload);
    to->frames = static_cast<uint32_t>(from.frames);
    to->pad1_ = 0;
}

}  // namespace tavrel
