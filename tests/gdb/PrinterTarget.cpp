// SPDX-License-Identifier: Apache-2.0
// The program the debugger printer tests stop: records of every type in both
// forms (the interface ones converted from the legacy ones), a port of each
// extension arm, the registry with entries, records and containers of
// garbage, and containers longer than any print shows. It writes the oracle
// to the file named by its argument: each record's RecordPrinters.h text
// under `=== <expression>`, the expression the debugger prints; then it
// stops in tavrelPrintersStop().
#include <tavrel/audio/EffectMap.h>
#include <tavrel/audio/RecordPrinters.h>
#include <tavrel/audio/RuvoUtils.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace iface = tavrel::hardware::audio::common::V2_0;

audio_uuid_s gUuid;
audio_offload_info_t gOffload;
audio_config gConfig;
audio_gain gGain;
audio_gain_config gGainConfig;
audio_port_config gMixConfig;       // role sink: `purpose` shown
audio_port_config gNoRoleMixConfig;  // role none: `purpose` not shown
audio_port gDevicePort;
audio_port gMixPort;
audio_port gSessionPort;
audio_port gBadCounts;  // counts beyond capacity, a name without a zero

iface::Uuid gIUuid;
iface::AudioOffloadInfo gIOffload;
iface::AudioConfig gIConfig;
iface::AudioGain gIGain;
iface::AudioGainConfig gIGainConfig;
iface::AudioPortConfig gIMixConfig;
iface::AudioPort gIDevicePort;
iface::AudioPort gIMixPort;
tavrel::hardware::ruvo_string gIName;

// Records and text that end where readable memory ends, the page after them
// unmapped: a printer that reads one byte past them gets nothing.
audio_port* gEdgePort;
audio_port* gEdgeCounts;  // counts beyond capacity
tavrel::hardware::ruvo_string gEdgeName;

// Bytes no conversion wrote: garbage records and containers, pointers to
// nowhere and counts far past any capacity.
alignas(8) unsigned char gGarbage[sizeof(audio_port)];
alignas(8) unsigned char gGarbageIPort[sizeof(iface::AudioPort)];
alignas(8) unsigned char gGarbageVec[16];
alignas(8) unsigned char gGarbageString[16];
alignas(8) unsigned char gGarbageMap[sizeof(tavrel::EffectMap)];

effect_interface_s* gEffects[3];

// Longer than the printers ever read at once: a vector past 65,536 elements,
// one of a million, and a registry of 100,000 entries (a map of its own, so
// that the process-wide one keeps its three).
tavrel::hardware::ruvo_vec<uint32_t> gLongVec;
tavrel::hardware::ruvo_vec<uint32_t> gMillionVec;
struct LargeMap : tavrel::EffectMap {};
LargeMap* gLargeMap;
effect_interface_s* gLargeEffect;
// The registries as a debugger without the library's debug information
// may reach them: through a variable of the program's.
tavrel::EffectMap* gRegistry;
tavrel::EffectMap* gLargeRegistry;
tavrel::EffectMap* gNowhereRegistry;  // at an address nothing is mapped at

// Strings laid out by hand over 300 bytes of text: an external one whose
// size needs more than 32 bits (the wide mark in its owned byte, bits 32 up
// in the bytes after it), and one of 5 bytes whose writer left those bytes
// set but its owned byte plain.
char gWideText[300];
alignas(8) unsigned char gWideString[16];
alignas(8) unsigned char gPaddedString[16];

extern "C" __attribute__((noinline, used)) void tavrelPrintersStop() {
    __asm__ volatile("" ::: "memory");
}

