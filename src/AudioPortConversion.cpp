// Port conversions.
//
// The legacy form keeps each list in a fixed array with a count; the
// interface form in a ruvo_vec. Counts are clamped to the arrays' capacities
// in both directions, so neither direction reads or writes outside a legacy
// record whatever its counts say.
#include "RuvoUtils.h"

#include <algorithm>
#include <cstring>

#include "src/PortExtension.h"

namespace tavrel {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;

namespace {

template <typename T, size_t N>
constexpr uint32_t capacity(const T (&)[N]) {
    return N;
}

// Resizes `to` to the legacy count (at most the array's capacity) and fills
// it. resize() allocates before it changes anything, so a throw leaves `to`
// as it was.
template <size_t N>
void listFromHal(const uint32_t (&from)[N], uint32_t count, ruvo_vec<uint32_t>* to) {
    count = std::min<uint32_t>(count, N);
    to->resize(count);
    if (count != 0) std::memcpy(to->data(), from, count * sizeof(uint32_t));
}

// Copies at most the array's capacity and returns the count copied.
template <size_t N>
uint32_t listToHal(const ruvo_vec<uint32_t>& from, uint32_t (&to)[N]) {
    const uint32_t count = std::min<uint32_t>(from.size(), N);
    if (count != 0) std::memcpy(to, from.data(), count * sizeof(uint32_t));
    return count;
}

// A port's mix arm carries `extra` whatever the role.
constexpr auto kCopyMixExtra = [](const auto& from, auto* to) { to->extra = from.extra; };

}  // namespace

void RuvoUtils::audioPortFromHal(const audio_port& from, AudioPort* to) {
    to->id = from.id;
    to->role = static_cast<AudioPortRole>(from.role);
    to->type = static_cast<AudioPortType>(from.type);

    const void* terminator = std::memchr(from.name, 0, sizeof(from.name));
    if (terminator != nullptr) {
        to->name.setToExternal(from.name, static_cast<const char*>(terminator) - from.name);
    } else {
        to->name = hardware::ruvo_string(from.name, sizeof(from.name));
    }

    listFromHal(from.rates, from.rate_count, &to->rates);
    listFromHal(from.masks, from.mask_count, &to->masks);
    listFromHal(from.formats, from.format_count, &to->formats);

    const uint32_t gains = std::min(from.gain_count, capacity(from.gains));
    to->gains.resize(gains);
    for (uint32_t i = 0; i < gains; ++i) audioGainFromHal(from.gains[i], &to->gains[i]);

    audioPortConfigFromHal(from.config, &to->config);
    details::copyPortExtension(from.type, from.ext, &to->ext, kCopyMixExtra);
}

void RuvoUtils::audioPortToHal(const AudioPort& from, audio_port* to) {
    std::memset(to, 0, sizeof(*to));
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);

    // The last byte of the field stays zero: the legacy name is always
    // terminated, even when the interface name holds zero bytes of its own.
    const size_t nameLength = std::min(from.name.size(), sizeof(to->name) - 1);
    if (nameLength != 0) std::memcpy(to->name, from.name.c_str(), nameLength);

    to->rate_count = listToHal(from.rates, to->rates);
    to->mask_count = listToHal(from.masks, to->masks);
    to->format_count = listToHal(from.formats, to->formats);

    to->gain_count = std::min(from.gains.size(), capacity(to->gains));
    for (uint32_t i = 0; i < to->gain_count; ++i) audioGainToHal(from.gains[i], &to->gains[i]);

    audioPortConfigToHal(from.config, &to->config);
    details::copyPortExtension(to->type, from.ext, &to->ext, kCopyMixExtra);
}

}  // namespace tavrel
