// SPDX-License-Identifier: Apache-2.0
#include <tavrel/audio/RecordPrinters.h>

#include <tavrel/audio/RuvoUtils.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "support/RecordImage.h"

namespace tavrel::test {
namespace {

using hardware::ruvo_string;
using hardware::audio::common::V2_0::AudioOffloadInfo;
using hardware::audio::common::V2_0::AudioPort;
using hardware::audio::common::V2_0::AudioPortConfig;
using hardware::audio::common::V2_0::AudioPortRole;
using hardware::audio::common::V2_0::AudioPortType;
using ::testing::HasSubstr;
using ::testing::Not;

// Bytes a printer must never show: padding and unselected extension bytes
// hold them, in every base the printers use.
constexpr uint8_t kHidden = 0xA5;
const char* const kHiddenTexts[] = {"a5a5", "2779096485", "-1515870811", "\\xa5"};

// "[v, v, ..., v]" with `n` entries of `v`, then `last` if it is not empty.
std::string repeated(const std::string& v, size_t n, const std::string& last = "") {
    std::string out = "[";
    for (size_t i = 0; i < n; ++i) out += (i != 0 ? ", " : "") + v;
    if (!last.empty()) out += (n != 0 ? ", " : "") + last;
    return out + "]";
}

void expectNoHiddenBytes(const std::string& text) {
    for (const char* hidden : kHiddenTexts) EXPECT_THAT(text, Not(HasSubstr(hidden))) << text;
}

TEST(RecordPrinters, GainShowsEveryFieldByNameCodesInDecimalMasksInHex) {
    const audio_gain gain = {0x3, 0xC, -6000, 600, -1, 100, 10, 200};
    EXPECT_EQ(toString(gain),
              "audio_gain {\n"
              "  mode: 0x3\n"
              "  channel_mask: 0xc\n"
              "  low: -6000\n"
              "  high: 600\n"
              "  initial: -1\n"
              "  step: 100\n"
              "  ramp_min: 10\n"
              "  ramp_max: 200\n"
              "}");
    RuvoUtils::AudioGain iface;
    RuvoUtils::audioGainFromHal(gain, &iface);
    EXPECT_THAT(toString(iface), HasSubstr("\n  channelMask: 0xc\n"));
    EXPECT_THAT(toString(iface), HasSubstr("\n  rampMax: 200\n}"));
}

// The printers and the records tool read one table a record: a field the
// table holds is printed, under its own name and in the table's order.
// Padding is never shown, and a count shows within its list's line.
TEST(RecordPrinters, EachRecordShowsTheFieldsOfItsTableInOrder) {
    namespace fields = detail::fields;
    audio_port port{};
    port.gain_count = 1;  // a list of records shows its entries only
    RuvoUtils::AudioPort ifacePort;
    RuvoUtils::audioPortFromHal(port, &ifacePort);
    const struct {
        std::string text;
        const fields::Table& table;
    } cases[] = {
        {toString(port), fields::legacy::kPort},
        {toString(port.config), fields::legacy::kPortConfig},
        {toString(audio_config{}), fields::legacy::kConfig},
        {toString(audio_gain_config{}), fields::legacy::kGainConfig},
        {toString(audio_uuid_s{}), fields::legacy::kUuid},
        {toString(ifacePort), fields::iface::kPort},
        {toString(ifacePort.config), fields::iface::kPortConfig},
        {toString(RuvoUtils::AudioConfig{}), fields::iface::kConfig},
        {toString(RuvoUtils::AudioGainConfig{}), fields::iface::kGainConfig},
        {toString(RuvoUtils::Uuid{}), fields::iface::kUuid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text.rfind(std::string(c.table.name) + " {\n", 0), 0u) << c.text;
        size_t at = 0;
        for (const fields::Field& field : c.table) {
            if (field.kind == fields::Kind::Padding || field.kind == fields::Kind::Count) continue;
            // A field's line or block: `name: `, `name {`, `name[0] {`, `name.size: `,
            // `name.arm {`.
            const std::string line = "\n  " + std::string(field.name);
            const size_t found = c.text.find(line, at);
            ASSERT_NE(found, std::string::npos)
                << c.table.name << "." << field.name << " after byte " << at << " of\n" << c.text;
            at = found + line.size();
            EXPECT_THAT(std::string(1, c.text[at]), ::testing::AnyOf(":", " ", ".", "["))
                << c.table.name << "." << field.name;
        }
    }
}

// Which extension lines a port configuration of each type and role shows;
// everything else in the extension holds kHidden and must not appear.
struct ArmCase {
    const char* name;
    uint32_t type, role;
    std::vector<std::string> shown;
};
void PrintTo(const ArmCase& c, std::ostream* os) { *os << c.name; }

const ArmCase kArms[] = {
    {"Type0", 0, 1, {"ext: none"}},
    {"Type9", 9, 2, {"ext: none"}},
    {"Device", 1, 0, {"ext.device {", "module: 17", "type: 0x12", "address: \"ab\\0cd\""}},
    {"MixRole0", 2, 0, {"ext.mix {", "module: 17", "io: 18"}},
    {"MixSource", 2, 1, {"ext.mix {", "module: 17", "io: 18", "purpose: 19"}},
    {"MixSink", 2, 2, {"ext.mix {", "module: 17", "io: 18", "purpose: 19"}},
    {"MixRole3", 2, 3, {"ext.mix {", "module: 17", "io: 18"}},
    {"Session", 3, 2, {"ext.session {", "session: 17"}},
};

// The shown lines in order and nothing of the rest; `purpose` only for the
// roles whose case lists it.
void expectArm(const std::string& text, const ArmCase& c) {
    size_t at = 0;
    for (const std::string& line : c.shown) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing \"" << line << "\" in\n" << text;
        at = found + line.size();
    }
    if (std::find(c.shown.begin(), c.shown.end(), "purpose: 19") == c.shown.end()) {
        EXPECT_THAT(text, Not(HasSubstr("purpose"))) << text;
    }
    expectNoHiddenBytes(text);
}

// Fills the bytes the case's arm carries; the rest of the extension holds
// kHidden.
template <typename Ext>
void fillArm(Ext* ext, const ArmCase& c) {
    std::memset(ext, kHidden, sizeof(*ext));
    switch (c.type) {
        case TAVREL_PORT_TYPE_DEVICE:
            ext->device.module = 17;
            ext->device.type = 0x12;
            std::memcpy(ext->device.address, "ab\0cd\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0",
                        sizeof(ext->device.address));
            break;
        case TAVREL_PORT_TYPE_MIX:
            ext->mix.module = 17;
            ext->mix.io = 18;
            if (c.role == 1 || c.role == 2) ext->mix.purpose = 19;
            break;
        case TAVREL_PORT_TYPE_SESSION:
            ext->session.session = 17;
            break;
        default:
            break;
    }
}

class RecordPrinterArms : public ::testing::TestWithParam<ArmCase> {};

TEST_P(RecordPrinterArms, LegacyConfigShowsOnlyTheArmItsTypeAndRoleSelect) {
    audio_port_config config{};
    config.type = static_cast<audio_port_type_t>(GetParam().type);
    config.role = static_cast<audio_port_role_t>(GetParam().role);
    fillArm(&config.ext, GetParam());
    expectArm(toString(config), GetParam());
}

TEST_P(RecordPrinterArms, InterfaceConfigShowsOnlyTheArmItsTypeAndRoleSelect) {
    AudioPortConfig config{};
    config.type = static_cast<AudioPortType>(GetParam().type);
    config.role = static_cast<AudioPortRole>(GetParam().role);
    fillArm(&config.ext, GetParam());
    expectArm(toString(config), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Types, RecordPrinterArms, ::testing::ValuesIn(kArms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordPrinters, PortMixArmShowsExtraWhateverTheRole) {
    auto port = std::make_unique<audio_port>();
    std::memset(port.get(), 0, sizeof(audio_port));
    port->type = TAVREL_PORT_TYPE_MIX;
    port->ext.mix = {4, 5, 6};
    EXPECT_THAT(toString(*port), HasSubstr("\n  ext.mix {\n    module: 4\n    io: 5\n    extra: 6\n  }"));
}

TEST(RecordPrinters, PaddingIsNeverShown) {
    audio_config legacy;
    std::memset(&legacy, kHidden, sizeof(legacy));
    legacy = {};
    std::memset(&legacy.pad0_, kHidden, sizeof(legacy.pad0_));
    std::memset(&legacy.pad1_, kHidden, sizeof(legacy.pad1_));
    std::memset(&legacy.offload.pad0_, kHidden, sizeof(legacy.offload.pad0_));
    const std::string text = toString(legacy);
    EXPECT_THAT(text, HasSubstr("\n    version: 0x0\n    size: 0\n"));
    expectNoHiddenBytes(text);

    AudioOffloadInfo iface;
    std::memset(&iface, kHidden, sizeof(iface));
    RuvoUtils::audioOffloadInfoFromHal(legacy.offload, &iface);  // leaves the padding alone
    expectNoHiddenBytes(toString(iface));
}

TEST(RecordPrinters, LegacyPortReadsListsAndNameOnlyInsideTheRecord) {
    // At the exact size on the heap, so AddressSanitizer sees a read past it.
    auto port = std::make_unique<audio_port>();
    std::memset(port.get(), 0, sizeof(audio_port));
    std::memset(port->name, 'n', sizeof(port->name));
    port->rate_count = 40;
    port->gain_count = 17;
    const std::string text = toString(*port);
    EXPECT_THAT(text, HasSubstr("name: \"" + std::string(128, 'n') + "\" (no terminating zero)"));
    EXPECT_THAT(text, HasSubstr("rates: " + repeated("0", 32) + " (count 40 exceeds 32)\n"));
    EXPECT_THAT(text, HasSubstr("gain_count: 17 (exceeds 16)"));
    EXPECT_THAT(text, HasSubstr("gains[15] {"));
    EXPECT_THAT(text, Not(HasSubstr("gains[16]")));
}

TEST(RecordPrinters, TextIsQuotedWithEveryOtherByteEscaped) {
    AudioPort port{};
    const char raw[] = "say \"hi\"\\\0\x7f\n!";
    port.name = ruvo_string(raw, sizeof(raw) - 1);
    EXPECT_THAT(toString(port), HasSubstr("name: \"say \\\"hi\\\"\\\\\\0\\x7f\\x0a!\""));

    // An external text is read for its size only, terminated or not.
    const char outside[] = "speakerXYZ";
    port.name.setToExternal(outside, 7);
    EXPECT_THAT(toString(port), HasSubstr("name: \"speaker\"\n"));
    std::ostringstream os;
    os << port.name;
    EXPECT_EQ(os.str(), "\"speaker\"");
}

TEST(RecordPrinters, GainValuesSummariseTrailingZerosOnly) {
    audio_gain_config config{};
    EXPECT_THAT(toString(config), HasSubstr("values: 32 zeros"));
    config.values[0] = -600;
    config.values[2] = 7;
    EXPECT_THAT(toString(config), HasSubstr("values: [-600, 0, 7] + 29 zeros"));
    config.values[31] = 1;
    EXPECT_THAT(toString(config),
                HasSubstr("values: [-600, 0, 7, " + repeated("0", 28, "1").substr(1) + "\n"));
}

// What GoogleTest shows for a record is its toString(): legacy records
// through PrintTo, interface records and enumerations through operator<<.
TEST(RecordPrinters, GoogleTestPrintsRecordsByTheirFields) {
    audio_uuid_s legacy = {0x12345678, 0x9abc, 0x4def, 0x8001, {1, 2, 3, 4, 5, 0xfe}};
    RuvoUtils::Uuid iface;
    RuvoUtils::uuidFromHal(legacy, &iface);
    EXPECT_EQ(::testing::PrintToString(legacy), toString(legacy));
    EXPECT_THAT(toString(legacy), HasSubstr("time_low: 0x12345678\n"));
    EXPECT_THAT(toString(legacy), HasSubstr("node: 01:02:03:04:05:fe\n"));
    EXPECT_EQ(::testing::PrintToString(iface), toString(iface));
    EXPECT_THAT(toString(iface), HasSubstr("timeHiAndVersion: 0x4def\n"));
    EXPECT_EQ(::testing::PrintToString(AudioPortType::MIX), "2 (mix)");
    EXPECT_EQ(::testing::PrintToString(static_cast<AudioPortRole>(7)), "7");
}

// The comparison helper of the conversion tests names the fields that
// differ, by their path inside the record.
TEST(RecordPrinters, FieldDifferencesNameTheFieldByItsPath) {
    audio_port_config want{};
    want.type = TAVREL_PORT_TYPE_MIX;
    want.role = TAVREL_PORT_ROLE_SINK;
    want.ext.mix = {1, 7, 3};
    audio_port_config got = want;
    got.ext.mix.io = 6;
    got.gain.ramp = 9;
    EXPECT_EQ(fieldDifferences(toString(got), toString(want)),
              "\n  gain.ramp: got 9, want 0\n  ext.mix.io: got 6, want 7");

    got = want;
    got.type = TAVREL_PORT_TYPE_SESSION;
    const std::string other = fieldDifferences(toString(got), toString(want));
    EXPECT_THAT(other, HasSubstr("type: got 3 (session), want 2 (mix)"));
    EXPECT_THAT(other, HasSubstr("ext.session.session: got 1, want no such field"));
    EXPECT_THAT(other, HasSubstr("ext.mix.purpose: got no such field, want 3"));

    const ::testing::AssertionResult result = sameRecord(got, bytesOf(want));
    EXPECT_FALSE(result);
    EXPECT_THAT(result.message(), HasSubstr("byte 8: got 0x3, want 0x2"));
    EXPECT_THAT(result.message(), HasSubstr("ext.mix.io: got no such field, want 7"));
}

}  // namespace
}  // namespace tavrel::test