namespace {

void fillPort(audio_port* p, int32_t id, audio_port_role_t role, audio_port_type_t type,
              const char* name) {
    std::memset(p, 0xA5, sizeof(*p));
    p->id = id;
    p->role = role;
    p->type = type;
    std::memset(p->name, 0, sizeof(p->name));
    std::strcpy(p->name, name);
    p->rate_count = 3;
    p->rates[0] = 44100;
    p->rates[1] = 48000;
    p->rates[2] = 96000;
    p->mask_count = 2;
    p->masks[0] = 0x3;
    p->masks[1] = 0x3F;
    p->format_count = 1;
    p->formats[0] = 0x1000000;
    p->gain_count = 2;
    p->gains[0] = {0x1, 0x3, -6000, 600, -1200, 100, 10, 200};
    p->gains[1] = {0x2, 0xC, -3000, 0, 0, 50, 0, 0};
    p->config = gMixConfig;
    p->config.id = id;
    std::memset(&p->ext, 0, sizeof(p->ext));
    switch (type) {
        case TAVREL_PORT_TYPE_DEVICE:
            p->ext.device.module = 7;
            p->ext.device.type = 0x2;
            std::strcpy(p->ext.device.address, "card=0;device=1");
            break;
        case TAVREL_PORT_TYPE_MIX:
            p->ext.mix = {4, 13, 2};
            break;
        default:
            p->ext.session.session = 1234;
            break;
    }
}

// A string's 16 bytes: text pointer, low 32 bits of the size, owned byte,
// bits 32 to 55 of the size.
void layString(unsigned char* slot, const char* text, uint32_t size, uint8_t owned, uint32_t high) {
    std::memset(slot, 0, 16);
    std::memcpy(slot, &text, sizeof(text));
    std::memcpy(slot + 8, &size, 4);
    slot[12] = owned;
    for (int i = 0; i < 3; ++i) slot[13 + i] = static_cast<unsigned char>(high >> (8 * i));
}

void fillLong() {
    gLongVec.resize(70000);
    for (uint32_t i = 0; i < gLongVec.size(); ++i) gLongVec[i] = i;
    gMillionVec.resize(1000000);
    for (uint32_t i = 0; i < gMillionVec.size(); ++i) gMillionVec[i] = i;
    gLargeMap = new LargeMap;
    for (int i = 0; i < 100000; ++i) gLargeMap->add(&gLargeEffect);
    gRegistry = &tavrel::Singleton<tavrel::EffectMap>::getInstance();
    gLargeRegistry = gLargeMap;
    gNowhereRegistry = reinterpret_cast<tavrel::EffectMap*>(uintptr_t{16});
    std::memset(gWideText, 'w', sizeof(gWideText));
    layString(gWideString, gWideText, 5, 0x80, 1);
    layString(gPaddedString, gWideText, 5, 0, 1);
}

void fill() {
    gUuid = {0x12345678, 0x9abc, 0xdef0, 0x1357, {0x01, 0x02, 0x03, 0x04, 0x05, 0xfe}};
    gOffload = {TAVREL_OFFLOAD_INFO_VERSION, TAVREL_OFFLOAD_INFO_SIZE, 48000, 0x3, 0x1000000,
                3, 320000, -1, 1, 0, {0, 0}, 16, 8192, 1};
    gConfig = {44100, 0x3, 0x1, 0, gOffload, 960, 0};
    gGain = {0x3, 0xC, -6000, 600, -1, 100, 10, 200};
    gGainConfig = {1, 0x1, 0x3, {-600, -1200}, 50};
    std::memset(&gMixConfig, 0xA5, sizeof(gMixConfig));
    gMixConfig.id = 5;
    gMixConfig.role = TAVREL_PORT_ROLE_SINK;
    gMixConfig.type = TAVREL_PORT_TYPE_MIX;
    gMixConfig.config_bits = 0xF;
    gMixConfig.sample_rate = 48000;
    gMixConfig.channel_mask = 0x3;
    gMixConfig.format = 0x1;
    gMixConfig.gain = gGainConfig;
    gMixConfig.ext.mix = {2, 11, 812873058};
    gNoRoleMixConfig = gMixConfig;
    gNoRoleMixConfig.role = TAVREL_PORT_ROLE_NONE;

    fillPort(&gDevicePort, 3, TAVREL_PORT_ROLE_SINK, TAVREL_PORT_TYPE_DEVICE, "speaker");
    fillPort(&gMixPort, 4, TAVREL_PORT_ROLE_SOURCE, TAVREL_PORT_TYPE_MIX, "primary output");
    fillPort(&gSessionPort, 6, static_cast<audio_port_role_t>(9),
             static_cast<audio_port_type_t>(TAVREL_PORT_TYPE_SESSION), "session \"q\"\t");
    fillPort(&gBadCounts, 8, TAVREL_PORT_ROLE_SINK, static_cast<audio_port_type_t>(77), "x");
    std::memset(gBadCounts.name, 'n', sizeof(gBadCounts.name));
    gBadCounts.rate_count = 1000;
    gBadCounts.gain_count = 17;

    tavrel::RuvoUtils::uuidFromHal(gUuid, &gIUuid);
    tavrel::RuvoUtils::audioOffloadInfoFromHal(gOffload, &gIOffload);
    tavrel::RuvoUtils::audioConfigFromHal(gConfig, &gIConfig);
    tavrel::RuvoUtils::audioGainFromHal(gGain, &gIGain);
    tavrel::RuvoUtils::audioGainConfigFromHal(gGainConfig, &gIGainConfig);
    tavrel::RuvoUtils::audioPortConfigFromHal(gMixConfig, &gIMixConfig);
    tavrel::RuvoUtils::audioPortFromHal(gDevicePort, &gIDevicePort);
    tavrel::RuvoUtils::audioPortFromHal(gMixPort, &gIMixPort);
    gIName = "speaker \"left\"";

    std::memset(gGarbage, 0xA5, sizeof(gGarbage));
    std::memset(gGarbageIPort, 0xA5, sizeof(gGarbageIPort));
    std::memset(gGarbageVec, 0xA5, sizeof(gGarbageVec));
    std::memset(gGarbageString, 0xA5, sizeof(gGarbageString));
    std::memset(gGarbageMap, 0xA5, sizeof(gGarbageMap));

    auto& map = tavrel::Singleton<tavrel::EffectMap>::getInstance();
    for (auto*& effect : gEffects) map.add(&effect);
}

// The end of a page whose next page is unmapped: the byte before it is the
// last readable one. Null if the pages cannot be had.
unsigned char* readableEnd() {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) return nullptr;
    unsigned char* end = static_cast<unsigned char*>(map) + page;
    return munmap(end, page) == 0 ? end : nullptr;
}

