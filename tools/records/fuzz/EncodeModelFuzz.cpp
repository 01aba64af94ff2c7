// SPDX-License-Identifier: Apache-2.0
// encode against a small model of the record JSON. The input drives a
// writer of JSON records (UUIDs, gains and ports' id, role, type and name)
// whose values are each, by the input's choice, in the form encode takes or
// just outside it: integers at and past their width's edges, "0x"/"0X"
// strings, roles and types by name, a UUID's text with a character more or
// less, names as UTF-8 strings and as {"bytes": …} with escapes, DEL and
// control characters, and a name's name_after bytes up to the room its zero
// leaves and past it. The model works out from the legacy structs alone
// (not the tool's tables or code) the bytes each record must encode to, or
// that it must be refused; encode must then give exactly the records before
// the first refused one, and fail there with one line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "legacy/audio_gain.h"
#include "legacy/audio_port.h"
#include "legacy/audio_uuid.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Choices {
  public:
    Choices(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
    unsigned pick(unsigned n) { return byte() % n; }
    uint64_t wide() {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | byte();
        return v;
    }
    bool more() const { return mAt < mSize; }

  private:
    const uint8_t* mData;
    size_t mSize, mAt = 0;
};

const char kDigits[] = "0123456789abcdef";

std::string hexText(uint64_t v, size_t digits, bool upper) {
    std::string s(digits, '0');
    for (size_t i = digits; i-- > 0; v >>= 4)
        s[i] = upper ? "0123456789ABCDEF"[v & 0xF] : kDigits[v & 0xF];
    return s;
}

// One JSON value and what the model makes of it: the field's bits, or a
// refusal.
struct Value {
    std::string json;
    std::optional<uint64_t> bits;
};

// An integer field of `width` bytes; `names`, where the field takes
// names, lists them by value.
Value integer(Choices& in, size_t width, bool isSigned,
              const std::vector<const char*>& names = {}) {
    const unsigned bits = static_cast<unsigned>(width * 8);
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t max = isSigned ? mask >> 1 : mask;
    const int64_t min = isSigned ? -(int64_t{1} << (bits - 1)) : 0;
    switch (in.pick(10)) {
        case 0: {  // a number in range
            const uint64_t v = in.wide() % (max + 1);
            return {std::to_string(v), v};
        }
        case 1:  // the largest, and one past it
            return in.pick(2) ? Value{std::to_string(max), max}
                              : Value{std::to_string(max + 1), std::nullopt};
        case 2: {  // negative
            if (!isSigned) return {"-" + std::to_string(1 + in.byte()), std::nullopt};
            const uint64_t magnitude = in.wide() % (uint64_t(-min) + 2);
            const int64_t v = -static_cast<int64_t>(magnitude);
            if (magnitude > uint64_t(-min)) return {"-" + std::to_string(magnitude), std::nullopt};
            return {magnitude == 0 ? "0" : std::to_string(v), static_cast<uint64_t>(v) & mask};
        }
        case 3: {  // "0x…" or "0X…", 1 to 17 digits
            const size_t digits = 1 + in.pick(17);
            const uint64_t v =
                digits >= 16 ? in.wide() : in.wide() & ((uint64_t{1} << (4 * digits)) - 1);
            const std::string text =
                std::string(in.pick(2) ? "0X" : "0x") + hexText(v, digits, in.pick(2));
            if (digits > 16 || (v & ~mask) != 0) return {"\"" + text + "\"", std::nullopt};
            return {"\"" + text + "\"", v};
        }
        case 4: {  // a hex string not quite one
            static const char* const kBad[] = {"\"0x\"",   "\"0x-1\"", "\"0x 1\"", "\"0x1 \"",
                                               "\" 0x1\"", "\"0xg\"",  "\"x1\"",   "\"1\"",
                                               "\"0xx1\"", "\"\""};
            const char* bad = kBad[in.pick(10)];
            // A signed field takes its value as decimal text too, as decode
            // writes one beyond 2^53.
            if (isSigned && std::strcmp(bad, "\"1\"") == 0) return {bad, 1};
            return {bad, std::nullopt};
        }
        case 5: {  // not an integer
            static const char* const kOther[] = {"1.5", "1e2", "true", "null",
                                                 "[]",  "{}",  "1.0",  "-1.5e3"};
            return {kOther[in.pick(8)], std::nullopt};
        }
        case 6:
        case 7: {  // a name, or one like it
            if (names.empty()) return {"\"none\"", std::nullopt};
            const unsigned i = in.pick(static_cast<unsigned>(names.size()));
            std::string name = names[i];
            switch (in.pick(4)) {
                case 0:
                    name[0] = static_cast<char>(name[0] - 32);
                    return {"\"" + name + "\"", std::nullopt};
                case 1:
                    return {"\"" + name + " \"", std::nullopt};
                default:
                    return {"\"" + name + "\"", i};
            }
        }
        default: {  // a small number
            const uint64_t v = in.byte();
            return {std::to_string(v), v <= max ? std::optional<uint64_t>(v) : std::nullopt};
        }
    }
}

