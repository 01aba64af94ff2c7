// Uses the installed headers and library the way a consumer would; exits
// non-zero if a conversion does not carry its values or the registry loses a
// handle.
#include <EffectMap.h>
#include <RuvoUtils.h>

#include <cstdio>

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
        std::puts("conversion lost values");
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
    std::puts("ok");
    return 0;
}
