// SPDX-License-Identifier: Apache-2.0
// Every conversion against the limit for the same work, measured in the same
// run (the limits are in Limits.cpp, a shared library of their own so that
// they are called as the conversions are):
//  - fixed-size records: memset + memcpy of the destination record's bytes,
//    done two ways, the compiler's own constant-size copy (on x86 with GCC a
//    `rep stos` / `rep movs` from 96 bytes on) and libc's routines; the faster
//    is the limit; audioPortToHal has a third, a plain out-of-line function
//    that zeroes the legacy record and writes it field by field;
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
#include <tavrel/audio/RuvoUtils.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Limits.h"
#include "Samples.h"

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

// Times `convert` and each limit in batches of `batch` calls, in rotating
// order, one batch each per iteration; the iteration's time is the
// conversion's batch. Sets, per single call, ns (the conversion),
// `<name>_ns` for each limit, limit_ns (the fastest limit) and ratio.
// Returns the conversion's median seconds per call.
template <typename Convert, typename... Limit>
double runAgainstLimits(benchmark::State& state, size_t batch,
                        const char* const (&names)[sizeof...(Limit)], Convert convert,
                        Limit... limit) {
    constexpr size_t kSides = 1 + sizeof...(Limit);
    std::vector<double> times[kSides];
    size_t turn = 0;
    for (auto _ : state) {
        double t[kSides];
        for (size_t k = 0; k < kSides; ++k) {
            const size_t side = (turn + k) % kSides;
            if (side == 0) {
                t[0] = timeBatch(convert, batch);
            } else {
                size_t i = 1;
                ((i++ == side ? (void)(t[side] = timeBatch(limit, batch)) : (void)0), ...);
            }
        }
        ++turn;
        state.SetIterationTime(t[0]);
        for (size_t i = 0; i < kSides; ++i) times[i].push_back(t[i]);
    }
    const double convertPerCall = median(times[0]) / batch;
    double limitPerCall = 0;
    for (size_t i = 1; i < kSides; ++i) {
        const double perCall = median(times[i]) / batch;
        state.counters[std::string(names[i - 1]) + "_ns"] = perCall * 1e9;
        if (i == 1 || perCall < limitPerCall) limitPerCall = perCall;
    }
    state.counters["ns"] = convertPerCall * 1e9;
    state.counters["limit_ns"] = limitPerCall * 1e9;
    state.counters["ratio"] = convertPerCall / limitPerCall;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * batch));
    return convertPerCall;
}

// The two ways of the memset + memcpy limit.
constexpr const char* kCopyLimits[] = {"inline", "libc"};

// Calls to one fixed-size conversion per batch: enough to keep the clock's
// own cost below a percent of the batch.
constexpr size_t batchFor(size_t bytes) { return bytes < 256 ? 2048 : 256; }

// --- Fixed-size records, both directions.

template <typename From, typename To, void (*Convert)(const From&, To*)>
void fixedRecord(benchmark::State& state, const From& from) {
    To to;
    std::memset(static_cast<void*>(&to), 0, sizeof(to));
    alignas(8) static unsigned char limitTo[sizeof(To)];
    alignas(8) static unsigned char limitFrom[sizeof(To)];
    runAgainstLimits(
        state, batchFor(sizeof(To)), kCopyLimits, [&] { Convert(from, &to); },
        [&] { limits::inlineCopy<sizeof(To)>(limitTo, limitFrom); },
        [&] { limits::libcCopy<sizeof(To)>(limitTo, limitFrom); });
}