void store(uint8_t* p, size_t width, uint64_t bits) {
    for (size_t i = 0; i < width; ++i) {
        // Host order, as the legacy records are.
        const uint16_t probe = 1;
        const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
        p[little ? i : width - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

// A name field of `width` bytes: its JSON, and the bytes it gives.
struct Text {
    std::string json;
    std::optional<std::string> bytes;
};

Text name(Choices& in, size_t width) {
    const unsigned form = in.pick(3);
    if (form == 0 || form == 1) {
        // A JSON string: ASCII, UTF-8, or control characters escaped.
        std::string json = "\"", bytes;
        const size_t n = in.pick(2) ? in.pick(12) : width - 2 + in.pick(5);
        for (size_t i = 0; i < n; ++i) {
            switch (in.pick(form == 0 ? 1 : 5)) {
                case 0: {
                    const char c = static_cast<char>('a' + in.pick(26));
                    json += c;
                    bytes += c;
                    break;
                }
                case 1:
                    json += "\\u00fc";
                    bytes += "\xC3\xBC";
                    break;
                case 2:
                    json += "\xE2\x82\xAC";
                    bytes += "\xE2\x82\xAC";
                    break;
                case 3:
                    json += "\\u0001";
                    bytes += '\x01';
                    break;
                default:
                    json += "\\\\";
                    bytes += '\\';
                    break;
            }
        }
        json += "\"";
        if (bytes.size() > width) return {json, std::nullopt};
        return {json, bytes};
    }
    // {"bytes": "…"}: printable ASCII, \\ and \xHH; anything else refused.
    std::string json = "{\"bytes\": \"", bytes;
    bool ok = true;
    const size_t n = in.pick(2) ? in.pick(10) : width - 2 + in.pick(5);
    for (size_t i = 0; i < n; ++i) {
        switch (in.pick(9)) {
            case 0:
                json += "\\\\\\\\";
                bytes += '\\';
                break;
            case 1: {
                const uint8_t b = in.byte();
                json += "\\\\x" + hexText(b, 2, in.pick(2));
                bytes += static_cast<char>(b);
                break;
            }
            case 2:
                json += "\x7f";
                ok = false;
                break;  // a raw DEL
            case 3:
                json += "\\u007f";
                ok = false;
                break;  // DEL, escaped in JSON
            case 4:
                json += "\\u001f";
                ok = false;
                break;  // a control character
            case 5:
                json += "\\u00e9";
                ok = false;
                break;  // not ASCII
            case 6:
                json += in.pick(2) ? "\\\\x4" : "\\\\q";
                ok = false;
                break;  // a backslash of nothing
            case 7:
                json += "\\\"";
                bytes += '"';
                break;
            default: {
                const char c = static_cast<char>(0x20 + in.pick(0x5F));
                if (c == '\\' || c == '"') {
                    json += "\\\\\\\\";
                    bytes += '\\';
                } else {
                    json += c;
                    bytes += c;
                }
                break;
            }
        }
        // A "\x4" or "\q" followed by a digit would read on: keep it last.
        if (!ok) break;
    }
    json += "\"}";
    if (!ok || bytes.size() > width) return {json, std::nullopt};
    return {json, bytes};
}

// A UUID's text, or one a character off: its JSON and its bytes.
std::string uuidText(Choices& in, Bytes* out, bool* ok) {
    audio_uuid_s u{};
    const uint64_t a = in.wide(), b = in.wide();
    u.time_low = static_cast<uint32_t>(a);
    u.time_mid = static_cast<uint16_t>(a >> 32);
    u.time_hi_and_version = static_cast<uint16_t>(a >> 48);
    u.clock_seq = static_cast<uint16_t>(b);
    for (int i = 0; i < 6; ++i) u.node[i] = static_cast<uint8_t>(b >> (16 + 8 * (i % 6)));
    const bool upper = in.pick(2);
    std::string text = hexText(u.time_low, 8, upper) + "-" + hexText(u.time_mid, 4, upper) + "-" +
                       hexText(u.time_hi_and_version, 4, upper) + "-" +
                       hexText(u.clock_seq, 4, upper) + "-";
    for (const uint8_t n : u.node) text += hexText(n, 2, upper);
    *ok = true;
    switch (in.pick(8)) {
        case 0:
            text += "0";
            *ok = false;
            break;
        case 1:
            text += "-";
            *ok = false;
            break;
        case 2:
            text += " ";
            *ok = false;
            break;
        case 3:
            text.pop_back();
            *ok = false;
            break;
        case 4:
            text[in.pick(static_cast<unsigned>(text.size()))] = 'g';
            *ok = false;
            break;
        case 5:
            text.erase(8, 1);
            *ok = false;
            break;
        default:
            break;
    }
    out->assign(reinterpret_cast<const uint8_t*>(&u),
                reinterpret_cast<const uint8_t*>(&u) + sizeof(u));
    return "\"" + text + "\"";
}

struct Record {
    std::string json;
    std::optional<Bytes> bytes;
};

// Fields in an order of the input's choice, each given or not.
template <typename Field>
void fields(Choices& in, const std::vector<Field>& all, std::string* json, bool* ok) {
    *json = "{";
    bool first = true;
    for (const Field& f : all) {
        if (!in.pick(2)) continue;
        if (!first) *json += ", ";
        first = false;
        *json += "\"" + std::string(f.name) + "\": ";
        if (!f.write(in, json)) *ok = false;
    }
    // A key that is no field.
    if (in.pick(16) == 0) {
        *json += std::string(first ? "" : ", ") + "\"extra\": 1";
        *ok = false;
    }
    *json += "}";
}

Record uuidRecord(Choices& in) {
    Record r;
    Bytes bytes(sizeof(audio_uuid_s), 0);
    bool ok = true;
    if (in.pick(2)) {
        const std::string text = uuidText(in, &bytes, &ok);
        r.json = in.pick(2) ? text : "{\"uuid\": " + text + "}";
    } else {
        struct F {
            const char* name;
            size_t offset, width, entries;
            Bytes* bytes;
            bool write(Choices& c, std::string* json) const {
                if (entries == 1) {
                    const Value v = integer(c, width, false);
                    *json += v.json;
                    if (v.bits) store(bytes->data() + offset, width, *v.bits);
                    return v.bits.has_value();
                }
                const size_t n = c.pick(8);
                bool good = n <= entries;
                *json += "[";
                for (size_t i = 0; i < n; ++i) {
                    const Value v = integer(c, width, false);
                    *json += (i ? ", " : "") + v.json;
                    if (!v.bits)
                        good = false;
                    else if (i < entries)
                        store(bytes->data() + offset + i * width, width, *v.bits);
                }
                *json += "]";
                return good;
            }
        };
        const std::vector<F> all = {
            {"time_low", offsetof(audio_uuid_s, time_low), 4, 1, &bytes},
            {"time_mid", offsetof(audio_uuid_s, time_mid), 2, 1, &bytes},
            {"time_hi_and_version", offsetof(audio_uuid_s, time_hi_and_version), 2, 1, &bytes},
            {"clock_seq", offsetof(audio_uuid_s, clock_seq), 2, 1, &bytes},
            {"node", offsetof(audio_uuid_s, node), 1, 6, &bytes},
        };
        fields(in, all, &r.json, &ok);
    }
    if (ok) r.bytes = bytes;
    return r;
}

struct IntField {
    const char* name;
    size_t offset, width;
    bool isSigned;
    std::vector<const char*> names;
    Bytes* bytes;
    bool write(Choices& c, std::string* json) const {
        const Value v = integer(c, width, isSigned, names);
        *json += v.json;
        if (v.bits) store(bytes->data() + offset, width, *v.bits);
        return v.bits.has_value();
    }
};

Record gainRecord(Choices& in) {
    Record r;
    Bytes bytes(sizeof(audio_gain), 0);
    bool ok = true;
    const std::vector<IntField> all = {
        {"mode", offsetof(audio_gain, mode), 4, false, {}, &bytes},
        {"channel_mask", offsetof(audio_gain, channel_mask), 4, false, {}, &bytes},
        {"low", offsetof(audio_gain, low), 4, true, {}, &bytes},
        {"high", offsetof(audio_gain, high), 4, true, {}, &bytes},
        {"initial", offsetof(audio_gain, initial), 4, true, {}, &bytes},
        {"step", offsetof(audio_gain, step), 4, false, {}, &bytes},
        {"ramp_min", offsetof(audio_gain, ramp_min), 4, false, {}, &bytes},
        {"ramp_max", offsetof(audio_gain, ramp_max), 4, false, {}, &bytes},
    };
    fields(in, all, &r.json, &ok);
    if (ok) r.bytes = bytes;
    return r;
}

Record portRecord(Choices& in) {
    Record r;
    Bytes bytes(sizeof(audio_port), 0);
    bool ok = true;
    size_t nameLength = 0;  // the name's bytes, for the room after its zero
    struct F {
        const char* name;
        Bytes* bytes;
        size_t* nameLength;
        bool write(Choices& c, std::string* json) const {
            constexpr size_t width = sizeof(audio_port::name);
            if (std::strcmp(name, "name") == 0) {
                const Text t = ::name(c, width);
                *json += t.json;
                if (t.bytes) {
                    std::memcpy(bytes->data() + offsetof(audio_port, name), t.bytes->data(),
                                t.bytes->size());
                    *nameLength = t.bytes->size();
                }
                return t.bytes.has_value();
            }
            if (std::strcmp(name, "name_after") == 0) {
                // Bytes after the name's zero: as many as it leaves room for,
                // about as many, or a few; none fit after a name of the
                // whole width, which leaves no room for its zero.
                const size_t room = *nameLength < width ? width - *nameLength - 1 : 0;
                const size_t n =
                    c.pick(2) ? c.pick(8) : room + c.pick(3) - std::min<size_t>(room, 1);
                std::string digits;
                Bytes after;
                for (size_t i = 0; i < n; ++i) {
                    const uint8_t b = c.byte();
                    digits += hexText(b, 2, c.pick(2));
                    after.push_back(b);
                }
                *json += "\"" + digits + "\"";
                if (*nameLength >= width || n > room) return false;
                if (!after.empty())
                    std::memcpy(bytes->data() + offsetof(audio_port, name) + *nameLength + 1,
                                after.data(), after.size());
                return true;
            }
            IntField f{name, 0, sizeof(int32_t), false, {}, bytes};
            if (std::strcmp(name, "id") == 0) {
                f.offset = offsetof(audio_port, id);
                f.isSigned = true;
            } else if (std::strcmp(name, "role") == 0) {
                f.offset = offsetof(audio_port, role);
                f.names = {"none", "source", "sink"};
            } else {
                f.offset = offsetof(audio_port, type);
                f.names = {"none", "device", "mix", "session"};
            }
            return f.write(c, json);
        }
    };
    const std::vector<F> all = {{"id", &bytes, &nameLength},
                                {"role", &bytes, &nameLength},
                                {"type", &bytes, &nameLength},
                                {"name", &bytes, &nameLength},
                                {"name_after", &bytes, &nameLength}};
    fields(in, all, &r.json, &ok);
    if (ok) r.bytes = bytes;
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tavrel::records;
    Choices in(data, size);
    static const char* const kTypes[] = {"uuid", "gain", "port"};
    const unsigned type = in.pick(3);
    const bool list = in.pick(2);
    std::vector<Record> records;
    for (unsigned n = 1 + in.pick(3); n > 0 && (records.empty() || in.more()); --n)
        records.push_back(type == 0 ? uuidRecord(in) : type == 1 ? gainRecord(in) : portRecord(in));
    std::string json = list ? "[" : "", wanted;
    bool refused = false;
    for (size_t i = 0; i < records.size(); ++i) {
        json += (i == 0 ? "" : list ? ", " : "\n") + records[i].json;
        if (refused) continue;
        if (records[i].bytes)
            wanted.append(records[i].bytes->begin(), records[i].bytes->end());
        else
            refused = true;
    }
    json += list ? "]\n" : "\n";
    const fuzz::Run r = fuzz::run({"encode", "--type", kTypes[type]}, json);
    if (refused) {
        fuzz::require(r.status == 2, "encode took what the model refuses", json);
        fuzz::expectOneLineError(r);
        fuzz::require(r.out == wanted, "encode wrote other than the records before the refused one",
                      json);
    } else {
        fuzz::require(r.status == 0, "encode refused what the model takes", json + r.err);
        fuzz::require(r.out == wanted, "encode gave other bytes than the model", json);
    }
    return 0;
}
