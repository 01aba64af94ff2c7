// SPDX-License-Identifier: Apache-2.0
// Fuzz targets for every conversion, one binary each: the binary built with
// TAVREL_FUZZ_TARGET=<name> runs the function of that name in namespace
// `targets` below.
//
// From-legacy targets take the input as a legacy record (zero-padded when
// shorter), convert it to the interface form and back, and check the result
// against the round-trip model (fuzz/Models.h) and that interface bytes the
// conversion must not write still hold their pattern. To-legacy targets
// build an interface record from the input and check every byte written.
// The port and array targets read a few bytes that shape the destination or
// source first (prior contents, owned or borrowed buffers, lengths past the
// capacities), then fill records, lists and names from the rest of the input
// read round and round (ByteCycle), so short inputs reach long arrays.
#include <tavrel/audio/RuvoUtils.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/Models.h"

namespace tavrel::fuzz {
namespace {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioConfig;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioGainConfig;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;
using hardware::audio::common::V2_0::Uuid;

// Records whose two forms have the same bytes: the round trip and the
// conversion to legacy are both the identity.
template <typename Legacy, typename Iface>
void sameLayoutFromHal(const uint8_t* data, size_t size, void (*fromHal)(const Legacy&, Iface*),
                       void (*toHal)(const Iface&, Legacy*)) {
    const auto from = recordFrom<Legacy>(data, size);
    const auto middle = filled<Iface>();
    const auto back = filled<Legacy>();
    fromHal(*from, middle.get());
    toHal(*middle, back.get());
    FUZZ_CHECK(sameBytes(*middle, *from));
    FUZZ_CHECK(sameBytes(*back, *from));
}

template <typename Legacy, typename Iface>
void sameLayoutToHal(const uint8_t* data, size_t size, void (*toHal)(const Iface&, Legacy*)) {
    const auto from = recordFrom<Iface>(data, size);
    const auto to = filled<Legacy>();
    toHal(*from, to.get());
    FUZZ_CHECK(sameBytes(*to, *from));
}

void uuidFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_uuid_s, Uuid>(d, n, RuvoUtils::uuidFromHal, RuvoUtils::uuidToHal);
}
void uuidToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_uuid_s, Uuid>(d, n, RuvoUtils::uuidToHal);
}
void gainFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_gain, AudioGain>(d, n, RuvoUtils::audioGainFromHal,
                                             RuvoUtils::audioGainToHal);
}
void gainToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_gain, AudioGain>(d, n, RuvoUtils::audioGainToHal);
}
void gainConfigFromHal(const uint8_t* d, size_t n) {
    sameLayoutFromHal<audio_gain_config, AudioGainConfig>(d, n, RuvoUtils::audioGainConfigFromHal,
                                                          RuvoUtils::audioGainConfigToHal);
}
void gainConfigToHal(const uint8_t* d, size_t n) {
    sameLayoutToHal<audio_gain_config, AudioGainConfig>(d, n, RuvoUtils::audioGainConfigToHal);
}

bool offloadPaddingUnwritten(const AudioOffloadInfo& info) {
    return allBytes(&info, 20, 24, kUnwritten) && allBytes(&info, 34, 36, kUnwritten);
}

void offloadInfoFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_offload_info_t>(d, n);
    const auto middle = filled<AudioOffloadInfo>();
    const auto back = filled<audio_offload_info_t>();
    RuvoUtils::audioOffloadInfoFromHal(*from, middle.get());
    RuvoUtils::audioOffloadInfoToHal(*middle, back.get());
    FUZZ_CHECK(offloadPaddingUnwritten(*middle));
    FUZZ_CHECK(sameBytes(*back, normalizedOffload(*from)));
}

void offloadInfoToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioOffloadInfo>(d, n);
    const auto to = filled<audio_offload_info_t>();
    RuvoUtils::audioOffloadInfoToHal(*from, to.get());
    // The data fields sit 4 bytes later in the legacy form, behind its header,
    // up to the 64-bit field; from there on both forms agree.
    FUZZ_CHECK(to->version == 0x0001 && to->size == 48);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 4, from.get(), 20) == 0);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 24,
                           reinterpret_cast<const uint8_t*>(from.get()) + 24, 10) == 0);
    FUZZ_CHECK(to->pad0_[0] == 0 && to->pad0_[1] == 0);
    FUZZ_CHECK(std::memcmp(reinterpret_cast<const uint8_t*>(to.get()) + 36,
                           reinterpret_cast<const uint8_t*>(from.get()) + 36, 12) == 0);
}

void configFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_config>(d, n);
    const auto middle = filled<AudioConfig>();
    const auto back = filled<audio_config>();
    RuvoUtils::audioConfigFromHal(*from, middle.get());
    RuvoUtils::audioConfigToHal(*middle, back.get());
    FUZZ_CHECK(allBytes(middle.get(), 12, 16, kUnwritten));
    FUZZ_CHECK(offloadPaddingUnwritten(middle->offload));
    FUZZ_CHECK(middle->frames == from->frames);
    FUZZ_CHECK(sameBytes(*back, normalizedConfig(*from)));
}

void configToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioConfig>(d, n);
    const auto to = filled<audio_config>();
    RuvoUtils::audioConfigToHal(*from, to.get());
    audio_offload_info_t offload;
    RuvoUtils::audioOffloadInfoToHal(from->offload, &offload);
    FUZZ_CHECK(to->sample_rate == from->sampleRate && to->channel_mask == from->channelMask &&
               to->format == from->format && to->pad0_ == 0 && to->pad1_ == 0);
    FUZZ_CHECK(sameBytes(to->offload, offload));
    FUZZ_CHECK(to->frames == static_cast<uint32_t>(from->frames));
}

// The interface configuration's extension keeps its pattern past the bytes
// the legacy type and role carry.
bool extensionTailUnwritten(const AudioPortConfig& config, const audio_port_config& from) {
    return allBytes(&config.ext, configExtensionBytes(from.type, from.role), sizeof(config.ext),
                    kUnwritten);
}

void portConfigFromHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<audio_port_config>(d, n);
    const auto middle = filled<AudioPortConfig>();
    const auto back = filled<audio_port_config>();
    RuvoUtils::audioPortConfigFromHal(*from, middle.get());
    RuvoUtils::audioPortConfigToHal(*middle, back.get());
    FUZZ_CHECK(extensionTailUnwritten(*middle, *from));
    FUZZ_CHECK(sameBytes(*back, normalizedPortConfig(*from)));
}

void portConfigToHal(const uint8_t* d, size_t n) {
    const auto from = recordFrom<AudioPortConfig>(d, n);
    const auto to = filled<audio_port_config>();
    RuvoUtils::audioPortConfigToHal(*from, to.get());
    FUZZ_CHECK(sameBytes(*to, expectedPortConfig(*from)));
}

// A destination list's state before a conversion, from one input byte: empty,
// owned or borrowed, with up to 40 entries (more than any capacity).
struct PriorList {
    bool borrowed;
    uint32_t count;
};
PriorList priorList(uint8_t b) { return {(b & 0x80) != 0, static_cast<uint32_t>((b & 0x7F) % 41)}; }

// Buffers a destination borrows, with a copy of their contents, so that a
// conversion that writes or releases one is caught.
template <typename T>
struct Outside {
    std::vector<T> buffer;
    std::vector<T> before;
    bool unchanged() const {
        return buffer.size() == before.size() &&
               (buffer.empty() || std::memcmp(buffer.data(), before.data(), buffer.size() * sizeof(T)) == 0);
    }
};

// Writes the 16 bytes of a name or list slot as another runtime may lay them
// out: the pointer, the 32-bit count, the owned byte and three padding bytes,
// left as that runtime left them.
// REQUIRES: `*slot` owns nothing.
template <typename Slot>
void layOut(Slot* slot, const void* data, uint32_t count, uint8_t owned, const uint8_t (&pad)[3]) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, &data, sizeof(data));
    std::memcpy(bytes + 8, &count, sizeof(count));
    bytes[12] = owned;
    std::memcpy(bytes + 13, pad, sizeof(pad));
    static_assert(sizeof(Slot) == sizeof(bytes));
    std::memcpy(reinterpret_cast<uint8_t*>(slot), bytes, sizeof(bytes));
}

// The owned byte of a slot laid out by hand, any value from `cycle` that
// gives the ownership wanted: for a string, owning is every byte but 0 and
// the wide mark 0x80; for a vector, every byte but 0. A byte of the wrong
// kind is moved to the next one of the right kind.
uint8_t stringOwnedByte(uint8_t b, bool owns) { return owns ? ((b & 0x7f) == 0 ? b | 1 : b) : (b & 0x80); }
uint8_t vectorOwnedByte(uint8_t b, bool owns) { return owns ? (b == 0 ? 1 : b) : 0; }

