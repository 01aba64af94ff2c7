// SPDX-License-Identifier: Apache-2.0
// Interface 128-bit UUID: the same 16 bytes as the legacy `audio_uuid_s`
// (legacy/audio_uuid.h), with interface field names.
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

namespace tavrel::hardware::audio::common::V2_0 {

struct Uuid {
    uint32_t timeLow;
    uint16_t timeMid;
    uint16_t timeHiAndVersion;
    uint16_t clockSeq;
    uint8_t  node[6];
};
TAVREL_LAYOUT_SIZE (Uuid, 16, 4);
TAVREL_LAYOUT_FIELD(Uuid,  0, 4, timeLow);
TAVREL_LAYOUT_FIELD(Uuid,  4, 2, timeMid);
TAVREL_LAYOUT_FIELD(Uuid,  6, 2, timeHiAndVersion);
TAVREL_LAYOUT_FIELD(Uuid,  8, 2, clockSeq);
TAVREL_LAYOUT_FIELD(Uuid, 10, 6, node);

}  // namespace tavrel::hardware::audio::common::V2_0