bool fillEdges() {
    unsigned char* port = readableEnd();
    unsigned char* counts = readableEnd();
    unsigned char* text = readableEnd();
    if (port == nullptr || counts == nullptr || text == nullptr) return false;
    gEdgePort = reinterpret_cast<audio_port*>(port - sizeof(audio_port));
    *gEdgePort = gDevicePort;
    gEdgeCounts = reinterpret_cast<audio_port*>(counts - sizeof(audio_port));
    *gEdgeCounts = gBadCounts;
    std::memcpy(text - 4, "tail", 4);
    gEdgeName.setToExternal(reinterpret_cast<const char*>(text - 4), 4);
    return true;
}

template <typename Record>
void oracle(std::ofstream& out, const char* expression, const Record& r) {
    using tavrel::toString;
    out << "=== " << expression << "\n" << toString(r) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ORACLE-FILE\n", argv[0]);
        return 2;
    }
    fill();
    fillLong();
    if (!fillEdges()) {
        std::perror("mmap");
        return 1;
    }
    std::ofstream out(argv[1]);
#define TAVREL_ORACLE(r) oracle(out, #r, r)
    TAVREL_ORACLE(gUuid);
    TAVREL_ORACLE(gOffload);
    TAVREL_ORACLE(gConfig);
    TAVREL_ORACLE(gGain);
    TAVREL_ORACLE(gGainConfig);
    TAVREL_ORACLE(gMixConfig);
    TAVREL_ORACLE(gNoRoleMixConfig);
    TAVREL_ORACLE(gDevicePort);
    TAVREL_ORACLE(gMixPort);
    TAVREL_ORACLE(gSessionPort);
    TAVREL_ORACLE(gBadCounts);
    TAVREL_ORACLE(gIUuid);
    TAVREL_ORACLE(gIOffload);
    TAVREL_ORACLE(gIConfig);
    TAVREL_ORACLE(gIGain);
    TAVREL_ORACLE(gIGainConfig);
    TAVREL_ORACLE(gIMixConfig);
    TAVREL_ORACLE(gIDevicePort);
    TAVREL_ORACLE(gIMixPort);
    TAVREL_ORACLE(*gEdgePort);
    TAVREL_ORACLE(*gEdgeCounts);
#undef TAVREL_ORACLE
    std::ostringstream name;
    name << gIName;
    out << "=== gIName\n" << name.str() << "\n";
    std::ostringstream edgeName;
    edgeName << gEdgeName;
    out << "=== gEdgeName\n" << edgeName.str() << "\n";
    // The registry's entries, id and handle, in id order.
    out << "=== registry\n";
    auto& map = tavrel::Singleton<tavrel::EffectMap>::getInstance();
    for (uint64_t id = 1; id <= 3; ++id)
        out << id << " " << static_cast<const void*>(map.get(id)) << "\n";
    out.close();
    if (!out) return 1;
    tavrelPrintersStop();
    return 0;
}