// Gives `list` its prior state, the entries from `cycle`, and returns what
// must be released by the conversion (null when nothing owned is non-empty).
// The slot is then laid out again as another runtime may leave it: the same
// buffer and count, an owned byte of the same meaning (any non-zero value
// for an owned buffer) and padding from `cycle`.
template <typename T>
const void* givePrior(ruvo_vec<T>* list, PriorList prior, Outside<T>* outside, ByteCycle& cycle) {
    if (prior.borrowed) {
        outside->buffer.resize(prior.count);
        cycle.fill(outside->buffer.data(), prior.count * sizeof(T));
        outside->before = outside->buffer;
        list->setToExternal(outside->buffer.data(), prior.count);
    } else {
        list->resize(prior.count);
        cycle.fill(list->data(), prior.count * sizeof(T));
    }
    uint8_t pad[3];
    cycle.fill(pad, sizeof(pad));
    layOut(list, list->data(), list->size(), vectorOwnedByte(cycle.value<uint8_t>(), !prior.borrowed), pad);
    return !prior.borrowed && prior.count != 0 ? list->data() : nullptr;
}

template <typename T, typename Legacy, size_t N>
bool listConverted(const ruvo_vec<T>& list, const Legacy (&from)[N], uint32_t count) {
    static_assert(sizeof(T) == sizeof(Legacy), "entries convert bytewise");
    const uint32_t expected = std::min<uint32_t>(count, N);
    return list.size() == expected && list.ownsBuffer() &&
           (expected == 0 || std::memcmp(list.data(), from, expected * sizeof(T)) == 0);
}

// Input: one byte for each of the four lists' prior state, one for the prior
// name (modulo 4: 0 empty, 1 owned, 2 external, 3 laid out by hand with any
// owned byte), then the legacy port.
void portFromHal(const uint8_t* d, size_t n) {
    constexpr size_t kHeader = 5;
    uint8_t header[kHeader] = {};
    std::memcpy(header, d, std::min(n, kHeader));
    const size_t skip = std::min(n, kHeader);
    const auto from = recordFrom<audio_port>(d + skip, n - skip);
    ByteCycle cycle(std::vector<uint8_t>(d, d + n));

    AudioPort to;
    Outside<uint32_t> outsideLists[3];
    Outside<AudioGain> outsideGains;
    ruvo_vec<uint32_t>* lists[3] = {&to.rates, &to.masks, &to.formats};
    const void* owned[4];
    for (size_t i = 0; i < 3; ++i)
        owned[i] = givePrior(lists[i], priorList(header[i]), &outsideLists[i], cycle);
    owned[3] = givePrior(&to.gains, priorList(header[3]), &outsideGains, cycle);
    static const char kPriorName[] = "prior name";
    if (header[4] % 4 == 1) to.name = kPriorName;
    if (header[4] % 4 == 2) to.name.setToExternal(kPriorName, sizeof(kPriorName) - 1);
    // Laid out by another runtime, with any owned byte and padding: owned
    // (every byte but 0 and the wide mark 0x80) in a buffer of its own, which
    // the conversion must release, or external, which it must leave alone.
    char* priorOwned = nullptr;
    if (header[4] % 4 == 3) {
        const uint8_t byte = cycle.value<uint8_t>();
        const bool owns = byte != 0 && byte != 0x80;
        uint8_t pad[3];
        cycle.fill(pad, sizeof(pad));
        const char* text = kPriorName;
        if (owns) {
            priorOwned = new char[sizeof(kPriorName)];
            std::memcpy(priorOwned, kPriorName, sizeof(kPriorName));
            text = priorOwned;
        }
        layOut(&to.name, text, sizeof(kPriorName) - 1, byte, pad);
    }
    std::memset(&to.config, kUnwritten, sizeof(to.config));
    std::memset(&to.ext, kUnwritten, sizeof(to.ext));

    RuvoUtils::audioPortFromHal(*from, &to);

    // The name refers to the legacy bytes, or is an owned copy of all 128
    // when they hold no zero byte.
    const size_t name = strnlen(from->name, sizeof(from->name));
    FUZZ_CHECK(to.name.size() == name);
    if (name < sizeof(from->name)) {
        FUZZ_CHECK(to.name.c_str() == from->name && !to.name.ownsBuffer());
    } else {
        FUZZ_CHECK(to.name.ownsBuffer() && to.name.c_str()[name] == '\0' &&
                   std::memcmp(to.name.c_str(), from->name, name) == 0);
    }
    FUZZ_CHECK(listConverted(to.rates, from->rates, from->rate_count));
    FUZZ_CHECK(listConverted(to.masks, from->masks, from->mask_count));
    FUZZ_CHECK(listConverted(to.formats, from->formats, from->format_count));
    FUZZ_CHECK(listConverted(to.gains, from->gains, from->gain_count));
    for (const void* old : owned) FUZZ_CHECK(old == nullptr || released(old));
    FUZZ_CHECK(priorOwned == nullptr || released(priorOwned));
    for (const auto& outside : outsideLists) FUZZ_CHECK(outside.unchanged());
    FUZZ_CHECK(outsideGains.unchanged());
    // Extension bytes past the arms that the configuration's and the port's
    // types select keep their contents.
    FUZZ_CHECK(extensionTailUnwritten(to.config, from->config));
    FUZZ_CHECK(allBytes(&to.ext, portExtensionBytes(from->type), sizeof(to.ext), kUnwritten));

    const auto back = filled<audio_port>();
    RuvoUtils::audioPortToHal(to, back.get());
    FUZZ_CHECK(sameBytes(*back, normalizedPort(*from)));
}

