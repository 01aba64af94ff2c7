// SPDX-License-Identifier: Apache-2.0
// Writes the committed seed corpus: for every fuzz target, a few inputs that
// reach its interesting branches at once (every port type, roles that do and
// do not carry `purpose`, full and overfull lists). Run by the `fuzz-seeds`
// target: seed-corpus <directory>.
#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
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

// Bytes that FuzzedDataProvider's integer reads, which take bytes from the
// end of the input, see in the given order.
Bytes fromEnd(Bytes bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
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

std::string gDir;
std::set<std::string> gTargets;

// Writes one seed; a target that the build does not list, or a file that
// cannot be written, ends the program with a failure.
void write(const std::string& target, const std::string& name, const Bytes& bytes) {
    if (gTargets.count(target) == 0) {
        std::fprintf(stderr, "no fuzz target named %s\n", target.c_str());
        std::exit(1);
    }
    std::ofstream out(gDir + "/" + target + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s/%s\n", target.c_str(), name.c_str());
        std::exit(1);
    }
}

}  // namespace

// seed-corpus <directory> <target>...
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    gDir = argv[1];
    gTargets.insert(argv + 2, argv + argc);
    using namespace tavrel::hardware::audio::common::V2_0;

    for (const char* t : {"uuid_from_hal", "uuid_to_hal"})
        write(t, "counting", bytesOf(counting<audio_uuid_s>(1)));
    write("offload_info_from_hal", "counting", bytesOf(counting<audio_offload_info_t>(1)));
    write("offload_info_to_hal", "counting", bytesOf(counting<AudioOffloadInfo>(1)));
    write("config_from_hal", "counting", bytesOf(counting<audio_config>(1)));
    write("config_to_hal", "counting", bytesOf(counting<AudioConfig>(1)));
    for (const char* t : {"gain_from_hal", "gain_to_hal"})
        write(t, "counting", bytesOf(counting<audio_gain>(1)));
    for (const char* t : {"gain_config_from_hal", "gain_config_to_hal"})
        write(t, "counting", bytesOf(counting<audio_gain_config>(1)));

    const struct { uint32_t type, role; const char* name; } arms[] = {
        {0, 1, "none"}, {1, 2, "device"}, {2, 0, "mix-role0"}, {2, 1, "mix-source"}, {3, 2, "session"}};
    Bytes all;
    for (const auto& arm : arms) {
        const Bytes config = bytesOf(portConfig(arm.type, arm.role, 9));
        write("port_config_from_hal", arm.name, config);
        all.insert(all.end(), config.begin(), config.end());
    }
    // The interface form has type and role after the gain configuration.
    for (const auto& arm : arms) {
        auto config = counting<AudioPortConfig>(9);
        config.type = static_cast<AudioPortType>(arm.type);
        config.role = static_cast<AudioPortRole>(arm.role);
        write("port_config_to_hal", arm.name, bytesOf(config));
        write("port_configs_to_hal", arm.name, concat({bytesOf(config), bytesOf(config)}));
    }
    // Arrays: the bytes read round and round (24 records from 5 distinct
    // ones, over 12 old ones), then the shape, which FuzzedDataProvider
    // reads from the end: count, prior count (high bit: borrowed).
    write("port_configs_from_hal", "owned-3", concat({all, fromEnd({3, 3})}));
    write("port_configs_from_hal", "borrowed-2", concat({all, fromEnd({2, 0x82})}));
    write("port_configs_from_hal", "long-over-old", concat({all, fromEnd({24, 12})}));
    write("port_configs_to_hal", "long-borrowed", concat({all, fromEnd({0x80 | 24})}));

    // Ports from the legacy form: the prior state of rates, masks, formats
    // and gains (high bit: borrowed; low bits: count) and of the name (1
    // owned, 2 external, 3 laid out by hand), then the legacy port.
    write("port_from_hal", "speaker", concat({Bytes{0, 0, 0, 0, 0}, bytesOf(speaker(3, 1, true))}));
    write("port_from_hal", "owned-prior", concat({Bytes{5, 40, 1, 3, 1}, bytesOf(speaker(3, 1, true))}));
    write("port_from_hal", "borrowed-prior",
          concat({Bytes{0x85, 0x82, 0x80, 0x83, 2}, bytesOf(speaker(2, 2, true))}));
    write("port_from_hal", "laid-out-prior-name", concat({Bytes{2, 0x81, 0, 1, 3}, bytesOf(speaker(3, 1, true))}));
    write("port_from_hal", "overfull-unterminated",
          concat({Bytes{3, 0x83, 0, 2, 1}, bytesOf(speaker(40, 17, false))}));
    // Ports to the legacy form: the contents read round and round, then
    // from the end the role and type choices, the name length and shape
    // (bit 0: borrowed; see ConversionFuzz.cpp), and the four list lengths
    // (high bit: borrowed).
    for (uint8_t type = 0; type < 5; ++type)
        write("port_to_hal", "type" + std::to_string(type),
              concat({bytesOf(counting<audio_port>(1)), fromEnd({uint8_t(type % 4), type, 7, 0, 3, 1, 2, 1})}));
    write("port_to_hal", "long-borrowed",
          concat({bytesOf(counting<audio_port>(5)),
                  fromEnd({1, 2, 200, 1, 0x80 | 40, 33, 0x80 | 35, 0x80 | 20})}));
    // Name and lists laid out by hand (name shape bit 1), owned and borrowed.
    write("port_to_hal", "laid-out",
          concat({bytesOf(counting<audio_port>(9)),
                  fromEnd({2, 2, 3, 3, 0x80 | 3, 40, 0, 0x80 | 2})}));
    // A borrowed name given a size past 32 bits (shape bits 0 and 2; on
    // 64-bit targets), of which the legacy name takes 127 bytes.
    write("port_to_hal", "wide-borrowed",
          concat({bytesOf(counting<audio_port>(13)), fromEnd({1, 2, 20, 5, 3, 1, 2, 1})}));
    write("port_to_hal", "laid-out-owned-name",
          concat({bytesOf(counting<audio_port>(11)), fromEnd({1, 1, 130, 2, 5, 0x80 | 1, 33, 17})}));

    // Registry steps, read from the end: operation, then its operands (see
    // EffectMapFuzz.cpp); a batch of 64 handles first. An input whose bytes
    // sum to 255 (modulo 256) may grow the map large; a byte at the start,
    // which the steps never reach, sets the sum.
    auto withSum = [](Bytes input, bool large) {
        uint8_t sum = 0;
        for (const uint8_t b : input) sum = static_cast<uint8_t>(sum + b);
        if (large) input.insert(input.begin(), static_cast<uint8_t>(0xFF - sum));
        if (!large && sum == 0xFF) input.insert(input.begin(), 1);
        return input;
    };
    Bytes steps = {4, 0x3F, 0};
    for (uint8_t i = 0; i < 64; ++i) steps.insert(steps.end(), {uint8_t(i % 5), uint8_t(i * 7), uint8_t(i % 9), 1, 0});
    write("effect_map", "mixed", withSum(fromEnd(steps), false));
    // Small maps emptied and grown again, across the storage's shrinks.
    Bytes drain = {4, 0x3F, 0, 4, 0x3F, 1, 4, 0x3F, 2};
    for (uint8_t i = 0; i < 200; ++i) drain.insert(drain.end(), {2, uint8_t(i % 9)});
    drain.insert(drain.end(), {4, 0x3F, 1});
    write("effect_map", "drain-and-refill", withSum(fromEnd(drain), false));
    // Two batches of 20,000 handles, past the size where the search halves.
    Bytes large = {4, 0x4E, 0x1F, 0, 4, 0x4E, 0x1F, 3};
    for (uint8_t i = 0; i < 12; ++i) large.insert(large.end(), {uint8_t(i % 5), uint8_t(i * 13), uint8_t(i % 7), 2, 0});
    write("effect_map", "past-halving", withSum(fromEnd(large), true));

    // Storage steps, read from the end (see StorageFuzz.cpp): a run of 1,000
    // appends, then blocks removed from the middle and the end, single
    // items, and runs again.
    Bytes storage = {1, 0x01, 0xF3};
    for (uint8_t i = 0; i < 24; ++i) {
        storage.insert(storage.end(), {2, uint8_t(i * 37), uint8_t(i % 5), 3});
        storage.insert(storage.end(), {0, uint8_t(i), uint8_t(i * 3), uint8_t(i & 1)});
        if (i % 6 == 5) storage.insert(storage.end(), {1, 0x00, uint8_t(40 * i)});
    }
    write("storage", "runs-and-blocks", fromEnd(storage));

    // Containers, read from the end: the outside contents, then steps of
    // operation, two slots and operands.
    Bytes ops(64 * 4 + 96, 0x41);
    for (uint8_t op = 0; op < 13; ++op) ops.insert(ops.end(), {op, uint8_t(op % 3), uint8_t((op + 1) % 3), 20, 5, 1});
    write("containers", "each-operation", fromEnd(ops));
    return 0;
}
