// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RuvoUtils.h>

#include <gmock/gmock.h>

#include <sys/mman.h>
#include <unistd.h>

#include <memory>

#include "support/ConversionCheck.h"
#include "support/PortMaps.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_string;
using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioGain;
using hardware::audio::common::V2_0::AudioPort;
using hardware::audio::common::V2_0::AudioPortConfig;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;

audio_gain legacyGain(int32_t seed) {
    // Low and high get opposite signs and the ramps different bases, so swapped fields show up:
    // seed 1 gives mode 1, low -1, high 1, ramp_min 11 and ramp_max 101.
    return {static_cast<uint32_t>(seed), 0x3u, -seed, seed, 0, 1, 10u + seed, 100u + seed};
}

// A well-formed legacy port: a name, 3 rates, 2 masks, 2 formats, 1 gain, a
// device configuration; every entry beyond a count holds 0xEE bytes, so a
// conversion that reads past a count shows it. Heap-allocated at its exact
// size, so that AddressSanitizer sees any read past the record.
std::unique_ptr<audio_port> legacyPort(uint32_t type = TAVREL_PORT_TYPE_DEVICE) {
    auto port = std::make_unique<audio_port>();
    // This has to come before the field assignments, since it overwrites the whole record, padding
    // included.
    std::memset(port.get(), 0xEE, sizeof(audio_port));
    port->id = 7;
    port->role = TAVREL_PORT_ROLE_SINK;
    port->type = static_cast<audio_port_type_t>(type);
    // strcpy writes only the eight bytes of "speaker" and its terminator. Without this line the
    // rest of the name would stay 0xEE, and the round trip, which compares all 128 bytes, would
    // fail.
    std::memset(port->name, 0, sizeof(port->name));
    std::strcpy(port->name, "speaker");
    const uint32_t rates[] = {44100, 48000, 96000}, masks[] = {0x1, 0x3}, formats[] = {0x1, 0x5000000};
    port->rate_count = std::size(rates);
    std::copy(std::begin(rates), std::end(rates), port->rates);
    port->mask_count = std::size(masks);
    std::copy(std::begin(masks), std::end(masks), port->masks);
    port->format_count = std::size(formats);
    std::copy(std::begin(formats), std::end(formats), port->formats);
    port->gain_count = 1;
    port->gains[0] = legacyGain(1);
    // The fill gives every field of the configuration a nonzero value, but it would also leave the
    // type at 0x21212121, which selects no extension. The type is therefore set afterwards.
    std::memset(&port->config, 0x21, sizeof(port->config));
    port->config.type = TAVREL_PORT_TYPE_DEVICE;
    return port;
}

// Fills the four vectors with owned buffers and everything trivially
// copyable with `fill`, so that untouched bytes are visible afterwards.
void prefill(AudioPort* port, uint8_t fill) {
    port->id = 0x5A5A5A5A;
    // Five entries are more than the 3, 2 and 2 that legacyPort supplies, so a conversion that
    // overwrote the entries but kept the old count would fail the comparison of elements.
    for (ruvo_vec<uint32_t>* list : {&port->rates, &port->masks, &port->formats}) {
        list->resize(5);
        for (uint32_t& v : *list) v = 0xDEAD;
    }
    port->gains.resize(5);
    std::memset(&port->config, fill, sizeof(port->config));
    std::memset(&port->ext, fill, sizeof(port->ext));
}

template <typename T>
std::vector<T> elements(const ruvo_vec<T>& v) {
    return std::vector<T>(v.begin(), v.end());
}

template <typename T, size_t N>
std::vector<T> prefix(const T (&array)[N], size_t count) {
    // The cut to N lets callers pass a count taken straight from a record: a count above the
    // array's capacity yields the whole array and no read past it.
    return std::vector<T>(array, array + std::min(count, N));
}

MATCHER_P(SameGain, legacy, "") {
    // The two records name their fields differently (channelMask and channel_mask), so the
    // comparison goes field by field.
    return arg.mode == legacy.mode && arg.channelMask == legacy.channel_mask &&
           arg.low == legacy.low && arg.high == legacy.high && arg.initial == legacy.initial &&
           arg.step == legacy.step && arg.rampMin == legacy.ramp_min &&
           arg.rampMax == legacy.ramp_max;
}

