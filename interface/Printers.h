// SPDX-License-Identifier: Apache-2.0
// Readable text for the records of both forms: field names and values, for
// logs, examples and test failures.
//
// toString() and operator<< for every interface record (found by ADL in the
// records' namespace), toString() in namespace tavrel and GoogleTest's
// PrintTo hook for every legacy record (global namespace, like the records).
// Inline and header-only; RuvoUtils.h does not include it, so the library's
// exported symbols stay its conversions.
//
// The text is one field a line, nested records as indented blocks:
//
//   audio_port_config {
//     id: 3
//     role: 2 (sink)
//     ...
//     ext.mix {
//       module: 1
//
// Codes and counts print as decimal numbers, masks, formats, modes and bit
// sets in hex. Only what a conversion would carry is read: the extension arm
// that the record's type selects (a port configuration's mix `purpose` only
// for the roles source and sink), list entries below the count (at most the
// capacity), never padding. A record converted into uninitialised memory can
// therefore be printed without reading an indeterminate byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "AudioConfig.h"
#include "AudioGain.h"
#include "AudioPort.h"
#include "AudioPortConfig.h"
#include "Uuid.h"
#include "ruvo_string.h"
#include "ruvo_vec.h"
#include "../legacy/audio_config.h"
#include "../legacy/audio_gain.h"
#include "../legacy/audio_port.h"
#include "../legacy/audio_port_config.h"
#include "../legacy/audio_uuid.h"

