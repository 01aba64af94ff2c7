// SPDX-License-Identifier: Apache-2.0
// Audio configuration and offload-information conversions.
//
// The two forms differ in two ways: the legacy offload block starts with a
// version/size header of its own, and the legacy frame count is 32 bits wide.
#include "RuvoUtils.h"

#include <cstddef>

#include "src/RecordCopy.h"

namespace tavrel {

void RuvoUtils::audioOffloadInfoFromHal(const audio_offload_info_t& from,
                                        AudioOffloadInfo* to) {
    details::offloadFromHal(from, to);
}

void RuvoUtils::audioOffloadInfoToHal(const AudioOffloadInfo& from,
                                      audio_offload_info_t* to) {
    details::offloadToHal(from, to);
}

void RuvoUtils::audioConfigFromHal(const audio_config& from, AudioConfig* to) {
    details::copyRun<offsetof(AudioConfig, sampleRate), offsetof(audio_config, sample_rate), 12>(
        from, to);  // sample rate, channel mask, format
    details::offloadFromHal(from.offload, &to->offload);
    to->frames = from.frames;
}

// All 72 bytes, each once: padding as zero.
void RuvoUtils::audioConfigToHal(const AudioConfig& from, audio_config* to) {
    details::copyRun<offsetof(audio_config, sample_rate), offsetof(AudioConfig, sampleRate), 12>(
        from, to);  // sample rate, channel mask, format
    to->pad0_ = 0;
    details::offloadToHal(from.offload, &to->offload);
    to->frames = static_cast<uint32_t>(from.frames);
    to->pad1_ = 0;
}

}  // namespace tavrel
