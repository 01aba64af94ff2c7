// SPDX-License-Identifier: Apache-2.0
// Legacy 128-bit UUID, split into the fields of RFC 4122.
//
// Multi-byte fields are in the machine's own byte order. The record is
// converted to and from `Uuid` (interface/Uuid.h) by src/UuidConversion.cpp.
#pragma once

#include <cstdint>

#include "../utils/Layout.h"

struct audio_uuid_s {
    uint32_t time_low;
    uint16_t time_mid;
    uint16_t time_hi_and_version;
    uint16_t clock_seq;
    uint8_t  node[6];
};
TAVREL_LAYOUT_SIZE (audio_uuid_s, 16, 4);
TAVREL_LAYOUT_FIELD(audio_uuid_s,  0, 4, time_low);
TAVREL_LAYOUT_FIELD(audio_uuid_s,  4, 2, time_mid);
TAVREL_LAYOUT_FIELD(audio_uuid_s,  6, 2, time_hi_and_version);
TAVREL_LAYOUT_FIELD(audio_uuid_s,  8, 2, clock_seq);
TAVREL_LAYOUT_FIELD(audio_uuid_s, 10, 6, node);