#define TAVREL_FIXED_PAIR(Name, Legacy, Iface, sample)                                            \
    void Name##FromHal(benchmark::State& state) {                                                \
        fixedRecord<Legacy, RuvoUtils::Iface, RuvoUtils::Name##FromHal>(state, sample);           \
    }                                                                                            \
    void Name##ToHal(benchmark::State& state) {                                                  \
        fixedRecord<RuvoUtils::Iface, Legacy, RuvoUtils::Name##ToHal>(                            \
            state, samples::interfaceOf<Legacy, RuvoUtils::Iface, RuvoUtils::Name##FromHal>(sample));      \
    }                                                                                            \
    BENCHMARK(Name##FromHal)->UseManualTime();                                                   \
    BENCHMARK(Name##ToHal)->UseManualTime()

TAVREL_FIXED_PAIR(uuid, audio_uuid_s, Uuid, samples::uuid());
TAVREL_FIXED_PAIR(audioOffloadInfo, audio_offload_info_t, AudioOffloadInfo, samples::config().offload);
TAVREL_FIXED_PAIR(audioConfig, audio_config, AudioConfig, samples::config());
TAVREL_FIXED_PAIR(audioGain, audio_gain, AudioGain, samples::speakerPort().gains[0]);
TAVREL_FIXED_PAIR(audioGainConfig, audio_gain_config, AudioGainConfig, samples::speakerPort().config.gain);
TAVREL_FIXED_PAIR(audioPortConfig, audio_port_config, AudioPortConfig, samples::speakerPort().config);

// --- audioPortToHal: the 1304-byte legacy record is the destination. Arg 0:
// the speaker port; otherwise every list holds Arg entries (gains Arg / 2),
// at or beyond the capacities, which the conversion cuts to: the cost must
// not grow with the list lengths.

void fillList(ruvo_vec<uint32_t>* list, uint32_t n) {
    list->resize(n);
    for (uint32_t i = 0; i < n; ++i) (*list)[i] = i + 1;
}

void audioPortToHal(benchmark::State& state) {
    const audio_port legacy = samples::speakerPort();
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
    constexpr const char* kNames[] = {"inline", "libc", "fields"};
    runAgainstLimits(
        state, batchFor(sizeof(audio_port)), kNames, [&] { RuvoUtils::audioPortToHal(from, &to); },
        [&] { limits::inlineCopy<sizeof(audio_port)>(&limitTo, &limitFrom); },
        [&] { limits::libcCopy<sizeof(audio_port)>(&limitTo, &limitFrom); },
        [&] { limits::portFields(&from, &limitTo); });
}
BENCHMARK(audioPortToHal)->ArgName("lists")->Arg(0)->Arg(32)->Arg(256)->Arg(4096)->UseManualTime();

// --- audioPortFromHal against its allocation-plus-copy limit.

void audioPortFromHal(benchmark::State& state) {
    const audio_port from = state.range(0) == 0 ? samples::speakerPort() : samples::fullPort();
    RuvoUtils::AudioPort to{};
    const std::unique_ptr<limits::PortImage, void (*)(limits::PortImage*)> image(
        limits::newPortImage(), limits::deletePortImage);
    runAgainstLimits(
        state, batchFor(sizeof(audio_port)), kCopyLimits,
        [&] { RuvoUtils::audioPortFromHal(from, &to); },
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
    const std::vector<audio_port_config> from(count, samples::speakerPort().config);
    ruvo_vec<RuvoUtils::AudioPortConfig> to;
    std::vector<unsigned char> source(count * kConfigBytes);
    std::memcpy(source.data(), from.data(), source.size());
    KeptArray kept;
    const double perCall = runAgainstLimits(
        state, arrayBatch(count), kCopyLimits,
        [&] { RuvoUtils::audioPortConfigsFromHal(static_cast<unsigned>(count), from.data(), &to); },
        [&] { limits::arrayAllocation<false>(&kept.data, source.data(), count, kConfigBytes); },
        [&] { limits::arrayAllocation<true>(&kept.data, source.data(), count, kConfigBytes); });
    perConfig(state, perCall, count);
}
BENCHMARK(audioPortConfigsFromHal)->ArgName("configs")->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->UseManualTime();

void audioPortConfigsToHal(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    const std::vector<audio_port_config> legacy(count, samples::speakerPort().config);
    ruvo_vec<RuvoUtils::AudioPortConfig> from;
    RuvoUtils::audioPortConfigsFromHal(static_cast<unsigned>(count), legacy.data(), &from);
    std::vector<unsigned char> source(count * kConfigBytes);
    std::memcpy(source.data(), from.data(), source.size());
    KeptArray kept;
    const double perCall = runAgainstLimits(
        state, arrayBatch(count), kCopyLimits,
        [&] { benchmark::DoNotOptimize(RuvoUtils::audioPortConfigsToHal(from)); },
        [&] { limits::arrayAllocation<false>(&kept.data, source.data(), count, kConfigBytes); },
        [&] { limits::arrayAllocation<true>(&kept.data, source.data(), count, kConfigBytes); });
    perConfig(state, perCall, count);
}
BENCHMARK(audioPortConfigsToHal)->ArgName("configs")->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
