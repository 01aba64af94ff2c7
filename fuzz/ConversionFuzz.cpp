// SPDX-License-Identifier: Apache-2.0
// Fuzz targets for every conversion, one binary each: the binary built with
// TAVREL_FUZZ_TARGET="<name>" runs the function of that name below.
//
// From-legacy targets take the input as a legacy record (zero-padded when
// shorter), convert it to the interface form and back, and check the result
// against the round-trip model (fuzz/Models.h) and that interface bytes the
// conversion must not write still hold their pattern. To-legacy targets
// build an interface record from the input and check every byte written.
#include <RuvoUtils.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/Models.h"

namespace tavrel::fuzz {
namespace {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioConfig;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioGainConfig;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;
using hardware::audio::common::V2_0::Uuid;

// Records whose two forms have the same bytes: the round trip and the
// conversion to legacy are both the identity.
template <typename Legacy, typename Iface>
void sameLayoutFromHal(const uint8_t* data, size_t size, void (*fromHal)(const Legacy&, Iface*),
                       void (*toHal)(const Iface&, Legacy*)) {
    const auto from = recordFrom<Legacy>(data, size);
    const auto middle = filled<Iface>();
    const auto back = filled<Legacy>();
    fromHal(*from, middle.get());
    toHal(*middle, back.get());
    FUZZ_CHECK(sameBytes(*middle, *from));
    FUZZ_CHECK(sameBytes(*back, *from));
}

template <typename Legacy, typename Iface>
void sameLayoutToHal(const uint8_t* data, size_t size, void (*toHal)(const Iface&, Legacy*)) {
    const auto from = recordFrom<Iface>(data, size);
    const auto to = filled<Legacy>();
    toHal(*from, to.get());
    FUZZ_CHECK(sameBytes(*to, *from));
}

void uuidFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_uuid_s, Uuid>(d, n, RuvoUtils::uuidFromHal, RuvoUtils::uuidToHal);
}
void uuidToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_uuid_s, Uuid>(d, n, RuvoUtils::uuidToHal);
}
void gainFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_gain, AudioGain>(d, n, RuvoUtils::audioGainFromHal,
                                             RuvoUtils::audioGainToHal);
}
void gainToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_gain, AudioGain>(d, n, RuvoUtils::audioGainToHal);
}
void gainConfigFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_gain_config, AudioGainConfig>(d, n, RuvoUtils::audioGainConfigFromHal,
                                                          RuvoUtils::audioGainConfigToHal);
}
void gainConfigToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_gain_config, AudioGainConfig>(d, n, RuvoUtils::audioGainConfigToHal);
}

bool offloadPaddingUnwritten(const AudioOffloadInfo& info) {
    return allBytes(&info, 20, 24, kUnwritten) && allBytes(&info, 34, 36, kUnwritten);
}

void offloadInfoFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_offload_info_t>(d, n);
    const auto middle = filled<AudioOffloadInfo>();
    const auto back = filled<audio_offload_info_t>();
    RuvoUtils::audioOffloadInfoFromHal(*from, middle.get());
    RuvoUtils::audioOffloadInfoToHal(*middle, back.get());
    FUZZ_CHECK(offloadPaddingUnwritten(*middle));
    FUZZ_CHECK(sameBytes(*back, normalizedOffload(*from)));
}

void offloadInfoToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioOffloadInfo>(d, n);
    const auto to = filled<audio_offload_info_t>();
    RuvoUtils::audioOffloadInfoToHal(*from, to.get());
    // The data fields sit 4 bytes later in the legacy form, behind its header,
    // up to the 64-bit field; from there on both forms agree.
    FUZZ_CHECK(to->version == 0x0001 && to->size == 48);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 4, from.get(), 20) == 0);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 24,
                           reinterpret_cast<const uint8_t*>(from.get()) + 24, 10) == 0);
    FUZZ_CHECK(to->pad0_[0] == 0 && to->pad0_[1] == 0);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 36,
                           reinterpret_cast<const uint8_t*>(from.get()) + 36, 12) == 0);
}

void configFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_config>(d, n);
    const auto middle = filled<AudioConfig>();
    const auto back = filled<audio_config>();
    RuvoUtils::audioConfigFromHal(*from, middle.get());
    RuvoUtils::audioConfigToHal(*middle, back.get());
    FUZZ_CHECK(allBytes(middle.get(), 12, 16, kUnwritten));
    FUZZ_CHECK(offloadPaddingUnwritten(middle->offload));
    FUZZ_CHECK(middle->frames == from->frames);
    FUZZ_CHECK(sameBytes(*back, normalizedConfig(*from)));
}

void configToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioConfig>(d, n);
    const auto to = filled<audio_config>();
    RuvoUtils::audioConfigToHal(*from, to.get());
    audio_offload_info_t offload;
    RuvoUtils::audioOffloadInfoToHal(from->offload, &offload);
    FUZZ_CHECK(to->sample_rate == from->sampleRate && to->channel_mask == from->channelMask &&
               to->format == from->format && to->pad0_ == 0 && to->pad1_ == 0);
    FUZZ_CHECK(sameBytes(to->offload, offload));
    FUZZ_CHECK(to->frames == static_cast<uint32_t>(from->frames));
}

// The interface configuration's extension keeps its pattern past the bytes
// the legacy type and role carry.
bool extensionTailUnwritten(const AudioPortConfig& config, const audio_port_config& from) {
    return allBytes(&config.ext, configExtensionBytes(from.type, from.role), sizeof(config.ext),
                    kUnwritten);
}

void portConfigFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_port_config>(d, n);
    const auto middle = filled<AudioPortConfig>();
    const auto back = filled<audio_port_config>();
    RuvoUtils::audioPortConfigFromHal(*from, middle.get());
    RuvoUtils::audioPortConfigToHal(*middle, back.get());
    FUZZ_CHECK(extensionTailUnwritten(*middle, *from));
    FUZZ_CHECK(sameBytes(*back, normalizedPortConfig(*from)));
}

void portConfigToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioPortConfig>(d, n);
    const auto to = filled<audio_port_config>();
    RuvoUtils::audioPortConfigToHal(*from, to.get());
    FUZZ_CHECK(sameBytes(*to, expectedPortConfig(*from)));
}

// Input: how many configurations the destination held before (owned or
// borrowed), then the legacy configurations themselves.
void portConfigsFromHal(const uint8_t* d, size_t n) {
    FuzzedDataProvider input(d, n);
    const uint32_t oldCount = input.ConsumeIntegralInRange<uint32_t>(0, 8);
    const bool borrowed = input.ConsumeBool();
    const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();
    const uint32_t count = static_cast<uint32_t>(bytes.size() / sizeof(audio_port_config));
    std::vector<audio_port_config> from(count);
    if (count != 0) std::memcpy(from.data(), bytes.data(), count * sizeof(audio_port_config));

    std::vector<AudioPortConfig> outside(oldCount);
    if (oldCount != 0) std::memset(outside.data(), kUnwritten, oldCount * sizeof(AudioPortConfig));
    const std::vector<AudioPortConfig> outsideBefore = outside;
    ruvo_vec<AudioPortConfig> to;
    if (borrowed) {
        to.setToExternal(outside.data(), oldCount);
    } else {
        to.resize(oldCount);
        if (oldCount != 0) std::memcpy(to.data(), outside.data(), oldCount * sizeof(AudioPortConfig));
    }

    RuvoUtils::audioPortConfigsFromHal(count, from.data(), &to);
    FUZZ_CHECK(to.size() == count && to.ownsBuffer());
    FUZZ_CHECK(oldCount == 0 ||
               std::memcmp(outside.data(), outsideBefore.data(), oldCount * sizeof(AudioPortConfig)) == 0);
    for (uint32_t i = 0; i < std::min(count, oldCount); ++i)
        FUZZ_CHECK(extensionTailUnwritten(to[i], from[i]));

    const auto back = RuvoUtils::audioPortConfigsToHal(to);
    FUZZ_CHECK(back != nullptr);
    for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(sameBytes(back[i], normalizedPortConfig(from[i])));
}

void portConfigsToHal(const uint8_t* d, size_t n) {
    const uint32_t count = static_cast<uint32_t>(n / sizeof(AudioPortConfig));
    ruvo_vec<AudioPortConfig> from;
    from.resize(count);
    if (count != 0) std::memcpy(from.data(), d, count * sizeof(AudioPortConfig));
    const auto to = RuvoUtils::audioPortConfigsToHal(from);
    FUZZ_CHECK(to != nullptr);
    for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(sameBytes(to[i], expectedPortConfig(from[i])));
}

void portFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_port>(d, n);
    AudioPort middle;
    const auto back = filled<audio_port>();
    RuvoUtils::audioPortFromHal(*from, &middle);
    RuvoUtils::audioPortToHal(middle, back.get());
    const size_t name = strnlen(from->name, sizeof(from->name));
    FUZZ_CHECK(middle.name.size() == name);
    FUZZ_CHECK(middle.name.c_str()[name] == '\0');  // readable as a C string, also when cut
    FUZZ_CHECK(middle.rates.size() == std::min(from->rate_count, 32u));
    FUZZ_CHECK(middle.gains.size() == std::min(from->gain_count, 16u));
    FUZZ_CHECK(sameBytes(*back, normalizedPort(*from)));
}

