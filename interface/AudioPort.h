// SPDX-License-Identifier: Apache-2.0
// Interface audio port: the legacy port's lists held in `ruvo_vec`s and its
// name in a `ruvo_string`.
//
// A port converted from the legacy form owns its four vectors' buffers but
// names itself with the legacy record's own name bytes (see
// RuvoUtils::audioPortFromHal). Copying a port copies everything, the name
// included, so a copy depends on nothing outside it.
#pragma once

#include <cstdint>

#include "AudioGain.h"
#include "AudioPortConfig.h"
#include "ruvo_string.h"
#include "ruvo_vec.h"
#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

struct AudioPortMixExt {
    int32_t  module;
    int32_t  io;
    uint32_t extra;  // carried whatever the role
};
TAVREL_LAYOUT_SIZE (AudioPortMixExt, 12, 4);
TAVREL_LAYOUT_FIELD(AudioPortMixExt, 0, 4, module);
TAVREL_LAYOUT_FIELD(AudioPortMixExt, 4, 4, io);
TAVREL_LAYOUT_FIELD(AudioPortMixExt, 8, 4, extra);

union AudioPortExt {
    AudioPortDeviceExt  device;
    AudioPortMixExt     mix;
    AudioPortSessionExt session;
};
TAVREL_LAYOUT_SIZE (AudioPortExt, 40, 4);

struct AudioPort {
    int32_t              id;
    AudioPortRole        role;
    ruvo_string          name;
    ruvo_vec<uint32_t>   rates;
    ruvo_vec<uint32_t>   masks;
    ruvo_vec<uint32_t>   formats;
    ruvo_vec<AudioGain>  gains;
    AudioPortConfig      config;
    AudioPortType        type;
    AudioPortExt         ext;
};
TAVREL_LAYOUT_SIZE (AudioPort, 344, 8);
TAVREL_LAYOUT_FIELD(AudioPort,   0,   4, id);
TAVREL_LAYOUT_FIELD(AudioPort,   4,   4, role);
TAVREL_LAYOUT_FIELD(AudioPort,   8,  16, name);
TAVREL_LAYOUT_FIELD(AudioPort,  24,  16, rates);
TAVREL_LAYOUT_FIELD(AudioPort,  40,  16, masks);
TAVREL_LAYOUT_FIELD(AudioPort,  56,  16, formats);
TAVREL_LAYOUT_FIELD(AudioPort,  72,  16, gains);
TAVREL_LAYOUT_FIELD(AudioPort,  88, 212, config);
TAVREL_LAYOUT_FIELD(AudioPort, 300,   4, type);
TAVREL_LAYOUT_FIELD(AudioPort, 304,  40, ext);
TAVREL_LAYOUT_FIELD(AudioPort, 304,   4, ext.device.module);
TAVREL_LAYOUT_FIELD(AudioPort, 308,   4, ext.device.type);
TAVREL_LAYOUT_FIELD(AudioPort, 312,  32, ext.device.address);
TAVREL_LAYOUT_FIELD(AudioPort, 304,   4, ext.mix.module);
TAVREL_LAYOUT_FIELD(AudioPort, 308,   4, ext.mix.io);
TAVREL_LAYOUT_FIELD(AudioPort, 312,   4, ext.mix.extra);
TAVREL_LAYOUT_FIELD(AudioPort, 304,   4, ext.session.session);

}  // namespace tavrel::hardware::audio::common::V2_0
