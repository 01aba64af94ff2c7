// Audio configuration and offload-information conversions.
//
// The two forms differ in two ways: the legacy offload block starts with a
// version/size header of its own, and the legacy frame count is 32 bits wide.
#include "RuvoUtils.h"

#include <cstring>

namespace tavrel {

void RuvoUtils::audioOffloadInfoFromHal(const audio_offload_info_t& from,
                                        AudioOffloadInfo* to) {
    to->sampleRate = from.sample_rate;
    to->channelMask = from.channel_mask;
    to->format = from.format;
    to->stream = from.stream;
    to->bitrate = from.bitrate;
    to->duration = from.duration;
    to->video = from.video;
    to->streaming = from.streaming;
    to->sampleBits = from.sample_bits;
    to->bufferLength = from.buffer_length;
    to->usage = from.usage;
}

void RuvoUtils::audioOffloadInfoToHal(const AudioOffloadInfo& from,
                                      audio_offload_info_t* to) {
    std::memset(to, 0, sizeof(*to));
    to->version = TAVREL_OFFLOAD_INFO_VERSION;
    to->size = TAVREL_OFFLOAD_INFO_SIZE;
    to->sample_rate = from.sampleRate;
    to->channel_mask = from.channelMask;
    to->format = from.format;
    to->stream = from.stream;
    to->bitrate = from.bitrate;
    to->duration = from.duration;
    to->video = from.video;
    to->streaming = from.streaming;
    to->sample_bits = from.sampleBits;
    to->buffer_length = from.bufferLength;
    to->usage = from.usage;
}

void RuvoUtils::audioConfigFromHal(const audio_config& from, AudioConfig* to) {
    to->sampleRate = from.sample_rate;
    to->channelMask = from.channel_mask;
    to->format = from.format;
    audioOffloadInfoFromHal(from.offload, &to->offload);
    to->frames = from.frames;
}

void RuvoUtils::audioConfigToHal(const AudioConfig& from, audio_config* to) {
    std::memset(to, 0, sizeof(*to));
    to->sample_rate = from.sampleRate;
    to->channel_mask = from.channelMask;
    to->format = from.format;
    audioOffloadInfoToHal(from.offload, &to->offload);
    to->frames = static_cast<uint32_t>(from.frames);
}

}  // namespace tavrel
