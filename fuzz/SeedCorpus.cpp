// SPDX-License-Identifier: Apache-2.0
// Writes the committed seed corpus: for every fuzz target, a few inputs that
// reach its interesting branches at once (every port type, roles that do and
// do not carry `purpose`, full and overfull lists). Run by the `fuzz-seeds`
// target: seed-corpus <directory>.
#include <RuvoUtils.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

template <typename R>
Bytes bytesOf(const R& record) {
    Bytes b(sizeof(R));
    std::memcpy(b.data(), &record, sizeof(R));
    return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Bytes 0, 1, 2, ... : every field distinct.
template <typename R>
R counting(uint8_t start) {
    R record;
    auto* p = reinterpret_cast<uint8_t*>(&record);
    for (size_t i = 0; i < sizeof(R); ++i) p[i] = static_cast<uint8_t>(start + i);
    return record;
}

audio_port_config portConfig(uint32_t type, uint32_t role, uint8_t start) {
    auto config = counting<audio_port_config>(start);
    config.type = static_cast<audio_port_type_t>(type);
    config.role = static_cast<audio_port_role_t>(role);
    return config;
}

audio_port speaker(uint32_t rates, uint32_t gains, bool terminated) {
    auto port = counting<audio_port>(0);
    port.id = 3;
    port.role = TAVREL_PORT_ROLE_SINK;
    port.type = TAVREL_PORT_TYPE_DEVICE;
    std::memset(port.name, terminated ? 0 : 'x', sizeof(port.name));
    if (terminated) std::strcpy(port.name, "speaker");
    port.rate_count = rates;
    port.mask_count = 2;
    port.format_count = 2;
    port.gain_count = gains;
    port.config = portConfig(TAVREL_PORT_TYPE_DEVICE, TAVREL_PORT_ROLE_SINK, 7);
    return port;
}

void write(const std::string& dir, const std::string& target, const std::string& name,
           const Bytes& bytes) {
    std::ofstream out(dir + "/" + target + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    using namespace tavrel::hardware::audio::common::V2_0;

    for (const char* t : {"uuid_from_hal", "uuid_to_hal"})
        write(dir, t, "counting", bytesOf(counting<audio_uuid_s>(1)));
    write(dir, "offload_info_from_hal", "counting", bytesOf(counting<audio_offload_info_t>(1)));
    write(dir, "offload_info_to_hal", "counting", bytesOf(counting<AudioOffloadInfo>(1)));
    write(dir, "config_from_hal", "counting", bytesOf(counting<audio_config>(1)));
    write(dir, "config_to_hal", "counting", bytesOf(counting<AudioConfig>(1)));
    for (const char* t : {"gain_from_hal", "gain_to_hal"})
        write(dir, t, "counting", bytesOf(counting<audio_gain>(1)));
    for (const char* t : {"gain_config_from_hal", "gain_config_to_hal"})
        write(dir, t, "counting", bytesOf(counting<audio_gain_config>(1)));

    const struct { uint32_t type, role; const char* name; } arms[] = {
        {0, 1, "none"}, {1, 2, "device"}, {2, 0, "mix-role0"}, {2, 1, "mix-source"}, {3, 2, "session"}};
    Bytes all;
    for (const auto& arm : arms) {
        const Bytes config = bytesOf(portConfig(arm.type, arm.role, 9));
        write(dir, "port_config_from_hal", arm.name, config);
        all.insert(all.end(), config.begin(), config.end());
    }
    // The interface form has type and role after the gain configuration.
    for (const auto& arm : arms) {
        auto config = counting<AudioPortConfig>(9);
        config.type = static_cast<AudioPortType>(arm.type);
        config.role = static_cast<AudioPortRole>(arm.role);
        write(dir, "port_config_to_hal", arm.name, bytesOf(config));
        write(dir, "port_configs_to_hal", arm.name, concat({bytesOf(config), bytesOf(config)}));
    }
    write(dir, "port_configs_from_hal", "owned-3", concat({Bytes{3, 0}, all}));
    write(dir, "port_configs_from_hal", "borrowed-2", concat({Bytes{2, 1}, all}));

    write(dir, "port_from_hal", "speaker", bytesOf(speaker(3, 1, true)));
    write(dir, "port_from_hal", "overfull-unterminated", bytesOf(speaker(40, 17, false)));
    write(dir, "port_to_hal", "counting", bytesOf(counting<audio_port>(1)));
    // Registry steps: operation byte, then its operands (see EffectMapFuzz.cpp).
    Bytes steps;
    for (uint8_t i = 0; i < 64; ++i) steps.insert(steps.end(), {uint8_t(i % 4), uint8_t(i * 7), uint8_t(i % 9), 1, 0});
    write(dir, "effect_map", "mixed", steps);
    write(dir, "port_to_hal", "long", concat({bytesOf(counting<audio_port>(5)), bytesOf(counting<audio_port>(9))}));
    return 0;
}
