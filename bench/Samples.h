// SPDX-License-Identifier: Apache-2.0
// The records the conversion benchmarks and instruction counts convert: a
// speaker port and its parts, as the example shows, and the same port with
// every list at its capacity.
#pragma once

#include <tavrel/audio/RuvoUtils.h>

#include <cstdint>
#include <cstring>

namespace samples {

inline audio_port speakerPort() {
    audio_port p;
    std::memset(&p, 0, sizeof(p));
    p.id = 10;
    p.role = TAVREL_PORT_ROLE_SINK;
    p.type = TAVREL_PORT_TYPE_DEVICE;
    std::strcpy(p.name, "speaker");
    p.rate_count = 3;
    p.rates[0] = 44100;
    p.rates[1] = 48000;
    p.rates[2] = 96000;
    p.mask_count = 2;
    p.masks[0] = 0x3;
    p.masks[1] = 0x3F;
    p.format_count = 2;
    p.formats[0] = 0x1;
    p.formats[1] = 0x6;
    p.gain_count = 1;
    p.gains[0] = {0x1, 0x3, -8400, 4000, 0, 100, 10, 500};
    p.config.id = 10;
    p.config.role = TAVREL_PORT_ROLE_SINK;
    p.config.type = TAVREL_PORT_TYPE_DEVICE;
    p.config.config_bits = 0xF;
    p.config.sample_rate = 48000;
    p.config.channel_mask = 0x3;
    p.config.format = 0x1;
    p.config.gain = {0, 0x1, 0x3, {-600, -600}, 50};
    p.config.ext.device = {1, 0x2, "bus0_media_out"};
    p.ext.device = p.config.ext.device;
    return p;
}

// Every list at its capacity.
inline audio_port fullPort() {
    audio_port p = speakerPort();
    p.rate_count = p.mask_count = p.format_count = TAVREL_PORT_MAX_RATES;
    p.gain_count = TAVREL_PORT_MAX_GAINS;
    for (uint32_t i = 0; i < TAVREL_PORT_MAX_RATES; ++i) p.rates[i] = p.masks[i] = p.formats[i] = i + 1;
    for (uint32_t i = 0; i < TAVREL_PORT_MAX_GAINS; ++i) p.gains[i] = p.gains[0];
    return p;
}

inline audio_uuid_s uuid() { return {0x12345678, 0x9abc, 0x4def, 0x8001, {1, 2, 3, 4, 5, 6}}; }

inline audio_config config() {
    audio_config c;
    std::memset(&c, 0, sizeof(c));
    c.sample_rate = 44100;
    c.channel_mask = 0x3;
    c.format = 0x1000000;
    c.offload = {1, 48, 44100, 0x3, 0x1000000, 3, 320000, 215000000, 0, 1, {}, 16, 0, 1};
    c.frames = 1024;
    return c;
}

// The interface form of `legacy`, converted into zeroed memory.
template <typename Legacy, typename Iface, void (*FromHal)(const Legacy&, Iface*)>
Iface interfaceOf(const Legacy& legacy) {
    Iface iface;
    std::memset(static_cast<void*>(&iface), 0, sizeof(iface));
    FromHal(legacy, &iface);
    return iface;
}

}  // namespace samples
