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
#include <cstdint>
#include <cstring>
#include <string>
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

// The 40 extension bytes at `base`, by the arm the type selects. A
// configuration's mix arm carries `purpose` only for the roles that give it
// a meaning; a port's carries `extra`.
void extensionRegions(Regions& r, size_t base, const std::string& name, uint32_t type,
                      uint32_t role, bool isPort) {
    switch (tavrel::portArmOf(type)) {
        case tavrel::PortArm::Device:
            r.add(base, 40, name + ".device");
            break;
        case tavrel::PortArm::Mix:
            r.add(base, 8, name + ".mix.module, io");
            if (isPort)
                r.add(base + 8, 4, name + ".mix.extra");
            else if (tavrel::carriesPurpose(role))
                r.add(base + 8, 4, name + ".mix.purpose");
            else
                r.add(base + 8, 4, name + ".mix.purpose",
                      "purpose is carried only for the roles source (1) and sink (2); this role is " +
                          std::to_string(role));
            r.add(base + 12, 28, name + " after the mix arm", kOutsideArm);
            break;
        case tavrel::PortArm::Session:
            r.add(base, 4, name + ".session.session");
            r.add(base + 4, 36, name + " after the session arm", kOutsideArm);
            break;
        case tavrel::PortArm::None:
            r.add(base, 40, name,
                  "type " + std::to_string(type) + " selects no extension arm: none of it is carried");
            break;
    }
}

void portConfigRegions(Regions& r, size_t base, const audio_port_config& c) {
    r.add(base + 0, 28, "config.id .. format");
    r.add(base + 28, 144, "config.gain");
    extensionRegions(r, base + 172, "config.ext", c.type, c.role, false);
}

// A fixed array of `capacity` entries, `count` of them in use, whose count
// word sits just before it.
void listRegions(Regions& r, size_t countOffset, const char* list, const char* countName,
                 uint32_t count, uint32_t capacity, size_t entrySize) {
    r.add(countOffset, 4, countName,
          count > capacity ? "a count above the capacity is cut to " + std::to_string(capacity)
                           : std::string());
    const uint32_t used = count < capacity ? count : capacity;
    const size_t first = countOffset + 4;
    r.add(first, used * entrySize,
          std::string(list) + "[0.." + std::to_string(used == 0 ? 0 : used - 1) + "]");
    r.add(first + used * entrySize, (capacity - used) * entrySize,
          std::string(list) + "[" + std::to_string(used) + ".." + std::to_string(capacity - 1) + "]",
          std::string("entries beyond ") + countName + " are not carried");
}

Regions portRegions(const audio_port& p) {
    Regions r;
    r.add(0, 12, "id, role, type");
    const void* zero = std::memchr(p.name, 0, sizeof(p.name));
    if (zero != nullptr) {
        const size_t used = static_cast<const char*>(zero) - p.name + 1;
        r.add(12, used, "name");
        r.add(12 + used, sizeof(p.name) - used, "name after its terminating zero",
              "bytes after the terminating zero are not carried: the interface name ends there");
    } else {
        r.add(12, 127, "name");
        r.add(139, 1, "name[127]", "a legacy name holds at most 127 bytes and a terminating zero");
    }
    listRegions(r, 140, "rates", "rate_count", p.rate_count, TAVREL_PORT_MAX_RATES, 4);
    listRegions(r, 272, "masks", "mask_count", p.mask_count, TAVREL_PORT_MAX_MASKS, 4);
    listRegions(r, 404, "formats", "format_count", p.format_count, TAVREL_PORT_MAX_FORMATS, 4);
    listRegions(r, 536, "gains", "gain_count", p.gain_count, TAVREL_PORT_MAX_GAINS,
                sizeof(audio_gain));
    portConfigRegions(r, 1052, p.config);
    extensionRegions(r, 1264, "ext", p.type, p.role, true);
    return r;
}

Regions configRegions() {
    const char* const kPadding = "padding is written as zero";
    Regions r;
    r.add(0, 12, "sample_rate, channel_mask, format");
    r.add(12, 4, "padding", kPadding);
    r.add(16, 2, "offload.version", "the offload header is written as the current version, 0x0001");
    r.add(18, 2, "offload.size", "the offload header's size is written as 48, the block's own length");
    r.add(20, 30, "offload.sample_rate .. streaming");
    r.add(50, 2, "offload padding", kPadding);
    r.add(52, 12, "offload.sample_bits, buffer_length, usage");
    r.add(64, 4, "frames");
    r.add(68, 4, "padding", kPadding);
    return r;
}

// Reports the regions whose bytes differ between `before` and `after`.
// Returns false if a carried region differs.
bool reportDifferences(std::ostream& out, const Regions& regions, const void* before,
                       const void* after, size_t size) {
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

}  // namespace

bool showPortRoundTrip(std::ostream& out, const std::string& title, const audio_port& port) {
    out << "== " << title << "\n";
    RuvoUtils::AudioPort iface{};
    RuvoUtils::audioPortFromHal(port, &iface);
    audio_port back;
    RuvoUtils::audioPortToHal(iface, &back);

    sideBySide(out, "legacy audio_port (" + std::to_string(sizeof(audio_port)) + " bytes)",
               tavrel::toString(port),
               "interface AudioPort (" + std::to_string(sizeof(iface)) + " bytes + lists)",
               toString(iface));
    if (iface.name.c_str() == port.name)
        out << "The interface name is not a copy: it refers to the legacy record's name bytes.\n";
    const bool explained = reportDifferences(out, portRegions(port), &port, &back, sizeof(port));
    out << "\n";
    return explained;
}

bool showConfigRoundTrip(std::ostream& out, const std::string& title, const audio_config& config) {
    out << "== " << title << "\n";
    RuvoUtils::AudioConfig iface{};
    RuvoUtils::audioConfigFromHal(config, &iface);
    audio_config back;
    RuvoUtils::audioConfigToHal(iface, &back);

    sideBySide(out, "legacy audio_config (" + std::to_string(sizeof(config)) + " bytes)",
               tavrel::toString(config),
               "interface AudioConfig (" + std::to_string(sizeof(iface)) + " bytes)",
               toString(iface));
    const bool explained = reportDifferences(out, configRegions(), &config, &back, sizeof(config));
    out << "\n";
    return explained;
}

}  // namespace example
