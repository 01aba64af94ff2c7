// SPDX-License-Identifier: Apache-2.0
// Gain and gain-configuration conversions. Both forms have the same fields in
// the same order; every byte of the destination is a field and is written,
// as one block.
#include "include/tavrel/audio/RuvoUtils.h"

#include "src/RecordCopy.h"

namespace tavrel {

void RuvoUtils::audioGainFromHal(const audio_gain& from, AudioGain* to) {
    detail::copySameLayout(from, to);
}

void RuvoUtils::audioGainToHal(const AudioGain& from, audio_gain* to) {
    detail::copySameLayout(from, to);
}

// The whole `values` array is copied whatever `channel_mask` selects: unused
// entries are data to the caller too.
void RuvoUtils::audioGainConfigFromHal(const audio_gain_config& from, AudioGainConfig* to) {
    detail::copySameLayout(from, to);
}

void RuvoUtils::audioGainConfigToHal(const AudioGainConfig& from, audio_gain_config* to) {
    detail::copySameLayout(from, to);
}

}  // namespace tavrel
