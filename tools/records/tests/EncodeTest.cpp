// SPDX-License-Identifier: Apache-2.0
// encode: what a hand-written record may leave out or write another way,
// and the edges of each field's range. Errors are in CommandLineTest.
#include <gtest/gtest.h>

#include <tavrel/audio/RuvoUtils.h>

#include <cstring>
#include <string>

#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

template <typename Record>
Record encoded(const char* type, const std::string& json) {
    const std::string bytes = encode(type, json);
    Record r;
    std::memset(&r, 0xAB, sizeof(r));
    EXPECT_EQ(bytes.size(), sizeof(r));
    if (bytes.size() == sizeof(r)) std::memcpy(&r, bytes.data(), sizeof(r));
    return r;
}

TEST(Encode, AMissingFieldIsZero) {
    for (const RecordType& type : kRecordTypes) {
        const std::string bytes = encode(type.option, "{}");
        EXPECT_EQ(bytes, std::string(type.table->size, '\0')) << type.option;
    }
    const auto port = encoded<audio_port>("port", R"({"type": 2, "ext": {"mix": {"io": 7}}})");
    EXPECT_EQ(port.ext.mix.io, 7);
    EXPECT_EQ(port.ext.mix.module, 0);
    EXPECT_EQ(port.config.type, 0u);
}

TEST(Encode, TakesHexStringsAsTheFieldsBits) {
    const auto gain = encoded<audio_gain>(
        "gain", R"({"mode": "0x80000001", "low": "0xffffffff", "high": "0X10"})");
    EXPECT_EQ(gain.mode, 0x80000001u);
    EXPECT_EQ(gain.low, -1);
    EXPECT_EQ(gain.high, 16);
}

TEST(Encode, AcceptsTheEdgesOfEachWidth) {
    const auto o = encoded<audio_offload_info_t>(
        "offload",
        R"({"version": 65535, "sample_rate": 4294967295, "stream": -2147483648, "bitrate": 0,
            "duration": -9223372036854775808, "video": 255, "usage": 2147483647})");
    EXPECT_EQ(o.version, 0xFFFF);
    EXPECT_EQ(o.sample_rate, 0xFFFFFFFFu);
    EXPECT_EQ(o.stream, INT32_MIN);
    EXPECT_EQ(o.duration, INT64_MIN);
    EXPECT_EQ(o.video, 0xFF);
    EXPECT_EQ(o.usage, INT32_MAX);
    EXPECT_EQ(
        encoded<audio_offload_info_t>("offload", R"({"duration": 9223372036854775807})").duration,
        INT64_MAX);
}

TEST(Encode, TextIsOneByteACharacter) {
    const std::string name(128, 'n');
    const auto full = encoded<audio_port>("port", "{\"name\": \"" + name + "\"}");
    EXPECT_EQ(std::memcmp(full.name, name.data(), 128), 0)
        << "a name may fill its field (check reports it)";
    const auto latin = encoded<audio_port>("port", R"({"name": "caf\u00e9\u0000\u00ff"})");
    EXPECT_EQ(std::memcmp(latin.name, "caf\xE9\0\xFF\0", 7), 0);
}

TEST(Encode, OneRecordOrAList) {
    EXPECT_EQ(encode("uuid", R"({"time_low": 1})").size(), 16u);
    EXPECT_EQ(encode("uuid", R"([{"time_low": 1}, {}, {}])").size(), 48u);
}

}  // namespace
}  // namespace tavrel::records::testing
