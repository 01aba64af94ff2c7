// SPDX-License-Identifier: Apache-2.0
// The records the example shows when it is given no file, and those it
// writes as its sample file. Codes are plain numbers, as the library carries
// them; the comments say what a reader would take them for.
#include "example.h"

#include <cstring>

namespace example {
namespace {

constexpr uint32_t kStereo = 0x3;
constexpr uint32_t kFivePointOne = 0x3F;
constexpr uint32_t kPcm16 = 0x1;
constexpr uint32_t kPcm24 = 0x6;
constexpr uint32_t kRateMaskFormatGain = 0xF;  // config_bits

template <size_t N>
void setText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// Everything zero, as a freshly built record, then the common fields.
audio_port basePort(int32_t id, audio_port_role_t role, audio_port_type_t type, const char* name) {
    audio_port p;
    std::memset(&p, 0, sizeof(p));
    p.id = id;
    p.role = role;
    p.type = type;
    setText(p.name, name);
    p.config.id = id;
    p.config.role = role;
    p.config.type = type;
    p.config.config_bits = kRateMaskFormatGain;
    p.config.sample_rate = 48000;
    p.config.channel_mask = kStereo;
    p.config.format = kPcm16;
    return p;
}

}  // namespace

audio_port speakerPort() {
    audio_port p = basePort(10, TAVREL_PORT_ROLE_SINK, TAVREL_PORT_TYPE_DEVICE, "speaker");
    p.rate_count = 3;
    p.rates[0] = 44100;
    p.rates[1] = 48000;
    p.rates[2] = 96000;
    p.mask_count = 2;
    p.masks[0] = kStereo;
    p.masks[1] = kFivePointOne;
    p.format_count = 2;
    p.formats[0] = kPcm16;
    p.formats[1] = kPcm24;
    // Joint gain in millibels, 1 dB steps, ramps of 10 to 500 ms.
    p.gain_count = 1;
    p.gains[0] = {0x1, kStereo, -8400, 4000, 0, 100, 10, 500};
    p.config.gain = {0, 0x1, kStereo, {-600, -600}, 50};
    p.config.ext.device = {1, 0x2, {}};
    setText(p.config.ext.device.address, "bus0_media_out");
    p.ext.device = p.config.ext.device;
    return p;
}

audio_port mixPort() {
    audio_port p = basePort(20, TAVREL_PORT_ROLE_SOURCE, TAVREL_PORT_TYPE_MIX, "primary output");
    p.rate_count = 1;
    p.rates[0] = 48000;
    p.mask_count = 1;
    p.masks[0] = kStereo;
    p.format_count = 1;
    p.formats[0] = kPcm16;
    p.config.ext.mix = {1, 13, 1};  // module, io handle, purpose
    p.ext.mix = {1, 13, 2};         // module, io handle, extra (latency class)
    return p;
}

audio_port stalePort() {
    audio_port p;
    std::memset(&p, 0xEE, sizeof(p));
    const audio_port fresh = mixPort();
    p.id = 21;
    p.role = fresh.role;
    p.type = fresh.type;
    std::strcpy(p.name, "deep buffer");
    p.rate_count = 2;
    p.rates[0] = 44100;
    p.rates[1] = 48000;
    p.mask_count = 1;
    p.masks[0] = kStereo;
    p.format_count = 1;
    p.formats[0] = kPcm16;
    p.gain_count = 0;
    p.config.id = 21;
    p.config.role = TAVREL_PORT_ROLE_NONE;  // not given a role yet: purpose means nothing
    p.config.type = TAVREL_PORT_TYPE_MIX;
    p.config.config_bits = kRateMaskFormatGain;
    p.config.sample_rate = 48000;
    p.config.channel_mask = kStereo;
    p.config.format = kPcm16;
    p.config.gain = fresh.config.gain;
    p.config.ext.mix.module = 1;
    p.config.ext.mix.io = 14;
    p.ext.mix = {1, 14, 3};
    return p;
}

audio_config streamConfig() {
    audio_config c;
    std::memset(&c, 0xEE, sizeof(c));  // padding as left by an earlier use
    c.sample_rate = 44100;
    c.channel_mask = kStereo;
    c.format = 0x1000000;  // a compressed format, decoded by the hardware
    c.offload.version = 0x0002;  // stamped by a writer of another version
    c.offload.size = 0;
    c.offload.sample_rate = 44100;
    c.offload.channel_mask = kStereo;
    c.offload.format = 0x1000000;
    c.offload.stream = 3;
    c.offload.bitrate = 320000;
    c.offload.duration = 215000000;  // microseconds
    c.offload.video = 0;
    c.offload.streaming = 1;
    c.offload.sample_bits = 16;
    c.offload.buffer_length = 0;
    c.offload.usage = 1;
    c.frames = 1024;
    return c;
}

std::vector<audio_port> samplePorts() { return {speakerPort(), mixPort(), stalePort()}; }

}  // namespace example
