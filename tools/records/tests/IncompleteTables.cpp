// SPDX-License-Identifier: Apache-2.0
// Field tables that leave bytes of their record out or cover some twice, for
// the records_tool_incomplete_tables test: compiled, it must fail naming the
// record of every table marked `fails:` and no other. The last table is
// whole, and must compile.
#define TAVREL_RECORD_FIELDS_KEEP_BUILDERS
#include <tavrel/audio/detail/RecordFields.h>

namespace tavrel::detail::fields::iface::wrong {

// A padding block left out.
inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(AudioConfig, sampleRate, Number),
    TAVREL_SCALAR(AudioConfig, channelMask, Hex),
    TAVREL_SCALAR(AudioConfig, format, Hex),
    TAVREL_RECORD(AudioConfig, offload, kOffload),
    TAVREL_SCALAR(AudioConfig, frames, Number),
};
TAVREL_TABLE(kConfig, AudioConfig, kConfigFields);  // fails: AudioConfig

// A vector left out.
inline constexpr Field kPortFields[] = {
    TAVREL_SCALAR(AudioPort, id, Number),
    TAVREL_SCALAR(AudioPort, role, Role),
    TAVREL_STRING(AudioPort, name),
    TAVREL_VECTOR(AudioPort, rates, Number, uint32_t),
    TAVREL_VECTOR(AudioPort, formats, Hex, uint32_t),
    TAVREL_VECTOR_OF(AudioPort, gains, AudioGain, kGain),
    TAVREL_RECORD(AudioPort, config, kPortConfig),
    TAVREL_SCALAR(AudioPort, type, Type),
    TAVREL_UNION(AudioPort, ext, (arms<&kDeviceArm, &kPortMixArm, &kSessionArm>), "type"),
};
TAVREL_TABLE(kPort, AudioPort, kPortFields);  // fails: AudioPort

// An arm's field left out.
inline constexpr Field kDeviceArmFields[] = {
    TAVREL_SCALAR(AudioPortDeviceExt, module, Number),
    TAVREL_SCALAR(AudioPortDeviceExt, type, Hex),
};
TAVREL_TABLE(kDeviceArm, AudioPortDeviceExt, kDeviceArmFields);  // fails: AudioPortDeviceExt

}  // namespace tavrel::detail::fields::iface::wrong

namespace tavrel::detail::fields::legacy::wrong {

// A member given twice.
inline constexpr Field kGainFields[] = {
    TAVREL_SCALAR(audio_gain, mode, Hex),        TAVREL_SCALAR(audio_gain, channel_mask, Hex),
    TAVREL_SCALAR(audio_gain, low, Number),      TAVREL_SCALAR(audio_gain, high, Number),
    TAVREL_SCALAR(audio_gain, initial, Number),  TAVREL_SCALAR(audio_gain, step, Number),
    TAVREL_SCALAR(audio_gain, ramp_min, Number), TAVREL_SCALAR(audio_gain, ramp_min, Number),
};
TAVREL_TABLE(kGain, audio_gain, kGainFields);  // fails: audio_gain

// A nested record described by another record's table.
inline constexpr Field kConfigFields[] = {
    TAVREL_SCALAR(audio_config, sample_rate, Number),
    TAVREL_SCALAR(audio_config, channel_mask, Hex),
    TAVREL_SCALAR(audio_config, format, Hex),
    TAVREL_BLOCK(audio_config, pad0_, Padding),
    TAVREL_RECORD(audio_config, offload, kGain),
    TAVREL_SCALAR(audio_config, frames, Number),
    TAVREL_BLOCK(audio_config, pad1_, Padding),
};
TAVREL_TABLE(kConfig, audio_config, kConfigFields);  // fails: audio_config

// Whole.
inline constexpr Field kGainConfigFields[] = {
    TAVREL_SCALAR(audio_gain_config, index, Number),
    TAVREL_SCALAR(audio_gain_config, mode, Hex),
    TAVREL_SCALAR(audio_gain_config, channel_mask, Hex),
    TAVREL_ARRAY(audio_gain_config, values, Number, nullptr),
    TAVREL_SCALAR(audio_gain_config, ramp, Number),
};
TAVREL_TABLE(kGainConfig, audio_gain_config, kGainConfigFields);

}  // namespace tavrel::detail::fields::legacy::wrong
