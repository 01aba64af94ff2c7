// SPDX-License-Identifier: Apache-2.0
// The record conversions that others are built from, inline, so that a port
// or an array converts its embedded records without a call through the
// library's own exported (and so interposable) functions, and the copy
// helpers they share.
//
// Into the legacy form every byte is written once, padding as zero, instead
// of the record being cleared whole and then copied into: these conversions
// are short enough that the second pass over the record is a large share of
// their cost (bench/README.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "RuvoUtils.h"
#include "src/PortExtension.h"

namespace tavrel::details {

using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioGainConfig;
using hardware::audio::common::V2_0::AudioOffloadInfo;
using hardware::audio::common::V2_0::AudioPortConfig;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;

// Records whose two forms hold the same fields at the same offsets (their
// layout tables say so) convert as one block, which copies every field with
// its own width and bits all the same.
template <typename To, typename From>
void copySameLayout(const From& from, To* to) {
    static_assert(sizeof(To) == sizeof(From), "the two forms differ in size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    std::memcpy(to, &from, sizeof(To));
}

// `count` such records, as one block.
template <typename To, typename From>
void copySameLayout(const From* from, To* to, size_t count) {
    static_assert(sizeof(To) == sizeof(From), "the two forms differ in size");
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    if (count != 0) std::memcpy(to, from, count * sizeof(To));
}

// Copies `n` bytes. Up to 16 are copied inline, as two possibly overlapping
// moves of the widest size that fits, so that the short names and lists of
// typical ports need no call; longer runs go to memcpy.
inline void copyBytes(void* to, const void* from, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (n > 16) {
        std::memcpy(d, s, n);
    } else if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + n - 8, &tail, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + n - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + n - 4, &tail, 4);
    } else {
        if (n >= 2) std::memcpy(d, s, 2);
        if (n & 1) d[n - 1] = s[n - 1];
    }
}

// `Size` bytes at `FromOffset` of `from` into `ToOffset` of `*to`: a run of
// adjacent fields that both forms hold in the same order.
template <size_t ToOffset, size_t FromOffset, size_t Size, typename To, typename From>
void copyRun(const From& from, To* to) {
    static_assert(FromOffset + Size <= sizeof(From) && ToOffset + Size <= sizeof(To));
    std::memcpy(reinterpret_cast<unsigned char*>(to) + ToOffset,
                reinterpret_cast<const unsigned char*>(&from) + FromOffset, Size);
}

inline void gainFromHal(const audio_gain& from, AudioGain* to) { copySameLayout(from, to); }
inline void gainToHal(const AudioGain& from, audio_gain* to) { copySameLayout(from, to); }

// The whole `values` array is copied whatever `channel_mask` selects: unused
// entries are data to the caller too.
inline void gainConfigFromHal(const audio_gain_config& from, AudioGainConfig* to) {
    copySameLayout(from, to);
}
inline void gainConfigToHal(const AudioGainConfig& from, audio_gain_config* to) {
    copySameLayout(from, to);
}

// The offload block's fields in runs that both forms share: sample_rate to
// bitrate (20 bytes; at 4 in the legacy block, at 0 in the interface one),
// duration, the two flags, and sample_bits to usage (12 bytes). The runs skip
// the interface padding at 20 and 34.
static_assert(offsetof(audio_offload_info_t, pad0_) == offsetof(audio_offload_info_t, video) + 2 &&
              sizeof(audio_offload_info_t::pad0_) == 2, "flags and padding fill one word");
static_assert(offsetof(audio_offload_info_t, bitrate) ==
                  offsetof(audio_offload_info_t, sample_rate) + 16 &&
              offsetof(AudioOffloadInfo, bitrate) == offsetof(AudioOffloadInfo, sampleRate) + 16 &&
              offsetof(audio_offload_info_t, usage) ==
                  offsetof(audio_offload_info_t, sample_bits) + 8 &&
              offsetof(AudioOffloadInfo, usage) == offsetof(AudioOffloadInfo, sampleBits) + 8,
              "the offload runs are contiguous in both forms");

inline void offloadFromHal(const audio_offload_info_t& from, AudioOffloadInfo* to) {
    copyRun<offsetof(AudioOffloadInfo, sampleRate), offsetof(audio_offload_info_t, sample_rate), 20>(
        from, to);
    to->duration = from.duration;
    to->video = from.video;
    to->streaming = from.streaming;
    copyRun<offsetof(AudioOffloadInfo, sampleBits), offsetof(audio_offload_info_t, sample_bits), 12>(
        from, to);
}

// All 48 bytes: the current header, the eleven fields and zero padding.
inline void offloadToHal(const AudioOffloadInfo& from, audio_offload_info_t* to) {
    to->version = TAVREL_OFFLOAD_INFO_VERSION;
    to->size = TAVREL_OFFLOAD_INFO_SIZE;
    copyRun<offsetof(audio_offload_info_t, sample_rate), offsetof(AudioOffloadInfo, sampleRate), 20>(
        from, to);
    to->duration = from.duration;
    const uint8_t flags[4] = {from.video, from.streaming, 0, 0};  // and the zero padding
    std::memcpy(&to->video, flags, sizeof(flags));
    copyRun<offsetof(audio_offload_info_t, sample_bits), offsetof(AudioOffloadInfo, sampleBits), 12>(
        from, to);
}

// A configuration's extension arm by `type`; in a mix arm `purpose` only for
// the roles source and sink, since for other roles it holds nothing of
// meaning.
template <typename FromExt, typename ToExt>
void copyConfigExtension(uint32_t type, uint32_t role, const FromExt& from, ToExt* to) {
    const bool purpose = role == TAVREL_PORT_ROLE_SOURCE || role == TAVREL_PORT_ROLE_SINK;
    copyPortExtension(type, from, to, [purpose](const auto& fromMix, auto* toMix) {
        if (purpose) toMix->purpose = fromMix.purpose;
    });
}

inline void portConfigFromHal(const audio_port_config& from, AudioPortConfig* to) {
    to->id = from.id;
    to->role = static_cast<AudioPortRole>(from.role);
    to->type = static_cast<AudioPortType>(from.type);
    to->configBits = from.config_bits;
    to->sampleRate = from.sample_rate;
    to->channelMask = from.channel_mask;
    to->format = from.format;
    gainConfigFromHal(from.gain, &to->gain);
    copyConfigExtension(from.type, from.role, from.ext, &to->ext);
}

// Every one of the 212 bytes is a field: the scalars and the gain
// configuration are written whole, the 40 extension bytes cleared and then
// given the selected arm.
inline void portConfigToHal(const AudioPortConfig& from, audio_port_config* to) {
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);
    to->config_bits = from.configBits;
    to->sample_rate = from.sampleRate;
    to->channel_mask = from.channelMask;
    to->format = from.format;
    gainConfigToHal(from.gain, &to->gain);
    std::memset(&to->ext, 0, sizeof(to->ext));
    copyConfigExtension(to->type, to->role, from.ext, &to->ext);
}

}  // namespace tavrel::details
