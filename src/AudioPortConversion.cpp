// SPDX-License-Identifier: Apache-2.0
// Port conversions.
//
// The legacy form keeps each list in a fixed array with a count; the
// interface form in a ruvo_vec. Counts are clamped to the arrays' capacities
// in both directions, so neither direction reads or writes outside a legacy
// record whatever its counts say.
#include "include/tavrel/audio/RuvoUtils.h"

#include <algorithm>
#include <cstring>

#include "src/RecordCopy.h"

namespace tavrel {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;

namespace {

template <typename T, size_t N>
constexpr uint32_t capacity(const T (&)[N]) {
    return N;
}

// The legacy count is taken at most as the array's capacity. The list
// helpers are inlined at each of their three calls, so that a port's
// conversion calls nothing but the allocations and the copies.
template <size_t N>
[[gnu::always_inline]] inline void listFromHal(const uint32_t (&from)[N], uint32_t count,
                                               ruvo_vec<uint32_t>* to) {
    count = std::min<uint32_t>(count, N);
    // Every entry is written: the old ones resize() would keep are not copied.
    to->assignFilled(count, [&](uint32_t* entries) {
        if (count != 0) std::memcpy(entries, from, count * sizeof(uint32_t));
    });
}

// Copies at most the array's capacity into it, the rest of it cleared, and
// returns the count copied.
template <size_t N>
[[gnu::always_inline]] inline uint32_t listToHal(const ruvo_vec<uint32_t>& from, uint32_t (&to)[N]) {
    const uint32_t count = std::min<uint32_t>(from.size(), N);
    if (count < N) std::memset(to, 0, sizeof(to));
    if (count != 0) std::memcpy(to, from.data(), count * sizeof(uint32_t));
    return count;
}

// A name that fills its field without a terminator is copied, which needs a
// temporary string: out of line, so that the common path, which refers to
// the legacy name, keeps no string on the stack.
template <size_t N>
[[gnu::noinline, gnu::cold]] void copyUnterminatedName(const char (&from)[N], hardware::ruvo_string* to) {
    *to = hardware::ruvo_string(from, N);
}

// A port's mix arm carries `extra` whatever the role.
constexpr auto kCopyMixExtra = [](const auto& from, auto* to) { to->extra = from.extra; };

}  // namespace

TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioPortFromHal(const audio_port& from, AudioPort* to) {
    to->id = from.id;
    to->role = static_cast<AudioPortRole>(from.role);
    to->type = static_cast<AudioPortType>(from.type);

    const void* terminator = std::memchr(from.name, 0, sizeof(from.name));
    if (terminator != nullptr) {
        to->name.setToExternal(from.name, static_cast<const char*>(terminator) - from.name);
    } else {
        copyUnterminatedName(from.name, &to->name);
    }

    listFromHal(from.rates, from.rate_count, &to->rates);
    listFromHal(from.masks, from.mask_count, &to->masks);
    listFromHal(from.formats, from.format_count, &to->formats);

    const uint32_t gains = std::min(from.gain_count, capacity(from.gains));
    to->gains.assignFilled(gains, [&](AudioGain* entries) {
        detail::copySameLayout(from.gains, entries, gains);  // as audioGainFromHal, each
    });

    audioPortConfigFromHal(from.config, &to->config);
    detail::copyExtension(from.type, from.ext, &to->ext, kCopyMixExtra);
}

// Clears each part of the record that its copy fills only in part, with
// constant-size clears the compiler writes inline, then copies into it; the
// configuration is written whole and not cleared first.
TAVREL_CONVERSION_INLINES_CALLEES
void RuvoUtils::audioPortToHal(const AudioPort& from, audio_port* to) {
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);

    // The last byte of the field stays zero: the legacy name is always
    // terminated, even when the interface name holds zero bytes of its own.
    std::memset(to->name, 0, sizeof(to->name));
    const size_t nameLength = std::min(from.name.size(), sizeof(to->name) - 1);
    if (nameLength != 0) std::memcpy(to->name, from.name.c_str(), nameLength);

    to->rate_count = listToHal(from.rates, to->rates);
    to->mask_count = listToHal(from.masks, to->masks);
    to->format_count = listToHal(from.formats, to->formats);

    to->gain_count = std::min(from.gains.size(), capacity(to->gains));
    if (to->gain_count < capacity(to->gains)) std::memset(to->gains, 0, sizeof(to->gains));
    detail::copySameLayout(from.gains.data(), to->gains, to->gain_count);  // as audioGainToHal

    audioPortConfigToHal(from.config, &to->config);
    std::memset(&to->ext, 0, sizeof(to->ext));
    detail::copyExtension(to->type, from.ext, &to->ext, kCopyMixExtra);
}

}  // namespace tavrel
