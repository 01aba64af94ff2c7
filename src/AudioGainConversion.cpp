// Gain and gain-configuration conversions. Both forms have the same fields in
// the same order; every byte of the destination is a field and is written.
#include "RuvoUtils.h"

#include <cstring>

namespace tavrel {

void RuvoUtils::audioGainFromHal(const audio_gain& from, AudioGain* to) {
    to->mode = from.mode;
    to->channelMask = from.channel_mask;
    to->low = from.low;
    to->high = from.high;
    to->initial = from.initial;
    to->step = from.step;
    to->rampMin = from.ramp_min;
    to->rampMax = from.ramp_max;
}

void RuvoUtils::audioGainToHal(const AudioGain& from, audio_gain* to) {
    to->mode = from.mode;
    to->channel_mask = from.channelMask;
    to->low = from.low;
    to->high = from.high;
    to->initial = from.initial;
    to->step = from.step;
    to->ramp_min = from.rampMin;
    to->ramp_max = from.rampMax;
}

// The whole `values` array is copied whatever `channel_mask` selects: unused
// entries are data to the caller too.
void RuvoUtils::audioGainConfigFromHal(const audio_gain_config& from,
                                       AudioGainConfig* to) {
    static_assert(sizeof(to->values) == sizeof(from.values));
    to->index = from.index;
    to->mode = from.mode;
    to->channelMask = from.channel_mask;
    std::memcpy(to->values, from.values, sizeof(to->values));
    to->ramp = from.ramp;
}

void RuvoUtils::audioGainConfigToHal(const AudioGainConfig& from,
                                     audio_gain_config* to) {
    to->index = from.index;
    to->mode = from.mode;
    to->channel_mask = from.channelMask;
    std::memcpy(to->values, from.values, sizeof(to->values));
    to->ramp = from.ramp;
}

}  // namespace tavrel
