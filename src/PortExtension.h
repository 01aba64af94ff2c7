// SPDX-License-Identifier: Apache-2.0
// The extension arm copy shared by port configurations and ports, in both
// directions: the field names of each arm are the same in both forms, so one
// template serves all four conversions.
#pragma once

#include <cstdint>
#include <cstring>

#include "legacy/audio_port_config.h"

namespace tavrel::details {

// Copies the arm that `type` selects from `from` into `*to` and writes
// nothing else: 1 device (module, type, all 32 address bytes), 2 mix (module,
// io, then whatever `copyMixRest(from.mix, &to->mix)` adds), 3 session; any
// other type copies nothing.
template <typename FromExt, typename ToExt, typename CopyMixRest>
void copyPortExtension(uint32_t type, const FromExt& from, ToExt* to, CopyMixRest copyMixRest) {
    switch (type) {
        case TAVREL_PORT_TYPE_DEVICE:
            static_assert(sizeof(to->device.address) == sizeof(from.device.address));
            to->device.module = from.device.module;
            to->device.type = from.device.type;
            std::memcpy(to->device.address, from.device.address, sizeof(to->device.address));
            break;
        case TAVREL_PORT_TYPE_MIX:
            to->mix.module = from.mix.module;
            to->mix.io = from.mix.io;
            copyMixRest(from.mix, &to->mix);
            break;
        case TAVREL_PORT_TYPE_SESSION:
            to->session.session = from.session.session;
            break;
        default:
            break;
    }
}

}  // namespace tavrel::details
