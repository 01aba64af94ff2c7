// SPDX-License-Identifier: Apache-2.0
// Every conversion against the limit for the same work, measured in the same
// run (the limits are in Limits.cpp, a shared library of their own so that
// they are called as the conversions are):
//  - fixed-size records: memset + memcpy of the destination record's bytes,
//    done two ways, the compiler's own constant-size copy (on x86 with GCC a
//    `rep stos` / `rep movs` from 96 bytes on) and libc's routines; the faster
//    is the limit;
//  - audioPortFromHal: the four new[]/delete[] pairs it must do, plus copying
//    the lists, the configuration and the extension;
//  - array conversions: the array's allocation plus memset + memcpy of each
//    record.
//
// A noisy shared machine moves both sides alike only if they are measured
// together, so each iteration times one batch of the conversion and one of
// each limit, in rotating order, and the ratio is taken from the medians of
// those batches. Counters: `ns` per conversion, `limit_ns`, `ratio`; the
// arrays also `ns_per_config`. Run with --benchmark_repetitions=5 and read
// the medians (bench/README.md).
#include <RuvoUtils.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "Limits.h"

namespace {

using tavrel::RuvoUtils;
using tavrel::hardware::ruvo_vec;
using Clock = std::chrono::steady_clock;

// --- Interleaved timing.

template <typename Op>
double timeBatch(Op& op, size_t batch) {
    const auto start = Clock::now();
    for (size_t i = 0; i < batch; ++i) op();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times `convert` and both limits in batches of `batch` calls, in rotating
// order, one batch each per iteration; the iteration's time is the
// conversion's batch. Sets, per single call, ns (the conversion),
// inline_ns and libc_ns (the two limits), limit_ns (the faster) and ratio.
// Returns the conversion's median seconds per call.
template <typename Convert, typename InlineLimit, typename LibcLimit>
double runAgainstLimits(benchmark::State& state, size_t batch, Convert convert,
                        InlineLimit inlineLimit, LibcLimit libcLimit) {
    std::vector<double> times[3];
    size_t turn = 0;
    for (auto _ : state) {
        double t[3];
        for (size_t k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
                case 0: t[0] = timeBatch(convert, batch); break;
                case 1: t[1] = timeBatch(inlineLimit, batch); break;
                default: t[2] = timeBatch(libcLimit, batch); break;
            }
        }
        ++turn;
        state.SetIterationTime(t[0]);
        for (size_t i = 0; i < 3; ++i) times[i].push_back(t[i]);
    }
    const double convertPerCall = median(times[0]) / batch;
    const double inlinePerCall = median(times[1]) / batch;
    const double libcPerCall = median(times[2]) / batch;
    const double limitPerCall = std::min(inlinePerCall, libcPerCall);
    state.counters["ns"] = convertPerCall * 1e9;
    state.counters["inline_ns"] = inlinePerCall * 1e9;
    state.counters["libc_ns"] = libcPerCall * 1e9;
    state.counters["limit_ns"] = limitPerCall * 1e9;
    state.counters["ratio"] = convertPerCall / limitPerCall;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
    return convertPerCall;
}

// Calls to one fixed-size conversion per batch: enough to keep the clock's
// own cost below a percent of the batch.
constexpr size_t batchFor(size_t bytes) { return bytes < 256 ? 2048 : 256; }

// --- Sample records: a speaker port and its parts, as the example shows.

audio_port speakerPort() {
    audio_port p;
    std::memset(&p, 0, sizeof(p));
    p.id = 10;
    p.role = TAVREL_PORT_ROLE_SINK;
    p.type = TAVREL_PORT_TYPE_DEVICE;
    std::strcpy(p.name, "speaker");
    p.rate_count = 3;
    p.rates[0] = 44100;
    p.rates[1] = 48000;
    p.rates[2] = 96000;
    p.mask_count = 2;
    p.masks[0] = 0x3;
    p.masks[1] = 0x3F;
    p.format_count = 2;
    p.formats[0] = 0x1;
    p.formats[1] = 0x6;
    p.gain_count = 1;
    p.gains[0] = {0x1, 0x3, -8400, 4000, 0, 100, 10, 500};
    p.config.id = 10;
    p.config.role = TAVREL_PORT_ROLE_SINK;
    p.config.type = TAVREL_PORT_TYPE_DEVICE;
    p.config.config_bits = 0xF;
    p.config.sample_rate = 48000;
    p.config.channel_mask = 0x3;
    p.config.format = 0x1;
    p.config.gain = {0, 0x1, 0x3, {-600, -600}, 50};
    p.config.ext.device = {1, 0x2, "bus0_media_out"};
    p.ext.device = p.config.ext.device;
    return p;
}

// Every list at its capacity.
audio_port fullPort() {
    audio_port p = speakerPort();
    p.rate_count = p.mask_count = p.format_count = 32;
    p.gain_count = 16;
    for (uint32_t i = 0; i < 32; ++i) p.rates[i] = p.masks[i] = p.formats[i] = i + 1;
    for (uint32_t i = 0; i < 16; ++i) p.gains[i] = p.gains[0];
    return p;
}

audio_uuid_s sampleUuid() { return {0x12345678, 0x9abc, 0x4def, 0x8001, {1, 2, 3, 4, 5, 6}}; }

audio_config sampleConfig() {
    audio_config c;
    std::memset(&c, 0, sizeof(c));
    c.sample_rate = 44100;
    c.channel_mask = 0x3;
    c.format = 0x1000000;
    c.offload = {1, 48, 44100, 0x3, 0x1000000, 3, 320000, 215000000, 0, 1, {}, 16, 0, 1};
    c.frames = 1024;
    return c;
}

template <typename Legacy, typename Iface, void (*FromHal)(const Legacy&, Iface*)>
Iface interfaceOf(const Legacy& legacy) {
    Iface iface;
    std::memset(static_cast<void*>(&iface), 0, sizeof(iface));
    FromHal(legacy, &iface);
    return iface;
}

// --- Fixed-size records, both directions.

template <typename From, typename To, void (*Convert)(const From&, To*)>
void fixedRecord(benchmark::State& state, const From& from) {
    To to;
    std::memset(static_cast<void*>(&to), 0, sizeof(to));
    alignas(8) static unsigned char limitTo[sizeof(To)];
    alignas(8) static unsigned char limitFrom[sizeof(To)];
    runAgainstLimits(
        state, batchFor(sizeof(To)), [&] { Convert(from, &to); },
        [&] { limits::inlineCopy<sizeof(To)>(limitTo, limitFrom); },
        [&] { limits::libcCopy<sizeof(To)>(limitTo, limitFrom); });
}

#define TAVREL_FIXED_PAIR(Name, Legacy, Iface, sample)                                            \
    void Name##FromHal(benchmark::State& state) {                                                \
        fixedRecord<Legacy, RuvoUtils::Iface, RuvoUtils::Name##FromHal>(state, sample);           \
    }                                                                                            \
    void Name##ToHal(benchmark::State& state) {                                                  \
        fixedRecord<RuvoUtils::Iface, Legacy, RuvoUtils::Name##ToHal>(                            \
            state, interfaceOf<Legacy, RuvoUtils::Iface, RuvoUtils::Name##FromHal>(sample));      \
    }                                                                                            \
    BENCHMARK(Name##FromHal)->UseManualTime();                                                   \
    BENCHMARK(Name##ToHal)->UseManualTime()

TAVREL_FIXED_PAIR(uuid, audio_uuid_s, Uuid, sampleUuid());
TAVREL_FIXED_PAIR(audioOffloadInfo, audio_offload_info_t, AudioOffloadInfo, sampleConfig().offload);
TAVREL_FIXED_PAIR(audioConfig, audio_config, AudioConfig, sampleConfig());
TAVREL_FIXED_PAIR(audioGain, audio_gain, AudioGain, speakerPort().gains[0]);
TAVREL_FIXED_PAIR(audioGainConfig, audio_gain_config, AudioGainConfig, speakerPort().config.gain);
TAVREL_FIXED_PAIR(audioPortConfig, audio_port_config, AudioPortConfig, speakerPort().config);

// --- audioPortToHal: the 1304-byte legacy record is the destination. Arg 0:
// the speaker port; otherwise every list holds Arg entries (gains Arg / 2),
// at or beyond the capacities, which the conversion cuts to: the cost must
// not grow with the list lengths.

void fillList(ruvo_vec<uint32_t>* list, uint32_t n) {
    list->resize(n);
    for (uint32_t i = 0; i < n; ++i) (*list)[i] = i + 1;
}

void audioPortToHal(benchmark::State& state) {
    const audio_port legacy = speakerPort();
    RuvoUtils::AudioPort from{};
    RuvoUtils::audioPortFromHal(legacy, &from);
    if (state.range(0) != 0) {
        const auto n = static_cast<uint32_t>(state.range(0));
        fillList(&from.rates, n);
        fillList(&from.masks, n);
        fillList(&from.formats, n);
        const RuvoUtils::AudioGain gain = from.gains[0];
        from.gains.resize(n / 2);
        for (auto& g : from.gains) g = gain;
    }
    static audio_port to, limitTo, limitFrom;
    runAgainstLimits(
        state, batchFor(sizeof(audio_port)), [&] { RuvoUtils::audioPortToHal(from, &to); },
        [&] { limits::inlineCopy<sizeof(audio_port)>(&limitTo, &limitFrom); },
        [&] { limits::libcCopy<sizeof(audio_port)>(&limitTo, &limitFrom); });
}
BENCHMARK(audioPortToHal)->ArgName("lists")->Arg(0)->Arg(32)->Arg(256)->Arg(4096)->UseManualTime();

// --- audioPortFromHal against its allocation-plus-copy limit.

void audioPortFromHal(benchmark::State& state) {
    const audio_port from = state.range(0) == 0 ? speakerPort() : fullPort();
    RuvoUtils::AudioPort to{};
    const std::unique_ptr<limits::PortImage, void (*)(limits::PortImage*)> image(
        limits::newPortImage(), limits::deletePortImage);
    runAgainstLimits(
        state, batchFor(sizeof(audio_port)), [&] { RuvoUtils::audioPortFromHal(from, &to); },
        [&] { limits::portAllocation<false>(image.get(), &from); },
        [&] { limits::portAllocation<true>(image.get(), &from); });
}
BENCHMARK(audioPortFromHal)->ArgName("full")->Arg(0)->Arg(1)->UseManualTime();

// --- Arrays of port configurations at 1, 16, 256 and 4096 records: the cost
// per configuration must stay flat.

constexpr size_t kConfigBytes = sizeof(audio_port_config);

// The previous array of a limit, released by the next call and at the end.
struct KeptArray {
    unsigned char* data = nullptr;
    ~KeptArray() { delete[] data; }
};

// About 300 records a batch, and at least one call.
size_t arrayBatch(size_t count) { return std::max<size_t>(1, 300 / count); }

void perConfig(benchmark::State& state, double perCall, size_t count) {
    state.counters["ns_per_config"] = perCall * 1e9 / static_cast<double>(count);
}

void audioPortConfigsFromHal(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::vector<audio_port_config> from(count, speakerPort().config);
    ruvo_vec<RuvoUtils::AudioPortConfig> to;
    std::vector<unsigned char> source(count * kConfigBytes);
    std::memcpy(source.data(), from.data(), source.size());
    KeptArray kept;
    const double perCall = runAgainstLimits(
        state, arrayBatch(count),
        [&] { RuvoUtils::audioPortConfigsFromHal(static_cast<unsigned>(count), from.data(), &to); },
        [&] { limits::arrayAllocation<false>(&kept.data, source.data(), count, kConfigBytes); },
        [&] { limits::arrayAllocation<true>(&kept.data, source.data(), count, kConfigBytes); });
    perConfig(state, perCall, count);
}
BENCHMARK(audioPortConfigsFromHal)->ArgName("configs")->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->UseManualTime();

void audioPortConfigsToHal(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::vector<audio_port_config> legacy(count, speakerPort().config);
    ruvo_vec<RuvoUtils::AudioPortConfig> from;
    RuvoUtils::audioPortConfigsFromHal(static_cast<unsigned>(count), legacy.data(), &from);
    std::vector<unsigned char> source(count * kConfigBytes);
    std::memcpy(source.data(), from.data(), source.size());
    KeptArray kept;
    const double perCall = runAgainstLimits(
        state, arrayBatch(count),
        [&] { benchmark::DoNotOptimize(RuvoUtils::audioPortConfigsToHal(from)); },
        [&] { limits::arrayAllocation<false>(&kept.data, source.data(), count, kConfigBytes); },
        [&] { limits::arrayAllocation<true>(&kept.data, source.data(), count, kConfigBytes); });
    perConfig(state, perCall, count);
}
BENCHMARK(audioPortConfigsToHal)->ArgName("configs")->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