// Role and type values: every named one and, for the last choice, any.
template <typename E>
E pick(uint8_t choice, uint32_t named, ByteCycle& cycle) {
    const uint32_t value = choice % (named + 1);
    return static_cast<E>(value < named ? value : cycle.value<uint32_t>());
}

// Gives `list` `count` entries from `cycle`, owned or borrowed from
// `outside`.
template <typename T>
void giveList(ruvo_vec<T>* list, uint32_t count, bool borrowed, std::vector<T>* outside,
              ByteCycle& cycle) {
    if (borrowed) {
        outside->resize(count);
        cycle.fill(outside->data(), count * sizeof(T));
        list->setToExternal(outside->data(), count);
    } else {
        list->resize(count);
        cycle.fill(list->data(), count * sizeof(T));
    }
}

// Gives `list` `count` entries from `cycle` in a slot laid out by hand: in a
// buffer of exactly `count` entries the list owns (from new[], as its own
// are), or borrowed from `outside`; the owned byte and padding from `cycle`.
template <typename T>
void layOutList(ruvo_vec<T>* list, uint32_t count, bool borrowed, std::vector<T>* outside,
                ByteCycle& cycle) {
    T* data = nullptr;
    if (borrowed) {
        outside->resize(count);
        data = outside->data();
    } else {
        data = new T[count];
    }
    cycle.fill(data, count * sizeof(T));
    const uint8_t owned = vectorOwnedByte(cycle.value<uint8_t>(), !borrowed);
    uint8_t pad[3];
    cycle.fill(pad, sizeof(pad));
    layOut(list, data, count, owned, pad);
}

