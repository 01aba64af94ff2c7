// SPDX-License-Identifier: Apache-2.0
// Calls one conversion, or one of its limits, a given number of times, for
// instruction counts under callgrind (bench/conversion_counts.sh): the count
// of a call is the difference between two runs of different lengths divided
// by the difference of their lengths, so start-up and exit drop out.
//
//   conversion_counts <row> <calls>
//
// Rows are the conversion benchmark's: a conversion name, or the name with
// `.inline`, `.libc` or `.fields` for its limits (conversion_counts lists
// them when called without arguments).
#include <tavrel/audio/RuvoUtils.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Limits.h"
#include "Samples.h"

namespace {

using tavrel::RuvoUtils;

// Pairs a row's printed name with the call that main repeats. The callables made in this file
// capture at most a bool and reach their records through function-local statics, so they stay
// valid after the function that built them returns.
struct Row {
    std::string name;
    std::function<void()> call;
};

// Adds three rows for one conversion: the conversion itself and its two copy limits. The statics
// belong to one instantiation, so each conversion has its own records; a second call with the same
// template arguments would replace the input that the earlier rows read.
template <typename From, typename To, void (*Convert)(const From&, To*)>
void addFixed(std::vector<Row>& rows, const std::string& name, const From& sample) {
    static From from;
    static To to;
    // Both limit buffers have the destination's size, because the limit stands for writing To,
    // whatever the size of From.
    alignas(8) static unsigned char limitTo[sizeof(To)];
    alignas(8) static unsigned char limitFrom[sizeof(To)];
    // Assigned rather than given as the static's initializer, which would run on the first call
    // only.
    from = sample;
    rows.push_back({name, [] { Convert(from, &to); }});
    rows.push_back({name + ".inline", [] { limits::inlineCopy<sizeof(To)>(limitTo, limitFrom); }});
    rows.push_back({name + ".libc", [] { limits::libcCopy<sizeof(To)>(limitTo, limitFrom); }});
}

// Adds both directions from one legacy sample. For "uuid" that makes six rows: uuidFromHal and
// uuidToHal, each also with .inline and .libc.
template <typename Legacy, typename Iface, void (*FromHal)(const Legacy&, Iface*),
          void (*ToHal)(const Iface&, Legacy*)>
void addPair(std::vector<Row>& rows, const std::string& name, const Legacy& sample) {
    addFixed<Legacy, Iface, FromHal>(rows, name + "FromHal", sample);
    addFixed<Iface, Legacy, ToHal>(rows, name + "ToHal", samples::interfaceOf<Legacy, Iface, FromHal>(sample));
}

std::vector<Row> allRows() {
    std::vector<Row> rows;
    rows.push_back({"nothing", limits::nothing});
    addPair<audio_uuid_s, RuvoUtils::Uuid, RuvoUtils::uuidFromHal, RuvoUtils::uuidToHal>(
        rows, "uuid", samples::uuid());
    addPair<audio_offload_info_t, RuvoUtils::AudioOffloadInfo, RuvoUtils::audioOffloadInfoFromHal,
            RuvoUtils::audioOffloadInfoToHal>(rows, "audioOffloadInfo", samples::config().offload);
    addPair<audio_config, RuvoUtils::AudioConfig, RuvoUtils::audioConfigFromHal,
            RuvoUtils::audioConfigToHal>(rows, "audioConfig", samples::config());
    addPair<audio_gain, RuvoUtils::AudioGain, RuvoUtils::audioGainFromHal, RuvoUtils::audioGainToHal>(
        rows, "audioGain", samples::speakerPort().gains[0]);
    addPair<audio_gain_config, RuvoUtils::AudioGainConfig, RuvoUtils::audioGainConfigFromHal,
            RuvoUtils::audioGainConfigToHal>(rows, "audioGainConfig", samples::speakerPort().config.gain);
    addPair<audio_port_config, RuvoUtils::AudioPortConfig, RuvoUtils::audioPortConfigFromHal,
            RuvoUtils::audioPortConfigToHal>(rows, "audioPortConfig", samples::speakerPort().config);

    // The bool doubles as an array index: false uses element 0 and "/speaker", true element 1 and
    // "/full". The statics are shared by both passes, so with a single element the second pass
    // would overwrite the first one's records.
    for (const bool full : {false, true}) {
        const std::string suffix = full ? "/full" : "/speaker";
        static audio_port legacy[2];
        static RuvoUtils::AudioPort iface[2];
        static audio_port to[2];
        legacy[full] = full ? samples::fullPort() : samples::speakerPort();
        // Filled here because the audioPortToHal rows read it as their source, and a run calls
        // only its own row.
        RuvoUtils::audioPortFromHal(legacy[full], &iface[full]);
        // Initialized on the first pass only, so the limits of both variants work on this one
        // image, which lives until exit.
        static limits::PortImage* image = limits::newPortImage();
        rows.push_back({"audioPortFromHal" + suffix,
                        [full] { RuvoUtils::audioPortFromHal(legacy[full], &iface[full]); }});
        rows.push_back({"audioPortFromHal" + suffix + ".inline",
                        [full] { limits::portAllocation<false>(image, &legacy[full]); }});
        rows.push_back({"audioPortFromHal" + suffix + ".libc",
                        [full] { limits::portAllocation<true>(image, &legacy[full]); }});
        rows.push_back({"audioPortToHal" + suffix,
                        [full] { RuvoUtils::audioPortToHal(iface[full], &to[full]); }});
        rows.push_back({"audioPortToHal" + suffix + ".fields",
                        [full] { limits::portFields(&iface[full], &to[full]); }});
    }
    // These copies have a constant size whatever the port holds, so one row without a suffix
    // serves both variants.
    static audio_port limitTo, limitFrom;
    rows.push_back({"audioPortToHal.inline",
                    [] { limits::inlineCopy<sizeof(audio_port)>(&limitTo, &limitFrom); }});
    rows.push_back({"audioPortToHal.libc",
                    [] { limits::libcCopy<sizeof(audio_port)>(&limitTo, &limitFrom); }});
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Built before the arguments are checked so that the usage text can list the names. Every run
    // thus does the same set-up whichever row it picks, and it cancels out between two runs.
    const std::vector<Row> rows = allRows();
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <row> <calls>\nrows:\n", argv[0]);
        for (const Row& row : rows) std::fprintf(stderr, "  %s\n", row.name.c_str());
        return 2;
    }
    // Text that does not start with a number gives 0; a count of zero or less makes no call and
    // still exits with 0.
    const long calls = std::strtol(argv[2], nullptr, 10);
    for (const Row& row : rows) {
        if (row.name != argv[1]) continue;
        for (long i = 0; i < calls; ++i) row.call();
        return 0;
    }
    std::fprintf(stderr, "no row %s\n", argv[1]);
    return 2;
}
