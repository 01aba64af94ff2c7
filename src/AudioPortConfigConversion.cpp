// Port-configuration conversions, single and arrays.
//
// The extension arm is chosen by the source's type; in a mix arm the
// `purpose` word is carried only for the roles source and sink, since for
// other roles it holds nothing of meaning. Both forms use the same type and
// role numbers.
#include "RuvoUtils.h"

#include <cstring>

#include "src/PortExtension.h"
#include "utils/ArrayAllocation.h"

namespace tavrel {

using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;

static_assert(static_cast<uint32_t>(AudioPortType::DEVICE) == TAVREL_PORT_TYPE_DEVICE &&
              static_cast<uint32_t>(AudioPortType::MIX) == TAVREL_PORT_TYPE_MIX &&
              static_cast<uint32_t>(AudioPortType::SESSION) == TAVREL_PORT_TYPE_SESSION &&
              static_cast<uint32_t>(AudioPortRole::SOURCE) == TAVREL_PORT_ROLE_SOURCE &&
              static_cast<uint32_t>(AudioPortRole::SINK) == TAVREL_PORT_ROLE_SINK,
              "both forms share the port type and role values");

namespace {

// The arm by `type`; a mix arm's `purpose` only for the roles source and sink.
template <typename FromExt, typename ToExt>
void copyExtension(uint32_t type, uint32_t role, const FromExt& from, ToExt* to) {
    const bool purpose = role == TAVREL_PORT_ROLE_SOURCE || role == TAVREL_PORT_ROLE_SINK;
    details::copyPortExtension(type, from, to, [purpose](const auto& fromMix, auto* toMix) {
        if (purpose) toMix->purpose = fromMix.purpose;
    });
}

}  // namespace

void RuvoUtils::audioPortConfigFromHal(const audio_port_config& from, AudioPortConfig* to) {
    to->id = from.id;
    to->role = static_cast<AudioPortRole>(from.role);
    to->type = static_cast<AudioPortType>(from.type);
    to->configBits = from.config_bits;
    to->sampleRate = from.sample_rate;
    to->channelMask = from.channel_mask;
    to->format = from.format;
    audioGainConfigFromHal(from.gain, &to->gain);
    copyExtension(from.type, from.role, from.ext, &to->ext);
}

void RuvoUtils::audioPortConfigToHal(const AudioPortConfig& from, audio_port_config* to) {
    std::memset(to, 0, sizeof(*to));
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);
    to->config_bits = from.configBits;
    to->sample_rate = from.sampleRate;
    to->channel_mask = from.channelMask;
    to->format = from.format;
    audioGainConfigToHal(from.gain, &to->gain);
    copyExtension(to->type, to->role, from.ext, &to->ext);
}

void RuvoUtils::audioPortConfigsFromHal(unsigned int count, const audio_port_config* from,
                                        hardware::ruvo_vec<AudioPortConfig>* to) {
    to->resize(count);
    for (unsigned int i = 0; i < count; ++i) audioPortConfigFromHal(from[i], &(*to)[i]);
}

std::unique_ptr<audio_port_config[]> RuvoUtils::audioPortConfigsToHal(
    const hardware::ruvo_vec<AudioPortConfig>& from) {
    std::unique_ptr<audio_port_config[]> to(allocateArray<audio_port_config>(from.size()));
    for (uint32_t i = 0; i < from.size(); ++i) audioPortConfigToHal(from[i], &to[i]);
    return to;
}

}  // namespace tavrel
