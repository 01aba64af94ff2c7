// SPDX-License-Identifier: Apache-2.0
#include "Limits.h"

#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace limits {
namespace {

// A compiler barrier to memory, as Google Benchmark's ClobberMemory is; here
// so that the count programs build for targets without that library.
inline void clobberMemory() { std::atomic_signal_fence(std::memory_order_acq_rel); }

// Through pointers the compiler cannot see through: always libc's code.
void* (*volatile gMemset)(void*, int, size_t) = std::memset;
// The pointer itself is volatile, so each call loads it again and the compiler can neither assume
// its target nor expand the copy in place.
void* (*volatile gMemcpy)(void*, const void*, size_t) = std::memcpy;

}  // namespace

// The clobber keeps the memset, which the copy would otherwise make a dead
// store.
template <size_t N>
void inlineCopy(void* to, const void* from) {
    std::memset(to, 0, N);
    clobberMemory();
    std::memcpy(to, from, N);
}

// No fence is needed between the two calls: the compiler cannot tell what a call through a
// volatile pointer does, so it cannot drop the first as a dead store.
template <size_t N>
void libcCopy(void* to, const void* from) {
    gMemset(to, 0, N);
    gMemcpy(to, from, N);
}

// Every record size the benchmarks use.
#define LIMITS_FOR(N)                                     \
    template void inlineCopy<N>(void*, const void*);      \
    template void libcCopy<N>(void*, const void*)
// The header only declares the templates, so a size without a line here compiles in a benchmark
// but fails to link.
LIMITS_FOR(16);
LIMITS_FOR(32);
LIMITS_FOR(48);
LIMITS_FOR(72);
LIMITS_FOR(144);
LIMITS_FOR(212);
LIMITS_FOR(1304);
#undef LIMITS_FOR

using tavrel::RuvoUtils;

// Owns its four buffers. The pointers start null so that the destructor and the first
// portAllocation can delete[] them without a check; config, ext and head hold nothing defined
// until portAllocation fills them.
struct PortImage {
    uint32_t* lists[3] = {};
    RuvoUtils::AudioGain* gains = nullptr;
    alignas(8) unsigned char config[sizeof(RuvoUtils::AudioPortConfig)];
    alignas(8) unsigned char ext[40];
    int32_t head[3];
    ~PortImage() {
        for (uint32_t* list : lists) delete[] list;
        delete[] gains;
    }
};

// Creation and deletion stay on this side because callers see only an incomplete type, through
// which they could neither size the object nor run its destructor.
PortImage* newPortImage() { return new PortImage; }
void deletePortImage(PortImage* image) { delete image; }

template <bool Libc>
void portAllocation(PortImage* to, const void* legacy) {
    const auto& from = *static_cast<const audio_port*>(legacy);
    // One copy routine for both variants. The fixed parts pass a sizeof, which the compiler can
    // expand once this is inlined; the lists pass a length known only at run time.
    auto copy = [](void* d, const void* s, size_t n) {
        if (Libc) gMemcpy(d, s, n);
        else std::memcpy(d, s, n);
    };
    const uint32_t* sources[3] = {from.rates, from.masks, from.formats};
    const uint32_t counts[3] = {from.rate_count, from.mask_count, from.format_count};
    for (size_t i = 0; i < 3; ++i) {
        // The new buffer is allocated and filled while the old one is still held, so the two never
        // share an address, and a throwing new leaves the image with its previous list. A count of
        // 0 still allocates: new[] of length 0 gives a pointer that delete[] accepts.
        auto* fresh = new uint32_t[counts[i]];
        copy(fresh, sources[i], counts[i] * sizeof(uint32_t));
        delete[] to->lists[i];
        to->lists[i] = fresh;
    }
    auto* gains = new RuvoUtils::AudioGain[from.gain_count];
    // The buffer is sized in AudioGain but filled in units of audio_gain, so the two must have the
    // same size and layout.
    copy(gains, from.gains, from.gain_count * sizeof(audio_gain));
    delete[] to->gains;
    to->gains = gains;
    // Takes the first 12 bytes of the legacy record in one copy. Here and in the next two copies
    // the length comes from the destination, so each legacy source must be at least that long.
    copy(to->head, &from, sizeof(to->head));
    copy(to->config, &from.config, sizeof(to->config));
    copy(to->ext, &from.ext, sizeof(to->ext));
}
template void portAllocation<false>(PortImage*, const void*);
template void portAllocation<true>(PortImage*, const void*);

