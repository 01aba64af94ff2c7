// SPDX-License-Identifier: Apache-2.0
// Legacy port configuration, with the port type and role values shared by
// every port record of both forms, and the one statement of which extension
// arm a type selects and which roles carry `purpose`.
//
// The extension is a union whose arm the record's own `type` selects; a
// `mix` arm's `purpose` is meaningful only for the roles source and sink.
// Converted to and from `AudioPortConfig` (interface/AudioPortConfig.h) by
// src/AudioPortConfigConversion.cpp.
#pragma once

#include <cstdint>

#include "audio_gain.h"
#include "../utils/Layout.h"

// Every 32-bit value is carried; only these are interpreted.
enum audio_port_role_t : uint32_t {
    TAVREL_PORT_ROLE_NONE = 0,
    TAVREL_PORT_ROLE_SOURCE = 1,
    TAVREL_PORT_ROLE_SINK = 2,
};

enum audio_port_type_t : uint32_t {
    TAVREL_PORT_TYPE_NONE = 0,
    TAVREL_PORT_TYPE_DEVICE = 1,   // selects the `device` extension arm
    TAVREL_PORT_TYPE_MIX = 2,      // selects the `mix` arm
    TAVREL_PORT_TYPE_SESSION = 3,  // selects the `session` arm
};

namespace tavrel {

// The extension arm that a port record's `type` selects: the same numbers in
// both forms, for port configurations and ports alike.
enum class PortArm { None, Device, Mix, Session };

constexpr PortArm portArmOf(uint32_t type) {
    switch (type) {
        case TAVREL_PORT_TYPE_DEVICE: return PortArm::Device;
        case TAVREL_PORT_TYPE_MIX: return PortArm::Mix;
        case TAVREL_PORT_TYPE_SESSION: return PortArm::Session;
        default: return PortArm::None;
    }
}

// Whether a port configuration's mix arm carries `purpose`: only for the
// roles source and sink does it hold anything of meaning. (A port's own mix
// arm carries `extra` whatever the role.)
constexpr bool carriesPurpose(uint32_t role) {
    return role == TAVREL_PORT_ROLE_SOURCE || role == TAVREL_PORT_ROLE_SINK;
}

}  // namespace tavrel

#define TAVREL_DEVICE_ADDRESS_LEN 32

// Device arm, shared by port configurations and ports.
struct audio_port_device_ext {
    int32_t  module;  // the hardware module the device belongs to
    uint32_t type;    // the kind of device, a device type code
    // The device's address (a card, a bus); all 32 bytes are carried.
    char     address[TAVREL_DEVICE_ADDRESS_LEN];
};
TAVREL_LAYOUT_SIZE (audio_port_device_ext, 40, 4);
TAVREL_LAYOUT_FIELD(audio_port_device_ext, 0,  4, module);
TAVREL_LAYOUT_FIELD(audio_port_device_ext, 4,  4, type);
TAVREL_LAYOUT_FIELD(audio_port_device_ext, 8, 32, address);

// Session arm, shared by port configurations and ports.
struct audio_port_session_ext {
    int32_t session;  // the audio session's id
};
TAVREL_LAYOUT_SIZE (audio_port_session_ext, 4, 4);
TAVREL_LAYOUT_FIELD(audio_port_session_ext, 0, 4, session);

struct audio_port_config_mix_ext {
    int32_t  module;   // the hardware module the mix belongs to
    int32_t  io;       // the mix's input or output stream handle
    uint32_t purpose;  // what the mix is for (a stream kind or an input source);
                       // carried only for the roles source and sink
};
TAVREL_LAYOUT_SIZE (audio_port_config_mix_ext, 12, 4);
TAVREL_LAYOUT_FIELD(audio_port_config_mix_ext, 0, 4, module);
TAVREL_LAYOUT_FIELD(audio_port_config_mix_ext, 4, 4, io);
TAVREL_LAYOUT_FIELD(audio_port_config_mix_ext, 8, 4, purpose);

union audio_port_config_ext {
    audio_port_device_ext     device;
    audio_port_config_mix_ext mix;
    audio_port_session_ext    session;
};
TAVREL_LAYOUT_SIZE (audio_port_config_ext, 40, 4);

// The configuration a port is in, or is asked to take.
struct audio_port_config {
    int32_t               id;            // the port's handle
    audio_port_role_t     role;          // source or sink
    audio_port_type_t     type;          // device, mix or session; selects the `ext` arm
    uint32_t              config_bits;   // bit set of which of the four fields below hold a setting
    uint32_t              sample_rate;   // sample rate, in Hz
    uint32_t              channel_mask;  // channels present
    uint32_t              format;        // sample encoding, a format code
    audio_gain_config     gain;          // gain setting
    audio_port_config_ext ext;
};
TAVREL_LAYOUT_SIZE (audio_port_config, 212, 4);
TAVREL_LAYOUT_FIELD(audio_port_config,   0,   4, id);
TAVREL_LAYOUT_FIELD(audio_port_config,   4,   4, role);
TAVREL_LAYOUT_FIELD(audio_port_config,   8,   4, type);
TAVREL_LAYOUT_FIELD(audio_port_config,  12,   4, config_bits);
TAVREL_LAYOUT_FIELD(audio_port_config,  16,   4, sample_rate);
TAVREL_LAYOUT_FIELD(audio_port_config,  20,   4, channel_mask);
TAVREL_LAYOUT_FIELD(audio_port_config,  24,   4, format);
TAVREL_LAYOUT_FIELD(audio_port_config,  28, 144, gain);
TAVREL_LAYOUT_FIELD(audio_port_config, 172,  40, ext);
TAVREL_LAYOUT_FIELD(audio_port_config, 172,   4, ext.device.module);
TAVREL_LAYOUT_FIELD(audio_port_config, 176,   4, ext.device.type);
TAVREL_LAYOUT_FIELD(audio_port_config, 180,  32, ext.device.address);
TAVREL_LAYOUT_FIELD(audio_port_config, 172,   4, ext.mix.module);
TAVREL_LAYOUT_FIELD(audio_port_config, 176,   4, ext.mix.io);
TAVREL_LAYOUT_FIELD(audio_port_config, 180,   4, ext.mix.purpose);
TAVREL_LAYOUT_FIELD(audio_port_config, 172,   4, ext.session.session);
