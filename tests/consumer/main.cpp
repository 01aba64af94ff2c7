// Uses the installed headers and library the way a consumer would; exits
// non-zero if a conversion does not carry its values, and prints the language
// level it was compiled at.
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
    std::printf("ok %ld\n", static_cast<long>(__cplusplus));
    return 0;
}
