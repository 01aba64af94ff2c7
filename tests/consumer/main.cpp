// SPDX-License-Identifier: Apache-2.0
// Uses the installed headers and libraries the way a consumer would; exits
// non-zero if a conversion does not carry its values or the registry loses a
// handle, and prints the language level it was compiled at. Built with
// EXPECT_MAJOR/_MINOR/_PATCH, it also proves the version header states them.
// Built with CONSUMER_OWN_HEADERS, it also includes headers of its own that
// are named like the library's 2.x ones (own/), and is linked with flat.cpp,
// which includes the library by those names.
#include <tavrel/audio/EffectMap.h>
#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>
#include <tavrel/audio/TavrelAudioUtilVersion.h>

#ifdef CONSUMER_OWN_HEADERS
#include <EffectMap.h>
#include <RecordPrinters.h>
#include <RuvoUtils.h>

static_assert(app::ruvoUtilsOwn == 3 && app::recordPrintersOwn == 5,
              "the consumer's own headers are not the ones its own names reach");
bool flatNamesWork();
#endif

#include <cstdio>
#include <cstring>
#include <string>

#ifdef EXPECT_MAJOR
static_assert(TAVREL_AUDIO_UTIL_VERSION_MAJOR == EXPECT_MAJOR &&
                  TAVREL_AUDIO_UTIL_VERSION_MINOR == EXPECT_MINOR &&
                  TAVREL_AUDIO_UTIL_VERSION_PATCH == EXPECT_PATCH,
              "the version header does not state the library's version");
static_assert(TAVREL_AUDIO_UTIL_VERSION == EXPECT_MAJOR * 10000 + EXPECT_MINOR * 100 + EXPECT_PATCH,
              "TAVREL_AUDIO_UTIL_VERSION does not order as its parts");
#endif

int main() {
    using tavrel::RuvoUtils;
    audio_gain_config legacy{};
    legacy.index = 3;
    legacy.values[31] = -7;
    RuvoUtils::AudioGainConfig iface{};
    RuvoUtils::audioGainConfigFromHal(legacy, &iface);
    audio_gain_config back{};
    RuvoUtils::audioGainConfigToHal(iface, &back);
    if (back.index != 3 || back.values[31] != -7) {
        std::puts("gain configuration lost values");
        return 1;
    }

    // The port's name comes through the interface runtime library.
    audio_port port{};
    std::strcpy(port.name, "speaker");
    port.rate_count = 1;
    port.rates[0] = 48000;
    RuvoUtils::AudioPort converted;
    RuvoUtils::audioPortFromHal(port, &converted);
    if (std::strcmp(converted.name.c_str(), "speaker") != 0 || converted.rates.size() != 1 ||
        converted.rates[0] != 48000 || toString(converted).find("speaker") == std::string::npos) {
        std::puts("port lost values");
        return 1;
    }

    using tavrel::EffectMap;
    effect_interface_s* effect = nullptr;
    EffectMap& map = tavrel::Singleton<EffectMap>::getInstance();
    const uint64_t id = map.add(&effect);
    const bool found = id != EffectMap::INVALID_ID && map.get(id) == &effect;
    map.remove(&effect);
    if (!found || map.get(id) != nullptr || !tavrel::Singleton<EffectMap>::hasInstance()) {
        std::puts("registry lost a handle");
        return 1;
    }
#ifdef CONSUMER_OWN_HEADERS
    const app::EffectMap own;
    if (own.effects != 2 || !flatNamesWork()) {
        std::puts("the library's 2.x include names lost their meaning");
        return 1;
    }
#endif
    std::printf("ok %ld\n", static_cast<long>(__cplusplus));
    return 0;
}
