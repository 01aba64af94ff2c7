// SPDX-License-Identifier: Apache-2.0
// A 2.x consumer: the library's headers by their flat names. Built without the
// consumer's own headers of those names on its search path, into the same
// program as main.cpp, which includes the library by its documented names.
#include <EffectMap.h>
#include <RecordPrinters.h>
#include <RuvoUtils.h>
#include <TavrelAudioUtilVersion.h>

#include <string>

static_assert(TAVREL_AUDIO_UTIL_VERSION_MAJOR == 2, "the flat names are those of 2.x");

bool flatNamesWork() {
    audio_uuid_s legacy{};
    legacy.time_low = 0x1234;
    tavrel::RuvoUtils::Uuid iface{};
    tavrel::RuvoUtils::uuidFromHal(legacy, &iface);
    effect_interface_s* effect = nullptr;
    tavrel::EffectMap& map = tavrel::Singleton<tavrel::EffectMap>::getInstance();
    const uint64_t id = map.add(&effect);
    const bool found = map.get(id) == &effect;
    map.remove(&effect);
    return iface.timeLow == 0x1234 && found &&
           tavrel::toString(legacy).find("0x1234") != std::string::npos;
}
