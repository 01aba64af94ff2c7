// SPDX-License-Identifier: Apache-2.0
// What each conversion must produce, written from its rules rather than from
// its code: the legacy record a legacy -> interface -> legacy round trip
// gives back, and the legacy record a conversion from the interface form
// writes.
#pragma once

#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstring>

namespace tavrel::fuzz {

using hardware::audio::common::V2_0::AudioOffloadInfo;
using hardware::audio::common::V2_0::AudioPort;
using hardware::audio::common::V2_0::AudioPortConfig;
using hardware::audio::common::V2_0::AudioPortConfigExt;

inline bool carriesPurpose(uint32_t role) { return role == 1 || role == 2; }

// Bytes of a port configuration's extension that its type and role carry,
// counted from the start of the extension (the arms start there).
inline size_t configExtensionBytes(uint32_t type, uint32_t role) {
    switch (type) {
        case 1: return 40;
        case 2: return carriesPurpose(role) ? 12 : 8;
        case 3: return 4;
        default: return 0;
    }
}

// A port's extension: the mix arm carries its third word whatever the role.
inline size_t portExtensionBytes(uint32_t type) { return configExtensionBytes(type, 1); }

// The legacy offload block as this library writes it: fixed header, zero
// padding.
inline audio_offload_info_t normalizedOffload(audio_offload_info_t info) {
    info.version = 0x0001;
    info.size = 48;
    std::memset(info.pad0_, 0, sizeof(info.pad0_));
    return info;
}

inline audio_config normalizedConfig(audio_config config) {
    config.pad0_ = 0;
    config.pad1_ = 0;
    config.offload = normalizedOffload(config.offload);
    return config;
}

// Extension bytes the type and role do not carry become zero.
inline audio_port_config normalizedPortConfig(audio_port_config config) {
    const size_t kept = configExtensionBytes(config.type, config.role);
    std::memset(reinterpret_cast<uint8_t*>(&config.ext) + kept, 0, sizeof(config.ext) - kept);
    return config;
}

// Counts cut to capacity, entries beyond them zero, the name cut at its
// first zero byte and at 127 bytes, the configuration and extension
// normalised.
inline audio_port normalizedPort(const audio_port& from) {
    audio_port port = from;
    auto cut = [](uint32_t* count, auto& array) {
        constexpr uint32_t capacity = sizeof(array) / sizeof(array[0]);
        *count = std::min(*count, capacity);
        std::memset(&array[*count], 0, sizeof(array[0]) * (capacity - *count));
    };
    cut(&port.rate_count, port.rates);
    cut(&port.mask_count, port.masks);
    cut(&port.format_count, port.formats);
    cut(&port.gain_count, port.gains);
    const size_t name = std::min(strnlen(port.name, sizeof(port.name)), sizeof(port.name) - 1);
    std::memset(port.name + name, 0, sizeof(port.name) - name);
    port.config = normalizedPortConfig(port.config);
    const size_t kept = portExtensionBytes(port.type);
    std::memset(reinterpret_cast<uint8_t*>(&port.ext) + kept, 0, sizeof(port.ext) - kept);
    return port;
}

// The legacy configuration audioPortConfigToHal writes: zero, then every
// field, then the carried part of the extension. The extension arms sit at
// the same offsets in both forms.
inline audio_port_config expectedPortConfig(const AudioPortConfig& from) {
    audio_port_config to;
    std::memset(&to, 0, sizeof(to));
    to.id = from.id;
    to.role = static_cast<audio_port_role_t>(from.role);
    to.type = static_cast<audio_port_type_t>(from.type);
    to.config_bits = from.configBits;
    to.sample_rate = from.sampleRate;
    to.channel_mask = from.channelMask;
    to.format = from.format;
    std::memcpy(&to.gain, &from.gain, sizeof(to.gain));
    std::memcpy(&to.ext, &from.ext, configExtensionBytes(to.type, to.role));
    return to;
}

}  // namespace tavrel::fuzz