// Input: id, role, type, name bytes (embedded zeros and 200+ bytes allowed),
// list lengths beyond the legacy capacities, then configuration and extension
// bytes.
void portToHal(const uint8_t* d, size_t n) {
    FuzzedDataProvider input(d, n);
    AudioPort from;
    from.id = input.ConsumeIntegral<int32_t>();
    from.role = static_cast<AudioPortRole>(input.ConsumeIntegralInRange<uint32_t>(0, 4));
    from.type = static_cast<AudioPortType>(input.ConsumeBool() ? input.ConsumeIntegral<uint32_t>()
                                                               : input.ConsumeIntegralInRange<uint32_t>(0, 4));
    const std::string name = input.ConsumeRandomLengthString(300);
    from.name = hardware::ruvo_string(name.data(), name.size());
    for (ruvo_vec<uint32_t>* list : {&from.rates, &from.masks, &from.formats}) {
        list->resize(input.ConsumeIntegralInRange<uint32_t>(0, 48));
        for (uint32_t& v : *list) v = input.ConsumeIntegral<uint32_t>();
    }
    from.gains.resize(input.ConsumeIntegralInRange<uint32_t>(0, 24));
    for (AudioGain& g : from.gains) input.ConsumeData(&g, sizeof(g));
    input.ConsumeData(&from.config, sizeof(from.config));
    input.ConsumeData(&from.ext, sizeof(from.ext));

    const auto to = filled<audio_port>();
    RuvoUtils::audioPortToHal(from, to.get());

    FUZZ_CHECK(to->id == from.id && to->role == static_cast<uint32_t>(from.role) &&
               to->type == static_cast<uint32_t>(from.type));
    const size_t nameBytes = std::min<size_t>(name.size(), 127);
    FUZZ_CHECK(std::memcmp(to->name, name.data(), nameBytes) == 0);
    FUZZ_CHECK(allBytes(to->name, nameBytes, sizeof(to->name), 0));
    auto listCopied = [](uint32_t count, const uint32_t* array, size_t capacity,
                         const ruvo_vec<uint32_t>& list) {
        return count == std::min<size_t>(list.size(), capacity) &&
               (count == 0 || std::memcmp(array, list.data(), count * 4) == 0) &&
               allBytes(array, count * 4, capacity * 4, 0);
    };
    FUZZ_CHECK(listCopied(to->rate_count, to->rates, 32, from.rates));
    FUZZ_CHECK(listCopied(to->mask_count, to->masks, 32, from.masks));
    FUZZ_CHECK(listCopied(to->format_count, to->formats, 32, from.formats));
    FUZZ_CHECK(to->gain_count == std::min<uint32_t>(from.gains.size(), 16));
    FUZZ_CHECK(to->gain_count == 0 ||
               std::memcmp(to->gains, from.gains.data(), to->gain_count * sizeof(audio_gain)) == 0);
    FUZZ_CHECK(allBytes(to->gains, to->gain_count * sizeof(audio_gain), sizeof(to->gains), 0));
    FUZZ_CHECK(sameBytes(to->config, expectedPortConfig(from.config)));
    const size_t ext = portExtensionBytes(to->type);
    FUZZ_CHECK(std::memcmp(&to->ext, &from.ext, ext) == 0);
    FUZZ_CHECK(allBytes(&to->ext, ext, sizeof(to->ext), 0));
}

struct Target {
    const char* name;
    void (*run)(const uint8_t*, size_t);
};
constexpr Target kTargets[] = {
    {"uuid_from_hal", uuidFromHal},
    {"uuid_to_hal", uuidToHal},
    {"offload_info_from_hal", offloadInfoFromHal},
    {"offload_info_to_hal", offloadInfoToHal},
    {"config_from_hal", configFromHal},
    {"config_to_hal", configToHal},
    {"gain_from_hal", gainFromHal},
    {"gain_to_hal", gainToHal},
    {"gain_config_from_hal", gainConfigFromHal},
    {"gain_config_to_hal", gainConfigToHal},
    {"port_config_from_hal", portConfigFromHal},
    {"port_config_to_hal", portConfigToHal},
    {"port_configs_from_hal", portConfigsFromHal},
    {"port_configs_to_hal", portConfigsToHal},
    {"port_from_hal", portFromHal},
    {"port_to_hal", portToHal},
};

void (*selectedTarget())(const uint8_t*, size_t) {
    for (const Target& t : kTargets)
        if (std::strcmp(t.name, TAVREL_FUZZ_TARGET) == 0) return t.run;
    std::fprintf(stderr, "no fuzz target named %s\n", TAVREL_FUZZ_TARGET);
    std::abort();
}

}  // namespace
}  // namespace tavrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto run = tavrel::fuzz::selectedTarget();
    run(data, size);
    return 0;
}
