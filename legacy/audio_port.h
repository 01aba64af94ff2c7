// SPDX-License-Identifier: Apache-2.0
// Legacy audio port: a name, three fixed-capacity lists of 32-bit values,
// a fixed-capacity gain list, an embedded port configuration and an
// extension selected by the port's `type`.
//
// Counts are meant to stay within their arrays' capacities and `name` to
// hold a zero byte; converting a record that breaks either never reads
// outside it (see RuvoUtils::audioPortFromHal). Converted to and from
// `AudioPort` (interface/AudioPort.h) by src/AudioPortConversion.cpp.
#pragma once

#include <cstdint>

#include "audio_gain.h"
#include "audio_port_config.h"
#include "../utils/Layout.h"

#define TAVREL_PORT_NAME_LEN    128
#define TAVREL_PORT_MAX_RATES   32
#define TAVREL_PORT_MAX_MASKS   32
#define TAVREL_PORT_MAX_FORMATS 32
#define TAVREL_PORT_MAX_GAINS   16

struct audio_port_mix_ext {
    int32_t  module;  // the hardware module the mix belongs to
    int32_t  io;      // the mix's input or output stream handle
    uint32_t extra;   // latency class of the mix; carried whatever the role
};
TAVREL_LAYOUT_SIZE (audio_port_mix_ext, 12, 4);
TAVREL_LAYOUT_FIELD(audio_port_mix_ext, 0, 4, module);
TAVREL_LAYOUT_FIELD(audio_port_mix_ext, 4, 4, io);
TAVREL_LAYOUT_FIELD(audio_port_mix_ext, 8, 4, extra);

union audio_port_ext {
    audio_port_device_ext  device;
    audio_port_mix_ext     mix;
    audio_port_session_ext session;
};
TAVREL_LAYOUT_SIZE (audio_port_ext, 40, 4);

// A port and everything it can do: the sample formats and gain controllers
// it offers, and the configuration it is in now.
struct audio_port {
    int32_t           id;    // the port's handle, unique among ports
    audio_port_role_t role;  // source or sink
    audio_port_type_t type;  // device, mix or session; selects the `ext` arm
    char              name[TAVREL_PORT_NAME_LEN];  // zero-terminated, at most 127 chars
    uint32_t          rate_count;
    uint32_t          rates[TAVREL_PORT_MAX_RATES];  // sample rates it supports, in Hz
    uint32_t          mask_count;
    uint32_t          masks[TAVREL_PORT_MAX_MASKS];  // channel masks it supports
    uint32_t          format_count;
    uint32_t          formats[TAVREL_PORT_MAX_FORMATS];  // format codes it supports
    uint32_t          gain_count;
    audio_gain        gains[TAVREL_PORT_MAX_GAINS];  // its gain controllers
    audio_port_config config;  // the configuration it is in now
    audio_port_ext    ext;
};
TAVREL_LAYOUT_SIZE (audio_port, 1304, 4);
TAVREL_LAYOUT_FIELD(audio_port,    0,   4, id);
TAVREL_LAYOUT_FIELD(audio_port,    4,   4, role);
TAVREL_LAYOUT_FIELD(audio_port,    8,   4, type);
TAVREL_LAYOUT_FIELD(audio_port,   12, 128, name);
TAVREL_LAYOUT_FIELD(audio_port,  140,   4, rate_count);
TAVREL_LAYOUT_FIELD(audio_port,  144, 128, rates);
TAVREL_LAYOUT_FIELD(audio_port,  272,   4, mask_count);
TAVREL_LAYOUT_FIELD(audio_port,  276, 128, masks);
TAVREL_LAYOUT_FIELD(audio_port,  404,   4, format_count);
TAVREL_LAYOUT_FIELD(audio_port,  408, 128, formats);
TAVREL_LAYOUT_FIELD(audio_port,  536,   4, gain_count);
TAVREL_LAYOUT_FIELD(audio_port,  540, 512, gains);
TAVREL_LAYOUT_FIELD(audio_port, 1052, 212, config);
TAVREL_LAYOUT_FIELD(audio_port, 1264,  40, ext);
TAVREL_LAYOUT_FIELD(audio_port, 1264,   4, ext.device.module);
TAVREL_LAYOUT_FIELD(audio_port, 1268,   4, ext.device.type);
TAVREL_LAYOUT_FIELD(audio_port, 1272,  32, ext.device.address);
TAVREL_LAYOUT_FIELD(audio_port, 1264,   4, ext.mix.module);
TAVREL_LAYOUT_FIELD(audio_port, 1268,   4, ext.mix.io);
TAVREL_LAYOUT_FIELD(audio_port, 1272,   4, ext.mix.extra);
TAVREL_LAYOUT_FIELD(audio_port, 1264,   4, ext.session.session);
