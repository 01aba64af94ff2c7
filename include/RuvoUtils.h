// Conversions between the legacy audio records and their interface form.
//
// Every function copies one record (or an array of records) field by field:
// `…FromHal` from the legacy form into the interface form, `…ToHal` back.
// Nothing is validated or translated; codes, masks and flags pass through as
// the numbers they are. The functions keep no state and may run on any
// thread, provided no other thread touches the same destination.
//
// Which bytes a conversion writes is part of its contract:
//  - into the legacy form every byte of the destination is written, padding
//    as zero, so the result can be copied or compared as raw memory;
//  - into the interface form only the fields named below are written; the
//    destination's padding and unnamed bytes keep whatever they held.
#pragma once

#include "interface/AudioConfig.h"
#include "interface/AudioGain.h"
#include "interface/Uuid.h"
#include "legacy/audio_config.h"
#include "legacy/audio_gain.h"
#include "legacy/audio_uuid.h"
#include "utils/Export.h"

namespace tavrel {

class TAVREL_EXPORT RuvoUtils {
  public:
    using Uuid = hardware::audio::common::V2_0::Uuid;
    using AudioConfig = hardware::audio::common::V2_0::AudioConfig;
    using AudioOffloadInfo = hardware::audio::common::V2_0::AudioOffloadInfo;
    using AudioGain = hardware::audio::common::V2_0::AudioGain;
    using AudioGainConfig = hardware::audio::common::V2_0::AudioGainConfig;

    RuvoUtils() = delete;

    // Copies the five UUID fields unchanged, without reordering any byte.
    // Writes all 16 bytes of `*to`.
    static void uuidFromHal(const audio_uuid_s& from, Uuid* to);
    static void uuidToHal(const Uuid& from, audio_uuid_s* to);

    // Copies the eleven data fields. The legacy `version` and `size` are not
    // read, and the padding of `*to` is not written.
    static void audioOffloadInfoFromHal(const audio_offload_info_t& from,
                                        AudioOffloadInfo* to);
    // Writes all 48 bytes of `*to`: `version` AUDIO_OFFLOAD_INFO_VERSION_CURRENT,
    // `size` AUDIO_OFFLOAD_INFO_SIZE, zero padding and the eleven data fields.
    static void audioOffloadInfoToHal(const AudioOffloadInfo& from,
                                      audio_offload_info_t* to);

    // Copies rate, mask and format, converts `offload` as
    // audioOffloadInfoFromHal does and widens `frames` with zero bits.
    // The padding of `*to` is not written.
    static void audioConfigFromHal(const audio_config& from, AudioConfig* to);
    // Zeroes all 72 bytes of `*to`, then fills it; `offload` as
    // audioOffloadInfoToHal does, `frames` from the low 32 bits only.
    static void audioConfigToHal(const AudioConfig& from, audio_config* to);

    // Copy the eight gain fields. Write all 32 bytes of `*to`.
    static void audioGainFromHal(const audio_gain& from, AudioGain* to);
    static void audioGainToHal(const AudioGain& from, audio_gain* to);

    // Copy index, mode, channel mask, all 32 values whatever the mask selects,
    // and the ramp. Write all 144 bytes of `*to`.
    static void audioGainConfigFromHal(const audio_gain_config& from,
                                       AudioGainConfig* to);
    static void audioGainConfigToHal(const AudioGainConfig& from,
                                     audio_gain_config* to);
};

}  // namespace tavrel
