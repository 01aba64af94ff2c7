// SPDX-License-Identifier: Apache-2.0
// Port-configuration conversions, single and arrays.
//
// The extension arm is the one the source's type selects, and a mix arm
// carries `purpose` only for the roles that give it a meaning (portArmOf and
// carriesPurpose, legacy/audio_port_config.h). Both forms use the same type
// and role numbers. The port conversions convert their embedded
// configuration with these functions.
#include "include/tavrel/audio/RuvoUtils.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "src/RecordCopy.h"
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

using detail::RunField;
using hardware::audio::common::V2_0::AudioPortConfig;

// The configuration bits, sample rate, channel mask and format: in the same
// order in both forms, at 12 in the legacy record and at 4 in the interface
// one.
constexpr RunField kSettings[] = {
    TAVREL_RUN_FIELD(audio_port_config, config_bits, AudioPortConfig, configBits),
    TAVREL_RUN_FIELD(audio_port_config, sample_rate, AudioPortConfig, sampleRate),
    TAVREL_RUN_FIELD(audio_port_config, channel_mask, AudioPortConfig, channelMask),
    TAVREL_RUN_FIELD(audio_port_config, format, AudioPortConfig, format),
};
constexpr auto kSettingsToHal = detail::reversed(kSettings);

// A configuration's extension, by `type`; `purpose` as `role` decides.
template <typename FromExt, typename ToExt>
void copyConfigExtension(uint32_t type, uint32_t role, const FromExt& from, ToExt* to) {
    const bool purpose = carriesPurpose(role);
    detail::copyExtension(type, from, to, [purpose](const auto& fromMix, auto* toMix) {
        if (purpose) toMix->purpose = fromMix.purpose;
    });
}

}  // namespace

TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioPortConfigFromHal(const audio_port_config& from, AudioPortConfig* to) {
    to->id = from.id;
    to->role = static_cast<AudioPortRole>(from.role);
    to->type = static_cast<AudioPortType>(from.type);
    detail::copyRun<kSettings>(from, to);
    audioGainConfigFromHal(from.gain, &to->gain);
    copyConfigExtension(from.type, from.role, from.ext, &to->ext);
}

// Every one of the 212 bytes is written once: the scalars and the gain
// configuration whole, the 40 extension bytes cleared and then given the
// selected arm.
TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioPortConfigToHal(const AudioPortConfig& from, audio_port_config* to) {
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);
    detail::copyRun<kSettingsToHal>(from, to);
    audioGainConfigToHal(from.gain, &to->gain);
    std::memset(&to->ext, 0, sizeof(to->ext));
    copyConfigExtension(to->type, to->role, from.ext, &to->ext);
}

// The result is that of ruvo_vec::resize() followed by a conversion of each
// element: an element that existed keeps, in the bytes the conversion leaves
// alone, what it held. Those bytes all lie in the extension (every byte
// before it is a field the conversion writes), and a device arm covers all
// of it, so of each old element only the extension is copied, and only when
// the arm does not cover it, instead of every old element being copied whole
// and then mostly overwritten. The new buffer is allocated before `*to`
// changes; moving it in releases the old one if `*to` owned it.
TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioPortConfigsFromHal(unsigned int count, const audio_port_config* from,
                                        hardware::ruvo_vec<AudioPortConfig>* to) {
    static_assert(offsetof(AudioPortConfig, ext) + sizeof(AudioPortConfig::ext) ==
                  sizeof(AudioPortConfig), "the extension ends the record");
    static_assert(sizeof(hardware::audio::common::V2_0::AudioPortDeviceExt) ==
                      sizeof(AudioPortConfig::ext),
                  "the device arm covers the extension");
    hardware::ruvo_vec<AudioPortConfig> fresh;
    fresh.resize(count);
    const unsigned int kept = std::min(count, to->size());
    for (unsigned int i = 0; i < count; ++i) {
        if (i < kept && portArmOf(from[i].type) != PortArm::Device) fresh[i].ext = (*to)[i].ext;
        audioPortConfigFromHal(from[i], &fresh[i]);
    }
    *to = std::move(fresh);
}

TAVREL_CONVERSION_INLINES_CALLEES
std::unique_ptr<audio_port_config[]> RuvoUtils::audioPortConfigsToHal(
    const hardware::ruvo_vec<AudioPortConfig>& from) {
    std::unique_ptr<audio_port_config[]> to(allocateArray<audio_port_config>(from.size()));
    for (uint32_t i = 0; i < from.size(); ++i) audioPortConfigToHal(from[i], &to[i]);
    return to;
}

}  // namespace tavrel
