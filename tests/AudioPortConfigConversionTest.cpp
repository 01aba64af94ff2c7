// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "support/ConversionCheck.h"
#include "support/PortMaps.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_vec;
using hardware::audio::common::V2_0::AudioPortConfig;

// Which extension bytes each type and role carry. `purpose` travels only in
// a type-2 (mix) configuration whose role is 1 or 2; types outside 1..3
// carry no extension at all.
struct ArmCase {
    const char* name;
    uint32_t type;
    uint32_t role;
    Arm arm;
};
void PrintTo(const ArmCase& c, std::ostream* os) { *os << c.name; }
constexpr ArmCase kArms[] = {
    {"Type0", 0, 1, Arm::None},
    {"Type4", 4, 2, Arm::None},
    {"TypeAllOnes", 0xFFFFFFFF, 1, Arm::None},
    {"DeviceRole0", 1, 0, Arm::Device},
    {"DeviceRole2", 1, 2, Arm::Device},
    {"MixRole0", 2, 0, Arm::MixShort},
    {"MixSource", 2, 1, Arm::MixAll},
    {"MixSink", 2, 2, Arm::MixAll},
    {"MixRole3", 2, 3, Arm::MixShort},
    {"SessionRole0", 3, 0, Arm::Session},
    {"SessionSink", 3, 2, Arm::Session},
};

// An address whose bytes go on after a zero byte.
uint64_t addressWithZeroByte(size_t row, const FieldMap& f) {
    if (f.name == "device.address[3]") return 0;
    return 0x40 + row;
}

std::vector<ValueCase> patterns() {
    std::vector<ValueCase> all = standardCases();
    all.push_back({"AddressWithZeroByte", 0x00, addressWithZeroByte});
    return all;
}

class AudioPortConfigArms
    : public ::testing::TestWithParam<std::tuple<ArmCase, ValueCase>> {
  protected:
    // The record pair for this case's arm, and values with its type and role.
    void SetUp() override {
        const auto& [arm, pattern] = GetParam();
        pair_ = {concat(portConfigBaseMap(0, 0), armMap(arm.arm, 172, 172)),
                 {},
                 RuvoUtils::audioPortConfigFromHal,
                 RuvoUtils::audioPortConfigToHal};
        values_ = valuesFor(pattern, pair_.map);
        values_[rowOf(pair_.map, "type")] = arm.type;
        values_[rowOf(pair_.map, "role")] = arm.role;
        fill_ = pattern.sourceFill;
    }

    RecordPair<audio_port_config, AudioPortConfig> pair_;
    std::vector<uint64_t> values_;
    uint8_t fill_ = 0;
};

TEST_P(AudioPortConfigArms, FromHalCopiesSelectedArmAndLeavesTheRest) {
    checkFromHal(pair_, values_, fill_);
}

TEST_P(AudioPortConfigArms, ToHalZeroesEverythingButSelectedArm) {
    checkToHal(pair_, values_, fill_);
}

TEST_P(AudioPortConfigArms, RoundTripKeepsSelectedArm) {
    checkRoundTrip(pair_, values_, fill_);
}

INSTANTIATE_TEST_SUITE_P(
    TypesAndRoles, AudioPortConfigArms,
    ::testing::Combine(::testing::ValuesIn(kArms), ::testing::ValuesIn(patterns())),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// A legacy configuration with distinct bytes everywhere, of the given type.
audio_port_config legacyConfig(uint32_t type, uint8_t seed) {
    Bytes bytes(sizeof(audio_port_config));
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed + i);
    auto config = recordOf<audio_port_config>(bytes);
    config.type = static_cast<audio_port_type_t>(type);
    return config;
}

AudioPortConfig filledConfig(uint8_t fill) {
    return recordOf<AudioPortConfig>(Bytes(sizeof(AudioPortConfig), fill));
}

Bytes convertedFromHal(const audio_port_config& from, const AudioPortConfig& before) {
    AudioPortConfig to = before;
    RuvoUtils::audioPortConfigFromHal(from, &to);
    return bytesOf(to);
}

// Elements that existed before keep, in the bytes a conversion leaves alone,
// what they held: here the whole extension, since type 0 carries none.
TEST(AudioPortConfigArrays, FromHalKeepsUnwrittenBytesOfExistingElements) {
    const audio_port_config from[3] = {legacyConfig(0, 1), legacyConfig(0, 2), legacyConfig(0, 3)};
    ruvo_vec<AudioPortConfig> to;
    to.resize(2);
    to[0] = filledConfig(0x11);
    to[1] = filledConfig(0x22);
    const AudioPortConfig* old = to.data();

    RuvoUtils::audioPortConfigsFromHal(3, from, &to);

    ASSERT_EQ(to.size(), 3u);
    EXPECT_TRUE(to.ownsBuffer());
    EXPECT_NE(to.data(), old);
    EXPECT_TRUE(sameRecord(to[0], convertedFromHal(from[0], filledConfig(0x11))));
    EXPECT_TRUE(sameRecord(to[1], convertedFromHal(from[1], filledConfig(0x22))));
    EXPECT_EQ(to[2].id, from[2].id);
}