// Reads a 32-bit field at a documented offset of a record's raw bytes.
uint32_t wordAt(const void* record, size_t offset) {
    uint32_t v;
    // memcpy reads the word without needing an aligned address or a uint32_t object at that place.
    std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, sizeof(v));
    return v;
}

TEST(AudioPortFromHal, CopiesScalarsListsAndConfig) {
    const auto from = legacyPort();
    AudioPort to;
    prefill(&to, kUnwritten);
    // The expectation starts from the prefilled configuration, so that bytes the conversion leaves
    // alone hold the same fill in both. It must be taken before audioPortFromHal changes `to`.
    AudioPortConfig expectedConfig = to.config;
    RuvoUtils::audioPortConfigFromHal(from->config, &expectedConfig);

    RuvoUtils::audioPortFromHal(*from, &to);

    // Reading by raw offset rather than by member name also pins the layout: a field that moved
    // would fail here even if the conversion still filled it correctly.
    EXPECT_EQ(wordAt(&to, 0), 7u);                       // id
    EXPECT_EQ(wordAt(&to, 4), TAVREL_PORT_ROLE_SINK);     // role
    EXPECT_EQ(wordAt(&to, 300), TAVREL_PORT_TYPE_DEVICE); // type, after the config
    EXPECT_EQ(elements(to.rates), prefix(from->rates, 3));
    EXPECT_EQ(elements(to.masks), prefix(from->masks, 2));
    EXPECT_EQ(elements(to.formats), prefix(from->formats, 2));
    ASSERT_EQ(to.gains.size(), 1u);
    EXPECT_THAT(to.gains[0], SameGain(from->gains[0]));
    EXPECT_TRUE(sameRecord(to.config, bytesOf(expectedConfig)));
    for (const auto* list : {&to.rates, &to.masks, &to.formats})
        EXPECT_TRUE(list->ownsBuffer());
}

TEST(AudioPortFromHal, NameRefersToTheLegacyBytes) {
    const auto from = legacyPort();
    AudioPort to;
    to.name = "previous";
    RuvoUtils::audioPortFromHal(*from, &to);

    // Both sides are char pointers, so this compares addresses and not text: the name must point
    // into the legacy record itself.
    EXPECT_EQ(to.name.c_str(), from->name);
    EXPECT_EQ(to.name.size(), 7u);
    EXPECT_FALSE(to.name.ownsBuffer());
    // Because the name is borrowed, the legacy record has to outlive the port or at least every
    // use of its name. Here `from` is declared first and so is destroyed last.
    from->name[0] = 'S';  // the name reads through to the legacy record
    EXPECT_EQ(std::string(to.name.c_str(), to.name.size()), "Speaker");
}

// Out-of-model input: counts above capacity and a name without a zero byte.
// Nothing outside the record is read (AddressSanitizer checks the record's
// bounds); lists are cut to capacity and the name becomes an owned,
// terminated copy of all 128 bytes.
TEST(AudioPortFromHal, OversizedCountsAndUnterminatedNameStayInsideTheRecord) {
    auto from = legacyPort();
    // Each count exceeds its array: 40, 33 and 0xFFFFFFFF against 32 entries, 17 against 16 gains.
    // The largest one would also overflow a 32-bit byte size if it were multiplied by 4 before
    // being cut.
    from->rate_count = 40;
    from->mask_count = 33;
    from->format_count = 0xFFFFFFFF;
    from->gain_count = 17;
    std::memset(from->name, 'n', sizeof(from->name));
    AudioPort to;
    RuvoUtils::audioPortFromHal(*from, &to);

    // Only the first three rates were set; the other 29 are the 0xEE filler. They count as entries
    // here because the cut is made at capacity, not at the last meaningful value.
    EXPECT_EQ(elements(to.rates), prefix(from->rates, 32));
    EXPECT_EQ(elements(to.masks), prefix(from->masks, 32));
    EXPECT_EQ(elements(to.formats), prefix(from->formats, 32));
    EXPECT_EQ(to.gains.size(), 16u);
    EXPECT_TRUE(to.name.ownsBuffer());
    // Building the string from the bare pointer stops at the first zero byte, so a match proves
    // that the copy has a terminator after its 128 characters.
    EXPECT_EQ(std::string(to.name.c_str()), std::string(128, 'n'));
}