// Input: a role choice, a type choice, the name's length (up to 255, twice
// the field), the name's shape (bit 0 borrows it; bit 1 lays out the name's
// and every list's slot by hand, as another runtime may, with any owned byte
// and padding; bit 2 gives a borrowed name that is not laid out a size past
// 32 bits on 64-bit targets), each list's length (up to 63, twice the
// capacity; the high bit borrows it); then the contents. Borrowed names and
// every buffer laid out by hand are exactly as long as their counts, or as
// the 127 bytes the legacy name can take of a longer size, so
// AddressSanitizer sees a read past any.
void portToHal(const uint8_t* d, size_t n) {
    FuzzedDataProvider input(d, n);
    const uint8_t role = input.ConsumeIntegral<uint8_t>();
    const uint8_t type = input.ConsumeIntegral<uint8_t>();
    const uint8_t nameLength = input.ConsumeIntegral<uint8_t>();
    const uint8_t nameShape = input.ConsumeIntegral<uint8_t>();
    const bool nameBorrowed = (nameShape & 1) != 0;
    const bool laidOut = (nameShape & 2) != 0;
    const bool wide = (nameShape & 4) != 0 && nameBorrowed && sizeof(size_t) > 4;
    uint8_t lengths[4];
    for (uint8_t& l : lengths) l = input.ConsumeIntegral<uint8_t>();
    ByteCycle cycle(input.ConsumeRemainingBytes<uint8_t>());

    AudioPort from;
    from.id = cycle.value<int32_t>();
    from.role = pick<AudioPortRole>(role, 3, cycle);
    from.type = pick<AudioPortType>(type, 4, cycle);
    const uint8_t owned = stringOwnedByte(cycle.value<uint8_t>(), !nameBorrowed);
    uint8_t pad[3];
    cycle.fill(pad, sizeof(pad));
    const uint64_t upper = uint64_t{pad[0]} | uint64_t{pad[1]} << 8 | uint64_t{pad[2]} << 16;
    // The name's size as the string header's rule reads it: 32 bits for
    // every owned byte but the wide mark, which takes bits 32 to 55 from the
    // padding on 64-bit targets; or a wide size the runtime writes itself.
    uint64_t size = nameLength;
    if (laidOut && owned == 0x80 && sizeof(size_t) > 4) size |= upper << 32;
    if (!laidOut && wide) size |= (upper | 1) << 32;
    std::vector<char> name(size > 0xFF ? 127 : size);
    cycle.fill(name.data(), name.size());
    if (laidOut) {
        char* text = name.data();
        if (!nameBorrowed) {
            text = new char[name.size()];
            if (!name.empty()) std::memcpy(text, name.data(), name.size());
        }
        layOut(&from.name, text, nameLength, owned, pad);
    } else if (nameBorrowed) {
        from.name.setToExternal(name.data(), static_cast<size_t>(size));
    } else {
        from.name = hardware::ruvo_string(name.data(), name.size());
    }
    FUZZ_CHECK(from.name.size() == size);
    FUZZ_CHECK(from.name.ownsBuffer() == !nameBorrowed);
    std::vector<uint32_t> outside[3];
    std::vector<AudioGain> outsideGains;
    ruvo_vec<uint32_t>* lists[3] = {&from.rates, &from.masks, &from.formats};
    const auto give = laidOut ? layOutList<uint32_t> : giveList<uint32_t>;
    for (size_t i = 0; i < 3; ++i)
        give(lists[i], lengths[i] % 64, (lengths[i] & 0x80) != 0, &outside[i], cycle);
    const auto giveGains = laidOut ? layOutList<AudioGain> : giveList<AudioGain>;
    giveGains(&from.gains, lengths[3] % 32, (lengths[3] & 0x80) != 0, &outsideGains, cycle);
    cycle.fill(&from.config, sizeof(from.config));
    cycle.fill(&from.ext, sizeof(from.ext));

    const auto to = filled<audio_port>();
    RuvoUtils::audioPortToHal(from, to.get());

    FUZZ_CHECK(to->id == from.id && to->role == static_cast<uint32_t>(from.role) &&
               to->type == static_cast<uint32_t>(from.type));
    const size_t nameBytes = std::min<size_t>(name.size(), 127);
    FUZZ_CHECK(nameBytes == 0 || std::memcmp(to->name, name.data(), nameBytes) == 0);
    FUZZ_CHECK(allBytes(to->name, nameBytes, sizeof(to->name), 0));
    auto listCopied = [](uint32_t count, const uint32_t* array, size_t capacity,
                         const ruvo_vec<uint32_t>& list) {
        return count == std::min<size_t>(list.size(), capacity) &&
               (count == 0 || std::memcmp(array, list.data(), count * 4) == 0) &&
               allBytes(array, count * 4, capacity * 4, 0);
    };
    FUZZ_CHECK(listCopied(to->rate_count, to->rates, 32, from.rates));
    FUZZ_CHECK(listCopied(to->mask_count, to->masks, 32, from.masks));
    FUZZ_CHECK(listCopied(to->format_count, to->formats, 32, from.formats));
    FUZZ_CHECK(to->gain_count == std::min<uint32_t>(from.gains.size(), 16));
    FUZZ_CHECK(to->gain_count == 0 ||
               std::memcmp(to->gains, from.gains.data(), to->gain_count * sizeof(audio_gain)) == 0);
    FUZZ_CHECK(allBytes(to->gains, to->gain_count * sizeof(audio_gain), sizeof(to->gains), 0));
    FUZZ_CHECK(sameBytes(to->config, expectedPortConfig(from.config)));
    const size_t ext = portExtensionBytes(to->type);
    FUZZ_CHECK(std::memcmp(&to->ext, &from.ext, ext) == 0);
    FUZZ_CHECK(allBytes(&to->ext, ext, sizeof(to->ext), 0));
}

