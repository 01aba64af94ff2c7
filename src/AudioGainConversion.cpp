// SPDX-License-Identifier: Apache-2.0
// Gain and gain-configuration conversions. Both forms have the same fields in
// the same order; every byte of the destination is a field and is written.
// The bodies live in src/RecordCopy.h, shared with the port conversions.
#include "RuvoUtils.h"

#include "src/RecordCopy.h"

namespace tavrel {

void RuvoUtils::audioGainFromHal(const audio_gain& from, AudioGain* to) {
    details::gainFromHal(from, to);
}

void RuvoUtils::audioGainToHal(const AudioGain& from, audio_gain* to) {
    details::gainToHal(from, to);
}

void RuvoUtils::audioGainConfigFromHal(const audio_gain_config& from, AudioGainConfig* to) {
    details::gainConfigFromHal(from, to);
}

void RuvoUtils::audioGainConfigToHal(const AudioGainConfig& from, audio_gain_config* to) {
    details::gainConfigToHal(from, to);
}

}  // namespace tavrel
