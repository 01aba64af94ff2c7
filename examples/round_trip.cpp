// SPDX-License-Identifier: Apache-2.0
// Round trips legacy -> interface -> legacy, shown side by side, with every
// byte that came back different traced to the rule that explains it.
//
// A round trip returns exactly the fields a conversion carries. What it does
// not carry comes back in the form the legacy conversions produce (zero, or
// the current offload header), so each byte of a legacy record belongs to a
// region that is either carried, and must come back unchanged, or has a
// reason to change.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "example.h"
#include <tavrel/audio/RecordPrinters.h>

namespace example {
namespace {

using tavrel::RuvoUtils;

struct Region {
    size_t offset;
    size_t size;
    std::string name;
    std::string reason;  // empty: carried, so it must come back unchanged
};

class Regions {
  public:
    void add(size_t offset, size_t size, std::string name, std::string reason = {}) {
        if (size != 0) mRegions.push_back({offset, size, std::move(name), std::move(reason)});
    }
    const std::vector<Region>& all() const { return mRegions; }

  private:
    std::vector<Region> mRegions;
};

const char* const kOutsideArm = "bytes outside the arm that the type selects are not carried";

// The extension union `Ext` at `base`, by the arm the type selects. A
// configuration's mix arm carries `purpose` only for the roles that give it
// a meaning; a port's carries `extra`.
template <typename Ext>
void extensionRegions(Regions& r, size_t base, const std::string& name, uint32_t type,
                      uint32_t role) {
    constexpr bool kIsPort = std::is_same_v<Ext, audio_port_ext>;
    using Mix = decltype(Ext::mix);
    switch (tavrel::portArmOf(type)) {
        case tavrel::PortArm::Device:
            r.add(base, sizeof(audio_port_device_ext), name + ".device");
            break;
        case tavrel::PortArm::Mix: {
            constexpr size_t kThird = offsetof(Mix, io) + sizeof(Mix::io);
            r.add(base, kThird, name + ".mix.module, io");
            if (kIsPort)
                r.add(base + kThird, sizeof(uint32_t), name + ".mix.extra");
            else if (tavrel::carriesPurpose(role))
                r.add(base + kThird, sizeof(uint32_t), name + ".mix.purpose");
            else
                r.add(base + kThird, sizeof(uint32_t), name + ".mix.purpose",
                      "purpose is carried only for the roles source (1) and sink (2); this role is " +
                          std::to_string(role));
            r.add(base + sizeof(Mix), sizeof(Ext) - sizeof(Mix), name + " after the mix arm",
                  kOutsideArm);
            break;
        }
        case tavrel::PortArm::Session:
            r.add(base, sizeof(audio_port_session_ext), name + ".session.session");
            r.add(base + sizeof(audio_port_session_ext), sizeof(Ext) - sizeof(audio_port_session_ext),
                  name + " after the session arm", kOutsideArm);
            break;
        case tavrel::PortArm::None:
            r.add(base, sizeof(Ext), name,
                  "type " + std::to_string(type) + " selects no extension arm: none of it is carried");
            break;
    }
}

void portConfigRegions(Regions& r, size_t base, const audio_port_config& c) {
    r.add(base, offsetof(audio_port_config, gain), "config.id .. format");
    r.add(base + offsetof(audio_port_config, gain), sizeof(audio_gain_config), "config.gain");
    extensionRegions<audio_port_config_ext>(r, base + offsetof(audio_port_config, ext),
                                            "config.ext", c.type, c.role);
}

// A fixed array of `capacity` entries at `listOffset`, `count` of them in
// use, and its count word at `countOffset`.
void listRegions(Regions& r, size_t countOffset, size_t listOffset, const char* list,
                 const char* countName, uint32_t count, uint32_t capacity, size_t entrySize) {
    r.add(countOffset, sizeof(uint32_t), countName,
          count > capacity ? "a count above the capacity is cut to " + std::to_string(capacity)
                           : std::string());
    const uint32_t used = count < capacity ? count : capacity;
    r.add(listOffset, used * entrySize,
          std::string(list) + "[0.." + std::to_string(used == 0 ? 0 : used - 1) + "]");
    r.add(listOffset + used * entrySize, (capacity - used) * entrySize,
          std::string(list) + "[" + std::to_string(used) + ".." + std::to_string(capacity - 1) + "]",
          std::string("entries beyond ") + countName + " are not carried");
}

Regions regionsOf(const audio_port& p) {
    Regions r;
    constexpr size_t kName = offsetof(audio_port, name);
    r.add(0, kName, "id, role, type");
    const void* zero = std::memchr(p.name, 0, sizeof(p.name));
    if (zero != nullptr) {
        const size_t used = static_cast<const char*>(zero) - p.name + 1;
        r.add(kName, used, "name");
        r.add(kName + used, sizeof(p.name) - used, "name after its terminating zero",
              "bytes after the terminating zero are not carried: the interface name ends there");
    } else {
        r.add(kName, TAVREL_PORT_NAME_LEN - 1, "name");
        r.add(kName + TAVREL_PORT_NAME_LEN - 1, 1,
              "name[" + std::to_string(TAVREL_PORT_NAME_LEN - 1) + "]",
              "a legacy name holds at most " + std::to_string(TAVREL_PORT_NAME_LEN - 1) +
                  " bytes and a terminating zero");
    }
    listRegions(r, offsetof(audio_port, rate_count), offsetof(audio_port, rates), "rates",
                "rate_count", p.rate_count, TAVREL_PORT_MAX_RATES, sizeof(uint32_t));
    listRegions(r, offsetof(audio_port, mask_count), offsetof(audio_port, masks), "masks",
                "mask_count", p.mask_count, TAVREL_PORT_MAX_MASKS, sizeof(uint32_t));
    listRegions(r, offsetof(audio_port, format_count), offsetof(audio_port, formats), "formats",
                "format_count", p.format_count, TAVREL_PORT_MAX_FORMATS, sizeof(uint32_t));
    listRegions(r, offsetof(audio_port, gain_count), offsetof(audio_port, gains), "gains",
                "gain_count", p.gain_count, TAVREL_PORT_MAX_GAINS, sizeof(audio_gain));
    portConfigRegions(r, offsetof(audio_port, config), p.config);
    extensionRegions<audio_port_ext>(r, offsetof(audio_port, ext), "ext", p.type, p.role);
    return r;
}

Regions regionsOf(const audio_config&) {
    const char* const kPadding = "padding is written as zero";
    constexpr size_t kOffload = offsetof(audio_config, offload);
    using Offload = audio_offload_info_t;
    Regions r;
    r.add(0, offsetof(audio_config, pad0_), "sample_rate, channel_mask, format");
    r.add(offsetof(audio_config, pad0_), sizeof(uint32_t), "padding", kPadding);
    r.add(kOffload + offsetof(Offload, version), sizeof(uint16_t), "offload.version",
          "the offload header is written as the current version, 0x0001");
    r.add(kOffload + offsetof(Offload, size), sizeof(uint16_t), "offload.size",
          "the offload header's size is written as 48, the block's own length");
    r.add(kOffload + offsetof(Offload, sample_rate),
          offsetof(Offload, pad0_) - offsetof(Offload, sample_rate), "offload.sample_rate .. streaming");
    r.add(kOffload + offsetof(Offload, pad0_), sizeof(Offload::pad0_), "offload padding", kPadding);
    r.add(kOffload + offsetof(Offload, sample_bits), sizeof(Offload) - offsetof(Offload, sample_bits),
          "offload.sample_bits, buffer_length, usage");
    r.add(offsetof(audio_config, frames), sizeof(uint32_t), "frames");
    r.add(offsetof(audio_config, pad1_), sizeof(uint32_t), "padding", kPadding);
    return r;
}

// Whether the regions follow one another from byte 0 to `size`, each byte in
// exactly one: else a byte could change unreported, or be reported twice.
bool tilesRecord(const Regions& regions, size_t size) {
    size_t next = 0;
    for (const Region& region : regions.all()) {
        if (region.offset != next) return false;
        next += region.size;
    }
    return next == size;
}

// Reports the regions whose bytes differ between `before` and `after`.
// Returns false if a carried region differs, or if the regions do not tile
// the record.
bool reportDifferences(std::ostream& out, const Regions& regions, const void* before,
                       const void* after, size_t size) {
    if (!tilesRecord(regions, size)) {
        out << "UNEXPECTED: the regions of this record do not cover each of its " << size
            << " bytes once\n";
        return false;
    }
    const auto* a = static_cast<const uint8_t*>(before);
    const auto* b = static_cast<const uint8_t*>(after);
    size_t differing = 0;
    for (size_t i = 0; i < size; ++i) differing += a[i] != b[i];
    out << "Round trip legacy -> interface -> legacy: ";
    if (differing == 0) {
        out << "the same " << size << " bytes.\n";
        return true;
    }
    out << differing << " of " << size << " bytes differ, as the conversions define:\n";
    bool explained = true;
    for (const Region& region : regions.all()) {
        size_t first = 0, last = 0, count = 0;
        for (size_t i = region.offset; i < region.offset + region.size; ++i) {
            if (a[i] == b[i]) continue;
            if (count++ == 0) first = i;
            last = i;
        }
        if (count == 0) continue;
        out << "  " << region.name << " (bytes " << first << ".." << last << ", " << count
            << " differ): ";
        if (region.reason.empty()) {
            out << "UNEXPECTED: this field is carried and came back changed\n";
            explained = false;
        } else {
            out << region.reason << "\n";
        }
    }
    return explained;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            result.push_back(text.substr(start));
            break;
        }
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// What a printed line names, the same in both forms: its indentation and
// field name, lower case without underscores ("channel_mask" and
// "channelMask" are one field). Values do not count.
std::string fieldKey(const std::string& line) {
    const size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) return {};
    size_t end = line.find(": ", indent);
    if (end == std::string::npos) end = line.find(" {", indent);
    if (end == std::string::npos) end = line.size();
    std::string key(indent, ' ');
    for (size_t i = indent; i < end; ++i)
        if (line[i] != '_') key += static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    return key;
}

// Two texts in two columns, rows paired by field so that a field both forms
// have shares a row (a longest common subsequence of the field keys); a field
// of one form only faces an empty cell. A left line too long for its column
// gets a row of its own.
void sideBySide(std::ostream& out, const std::string& leftTitle, const std::string& left,
                const std::string& rightTitle, const std::string& right) {
    constexpr size_t kWidth = 44;
    const std::vector<std::string> l = lines(left), r = lines(right);
    std::vector<std::string> lk, rk;
    for (const std::string& line : l) lk.push_back(fieldKey(line));
    for (const std::string& line : r) rk.push_back(fieldKey(line));
    // common[i][j]: length of the longest common run of lk[i..] and rk[j..].
    std::vector<std::vector<uint16_t>> common(l.size() + 1, std::vector<uint16_t>(r.size() + 1, 0));
    for (size_t i = l.size(); i-- > 0;)
        for (size_t j = r.size(); j-- > 0;)
            common[i][j] = lk[i] == rk[j] ? common[i + 1][j + 1] + 1
                                          : std::max(common[i + 1][j], common[i][j + 1]);

    auto row = [&](const std::string& a, const std::string& b) {
        if (a.size() > kWidth) {
            out << a << "\n";
            if (!b.empty()) out << std::string(kWidth, ' ') << " | " << b << "\n";
            return;
        }
        if (b.empty()) out << a << "\n";
        else out << a << std::string(kWidth - a.size(), ' ') << " | " << b << "\n";
    };
    row(leftTitle, rightTitle);
    size_t i = 0, j = 0;
    while (i < l.size() || j < r.size()) {
        if (i < l.size() && j < r.size() && lk[i] == rk[j]) {
            row(l[i++], r[j++]);
        } else if (j == r.size() || (i < l.size() && common[i + 1][j] >= common[i][j + 1])) {
            row(l[i++], "");
        } else {
            row("", r[j++]);
        }
    }
}

// Each legacy record's interface form, its two conversions and what the
// round trip prints of it.
struct PortForms {
    using Interface = RuvoUtils::AudioPort;
    static constexpr const char* kLegacy = "legacy audio_port (";
    static constexpr const char* kInterface = "interface AudioPort (";
    static constexpr const char* kInterfaceSize = " bytes + lists)";
    static void fromHal(const audio_port& from, Interface* to) { RuvoUtils::audioPortFromHal(from, to); }
    static void toHal(const Interface& from, audio_port* to) { RuvoUtils::audioPortToHal(from, to); }
    static void note(std::ostream& out, const audio_port& port, const Interface& iface) {
        if (iface.name.c_str() == port.name)
            out << "The interface name is not a copy: it refers to the legacy record's name bytes.\n";
    }
};

struct ConfigForms {
    using Interface = RuvoUtils::AudioConfig;
    static constexpr const char* kLegacy = "legacy audio_config (";
    static constexpr const char* kInterface = "interface AudioConfig (";
    static constexpr const char* kInterfaceSize = " bytes)";
    static void fromHal(const audio_config& from, Interface* to) {
        RuvoUtils::audioConfigFromHal(from, to);
    }
    static void toHal(const Interface& from, audio_config* to) { RuvoUtils::audioConfigToHal(from, to); }
    static void note(std::ostream&, const audio_config&, const Interface&) {}
};

template <typename Forms, typename Legacy>
bool showRoundTrip(std::ostream& out, const std::string& title, const Legacy& legacy) {
    out << "== " << title << "\n";
    typename Forms::Interface iface{};
    Forms::fromHal(legacy, &iface);
    Legacy back;
    Forms::toHal(iface, &back);

    sideBySide(out, Forms::kLegacy + std::to_string(sizeof(legacy)) + " bytes)",
               tavrel::toString(legacy),
               Forms::kInterface + std::to_string(sizeof(iface)) + Forms::kInterfaceSize,
               toString(iface));
    Forms::note(out, legacy, iface);
    const bool explained = reportDifferences(out, regionsOf(legacy), &legacy, &back, sizeof(legacy));
    out << "\n";
    return explained;
}

}  // namespace

bool showRoundTrip(std::ostream& out, const std::string& title, const audio_port& port) {
    return showRoundTrip<PortForms>(out, title, port);
}

bool showRoundTrip(std::ostream& out, const std::string& title, const audio_config& config) {
    return showRoundTrip<ConfigForms>(out, title, config);
}

}  // namespace example
