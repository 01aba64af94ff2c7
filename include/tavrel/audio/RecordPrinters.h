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
// for the roles that carry it), list entries below the count (at most the
// capacity), never padding. A record converted into uninitialised memory can
// therefore be printed without reading an indeterminate byte.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "../../../interface/AudioConfig.h"
#include "../../../interface/AudioGain.h"
#include "../../../interface/AudioPort.h"
#include "../../../interface/AudioPortConfig.h"
#include "../../../interface/Uuid.h"
#include "../../../interface/ruvo_string.h"
#include "../../../interface/ruvo_vec.h"
#include "../../../legacy/audio_config.h"
#include "../../../legacy/audio_gain.h"
#include "../../../legacy/audio_port.h"
#include "../../../legacy/audio_port_config.h"
#include "../../../legacy/audio_uuid.h"

namespace tavrel::detail::print {

namespace iface = hardware::audio::common::V2_0;

// `value` in `base`, at least `width` digits (zeros in front), lower case.
template <typename Int>
std::string number(Int value, int base = 10, size_t width = 1) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof(digits), value, base).ptr;
    const auto n = static_cast<size_t>(end - digits);
    return std::string(n < width ? width - n : 0, '0') + std::string(digits, n);
}

inline std::string hex(uint64_t value) { return "0x" + number(value, 16); }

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
            out += "\\x" + number(c, 16, 2);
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
        default: return number(role);
    }
}

inline std::string typeText(uint32_t type) {
    switch (type) {
        case TAVREL_PORT_TYPE_NONE: return "0 (none)";
        case TAVREL_PORT_TYPE_DEVICE: return "1 (device)";
        case TAVREL_PORT_TYPE_MIX: return "2 (mix)";
        case TAVREL_PORT_TYPE_SESSION: return "3 (session)";
        default: return number(type);
    }
}

// Six bytes as `01:02:03:04:05:fe`.
inline std::string node(const uint8_t (&n)[6]) {
    std::string out;
    for (size_t i = 0; i < 6; ++i) out += (i != 0 ? ":" : "") + number(n[i], 16, 2);
    return out;
}

inline std::string decEntry(uint32_t v) { return number(v); }
inline std::string hexEntry(uint32_t v) { return hex(v); }