void portFields(const void* interfacePort, void* legacyPort) {
    const auto& from = *static_cast<const RuvoUtils::AudioPort*>(interfacePort);
    auto* to = static_cast<audio_port*>(legacyPort);
    // Everything below relies on this: entries past a count, the end of the name and extension
    // arms that are not written all stay zero without further code.
    std::memset(to, 0, sizeof(*to));
    to->id = from.id;
    to->role = static_cast<audio_port_role_t>(from.role);
    to->type = static_cast<audio_port_type_t>(from.type);
    // Copies at most one byte less than the field, so the last byte keeps its zero and even a cut
    // name is terminated.
    std::memcpy(to->name, from.name.c_str(), std::min<size_t>(from.name.size(), sizeof(to->name) - 1));
    // The count is cut first and then used as the copy length, so an oversized list can neither
    // overrun the array nor leave a count larger than what was stored.
    to->rate_count = std::min<uint32_t>(from.rates.size(), TAVREL_PORT_MAX_RATES);
    std::memcpy(to->rates, from.rates.data(), to->rate_count * sizeof(uint32_t));
    to->mask_count = std::min<uint32_t>(from.masks.size(), TAVREL_PORT_MAX_MASKS);
    std::memcpy(to->masks, from.masks.data(), to->mask_count * sizeof(uint32_t));
    to->format_count = std::min<uint32_t>(from.formats.size(), TAVREL_PORT_MAX_FORMATS);
    std::memcpy(to->formats, from.formats.data(), to->format_count * sizeof(uint32_t));
    to->gain_count = std::min<uint32_t>(from.gains.size(), TAVREL_PORT_MAX_GAINS);
    std::memcpy(to->gains, from.gains.data(), to->gain_count * sizeof(audio_gain));
    const RuvoUtils::AudioPortConfig& c = from.config;
    audio_port_config& d = to->config;
    d.id = c.id;
    d.role = static_cast<audio_port_role_t>(c.role);
    d.type = static_cast<audio_port_type_t>(c.type);
    d.config_bits = c.configBits;
    d.sample_rate = c.sampleRate;
    d.channel_mask = c.channelMask;
    d.format = c.format;
    std::memcpy(&d.gain, &c.gain, sizeof(d.gain));
    // The configuration has a type of its own, so its arm is chosen separately from the port's arm
    // further down. An unlisted type leaves the extension zero.
    switch (d.type) {
        case TAVREL_PORT_TYPE_DEVICE: std::memcpy(&d.ext.device, &c.ext.device, sizeof(d.ext.device)); break;
        case TAVREL_PORT_TYPE_MIX:
            d.ext.mix.module = c.ext.mix.module;
            d.ext.mix.io = c.ext.mix.io;
            // For any other role, purpose keeps the zero from the memset.
            if (d.role == TAVREL_PORT_ROLE_SOURCE || d.role == TAVREL_PORT_ROLE_SINK)
                d.ext.mix.purpose = c.ext.mix.purpose;
            break;
        case TAVREL_PORT_TYPE_SESSION: d.ext.session.session = c.ext.session.session; break;
        default: break;
    }
    switch (to->type) {
        case TAVREL_PORT_TYPE_DEVICE: std::memcpy(&to->ext.device, &from.ext.device, sizeof(to->ext.device)); break;
        case TAVREL_PORT_TYPE_MIX: std::memcpy(&to->ext.mix, &from.ext.mix, sizeof(to->ext.mix)); break;
        case TAVREL_PORT_TYPE_SESSION: to->ext.session.session = from.ext.session.session; break;
        default: break;
    }
}

void nothing() { clobberMemory(); }

template <bool Libc>
void arrayAllocation(unsigned char** kept, const unsigned char* from, size_t count,
                     size_t recordSize) {
    // Records lie back to back: with 3 records of 144 bytes the block is 432 bytes and they start
    // at 0, 144 and 288.
    auto* fresh = new unsigned char[count * recordSize];
    for (size_t i = 0; i < count; ++i) {
        unsigned char* to = fresh + i * recordSize;
        if (Libc) {
            gMemset(to, 0, recordSize);
            gMemcpy(to, from + i * recordSize, recordSize);
        } else if (recordSize == sizeof(audio_port_config)) {
            std::memset(to, 0, sizeof(audio_port_config));  // the compiler's constant-size code
            clobberMemory();
            // The branch condition makes this length equal to recordSize; spelling it as a sizeof
            // is what gives the compiler a constant to expand.
            std::memcpy(to, from + i * recordSize, sizeof(audio_port_config));
        } else {
            std::memset(to, 0, recordSize);
            clobberMemory();
            std::memcpy(to, from + i * recordSize, recordSize);
        }
    }
    // `*kept` must be null or come from new[]. The caller owns the array left there and must
    // delete[] the last one.
    delete[] *kept;
    *kept = fresh;
}
template void arrayAllocation<false>(unsigned char**, const unsigned char*, size_t, size_t);
template void arrayAllocation<true>(unsigned char**, const unsigned char*, size_t, size_t);

}  // namespace limits