TEST(AudioPortFromHal, BorrowedBuffersAreNeitherWrittenNorReleased) {
    const auto from = legacyPort();
    uint32_t outside[4] = {1, 2, 3, 4};
    AudioGain outsideGains[2] = {};
    AudioPort to;
    // Three lists borrow the same stack array, so a write through whichever of them changes
    // `outside`. The conversion has to give each list a new buffer instead of reusing or deleting
    // this one.
    to.rates.setToExternal(outside, 4);
    to.masks.setToExternal(outside, 4);
    to.formats.setToExternal(outside, 4);
    to.gains.setToExternal(outsideGains, 2);

    RuvoUtils::audioPortFromHal(*from, &to);

    EXPECT_THAT(outside, ::testing::ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(sameBytes(bytesOf(outsideGains), Bytes(sizeof(outsideGains), 0)));
    EXPECT_TRUE(to.rates.ownsBuffer() && to.masks.ownsBuffer() && to.formats.ownsBuffer() &&
                to.gains.ownsBuffer());
}

// The port's own extension by the port's type; a mix port carries `extra`
// whatever its role.
struct PortArmCase {
    const char* name;
    uint32_t type;
    uint32_t role;
    // MixRole0 expects the full mix arm here, while the configuration test expects the short one
    // for the same type and role: the role matters only inside a configuration.
    Arm arm;
};
void PrintTo(const PortArmCase& c, std::ostream* os) { *os << c.name; }
constexpr PortArmCase kPortArms[] = {
    {"Type0", 0, 1, Arm::None},       {"Type7", 7, 1, Arm::None},
    {"Device", 1, 1, Arm::Device},    {"MixRole0", 2, 0, Arm::MixAll},
    {"MixSink", 2, 2, Arm::MixAll},   {"Session", 3, 2, Arm::Session},
};

class AudioPortArms : public ::testing::TestWithParam<PortArmCase> {
  protected:
    // The offsets are relative to the extension, hence base 0 on both sides. map_ must stay
    // declared before values_, whose initializer reads it.
    std::vector<FieldMap> map_ = armMap(GetParam().arm, 0, 0);
    std::vector<uint64_t> values_ = valuesFor({"Distinct", 0, distinctValue}, map_);
};

TEST_P(AudioPortArms, FromHalCopiesTheArmOfThePortType) {
    auto from = legacyPort(GetParam().type);
    from->role = static_cast<audio_port_role_t>(GetParam().role);
    // Bytes outside the arm hold 0x77 in the source, so a conversion that copied the whole
    // extension would carry them into `to`, where the expectation has kUnwritten.
    const Bytes ext = image(sizeof(from->ext), 0x77, map_, values_, Side::Legacy, false);
    std::memcpy(&from->ext, ext.data(), ext.size());
    AudioPort to;
    prefill(&to, kUnwritten);

    RuvoUtils::audioPortFromHal(*from, &to);

    EXPECT_TRUE(sameBytes(bytesOf(to.ext),
                          image(sizeof(to.ext), kUnwritten, map_, values_, Side::Iface, true)));
}

TEST_P(AudioPortArms, ToHalCopiesTheArmOfThePortTypeOnly) {
    AudioPort from;
    from.type = static_cast<AudioPortType>(GetParam().type);
    from.role = static_cast<AudioPortRole>(GetParam().role);
    const Bytes ext = image(sizeof(from.ext), 0x77, map_, values_, Side::Iface, false);
    std::memcpy(&from.ext, ext.data(), ext.size());
    auto to = std::make_unique<audio_port>();
    // The target starts dirty, while the expected image has 0x00 outside the arm. So the
    // conversion itself must clear the extension, also for types that carry none.
    std::memset(to.get(), kUnwritten, sizeof(audio_port));

    RuvoUtils::audioPortToHal(from, to.get());

    EXPECT_TRUE(sameBytes(bytesOf(to->ext),
                          image(sizeof(to->ext), 0x00, map_, values_, Side::Legacy, true)));
}

INSTANTIATE_TEST_SUITE_P(Types, AudioPortArms, ::testing::ValuesIn(kPortArms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioPortFromHal, PortAndConfigExtensionsFollowTheirOwnTypes) {
    // The two types differ on purpose: if one type chose both extensions, either the port's mix
    // fields or the configuration's device fields would be missing.
    auto from = legacyPort(TAVREL_PORT_TYPE_MIX);
    from->ext.mix = {11, 12, 13};
    from->config.type = TAVREL_PORT_TYPE_DEVICE;
    from->config.ext.device.module = 21;
    std::memset(from->config.ext.device.address, 'a', sizeof(from->config.ext.device.address));
    AudioPort to;
    prefill(&to, kUnwritten);

    RuvoUtils::audioPortFromHal(*from, &to);

    EXPECT_EQ(to.ext.mix.module, 11);
    EXPECT_EQ(to.ext.mix.io, 12);
    EXPECT_EQ(to.ext.mix.extra, 13u);
    EXPECT_EQ(to.config.ext.device.module, 21);
    // The address is filled without a zero byte, and its last byte is checked: it is carried as
    // raw bytes, not as text that needs a terminator.
    EXPECT_EQ(to.config.ext.device.address[31], 'a');
}

// The legacy image audioPortToHal must produce for `from`: zero everywhere
// but the copied fields, built from the documented offsets. The embedded
// configuration is taken from audioPortConfigToHal, tested on its own.
Bytes expectedLegacy(const AudioPort& from) {
    // The port's own extension is never filled in below, so it is expected to be all zero. This
    // helper therefore fits only ports whose type carries no extension.
    Bytes b(sizeof(audio_port), 0x00);
    put(b, 0, 4, static_cast<uint32_t>(from.id));
    put(b, 4, 4, static_cast<uint32_t>(from.role));
    put(b, 8, 4, static_cast<uint32_t>(from.type));
    // The name is copied by its size, not up to its first zero byte. At most 127 bytes go in, so
    // byte 12 + 127 = 139 stays zero as the terminator, just before the first count at 140.
    for (size_t i = 0; i < std::min<size_t>(from.name.size(), 127); ++i)
        put(b, 12 + i, 1, static_cast<uint8_t>(from.name.c_str()[i]));
    // Each list takes a 4-byte count and 32 entries of 4 bytes, 132 in all, which leads from 140
    // to 272, 404 and then the gain count at 536.
    const std::pair<size_t, const ruvo_vec<uint32_t>*> lists[] = {
        {140, &from.rates}, {272, &from.masks}, {404, &from.formats}};
    for (const auto& [countOffset, list] : lists) {
        const uint32_t n = std::min<uint32_t>(list->size(), 32);
        put(b, countOffset, 4, n);
        for (uint32_t i = 0; i < n; ++i) put(b, countOffset + 4 + 4 * i, 4, (*list)[i]);
    }
    const uint32_t gains = std::min<uint32_t>(from.gains.size(), 16);
    put(b, 536, 4, gains);
    for (uint32_t i = 0; i < gains; ++i) {
        // A gain is eight 32-bit words in the same order on both sides, so its interface bytes
        // serve as the legacy bytes. Sixteen of them from 540 on end at 540 + 16 * 32 = 1052,
        // where the configuration begins.
        const Bytes gain = bytesOf(from.gains[i]);
        std::copy(gain.begin(), gain.end(), b.begin() + 540 + 32 * i);
    }
    // Left uninitialized, so the expectation relies on audioPortConfigToHal writing the full
    // record, including the bytes its type does not use.
    audio_port_config config;
    RuvoUtils::audioPortConfigToHal(from.config, &config);
    const Bytes configBytes = bytesOf(config);
    std::copy(configBytes.begin(), configBytes.end(), b.begin() + 1052);
    return b;
}

void fillList(ruvo_vec<uint32_t>* list, uint32_t n, uint32_t base) {
    list->resize(n);
    for (uint32_t i = 0; i < n; ++i) (*list)[i] = base + i;
}

struct ToHalCase {
    const char* name;
    // Held as std::string and not as a char pointer, so that a text can contain zero bytes.
    std::string text;
    uint32_t rates, masks, formats, gains;
};
void PrintTo(const ToHalCase& c, std::ostream* os) { *os << c.name; }
// The last text passes its length, 6, because a plain literal would end at the first zero byte.
// Its 'c' must then land at name[3], after the embedded zero.
const ToHalCase kToHal[] = {
    {"EmptyLists", "", 0, 0, 0, 0},
    {"WithinCapacity", "speaker", 3, 2, 2, 1},
    {"AtCapacity", std::string(127, 'x'), 32, 32, 32, 16},
    {"OverCapacity", std::string(200, 'y'), 40, 33, 1000, 20},
    {"NameWithZeroBytes", std::string("ab\0cd\0", 6), 1, 1, 1, 1},
};

class AudioPortToHal : public ::testing::TestWithParam<ToHalCase> {};

TEST_P(AudioPortToHal, WritesTheZeroedRecordWithListsAndNameCutToCapacity) {
    const ToHalCase& c = GetParam();
    AudioPort from;
    from.id = -3;
    from.role = AudioPortRole::SOURCE;
    from.type = AudioPortType::NONE;
    from.name = ruvo_string(c.text.data(), c.text.size());
    // The bases are far enough apart that no value occurs in two lists, even with 1000 formats
    // (3000 to 3999), so lists that were mixed up cannot match.
    fillList(&from.rates, c.rates, 1000);
    fillList(&from.masks, c.masks, 2000);
    fillList(&from.formats, c.formats, 3000);
    from.gains.resize(c.gains);
    for (uint32_t i = 0; i < c.gains; ++i) RuvoUtils::audioGainFromHal(legacyGain(i), &from.gains[i]);
    std::memset(&from.config, 0x31, sizeof(from.config));
    // Type NONE carries no extension, so none of these 0x41 bytes may reach the legacy record.
    std::memset(&from.ext, 0x41, sizeof(from.ext));
    auto to = std::make_unique<audio_port>();
    std::memset(to.get(), kUnwritten, sizeof(audio_port));

    RuvoUtils::audioPortToHal(from, to.get());

    EXPECT_TRUE(sameRecord(*to, expectedLegacy(from)));
    EXPECT_EQ(to->name[127], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPortToHal, ::testing::ValuesIn(kToHal),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes the 16 bytes of a name or list slot as a runtime with 32-bit sizes
// lays them out: pointer, count, owned byte, then three bytes of padding it
// never sets.
template <typename Slot>
void layOut(Slot* slot, const void* data, uint32_t count, uint8_t owned, uint8_t padding) {
    uint8_t bytes[16] = {};
    std::memcpy(bytes, &data, sizeof(data));
    std::memcpy(bytes + 8, &count, sizeof(count));
    bytes[12] = owned;
    std::memset(bytes + 13, padding, 3);
    static_assert(sizeof(Slot) == sizeof(bytes));
    std::memcpy(reinterpret_cast<uint8_t*>(slot), bytes, sizeof(bytes));
}

template <typename Slot>
void layOutBorrowed(Slot* slot, const void* data, uint32_t count, uint8_t padding) {
    layOut(slot, data, count, 0, padding);
}

// Bytes that end where readable memory ends: on the heap at the exact size
// (AddressSanitizer sees a read past them), or at the end of a page that an
// unreadable one follows (any read past them faults, sanitizer or not).
class BoundedBytes {
  public:
    BoundedBytes(const std::string& text, bool guardPage) : mSize(text.size()) {
        if (guardPage) {
            mPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            // One page holds the data and the next becomes the unreadable guard. The text has to
            // fit in one page, since it is placed to end exactly at the boundary.
            void* map = mmap(nullptr, 2 * mPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (map == MAP_FAILED) return;
            mMap = static_cast<char*>(map);
            // On failure mData stays null, which callers check, but mMap is already set, so the
            // destructor still unmaps both pages.
            if (mprotect(mMap + mPage, mPage, PROT_NONE) != 0) return;
            // A 3-byte text occupies the last three bytes of the first page, and reading a fourth
            // faults. For an empty text the pointer is the start of the guard page, so even a
            // single read faults.
            mData = mMap + mPage - mSize;
        } else {
            // A zero-length array still yields a non-null pointer, so an empty text is not
            // mistaken for a failed setup.
            mHeap = std::make_unique<char[]>(mSize);
            mData = mHeap.get();
        }
        if (mSize != 0) std::memcpy(mData, text.data(), mSize);
    }
    ~BoundedBytes() {
        if (mMap != nullptr) munmap(mMap, 2 * mPage);
    }
    // A copy would hold the same mapping and unmap it a second time.
    BoundedBytes(const BoundedBytes&) = delete;
    BoundedBytes& operator=(const BoundedBytes&) = delete;

    // Null if the memory could not be set up.
    const char* data() const { return mData; }

  private:
    size_t mSize;
    size_t mPage = 0;
    char* mMap = nullptr;
    std::unique_ptr<char[]> mHeap;
    char* mData = nullptr;
};

// A port whose name and lists another runtime laid out, padding unset: the
// legacy name is exactly the text (cut to 127 bytes) and nothing past the
// text or a list is read. Every owned byte but the wide mark (0x80) gives a
// 32-bit size, whatever the padding holds, so the name's read ends with the
// text however the owned byte's top bits are set.
TEST(AudioPortToHalFromPeerLayout, CopiesExactlyTheTextAndLists) {
    const std::string texts[] = {"abc", "", std::string(127, 'n'), std::string(130, 'm')};
    const uint32_t rates[] = {48000, 44100};
    constexpr uint8_t kThirtyTwoBitOwnedBytes[] = {0, 1, 2, 0x7f, 0x81, 0xff};
    for (const bool guardPage : {false, true}) {
        for (const uint8_t padding : {0xAB, 0xFF, 0x01}) {
            for (const uint8_t owned : kThirtyTwoBitOwnedBytes) {
                for (const std::string& text : texts) {
                    SCOPED_TRACE(testing::Message() << (guardPage ? "page end" : "heap") << ", padding "
                                                    << int{padding} << ", owned byte " << int{owned} << ", "
                                                    << text.size() << " bytes");
                    const BoundedBytes name(text, guardPage);
                    ASSERT_NE(name.data(), nullptr);
                    const BoundedBytes rateBytes(
                        std::string(reinterpret_cast<const char*>(rates), sizeof(rates)), guardPage);
                    ASSERT_NE(rateBytes.data(), nullptr);
                    AudioPort from;
                    layOut(&from.name, name.data(), static_cast<uint32_t>(text.size()), owned, padding);
                    layOutBorrowed(&from.rates, rateBytes.data(), 2, padding);
                    layOutBorrowed(&from.masks, rateBytes.data() + sizeof(rates), 0, padding);
                    layOutBorrowed(&from.formats, rateBytes.data() + sizeof(rates[0]), 1, padding);
                    std::memset(&from.config, 0, sizeof(from.config));
                    std::memset(&from.ext, 0, sizeof(from.ext));
                    auto to = std::make_unique<audio_port>();
                    std::memset(to.get(), kUnwritten, sizeof(audio_port));

                    RuvoUtils::audioPortToHal(from, to.get());
                    // The bounded bytes are not the string's to release.
                    layOutBorrowed(&from.name, "", 0, 0);

                    const size_t kept = std::min<size_t>(text.size(), 127);
                    std::string expectedName(128, '\0');
                    expectedName.replace(0, kept, text, 0, kept);
                    EXPECT_EQ(std::string(to->name, sizeof(to->name)), expectedName);
                    EXPECT_EQ(prefix(to->rates, to->rate_count), prefix(rates, 2));
                    EXPECT_EQ(to->mask_count, 0u);
                    EXPECT_EQ(prefix(to->formats, to->format_count), std::vector<uint32_t>{rates[1]});
                }
            }
        }
    }
}

// A well-formed legacy port whose padding and unused entries are zero comes
// back byte for byte.
TEST(AudioPortRoundTrip, WellFormedLegacyPortComesBackUnchanged) {
    auto from = legacyPort(TAVREL_PORT_TYPE_MIX);
    // Each pair gives the offset of a list's first entry, 4 past its count, and the number of
    // entries in use. For the rates, 4 * (32 - 3) = 116 bytes are cleared from 144 + 12 = 156 on.
    const size_t firstUnused[][2] = {{144, 3}, {276, 2}, {408, 2}};
    for (const auto& [offset, used] : firstUnused)
        std::memset(reinterpret_cast<uint8_t*>(from.get()) + offset + 4 * used, 0, 4 * (32 - used));
    std::memset(&from->gains[1], 0, sizeof(audio_gain) * 15);
    // The extension is cleared before its arm is assigned, because bytes outside the arm come back
    // as zero and the 0x21 fill would not match them.
    std::memset(&from->config.ext, 0, sizeof(from->config.ext));
    from->config.ext.device = {4, 0x2, "bus0"};
    std::memset(&from->ext, 0, sizeof(from->ext));
    from->ext.mix = {1, 2, 3};
    // Taken before the conversions, so that a change made to the source record on the way could
    // not hide in the comparison.
    const Bytes original = bytesOf(*from);

    AudioPort middle;
    RuvoUtils::audioPortFromHal(*from, &middle);
    auto back = std::make_unique<audio_port>();
    // `from` must still be alive here, because the name in `middle` points into it.
    RuvoUtils::audioPortToHal(middle, back.get());

    EXPECT_TRUE(sameRecord(*back, original));
}

}  // namespace
}  // namespace tavrel::test