// Lines of `name: value` and blocks of `name {` ... `}`, indented two spaces
// a level; no newline after the last line.
class Writer {
  public:
    void field(const char* name, const std::string& value) {
        line(std::string(name) + ": " + value);
    }
    template <typename Int>
    void dec(const char* name, Int value) {
        field(name, number(value));
    }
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
        if (count > capacity) value += " (count " + number(count) + " exceeds " + number(capacity) + ")";
        field(name, value);
    }

    // A fixed array whose trailing zero entries are summarised.
    void values(const char* name, const int32_t* data, size_t size) {
        size_t used = size;
        while (used > 0 && data[used - 1] == 0) --used;
        std::string value;
        if (used == 0) {
            value = number(size) + " zeros";
        } else {
            value = "[";
            for (size_t i = 0; i < used; ++i) {
                if (i != 0) value += ", ";
                value += number(data[i]);
            }
            value += "]";
            if (used < size) value += " + " + number(size - used) + " zeros";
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

// The extension arm that `type` selects (portArmOf), with the same field
// names in both forms; a mix arm's third word as `mixRest(w, e.mix)` says.
template <typename Ext, typename MixRest>
void extension(Writer& w, uint32_t type, const Ext& e, MixRest mixRest) {
    switch (portArmOf(type)) {
        case PortArm::Device:
            w.open("ext.device");
            w.dec("module", e.device.module);
            w.hex("type", e.device.type);
            w.bytes("address", e.device.address, sizeof(e.device.address));
            w.close();
            break;
        case PortArm::Mix:
            w.open("ext.mix");
            w.dec("module", e.mix.module);
            w.dec("io", e.mix.io);
            mixRest(w, e.mix);
            w.close();
            break;
        case PortArm::Session:
            w.open("ext.session");
            w.dec("session", e.session.session);
            w.close();
            break;
        case PortArm::None:
            w.field("ext", "none");
            break;
    }
}

// A configuration's mix arm shows `purpose` only for the roles that carry it.
template <typename Ext>
void configExtension(Writer& w, uint32_t type, uint32_t role, const Ext& e) {
    extension(w, type, e, [role](Writer& out, const auto& mix) {
        if (carriesPurpose(role)) out.dec("purpose", mix.purpose);
    });
}

// A port's mix arm shows `extra` whatever the role.
template <typename Ext>
void portExtension(Writer& w, uint32_t type, const Ext& e) {
    extension(w, type, e, [](Writer& out, const auto& mix) { out.dec("extra", mix.extra); });
}

// Each record's two walkers side by side: the legacy one with the legacy
// field names, then the interface one.

inline void uuid(Writer& w, const std::string& name, const audio_uuid_s& u) {
    w.open(name);
    w.hex("time_low", u.time_low);
    w.hex("time_mid", u.time_mid);
    w.hex("time_hi_and_version", u.time_hi_and_version);
    w.hex("clock_seq", u.clock_seq);
    w.field("node", node(u.node));
    w.close();
}

inline void uuid(Writer& w, const std::string& name, const iface::Uuid& u) {
    w.open(name);
    w.hex("timeLow", u.timeLow);
    w.hex("timeMid", u.timeMid);
    w.hex("timeHiAndVersion", u.timeHiAndVersion);
    w.hex("clockSeq", u.clockSeq);
    w.field("node", node(u.node));
    w.close();
}

inline void offload(Writer& w, const std::string& name, const audio_offload_info_t& o) {
    w.open(name);
    w.hex("version", o.version);
    w.dec("size", o.size);
    w.dec("sample_rate", o.sample_rate);
    w.hex("channel_mask", o.channel_mask);
    w.hex("format", o.format);
    w.dec("stream", o.stream);
    w.dec("bitrate", o.bitrate);
    w.dec("duration", o.duration);
    w.dec("video", o.video);
    w.dec("streaming", o.streaming);
    w.dec("sample_bits", o.sample_bits);
    w.dec("buffer_length", o.buffer_length);
    w.dec("usage", o.usage);
    w.close();
}

inline void offload(Writer& w, const std::string& name, const iface::AudioOffloadInfo& o) {
    w.open(name);
    w.dec("sampleRate", o.sampleRate);
    w.hex("channelMask", o.channelMask);
    w.hex("format", o.format);
    w.dec("stream", o.stream);
    w.dec("bitrate", o.bitrate);
    w.dec("duration", o.duration);
    w.dec("video", o.video);
    w.dec("streaming", o.streaming);
    w.dec("sampleBits", o.sampleBits);
    w.dec("bufferLength", o.bufferLength);
    w.dec("usage", o.usage);
    w.close();
}

inline void config(Writer& w, const std::string& name, const audio_config& c) {
    w.open(name);
    w.dec("sample_rate", c.sample_rate);
    w.hex("channel_mask", c.channel_mask);
    w.hex("format", c.format);
    offload(w, "offload", c.offload);
    w.dec("frames", c.frames);
    w.close();
}

inline void config(Writer& w, const std::string& name, const iface::AudioConfig& c) {
    w.open(name);
    w.dec("sampleRate", c.sampleRate);
    w.hex("channelMask", c.channelMask);
    w.hex("format", c.format);
    offload(w, "offload", c.offload);
    w.dec("frames", c.frames);
    w.close();
}

inline void gain(Writer& w, const std::string& name, const audio_gain& g) {
    w.open(name);
    w.hex("mode", g.mode);
    w.hex("channel_mask", g.channel_mask);
    w.dec("low", g.low);
    w.dec("high", g.high);
    w.dec("initial", g.initial);
    w.dec("step", g.step);
    w.dec("ramp_min", g.ramp_min);
    w.dec("ramp_max", g.ramp_max);
    w.close();
}

inline void gain(Writer& w, const std::string& name, const iface::AudioGain& g) {
    w.open(name);
    w.hex("mode", g.mode);
    w.hex("channelMask", g.channelMask);
    w.dec("low", g.low);
    w.dec("high", g.high);
    w.dec("initial", g.initial);
    w.dec("step", g.step);
    w.dec("rampMin", g.rampMin);
    w.dec("rampMax", g.rampMax);
    w.close();
}

inline void gainConfig(Writer& w, const std::string& name, const audio_gain_config& g) {
    w.open(name);
    w.dec("index", g.index);
    w.hex("mode", g.mode);
    w.hex("channel_mask", g.channel_mask);
    w.values("values", g.values, TAVREL_GAIN_CONFIG_VALUES);
    w.dec("ramp", g.ramp);
    w.close();
}

inline void gainConfig(Writer& w, const std::string& name, const iface::AudioGainConfig& g) {
    w.open(name);
    w.dec("index", g.index);
    w.hex("mode", g.mode);
    w.hex("channelMask", g.channelMask);
    w.values("values", g.values, sizeof(g.values) / sizeof(g.values[0]));
    w.dec("ramp", g.ramp);
    w.close();
}

inline void portConfig(Writer& w, const std::string& name, const audio_port_config& c) {
    w.open(name);
    w.dec("id", c.id);
    w.field("role", roleText(c.role));
    w.field("type", typeText(c.type));
    w.hex("config_bits", c.config_bits);
    w.dec("sample_rate", c.sample_rate);
    w.hex("channel_mask", c.channel_mask);
    w.hex("format", c.format);
    gainConfig(w, "gain", c.gain);
    configExtension(w, c.type, c.role, c.ext);
    w.close();
}

inline void portConfig(Writer& w, const std::string& name, const iface::AudioPortConfig& c) {
    const auto type = static_cast<uint32_t>(c.type);
    const auto role = static_cast<uint32_t>(c.role);
    w.open(name);
    w.dec("id", c.id);
    w.hex("configBits", c.configBits);
    w.dec("sampleRate", c.sampleRate);
    w.hex("channelMask", c.channelMask);
    w.hex("format", c.format);
    gainConfig(w, "gain", c.gain);
    w.field("type", typeText(type));
    w.field("role", roleText(role));
    configExtension(w, type, role, c.ext);
    w.close();
}

inline void port(Writer& w, const std::string& name, const audio_port& p) {
    w.open(name);
    w.dec("id", p.id);
    w.field("role", roleText(p.role));
    w.field("type", typeText(p.type));
    const auto* end = static_cast<const char*>(std::memchr(p.name, 0, sizeof(p.name)));
    if (end != nullptr) {
        // The zero lies within the name, so the length is not negative.
        w.field("name", quoted(p.name, static_cast<size_t>(end - p.name)));
    } else {
        w.field("name", quoted(p.name, sizeof(p.name)) + " (no terminating zero)");
    }
    w.list("rates", p.rates, p.rate_count, TAVREL_PORT_MAX_RATES, decEntry);
    w.list("masks", p.masks, p.mask_count, TAVREL_PORT_MAX_MASKS, hexEntry);
    w.list("formats", p.formats, p.format_count, TAVREL_PORT_MAX_FORMATS, hexEntry);
    const uint32_t gains = p.gain_count < TAVREL_PORT_MAX_GAINS ? p.gain_count : TAVREL_PORT_MAX_GAINS;
    if (p.gain_count > TAVREL_PORT_MAX_GAINS)
        w.field("gain_count", number(p.gain_count) + " (exceeds " + number(TAVREL_PORT_MAX_GAINS) + ")");
    else
        w.dec("gain_count", p.gain_count);
    for (uint32_t i = 0; i < gains; ++i) gain(w, "gains[" + number(i) + "]", p.gains[i]);
    portConfig(w, "config", p.config);
    portExtension(w, p.type, p.ext);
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
    w.dec("gains.size", p.gains.size());
    for (uint32_t i = 0; i < p.gains.size(); ++i) gain(w, "gains[" + number(i) + "]", p.gains[i]);
    portConfig(w, "config", p.config);
    w.field("type", typeText(type));
    portExtension(w, type, p.ext);
    w.close();
}

template <typename Record>
std::string text(const char* name, const Record& r,
                 void (*print)(Writer&, const std::string&, const Record&)) {
    Writer w;
    print(w, name, r);
    return w.text();
}

}  // namespace tavrel::detail::print

// toString() for a record of either form, in the namespace given around it.
#define TAVREL_PRINT_RECORD(Record, printer)                                                   \
    inline std::string toString(const Record& r) {                                             \
        return ::tavrel::detail::print::text<Record>(#Record, r, ::tavrel::detail::print::printer); \
    }

// --- Interface records: toString() and operator<<, found by ADL.

namespace tavrel::hardware::audio::common::V2_0 {

#define TAVREL_PRINT_INTERFACE_RECORD(Record, printer)                                         \
    TAVREL_PRINT_RECORD(Record, printer)                                                       \
    inline std::ostream& operator<<(std::ostream& os, const Record& r) { return os << toString(r); }

TAVREL_PRINT_INTERFACE_RECORD(Uuid, uuid)
TAVREL_PRINT_INTERFACE_RECORD(AudioOffloadInfo, offload)
TAVREL_PRINT_INTERFACE_RECORD(AudioConfig, config)
TAVREL_PRINT_INTERFACE_RECORD(AudioGain, gain)
TAVREL_PRINT_INTERFACE_RECORD(AudioGainConfig, gainConfig)
TAVREL_PRINT_INTERFACE_RECORD(AudioPortConfig, portConfig)
TAVREL_PRINT_INTERFACE_RECORD(AudioPort, port)
#undef TAVREL_PRINT_INTERFACE_RECORD

inline std::string toString(AudioPortRole role) {
    return ::tavrel::detail::print::roleText(static_cast<uint32_t>(role));
}
inline std::string toString(AudioPortType type) {
    return ::tavrel::detail::print::typeText(static_cast<uint32_t>(type));
}
inline std::ostream& operator<<(std::ostream& os, AudioPortRole role) { return os << toString(role); }
inline std::ostream& operator<<(std::ostream& os, AudioPortType type) { return os << toString(type); }

}  // namespace tavrel::hardware::audio::common::V2_0

namespace tavrel::hardware {

// The text, quoted and escaped, `size()` bytes of it: an external text need
// not be terminated.
inline std::ostream& operator<<(std::ostream& os, const ruvo_string& s) {
    return os << ::tavrel::detail::print::quoted(s.c_str(), s.size());
}

}  // namespace tavrel::hardware

// --- Legacy records: toString() in namespace tavrel, PrintTo for GoogleTest.

namespace tavrel {

TAVREL_PRINT_RECORD(audio_uuid_s, uuid)
TAVREL_PRINT_RECORD(audio_offload_info_t, offload)
TAVREL_PRINT_RECORD(audio_config, config)
TAVREL_PRINT_RECORD(audio_gain, gain)
TAVREL_PRINT_RECORD(audio_gain_config, gainConfig)
TAVREL_PRINT_RECORD(audio_port_config, portConfig)
TAVREL_PRINT_RECORD(audio_port, port)

}  // namespace tavrel

#undef TAVREL_PRINT_RECORD

inline void PrintTo(const audio_uuid_s& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_offload_info_t& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_gain& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_gain_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_port_config& r, std::ostream* os) { *os << tavrel::toString(r); }
inline void PrintTo(const audio_port& r, std::ostream* os) { *os << tavrel::toString(r); }
