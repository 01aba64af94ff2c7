// SPDX-License-Identifier: Apache-2.0
// Hex input: the same 72 bytes (an audio_config) as each tool writes them,
// with a run of equal lines squeezed to "*" and a character column made of
// hex letters, which must not be read as data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hex.h"

namespace tavrel::records {
namespace {

std::vector<uint8_t> expected() {
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < 16; ++i) bytes.push_back(i);
    bytes.resize(64, 0);
    for (const char c : std::string("abcdefgh")) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

TEST(Hex, ReadsEachDumpFormToTheSameBytes) {
    const struct {
        const char* form;
        const char* text;
    } cases[] = {
        {"hexdump -C",
         "00000000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  |................|\n"
         "00000010  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n"
         "*\n"
         "00000040  61 62 63 64 65 66 67 68                           |abcdefgh|\n"
         "00000048\n"},
        {"xxd",
         "00000000: 0001 0203 0405 0607 0809 0a0b 0c0d 0e0f  ................\n"
         "00000010: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n"
         "00000020: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n"
         "00000030: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n"
         "00000040: 6162 6364 6566 6768                      abcdefgh\n"},
        {"xxd -a",
         "00000000: 0001 0203 0405 0607 0809 0a0b 0c0d 0e0f  ................\n"
         "00000010: 0000 0000 0000 0000 0000 0000 0000 0000  ................\n"
         "*\n"
         "00000040: 6162 6364 6566 6768                      abcdefgh\n"},
        {"xxd -p",
         "000102030405060708090a0b0c0d0e0f0000000000000000000000000000\n"
         "000000000000000000000000000000000000000000000000000000000000\n"
         "000000006162636465666768\n"},
        {"plain, grouped, CRLF",
         "\r\n  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
         "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000\r\n"
         "00000000 00000000 00000000 00000000 61626364 65666768\r\n"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(parseHex(c.text, &bytes, &error)) << c.form << ": " << error;
        EXPECT_EQ(bytes, expected()) << c.form;
    }
}

TEST(Hex, RejectsWhatDoesNotFollowOn) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "bad hex: no hex digits"},
        {"0a0", "bad hex: line 1: an odd number of hex digits"},
        {"0a\n0g", "bad hex: line 2: 'g' is not a hex digit"},
        {"00000000: 0a00  ..\n00000004: 0000  ..\n",
         "bad hex: line 2: offset 0x4 where 0x2 follows on"},
        {"00000000  0a 00 |..|\n*\n00000005\n",
         "bad hex: line 3: offset 0x5 does not follow on from '*'"},
        {"00000000  0a 00 |..|\n*\n", "bad hex: '*' at the end, with no offset after it"},
        {"00000000  0a 00 |..|\n00000002\n00000002  0a |.|\n",
         "bad hex: line 3: data after the line that ends the dump"},
        {"00000000  0a 0 |..|\n", "bad hex: line 1: a lone hex digit"},
        {"00000000: 0a00  ..\nxyz\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(parseHex(c.text, &bytes, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Hex, RepeatedLinesStopAtTheByteLimit) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(parseHex("00000000  00 |.|\n*\nffffffffffff\n", &bytes, &error, 1024));
    EXPECT_EQ(error, "bad hex: more than 1024 bytes");
    EXPECT_FALSE(parseHex("00000000  00 |.|\n*\n00000400  01 |.|\n", &bytes, &error, 1024));
    EXPECT_EQ(error, "bad hex: more than 1024 bytes");
    EXPECT_TRUE(parseHex("00000000  00 |.|\n*\n00000400\n", &bytes, &error, 1024)) << error;
    EXPECT_EQ(bytes, std::vector<uint8_t>(1024, 0));
}

}  // namespace
}  // namespace tavrel::records