// Input: the count (up to 63), the destination's prior count (up to 31) and
// whether it borrows its buffer; then the configurations' bytes.
void portConfigsFromHal(const uint8_t* d, size_t n) {
    FuzzedDataProvider input(d, n);
    const uint32_t count = input.ConsumeIntegral<uint8_t>() % 64;
    const uint8_t prior = input.ConsumeIntegral<uint8_t>();
    const uint32_t oldCount = prior % 32;
    const bool borrowed = (prior & 0x80) != 0;
    ByteCycle cycle(input.ConsumeRemainingBytes<uint8_t>());
    std::vector<audio_port_config> from(count);
    cycle.fill(from.data(), count * sizeof(audio_port_config));

    Outside<AudioPortConfig> outside;
    outside.buffer.resize(oldCount);
    if (oldCount != 0) std::memset(outside.buffer.data(), kUnwritten, oldCount * sizeof(AudioPortConfig));
    outside.before = outside.buffer;
    ruvo_vec<AudioPortConfig> to;
    const void* owned = nullptr;
    if (borrowed) {
        to.setToExternal(outside.buffer.data(), oldCount);
    } else {
        to.resize(oldCount);
        if (oldCount != 0) {
            std::memcpy(to.data(), outside.buffer.data(), oldCount * sizeof(AudioPortConfig));
            owned = to.data();
        }
    }

    RuvoUtils::audioPortConfigsFromHal(count, from.data(), &to);
    FUZZ_CHECK(to.size() == count && to.ownsBuffer());
    FUZZ_CHECK(outside.unchanged());
    FUZZ_CHECK(owned == nullptr || released(owned));
    for (uint32_t i = 0; i < std::min(count, oldCount); ++i)
        FUZZ_CHECK(extensionTailUnwritten(to[i], from[i]));

    const auto back = RuvoUtils::audioPortConfigsToHal(to);
    FUZZ_CHECK(back != nullptr);
    for (uint32_t i = 0; i < count; ++i) FUZZ_CHECK(sameBytes(back[i], normalizedPortConfig(from[i])));
}

// Input: the count (up to 63) and whether the vector borrows its buffer; then
// the configurations' bytes.
void portConfigsToHal(const uint8_t* d, size_t n) {
    FuzzedDataProvider input(d, n);
    const uint8_t shape = input.ConsumeIntegral<uint8_t>();
    ByteCycle cycle(input.ConsumeRemainingBytes<uint8_t>());
    std::vector<AudioPortConfig> outside;
    ruvo_vec<AudioPortConfig> from;
    giveList(&from, shape % 64, (shape & 0x80) != 0, &outside, cycle);
    const auto to = RuvoUtils::audioPortConfigsToHal(from);
    FUZZ_CHECK(to != nullptr);
    for (uint32_t i = 0; i < from.size(); ++i) FUZZ_CHECK(sameBytes(to[i], expectedPortConfig(from[i])));
}

}  // namespace

// The targets by the names fuzz/CMakeLists.txt gives them.
namespace targets {
void uuid_from_hal(const uint8_t* d, size_t n) { uuidFromHal(d, n); }
void uuid_to_hal(const uint8_t* d, size_t n) { uuidToHal(d, n); }
void offload_info_from_hal(const uint8_t* d, size_t n) { offloadInfoFromHal(d, n); }
void offload_info_to_hal(const uint8_t* d, size_t n) { offloadInfoToHal(d, n); }
void config_from_hal(const uint8_t* d, size_t n) { configFromHal(d, n); }
void config_to_hal(const uint8_t* d, size_t n) { configToHal(d, n); }
void gain_from_hal(const uint8_t* d, size_t n) { gainFromHal(d, n); }
void gain_to_hal(const uint8_t* d, size_t n) { gainToHal(d, n); }
void gain_config_from_hal(const uint8_t* d, size_t n) { gainConfigFromHal(d, n); }
void gain_config_to_hal(const uint8_t* d, size_t n) { gainConfigToHal(d, n); }
void port_config_from_hal(const uint8_t* d, size_t n) { portConfigFromHal(d, n); }
void port_config_to_hal(const uint8_t* d, size_t n) { portConfigToHal(d, n); }
void port_configs_from_hal(const uint8_t* d, size_t n) { portConfigsFromHal(d, n); }
void port_configs_to_hal(const uint8_t* d, size_t n) { portConfigsToHal(d, n); }
void port_from_hal(const uint8_t* d, size_t n) { portFromHal(d, n); }
void port_to_hal(const uint8_t* d, size_t n) { portToHal(d, n); }
}  // namespace targets

}  // namespace tavrel::fuzz
