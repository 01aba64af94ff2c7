// SPDX-License-Identifier: Apache-2.0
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
//
// Conversions that allocate (the port and array conversions) request every
// buffer from the global operator new[]: a byte size that fits in 32 bits is
// requested as exactly that size, on every target; a larger one as SIZE_MAX,
// the largest there is. The library throws nothing itself. When memory runs
// out, the allocator's own behaviour applies: its new_handler runs, and the
// std::bad_alloc it throws (or whatever a replaced operator new[] throws)
// reaches the caller, with the conversion stopped at a defined point, as each
// function says; nothing allocated is lost.
//
// Every record, of either form, is read and written at its type's alignment:
// 4 bytes, or 8 for records holding a 64-bit field, a pointer slot or a
// ruvo_vec or ruvo_string (alignof gives it). Passing a record at any other
// address is undefined behaviour, and on 32-bit ARM it ends the process with
// a bus error, since the compiler joins adjacent fields into paired loads and
// stores that require alignment. To convert records that sit at any offset
// of a byte buffer, copy each into a record of its type first (memcpy) and
// convert that, and copy results out the same way.
#pragma once

#include <memory>

#include "../../../interface/AudioConfig.h"
#include "../../../interface/AudioGain.h"
#include "../../../interface/AudioPort.h"
#include "../../../interface/AudioPortConfig.h"
#include "../../../interface/Uuid.h"
#include "../../../interface/ruvo_vec.h"
#include "../../../legacy/audio_config.h"
#include "../../../legacy/audio_gain.h"
#include "../../../legacy/audio_port.h"
#include "../../../legacy/audio_port_config.h"
#include "../../../legacy/audio_uuid.h"
#include "../../../utils/Export.h"

namespace tavrel {

class TAVREL_EXPORT RuvoUtils {
  public:
    using Uuid = hardware::audio::common::V2_0::Uuid;
    using AudioConfig = hardware::audio::common::V2_0::AudioConfig;
    using AudioOffloadInfo = hardware::audio::common::V2_0::AudioOffloadInfo;
    using AudioGain = hardware::audio::common::V2_0::AudioGain;
    using AudioGainConfig = hardware::audio::common::V2_0::AudioGainConfig;
    using AudioPortConfig = hardware::audio::common::V2_0::AudioPortConfig;
    using AudioPort = hardware::audio::common::V2_0::AudioPort;

    RuvoUtils() = delete;

    // Copies the five UUID fields unchanged, without reordering any byte.
    // Writes all 16 bytes of `*to`.
    static void uuidFromHal(const audio_uuid_s& from, Uuid* to);
    static void uuidToHal(const Uuid& from, audio_uuid_s* to);

    // Copies the eleven data fields. The legacy `version` and `size` are not
    // read, and the padding of `*to` is not written.
    static void audioOffloadInfoFromHal(const audio_offload_info_t& from,
                                        AudioOffloadInfo* to);
    // Writes all 48 bytes of `*to`: `version` TAVREL_OFFLOAD_INFO_VERSION,
    // `size` TAVREL_OFFLOAD_INFO_SIZE, zero padding and the eleven data fields.
    static void audioOffloadInfoToHal(const AudioOffloadInfo& from,
                                      audio_offload_info_t* to);

    // Copies rate, mask and format, converts `offload` as
    // audioOffloadInfoFromHal does and widens `frames` with zero bits.
    // The padding of `*to` is not written.
    static void audioConfigFromHal(const audio_config& from, AudioConfig* to);
    // Zeroes all 72 bytes of `*to`, then fills it; `offload` as
    // audioOffloadInfoToHal does, `frames` from the low 32 bits only.
    static void audioConfigToHal(const AudioConfig& from, audio_config* to);

    // Copies the eight gain fields. Writes all 32 bytes of `*to`.
    static void audioGainFromHal(const audio_gain& from, AudioGain* to);
    static void audioGainToHal(const AudioGain& from, audio_gain* to);

    // Copies index, mode, channel mask, all 32 values whatever the mask
    // selects, and the ramp. Writes all 144 bytes of `*to`.
    static void audioGainConfigFromHal(const audio_gain_config& from,
                                       AudioGainConfig* to);
    static void audioGainConfigToHal(const AudioGainConfig& from,
                                     audio_gain_config* to);

    // Copies id, role, type, config bits, rate, mask and format, the gain
    // configuration as audioGainConfigFromHal does, and the extension arm
    // that the legacy `type` selects: 1 device (module, type, all 32 address
    // bytes), 2 mix (module, io, and `purpose` only for roles 1 and 2),
    // 3 session. Extension bytes outside what is copied, and the whole
    // extension for any other type, keep their contents.
    static void audioPortConfigFromHal(const audio_port_config& from,
                                       AudioPortConfig* to);
    // Zeroes all 212 bytes of `*to`, then copies as above, with the arm and
    // `purpose` chosen by the interface `type` and `role`.
    static void audioPortConfigToHal(const AudioPortConfig& from,
                                     audio_port_config* to);

    // Resizes `*to` to `count` (ruvo_vec::resize: a new owned buffer keeping
    // the first old elements) and converts from[i] into element i with
    // audioPortConfigFromHal, so bytes it leaves alone keep what element i
    // held after the resize. If the allocation throws (also for a byte size
    // over 32 bits, requested as SIZE_MAX), `*to` is unchanged and `from` is
    // not read.
    // REQUIRES: `from` points to `count` records outside `*to`'s buffer.
    static void audioPortConfigsFromHal(unsigned int count,
                                        const audio_port_config* from,
                                        hardware::ruvo_vec<AudioPortConfig>* to);
    // Returns a new array of from.size() records, each converted with
    // audioPortConfigToHal; never null, also for an empty `from`. The caller
    // takes the count from from.size(). If the allocation throws (also for a
    // byte size over 32 bits, requested as SIZE_MAX), no array is delivered.
    static std::unique_ptr<audio_port_config[]> audioPortConfigsToHal(
        const hardware::ruvo_vec<AudioPortConfig>& from);

    // Converts a legacy port, in this order: id, role and type; the name; the
    // rates, masks, formats and gains, each into a new owned buffer (a
    // borrowed buffer of `*to` is neither written nor released); `config` as
    // audioPortConfigFromHal does; the extension arm that the port's `type`
    // selects (1 device, 2 mix with `extra` whatever the role, 3 session).
    // Bytes not written keep their contents.
    //
    // `to->name` refers to `from.name` without copying it, measured up to its
    // first zero byte: `from` must stay alive, in place and unchanged while
    // the name is read. A name with no zero byte in its 128 bytes is copied
    // instead, all 128 bytes, into a zero-terminated text the port owns, so
    // that no reader of the name runs past the field.
    //
    // Counts above their capacity (32 rates, masks, formats; 16 gains) are
    // taken as the capacity: nothing outside `from` is read.
    //
    // If an allocation throws, the conversion stops there: what was
    // converted before stays converted, the vector being resized keeps its
    // old buffer and contents, and nothing after it is touched.
    static void audioPortFromHal(const audio_port& from, AudioPort* to);
    // Zeroes all 1304 bytes of `*to`, then copies id, role, type; the first
    // min(size, 127) name bytes (zero bytes included), so the legacy name is
    // always terminated; at most 32 rates, masks and formats and 16 gains,
    // setting each count to what was copied; `config` as
    // audioPortConfigToHal does; and the extension arm of the interface
    // `type`. Longer lists and names are cut; nothing is reported.
    static void audioPortToHal(const AudioPort& from, audio_port* to);
};

}  // namespace tavrel