// Each element that existed ends exactly as one conversion into that old
// element leaves it, whatever its type carries: the whole old extension for
// types 0 and 7, the rest of a mix arm (purpose included, for role 0) or a
// session arm, none of it under a device arm. Shrinking, same size, growing.
TEST(AudioPortConfigArrays, FromHalKeepsOfEachOldElementWhatItsConversionLeavesAlone) {
    constexpr uint32_t kTypes[] = {TAVREL_PORT_TYPE_DEVICE, TAVREL_PORT_TYPE_MIX,
                                   TAVREL_PORT_TYPE_SESSION, 0, 7, TAVREL_PORT_TYPE_MIX,
                                   TAVREL_PORT_TYPE_DEVICE};
    std::vector<audio_port_config> from;
    for (uint32_t i = 0; i < std::size(kTypes); ++i)
        from.push_back(legacyConfig(kTypes[i], static_cast<uint8_t>(10 + 3 * i)));
    from[1].role = TAVREL_PORT_ROLE_NONE;
    from[5].role = TAVREL_PORT_ROLE_SINK;

    for (const unsigned int count : {3u, 5u, 7u}) {
        ruvo_vec<AudioPortConfig> to;
        to.resize(5);
        for (uint32_t i = 0; i < 5; ++i) to[i] = filledConfig(static_cast<uint8_t>(0x60 + i));
        const std::vector<AudioPortConfig> before(to.begin(), to.end());

        RuvoUtils::audioPortConfigsFromHal(count, from.data(), &to);

        ASSERT_EQ(to.size(), count);
        for (uint32_t i = 0; i < std::min(count, 5u); ++i)
            EXPECT_TRUE(sameRecord(to[i], convertedFromHal(from[i], before[i])))
                << "count " << count << ", element " << i;
        for (uint32_t i = 5; i < count; ++i) {
            AudioPortConfig single;
            std::memcpy(&single, &to[i], sizeof(single));  // new elements: what was there
            RuvoUtils::audioPortConfigFromHal(from[i], &single);
            EXPECT_TRUE(sameRecord(to[i], bytesOf(single))) << "new element " << i;
        }
    }
}

TEST(AudioPortConfigArrays, FromHalOfZeroConfigsLeavesAnEmptyOwnedBuffer) {
    ruvo_vec<AudioPortConfig> to;
    to.resize(2);
    const AudioPortConfig* old = to.data();
    RuvoUtils::audioPortConfigsFromHal(0, nullptr, &to);
    EXPECT_EQ(to.size(), 0u);
    EXPECT_TRUE(to.ownsBuffer());
    EXPECT_NE(to.data(), nullptr);
    EXPECT_NE(to.data(), old);
}

TEST(AudioPortConfigArrays, FromHalNeitherWritesNorReleasesBorrowedBuffer) {
    AudioPortConfig outside[2] = {filledConfig(0x33), filledConfig(0x44)};
    const Bytes before = bytesOf(outside);
    const audio_port_config from[3] = {legacyConfig(2, 5), legacyConfig(1, 6), legacyConfig(3, 7)};
    ruvo_vec<AudioPortConfig> to;
    to.setToExternal(outside, 2);

    RuvoUtils::audioPortConfigsFromHal(3, from, &to);

    EXPECT_TRUE(sameBytes(bytesOf(outside), before));
    EXPECT_TRUE(to.ownsBuffer());
    ASSERT_EQ(to.size(), 3u);
    EXPECT_TRUE(sameRecord(to[0], convertedFromHal(from[0], outside[0])));
    EXPECT_TRUE(sameRecord(to[1], convertedFromHal(from[1], outside[1])));
}

TEST(AudioPortConfigArrays, ToHalConvertsEveryElementAndNeverReturnsNull) {
    ruvo_vec<AudioPortConfig> empty;
    EXPECT_NE(RuvoUtils::audioPortConfigsToHal(empty), nullptr);

    ruvo_vec<AudioPortConfig> from;
    const audio_port_config legacy[3] = {legacyConfig(1, 8), legacyConfig(2, 9), legacyConfig(3, 10)};
    RuvoUtils::audioPortConfigsFromHal(3, legacy, &from);
    const auto to = RuvoUtils::audioPortConfigsToHal(from);
    for (uint32_t i = 0; i < 3; ++i) {
        audio_port_config single;
        RuvoUtils::audioPortConfigToHal(from[i], &single);
        EXPECT_TRUE(sameRecord(to[i], bytesOf(single))) << "entry " << i;
    }
}

}  // namespace
}  // namespace tavrel::test