namespace tavrel::details::print {

inline std::string hex(uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    char digits[16];
    int n = 0;
    do {
        digits[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    std::string out = "0x";
    while (n > 0) out += digits[--n];
    return out;
}

// Quoted, with every byte outside printable ASCII escaped, zero bytes
// included, so that text with bytes after a zero shows them.
inline std::string quoted(const char* data, size_t size) {
    std::string out = "\"";
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c > 0x7E) {
            out += "\\x";
            out += "0123456789abcdef"[c >> 4];
            out += "0123456789abcdef"[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string roleText(uint32_t role) {
    switch (role) {
        case TAVREL_PORT_ROLE_NONE: return "0 (none)";
        case TAVREL_PORT_ROLE_SOURCE: return "1 (source)";
        case TAVREL_PORT_ROLE_SINK: return "2 (sink)";
        default: return std::to_string(role);
    }
}

inline std::string typeText(uint32_t type) {
    switch (type) {
        case TAVREL_PORT_TYPE_NONE: return "0 (none)";
        case TAVREL_PORT_TYPE_DEVICE: return "1 (device)";
        case TAVREL_PORT_TYPE_MIX: return "2 (mix)";
        case TAVREL_PORT_TYPE_SESSION: return "3 (session)";
        default: return std::to_string(type);
    }
}

// Lines of `name: value` and blocks of `name {` ... `}`, indented two spaces
// a level; no newline after the last line.
class Writer {
  public:
    void field(const char* name, const std::string& value) {
        line(std::string(name) + ": " + value);
    }
    void dec(const char* name, int64_t value) { field(name, std::to_string(value)); }
    void udec(const char* name, uint64_t value) { field(name, std::to_string(value)); }
    void hex(const char* name, uint64_t value) { field(name, print::hex(value)); }

    void open(const std::string& name) {
        line(name + " {");
        ++mDepth;
    }
    void close() {
        --mDepth;
        line("}");
    }

    // `count` entries, each formatted by `format`. A legacy count above the
    // array's capacity is shown, with only the entries inside the array.
    template <typename T, typename Format>
    void list(const char* name, const T* data, uint64_t count, uint64_t capacity, Format format) {
        const uint64_t shown = count < capacity ? count : capacity;
        std::string value = "[";
        for (uint64_t i = 0; i < shown; ++i) {
            if (i != 0) value += ", ";
            value += format(data[i]);
        }
        value += "]";
        if (count > capacity)
            value += " (count " + std::to_string(count) + " exceeds " + std::to_string(capacity) + ")";
        field(name, value);
    }

    // A fixed array whose trailing zero entries are summarised.
    void values(const char* name, const int32_t* data, size_t size) {
        size_t used = size;
        while (used > 0 && data[used - 1] == 0) --used;
        std::string value;
        if (used == 0) {
            value = std::to_string(size) + " zeros";
        } else {
            value = "[";
            for (size_t i = 0; i < used; ++i) {
                if (i != 0) value += ", ";
                value += std::to_string(data[i]);
            }
            value += "]";
            if (used < size) value += " + " + std::to_string(size - used) + " zeros";
        }
        field(name, value);
    }

    // A fixed block of bytes shown as text up to its last non-zero byte.
    void bytes(const char* name, const void* data, size_t size) {
        const auto* p = static_cast<const char*>(data);
        while (size > 0 && p[size - 1] == 0) --size;
        field(name, quoted(p, size));
    }

    std::string text() const { return mText; }

  private:
    void line(const std::string& text) {
        if (!mText.empty()) mText += '\n';
        mText.append(2 * static_cast<size_t>(mDepth), ' ');
        mText += text;
    }

    std::string mText;
    int mDepth = 0;
};


inline std::string node(const uint8_t (&n)[6]) {
    std::string out;
    for (size_t i = 0; i < 6; ++i) {
        if (i != 0) out += ':';
        out += "0123456789abcdef"[n[i] >> 4];
        out += "0123456789abcdef"[n[i] & 0xF];
    }
    return out;
}

inline std::string decEntry(uint32_t v) { return std::to_string(v); }
inline std::string hexEntry(uint32_t v) { return hex(v); }

// --- Legacy records, with the legacy field names.

inline void uuid(Writer& w, const std::string& name, const audio_uuid_s& u) {
    w.open(name);
    w.hex("time_low", u.time_low);
    w.hex("time_mid", u.time_mid);
    w.hex("time_hi_and_version", u.time_hi_and_version);
    w.hex("clock_seq", u.clock_seq);
    w.field("node", node(u.node));
    w.close();
}

inline void offload(Writer& w, const std::string& name, const audio_offload_info_t& o) {
    w.open(name);
    w.hex("version", o.version);
    w.udec("size", o.size);
    w.udec("sample_rate", o.sample_rate);
    w.hex("channel_mask", o.channel_mask);
    w.hex("format", o.format);
    w.dec("stream", o.stream);
    w.udec("bitrate", o.bitrate);
    w.dec("duration", o.duration);
    w.udec("video", o.video);
    w.udec("streaming", o.streaming);
    w.udec("sample_bits", o.sample_bits);
    w.udec("buffer_length", o.buffer_length);
    w.dec("usage", o.usage);
    w.close();
}

inline void config(Writer& w, const std::string& name, const audio_config& c) {
    w.open(name);
    w.udec("sample_rate", c.sample_rate);
    w.hex("channel_mask", c.channel_mask);
    w.hex("format", c.format);
    offload(w, "offload", c.offload);
    w.udec("frames", c.frames);
    w.close();
}

inline void gain(Writer& w, const std::string& name, const audio_gain& g) {
    w.open(name);
    w.hex("mode", g.mode);
    w.hex("channel_mask", g.channel_mask);
    w.dec("low", g.low);
    w.dec("high", g.high);
    w.dec("initial", g.initial);
    w.udec("step", g.step);
    w.udec("ramp_min", g.ramp_min);
    w.udec("ramp_max", g.ramp_max);
    w.close();
}

inline void gainConfig(Writer& w, const std::string& name, const audio_gain_config& g) {
    w.open(name);
    w.dec("index", g.index);
    w.hex("mode", g.mode);
    w.hex("channel_mask", g.channel_mask);
    w.values("values", g.values, TAVREL_GAIN_CONFIG_VALUES);
    w.udec("ramp", g.ramp);
    w.close();
}

// The device and session arms are the same for configurations and ports.
template <typename Ext>
bool deviceOrSessionArm(Writer& w, uint32_t type, const Ext& e) {
    if (type == TAVREL_PORT_TYPE_DEVICE) {
        w.open("ext.device");
        w.dec("module", e.device.module);
        w.hex("type", e.device.type);
        w.bytes("address", e.device.address, sizeof(e.device.address));
        w.close();
        return true;
    }
    if (type == TAVREL_PORT_TYPE_SESSION) {
        w.open("ext.session");
        w.dec("session", e.session.session);
        w.close();
        return true;
    }
    return false;
}

inline bool carriesPurpose(uint32_t role) {
    return role == TAVREL_PORT_ROLE_SOURCE || role == TAVREL_PORT_ROLE_SINK;
}

// A configuration's mix arm: `purpose` only where the role gives it meaning.
template <typename Ext>
void configExt(Writer& w, uint32_t type, uint32_t role, const Ext& e) {
    if (deviceOrSessionArm(w, type, e)) return;
    if (type != TAVREL_PORT_TYPE_MIX) {
        w.field("ext", "none");
        return;
    }
    w.open("ext.mix");
    w.dec("module", e.mix.module);
    w.dec("io", e.mix.io);
    if (carriesPurpose(role)) w.udec("purpose", e.mix.purpose);
    w.close();
}

// A port's mix arm carries `extra` whatever the role.
template <typename Ext>
void portExt(Writer& w, uint32_t type, const Ext& e) {
    if (deviceOrSessionArm(w, type, e)) return;
    if (type != TAVREL_PORT_TYPE_MIX) {
        w.field("ext", "none");
        return;
    }
    w.open("ext.mix");
    w.dec("module", e.mix.module);
    w.dec("io", e.mix.io);
    w.udec("extra", e.mix.extra);
    w.close();
}

inline void portConfig(Writer& w, const std::string& name, const audio_port_config& c) {
    w.open(name);
    w.dec("id", c.id);
    w.field("role", roleText(c.role));
    w.field("type", typeText(c.type));
    w.hex("config_bits", c.config_bits);
    w.udec("sample_rate", c.sample_rate);
    w.hex("channel_mask", c.channel_mask);
    w.hex("format", c.format);
    gainConfig(w, "gain", c.gain);
    configExt(w, c.type, c.role, c.ext);
    w.close();
}

inline void port(Writer& w, const std::string& name, const audio_port& p) {
    w.open(name);
    w.dec("id", p.id);
    w.field("role", roleText(p.role));
    w.field("type", typeText(p.type));
    const void* end = std::memchr(p.name, 0, sizeof(p.name));
    if (end != nullptr) {
        w.field("name", quoted(p.name, static_cast<const char*>(end) - p.name));
    } else {
        w.field("name", quoted(p.name, sizeof(p.name)) + " (no terminating zero)");
    }
    w.list("rates", p.rates, p.rate_count, TAVREL_PORT_MAX_RATES, decEntry);
    w.list("masks", p.masks, p.mask_count, TAVREL_PORT_MAX_MASKS, hexEntry);
    w.list("formats", p.formats, p.format_count, TAVREL_PORT_MAX_FORMATS, hexEntry);
    const uint32_t gains = p.gain_count < TAVREL_PORT_MAX_GAINS ? p.gain_count : TAVREL_PORT_MAX_GAINS;
    if (p.gain_count > TAVREL_PORT_MAX_GAINS)
        w.field("gain_count", std::to_string(p.gain_count) + " (exceeds " +
                                  std::to_string(TAVREL_PORT_MAX_GAINS) + ")");
    else
        w.udec("gain_count", p.gain_count);
    for (uint32_t i = 0; i < gains; ++i) gain(w, "gains[" + std::to_string(i) + "]", p.gains[i]);
    portConfig(w, "config", p.config);
    portExt(w, p.type, p.ext);
    w.close();
}

// --- Interface records, with the interface field names.

namespace iface = hardware::audio::common::V2_0;

inline void uuid(Writer& w, const std::string& name, const iface::Uuid& u) {
    w.open(name);
    w.hex("timeLow", u.timeLow);
    w.hex("timeMid", u.timeMid);
    w.hex("timeHiAndVersion", u.timeHiAndVersion);
    w.hex("clockSeq", u.clockSeq);
    w.field("node", node(u.node));
    w.close();
}

inline void offload(Writer& w, const std::string& name, const iface::AudioOffloadInfo& o) {
    w.open(name);
    w.udec("sampleRate", o.sampleRate);
    w.hex("channelMask", o.channelMask);
    w.hex("format", o.format);
    w.dec("stream", o.stream);
    w.udec("bitrate", o.bitrate);
    w.dec("duration", o.duration);
    w.udec("video", o.video);
    w.udec("streaming", o.streaming);
    w.udec("sampleBits", o.sampleBits);
    w.udec("bufferLength", o.bufferLength);
    w.dec("usage", o.usage);
    w.close();
}

inline void config(Writer& w, const std::string& name, const iface::AudioConfig& c) {
    w.open(name);
    w.udec("sampleRate", c.sampleRate);
    w.hex("channelMask", c.channelMask);
    w.hex("format", c.format);
    offload(w, "offload", c.offload);
    w.udec("frames", c.frames);
    w.close();
}

inline void gain(Writer& w, const std::string& name, const iface::AudioGain& g) {
    w.open(name);
    w.hex("mode", g.mode);
    w.hex("channelMask", g.channelMask);
    w.dec("low", g.low);
    w.dec("high", g.high);
    w.dec("initial", g.initial);
    w.udec("step", g.step);
    w.udec("rampMin", g.rampMin);
    w.udec("rampMax", g.rampMax);
    w.close();
}

inline void gainConfig(Writer& w, const std::string& name, const iface::AudioGainConfig& g) {
    w.open(name);
    w.dec("index", g.index);
    w.hex("mode", g.mode);
    w.hex("channelMask", g.channelMask);
    w.values("values", g.values, sizeof(g.values) / sizeof(g.values[0]));
    w.udec("ramp", g.ramp);
    w.close();
}

inline void portConfig(Writer& w, const std::string& name, const iface::AudioPortConfig& c) {
    const auto type = static_cast<uint32_t>(c.type);
    const auto role = static_cast<uint32_t>(c.role);
    w.open(name);
    w.dec("id", c.id);
    w.hex("configBits", c.configBits);
    w.udec("sampleRate", c.sampleRate);
    w.hex("channelMask", c.channelMask);
    w.hex("format", c.format);
    gainConfig(w, "gain", c.gain);
    w.field("type", typeText(type));
    w.field("role", roleText(role));
    configExt(w, type, role, c.ext);
    w.close();
}

inline void port(Writer& w, const std::string& name, const iface::AudioPort& p) {
    const auto type = static_cast<uint32_t>(p.type);
    w.open(name);
    w.dec("id", p.id);
    w.field("role", roleText(static_cast<uint32_t>(p.role)));
    w.field("name", quoted(p.name.c_str(), p.name.size()));
    w.list("rates", p.rates.data(), p.rates.size(), p.rates.size(), decEntry);
    w.list("masks", p.masks.data(), p.masks.size(), p.masks.size(), hexEntry);
    w.list("formats", p.formats.data(), p.formats.size(), p.formats.size(), hexEntry);
    w.udec("gains.size", p.gains.size());
    for (uint32_t i = 0; i < p.gains.size(); ++i)
        gain(w, "gains[" + std::to_string(i) + "]", p.gains[i]);
    portConfig(w, "config", p.config);
    w.field("type", typeText(type));
    portExt(w, type, p.ext);
    w.close();
}

template <typename Record>
std::string text(const char* name, const Record& r, void (*print)(Writer&, const std::string&,
                                                                   const Record&)) {
    Writer w;
    print(w, name, r);
    return w.text();
}

}  // namespace tavrel::details::print

// --- Interface records: toString() and operator<<, found by ADL.

namespace tavrel::hardware::audio::common::V2_0 {

#define TAVREL_PRINT_RECORD(Record, printer)                                          \
    inline std::string toString(const Record& r) {                                    \
        return ::tavrel::details::print::text<Record>(#Record, r,                     \
                                                      ::tavrel::details::print::printer); \
    }                                                                                 \
    inline std::ostream& operator<<(std::ostream& os, const Record& r) { return os << toString(r); }

TAVREL_PRINT_RECORD(Uuid, uuid)
TAVREL_PRINT_RECORD(AudioOffloadInfo, offload)
TAVREL_PRINT_RECORD(AudioConfig, config)
TAVREL_PRINT_RECORD(AudioGain, gain)
TAVREL_PRINT_RECORD(AudioGainConfig, gainConfig)
TAVREL_PRINT_RECORD(AudioPortConfig, portConfig)
TAVREL_PRINT_RECORD(AudioPort, port)
#undef TAVREL_PRINT_RECORD

inline std::string toString(AudioPortRole role) {
    return ::tavrel::details::print::roleText(static_cast<uint32_t>(role));
}
inline std::string toString(AudioPortType type) {
    return ::tavrel::details::print::typeText(static_cast<uint32_t>(type));
}
inline std::ostream& operator<<(std::ostream& os, AudioPortRole role) { return os << toString(role); }
inline std::ostream& operator<<(std::ostream& os, AudioPortType type) { return os << toString(type); }

}  // namespace tavrel::hardware::audio::common::V2_0

namespace tavrel::hardware {

// The text, quoted and escaped, `size()` bytes of it: an external text need
// not be terminated.
inline std::ostream& operator<<(std::ostream& os, const ruvo_string& s) {
    return os << ::tavrel::details::print::quoted(s.c_str(), s.size());
}

}  // namespace tavrel::hardware

// --- Legacy records: toString() in namespace tavrel, PrintTo for GoogleTest.

namespace tavrel {

#define TAVREL_PRINT_RECORD(Record, printer)                                                   \
    inline std::string toString(const Record& r) {                                             \
        return details::print::text<Record>(#Record, r, details::print::printer);              \
    }

TAVREL_PRINT_RECORD(audio_uuid_s, uuid)
TAVREL_PRINT_RECORD(audio_offload_info_t, offload)
TAVREL_PRINT_RECORD(audio_config, config)
TAVREL_PRINT_RECORD(audio_gain, gain)
TAVREL_PRINT_RECORD(audio_gain_config, gainConfig)
TAVREL_PRINT_RECORD(audio_port_config, portConfig)
TAVREL_PRINT_RECORD(audio_port, port)
#undef TAVREL_PRINT_RECORD

}  // namespace tavrel

inline void PrintTo(const audio_uuid_s& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_offload_info_t& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_gain& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_gain_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_port_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_port& r, std::ostream* os) { *os << tavrel::toString(r); }
