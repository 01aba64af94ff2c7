// SPDX-License-Identifier: Apache-2.0
// Interface port configuration, and the port type and role enumerations.
//
// The same fields as the legacy `audio_port_config`
// (legacy/audio_port_config.h) in another order: `type` and `role` follow
// the gain configuration here. The extension arms sit at the same offsets in
// both forms.
#pragma once

#include <cstdint>

#include "AudioGain.h"
#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

// Every 32-bit value is carried; only these are interpreted. The values are
// those of the legacy form.
enum class AudioPortRole : uint32_t {
    NONE = 0,
    SOURCE = 1,
    SINK = 2,
};

enum class AudioPortType : uint32_t {
    NONE = 0,
    DEVICE = 1,   // selects the `device` extension arm
    MIX = 2,      // selects the `mix` arm
    SESSION = 3,  // selects the `session` arm
};

// Device arm, shared by port configurations and ports.
struct AudioPortDeviceExt {
    int32_t  module;
    uint32_t type;
    uint8_t  address[32];  // all 32 bytes carried, zero bytes included
};
TAVREL_LAYOUT_SIZE (AudioPortDeviceExt, 40, 4);
TAVREL_LAYOUT_FIELD(AudioPortDeviceExt, 0,  4, module);
TAVREL_LAYOUT_FIELD(AudioPortDeviceExt, 4,  4, type);
TAVREL_LAYOUT_FIELD(AudioPortDeviceExt, 8, 32, address);

// Session arm, shared by port configurations and ports.
struct AudioPortSessionExt {
    int32_t session;
};
TAVREL_LAYOUT_SIZE (AudioPortSessionExt, 4, 4);
TAVREL_LAYOUT_FIELD(AudioPortSessionExt, 0, 4, session);

struct AudioPortConfigMixExt {
    int32_t  module;
    int32_t  io;
    uint32_t purpose;  // carried only for the roles SOURCE and SINK
};
TAVREL_LAYOUT_SIZE (AudioPortConfigMixExt, 12, 4);
TAVREL_LAYOUT_FIELD(AudioPortConfigMixExt, 0, 4, module);
TAVREL_LAYOUT_FIELD(AudioPortConfigMixExt, 4, 4, io);
TAVREL_LAYOUT_FIELD(AudioPortConfigMixExt, 8, 4, purpose);

union AudioPortConfigExt {
    AudioPortDeviceExt    device;
    AudioPortConfigMixExt mix;
    AudioPortSessionExt   session;
};
TAVREL_LAYOUT_SIZE (AudioPortConfigExt, 40, 4);

struct AudioPortConfig {
    int32_t            id;
    uint32_t           configBits;
    uint32_t           sampleRate;
    uint32_t           channelMask;
    uint32_t           format;
    AudioGainConfig    gain;
    AudioPortType      type;
    AudioPortRole      role;
    AudioPortConfigExt ext;
};
TAVREL_LAYOUT_SIZE (AudioPortConfig, 212, 4);
TAVREL_LAYOUT_FIELD(AudioPortConfig,   0,   4, id);
TAVREL_LAYOUT_FIELD(AudioPortConfig,   4,   4, configBits);
TAVREL_LAYOUT_FIELD(AudioPortConfig,   8,   4, sampleRate);
TAVREL_LAYOUT_FIELD(AudioPortConfig,  12,   4, channelMask);
TAVREL_LAYOUT_FIELD(AudioPortConfig,  16,   4, format);
TAVREL_LAYOUT_FIELD(AudioPortConfig,  20, 144, gain);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 164,   4, type);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 168,   4, role);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 172,  40, ext);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 172,   4, ext.device.module);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 176,   4, ext.device.type);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 180,  32, ext.device.address);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 172,   4, ext.mix.module);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 176,   4, ext.mix.io);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 180,   4, ext.mix.purpose);
TAVREL_LAYOUT_FIELD(AudioPortConfig, 172,   4, ext.session.session);

}  // namespace tavrel::hardware::audio::common::V2_0
