// SPDX-License-Identifier: Apache-2.0
// Port-configuration conversions, single and arrays.
//
// The extension arm is chosen by the source's type; in a mix arm the
// `purpose` word is carried only for the roles source and sink
// (src/RecordCopy.h). Both forms use the same type and role numbers.
#include "RuvoUtils.h"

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

void RuvoUtils::audioPortConfigFromHal(const audio_port_config& from, AudioPortConfig* to) {
    details::portConfigFromHal(from, to);
}

void RuvoUtils::audioPortConfigToHal(const AudioPortConfig& from, audio_port_config* to) {
    details::portConfigToHal(from, to);
}

// The result is that of ruvo_vec::resize() followed by a conversion of each
// element: an element that existed keeps, in the bytes the conversion leaves
// alone, what it held. Those bytes all lie in the extension (every byte
// before it is a field the conversion writes), so of each old element only
// the extension is copied, and only when the arm does not cover it, instead
// of every old element being copied whole and then mostly overwritten. The
// new buffer is allocated before `*to` changes; moving it in releases the old
// one if `*to` owned it.
void RuvoUtils::audioPortConfigsFromHal(unsigned int count, const audio_port_config* from,
                                        hardware::ruvo_vec<AudioPortConfig>* to) {
    static_assert(offsetof(AudioPortConfig, ext) + sizeof(AudioPortConfig::ext) ==
                  sizeof(AudioPortConfig), "the extension ends the record");
    hardware::ruvo_vec<AudioPortConfig> fresh;
    fresh.resize(count);
    const unsigned int kept = std::min(count, to->size());
    for (unsigned int i = 0; i < count; ++i) {
        if (i < kept && from[i].type != TAVREL_PORT_TYPE_DEVICE) fresh[i].ext = (*to)[i].ext;
        details::portConfigFromHal(from[i], &fresh[i]);
    }
    *to = std::move(fresh);
}

std::unique_ptr<audio_port_config[]> RuvoUtils::audioPortConfigsToHal(
    const hardware::ruvo_vec<AudioPortConfig>& from) {
    std::unique_ptr<audio_port_config[]> to(allocateArray<audio_port_config>(from.size()));
    for (uint32_t i = 0; i < from.size(); ++i) details::portConfigToHal(from[i], &to[i]);
    return to;
}

}  // namespace tavrel
