// SPDX-License-Identifier: Apache-2.0
// Hex input: the same 72 bytes (an audio_config) as each tool writes them,
// with a run of equal lines squeezed to "*" and a character column made of
// hex letters, which must not be read as data; and the forms that would
// read as other bytes, each refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hex.h"

namespace tavrel::records {
namespace {

// Runs tables of texts through parseHex, parseHexNumber, hexNumber, hexDigit and logPrefix and
// compares the results, refusal messages included, exactly. This function builds the 72 bytes that
// the dump forms must decode to: 0 to 15, zeros up to offset 0x40, then eight letters. parseHex's
// cases go from accepted forms to refused ones, then to whole logs and the byte limit. kXxdArray
// and kForms are shared pieces of input and expected message, so changing either reaches several
// cases. The tests hand no state to one another and can run in any order.
std::vector<uint8_t> expected() {
    std::vector<uint8_t> bytes;
    for (uint8_t i = 0; i < 16; ++i) bytes.push_back(i);
    // Adds 48 zeros, which make three equal rows of 16 at 0x10, 0x20 and 0x30. A squeezing dump
    // prints the first and puts one "*" for the other two, so the reader has to restore 32 bytes
    // from the next address, 0x40.
    bytes.resize(64, 0);
    // The letters become 0x61 to 0x68. Of these, 'a' to 'f' are hex digits themselves, so a reader
    // that ran on into the character column would pick up extra data here, which the zero rows
    // with their dots could not show.
    for (const char c : std::string("abcdefgh")) bytes.push_back(static_cast<uint8_t>(c));
    return bytes;
}

// The "0x…" numbers of JSON and the command line, both ways, at the
// edges of 64 bits; nothing but the prefix and up to 16 digits is taken.
TEST(Hex, NumbersBothWays) {
    // The bound is on the digits, not on the value: 17 digits are refused even where they spell 1,
    // and 0x10000000000000000 is 2^64, one more than fits. The x of the prefix may be of either
    // case. A sign, a blank or a stray letter fails the whole text instead of ending the number
    // early. For the invalid rows the value column is only a filler and is not compared.
    const struct {
        const char* text;
        bool valid;
        uint64_t value;
    } cases[] = {
        {"0x0", true, 0},
        {"0xfF", true, 0xff},
        {"0XABCDEF", true, 0xabcdef},
        {"0xffffffffffffffff", true, UINT64_MAX},
        {"0x0000000000000001", true, 1},
        {"0x00000000000000001", false, 0},
        {"0x10000000000000000", false, 0},
        {"0x", false, 0},
        {"0x-1", false, 0},
        {"0x+1", false, 0},
        {"0x 1", false, 0},
        {"0x1 ", false, 0},
        {"0x1g", false, 0},
        {"0xx1", false, 0},
        {"1x1", false, 0},
        {"12", false, 0},
    };
    for (const auto& c : cases) {
        // Starts at 7 because no valid row expects 7, so a call that fails to store its result
        // shows up, and so does a refused call that writes to its output.
        uint64_t value = 7;
        EXPECT_EQ(parseHexNumber(c.text, &value), c.valid) << c.text;
        EXPECT_EQ(value, c.valid ? c.value : 7) << c.text << ": untouched unless valid";
    }
    // Takes both ends of the range, a value with a letter digit and one with bit 31 set, where a
    // conversion through a signed 32-bit type would go wrong.
    for (const uint64_t v : {uint64_t{0}, uint64_t{0xa}, uint64_t{0x80000000}, UINT64_MAX}) {
        uint64_t back = 0;
        EXPECT_TRUE(parseHexNumber(hexNumber(v), &back)) << hexNumber(v);
        EXPECT_EQ(back, v);
    }
    // The round trip alone would also accept "0x00" or upper-case digits, so the spelling is
    // pinned here: lower case, no leading zeros, and a single digit for zero.
    EXPECT_EQ(hexNumber(0), "0x0");
    EXPECT_EQ(hexNumber(0x1fab), "0x1fab");
    EXPECT_EQ(hexNumber(UINT64_MAX), "0xffffffffffffffff");
    const std::string digits = "0123456789abcdefABCDEF";
    // Counts in int, since a char could not reach 128 and the loop would not end. The range covers
    // the 256 values of an 8-bit char whether char is signed or not, so bytes from 0x80 up, which
    // may be negative, are tried too.
    for (int c = -128; c < 128; ++c) {
        const auto ch = static_cast<char>(c);
        const size_t at = digits.find(ch);
        // The first 16 places in digits are their own values; the upper-case letters sit at 16 to
        // 21 and drop by 6. 'C' is found at 18 and gives 12. Anything else, the zero byte
        // included, is not found and must give -1. This local hides the function expected() inside
        // the loop.
        const int expected = at == std::string::npos ? -1 : static_cast<int>(at < 16 ? at : at - 6);
        EXPECT_EQ(hexDigit(ch), expected) << c;
    }
}

// The test bytes as `xxd -i` writes them, without the length line.
const std::string kXxdArray =
    "unsigned char e72[] = {\n"
    "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b,\n"
    "  0x0c, 0x0d, 0x0e, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
    "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
    "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
    "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
    "  0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68\n"
    "};\n";

// The forms differ in grouping, letter case, address width, prefix and ending, yet none of that
// may reach the result. Where an ending address is given, it is 0x48, which is 72. Plain hex has
// no addresses, so only the digits count: the xxd -p text holds 30, 30 and 12 bytes, and the CRLF
// text 16, 32 and 24. In the log rows a literal is split in the source just to fit the width; the
// input line goes on until its "\n".
TEST(Hex, ReadsEachDumpFormToTheSameBytes) {
    const struct {
        const char* form;
        // Owns its text because the xxd -i row is joined at run time; a const char* to that
        // temporary would dangle once the table is built.
        std::string text;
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
        {"xxd -g1 -c8 -u",
         "00000000: 00 01 02 03 04 05 06 07  ........\n"
         "00000008: 08 09 0A 0B 0C 0D 0E 0F  ........\n"
         "00000010: 00 00 00 00 00 00 00 00  ........\n"
         "00000018: 00 00 00 00 00 00 00 00  ........\n"
         "00000020: 00 00 00 00 00 00 00 00  ........\n"
         "00000028: 00 00 00 00 00 00 00 00  ........\n"
         "00000030: 00 00 00 00 00 00 00 00  ........\n"
         "00000038: 00 00 00 00 00 00 00 00  ........\n"
         "00000040: 61 62 63 64 65 66 67 68  abcdefgh\n"},
        {"xxd -g4",
         "00000000: 00010203 04050607 08090a0b 0c0d0e0f  ................\n"
         "00000010: 00000000 00000000 00000000 00000000  ................\n"
         "00000020: 00000000 00000000 00000000 00000000  ................\n"
         "00000030: 00000000 00000000 00000000 00000000  ................\n"
         "00000040: 61626364 65666768                    abcdefgh\n"},
        {"xxd -p",
         "000102030405060708090a0b0c0d0e0f0000000000000000000000000000\n"
         "000000000000000000000000000000000000000000000000000000000000\n"
         "000000006162636465666768\n"},
        {"xxd -i", kXxdArray + "unsigned int e72_len = 72;\n"},
        {"xxd -i of standard input",
         "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b,\n"
         "  0x0c, 0x0d, 0x0e, 0x0f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
         "  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n"
         "  0x00, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68\n"},
        {"od -Ax -tx1",
         "000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         "000010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "*\n"
         "000040 61 62 63 64 65 66 67 68\n"
         "000048\n"},
        {"od -Ax -tx1 -v",
         "000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         "000010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "000020 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "000030 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "000040 61 62 63 64 65 66 67 68\n"
         "000048\n"},
        {"od -An -tx1 -v",
         " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         " 61 62 63 64 65 66 67 68\n"},
        {"xxd in a log",
         "12-21 05:09:25.000  1234  1250 D hal-dump: 00000000: 0001 0203 0405 0607 0809 0a0b 0c0d "
         "0e0f  ................\n"
         "12-21 05:09:25.001  1234  1250 D hal-dump: 00000010: 0000 0000 0000 0000 0000 0000 0000 "
         "0000  ................\n"
         "12-21 05:09:25.002  1234  1250 D hal-dump: 00000020: 0000 0000 0000 0000 0000 0000 0000 "
         "0000  ................\n"
         "12-21 05:09:25.003  1234  1250 D hal-dump: 00000030: 0000 0000 0000 0000 0000 0000 0000 "
         "0000  ................\n"
         "12-21 05:09:25.004  1234  1250 D hal-dump: 00000040: 6162 6364 6566 6768                 "
         "     abcdefgh\n"},
        {"hexdump -C in a log, with a tag of hex letters",
         "[     0.123456] dead: 00000000  00 01 02 03 04 05 06 07  08 09 0a 0b 0c 0d 0e 0f  "
         "|................|\n"
         "[     7.123456] dead: 00000010  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  "
         "|................|\n"
         "[    14.123456] dead: *\n"
         "[    21.123456] dead: 00000040  61 62 63 64 65 66 67 68                           "
         "|abcdefgh|\n"
         "[    28.123456] dead: 00000048\n"},
        {"od -Ax -tx1z, its column holding '<', '>' and blanks",
         "000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f  >................<\n"
         "000010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  >................<\n"
         "*\n"
         "000040 61 62 63 64 65 66 67 68  >abcdefgh<\n"
         "000048\n"},
        {"od -Ax -tx1 in a log",
         "01-02 13:36:25.123  1234  5678 D audio: 000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d "
         "0e 0f\n"
         "01-02 13:36:25.123  1234  5678 D audio: 000010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
         "00 00\n"
         "01-02 13:36:25.123  1234  5678 D audio: *\n"
         "01-02 13:36:25.124  1234  5678 D audio: 000040 61 62 63 64 65 66 67 68\n"
         "01-02 13:36:25.124  1234  5678 D audio: 000048\n"},
        {"plain, in pairs and runs, CRLF",
         "\r\n  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
         "0000000000000000000000000000000000000000000000000000000000000000\r\n"
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 61 62 63 64 65 66 67 68\r\n"},
    };
    for (const auto& c : cases) {
        // Made afresh for each row, so a failed or partial read cannot leave bytes behind that
        // make the next row look right or wrong.
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(parseHex(c.text, &bytes, &error)) << c.form << ": " << error;
        EXPECT_EQ(bytes, expected()) << c.form;
    }
}

// The first address sets where counting starts; it is not a gap to be filled. With 0x3c as the
// start, 12 bytes lead to 0x48, which is the closing address in the hexdump row, and the result
// holds those 12 bytes without 60 zeros before them.
TEST(Hex, ADumpThatStartsLaterIsReadFromItsFirstAddress) {
    const struct {
        const char* form;
        const char* text;
    } cases[] = {
        {"xxd -s 0x3c", "0000003c: 0000 0000 6162 6364 6566 6768            ....abcdefgh\n"},
        {"hexdump -C -s 0x3c",
         "0000003c  00 00 00 00 61 62 63 64  65 66 67 68              |....abcdefgh|\n"
         "00000048\n"},
    };
    const std::vector<uint8_t> all = expected();
    // From offset 60 on: the last four zeros and the eight letters.
    const std::vector<uint8_t> tail(all.begin() + 0x3c, all.end());
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(parseHex(c.text, &bytes, &error)) << c.form << ": " << error;
        EXPECT_EQ(bytes, tail) << c.form;
    }
}

// The tail of several refusals, compared word for word. When parseHex learns or drops a form and
// its message changes, this text has to change with it.
const std::string kForms =
    "reads plain hex (byte pairs, or one run of digits a line), xxd (also -a, -c, -g, -i, -p, -u), "
    "hexdump -C, od -Ax -tx1 (also -tx1z), od -An -tx1 -v, each line behind the same text or a "
    "device log's, journal's, syslog's or kernel's prefix, other lines passed over";

TEST(Hex, RefusesWhatItCannotReadExactly) {
    const struct {
        const char* form;
        std::string text;
        std::string error;
    } cases[] = {
        {"xxd -e",
         "00000000: 03020100 07060504 0b0a0908 0f0e0d0c  ................\n"
         "00000010: 00000000 00000000 00000000 00000000  ................\n"
         "00000020: 00000000 00000000 00000000 00000000  ................\n"
         "00000030: 00000000 00000000 00000000 00000000  ................\n"
         "00000040: 64636261 68676665                    abcdefgh\n",
         "bad hex: line 5: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        {"xxd -e, its first line", "00000000: 0000000a 61657073  ....spea\n",
         "bad hex: line 1: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        {"hexdump -C, a column of other bytes", "00000000  0a 00 00 00 73 70 65 61  |....aeps|\n",
         "bad hex: line 1: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        {"xxd without its character column", "00000000: 0a00 0000\n",
         "bad hex: line 1: no character column after the bytes"},
        {"xxd behind a tag, a column that does not show the bytes",
         "01-02 13:36:10.123  1234  5678 D audio: 00000000: 20 21 35 30    50\n",
         "bad hex: line 1: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        {"od -An -tx1 without -v",
         " 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "*\n"
         " 61 62 63 64 65 66 67 68\n",
         "bad hex: line 3: '*' stands for repeated lines, whose count a dump without addresses "
         "does not keep (od -An without -v)"},
        {"od -Ax -tx2",
         "000000 0100 0302 0504 0706 0908 0b0a 0d0c 0f0e\n"
         "000010 0000 0000 0000 0000 0000 0000 0000 0000\n"
         "*\n"
         "000040 6261 6463 6665 6867\n"
         "000048\n",
         "bad hex: line 1: a group of 4 hex digits among others: words in an unknown byte order "
         "(od -tx2, hexdump without -C); it " +
             kForms},
        {"hexdump without -C",
         "0000000 0100 0302 0504 0706 0908 0b0a 0d0c 0f0e\n"
         "0000010 0000 0000 0000 0000 0000 0000 0000 0000\n"
         "*\n"
         "0000040 6261 6463 6665 6867                    \n"
         "0000048\n",
         "bad hex: line 1: a group of 4 hex digits among others: words in an unknown byte order "
         "(od -tx2, hexdump without -C); it " +
             kForms},
        {"od -tx1, octal addresses",
         "0000000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
         "0000020 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
         "*\n"
         "0000100 61 62 63 64 65 66 67 68\n"
         "0000110\n",
         "bad hex: line 2: offset 0x20 where 0x10 follows on (od writes hex addresses with -Ax)"},
        {"od -Ax -tx1 cut before its last line", "000000 0a 00 00 00\n",
         "bad hex: the dump ends without od's last line, the address of its end"},
        {"xxd -i, a length other than its bytes", kXxdArray + "unsigned int e72_len = 71;\n",
         "bad hex: line 9: the array's length is 71 where it holds 72 bytes"},
        {"xxd -i, not closed", "unsigned char x[] = {\n  0x0a, 0x00\n",
         "bad hex: the C array ends without its '};'"},
        {"xxd -i, a word", "  0x0a, 0x0000,\n",
         "bad hex: line 1: '0x0000' is not a byte of a C array (0x00 to 0xff)"},
        {"words in plain hex", "0a000000 73706561\n",
         "bad hex: line 1: a group of 8 hex digits among others: words in an unknown byte order "
         "(od -tx2, hexdump without -C); it " +
             kForms},
        {"a lone digit between pairs", "0a 0 0 00\n",
         "bad hex: line 1: a lone hex digit between pairs"},
        {"no dump at all", "unknown text\n", "bad hex: no dump among 1 line; it " + kForms},
        {"an offset that cannot be read", "0000001z: 0a00  ..\n",
         "bad hex: line 1: not a hex dump this reads exactly; it " + kForms},
        {"control and non-ASCII bytes, escaped", "0a 00\n0\x1b[m\n",
         "bad hex: line 2: \"\\u001b\" is not a hex digit"},
        {"a byte that is not UTF-8, escaped", "0a\n0\xff\n",
         "bad hex: line 2: \"\\xff\" is not a hex digit"},
        {"xxd run into a log's prefix, mid-word",
         "log:00000000: 0001 0203 0405 0607 0809 0a0b 0c0d 0e0f  ................\n",
         "bad hex: line 1: not a hex dump this reads exactly; it " + kForms},
        {"xxd after a prefix, then a line run into it",
         "log: 00000000: 0001 0203  ....\n"
         "log:00000004: 0405 0607  ....\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"od run into a log's prefix, mid-word",
         "log: 000000 0a 00 00 00\nlog:000004 0a 00 00 00\nlog: 000008\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"xxd -c1, a changed byte whose column shows '*'",
         "log: 00000000: 30  0\nlog: 00000001: 29  *\nlog: 00000002: 30  0\n",
         "bad hex: line 2: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        // A line is a repeat only when it is "*" alone after the prefix: a
        // damaged line whose column ends in " *" is refused, or passed over
        // and the gap it leaves refused.
        {"xxd -c1, a damaged address on a line whose column shows '*'",
         "00000000: 30  0\n0000000g: 2a  *\n00000002: 30  0\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"xxd -c1, the address's first digit damaged, its column '*'",
         "log: 00000000: 30  0\nlog: g0000001: 2a  *\nlog: 00000002: 30  0\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"xxd -c1, a damaged address, its column '*', the next line at the end",
         "00000000: 30  0\nx0000001: 2a  *\n00000002\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"od -tx1z, a column of other bytes", "000000 61 62 63 64  >abce<\n000004\n",
         "bad hex: line 1: the character column does not show the bytes (words in another byte "
         "order, as xxd -e writes, are not read)"},
        {"a gap in the addresses",
         "12-21 05:09:25.000  1 2 D t: 00000518: 0a00  ..\n"
         "12-21 05:09:25.000  1 2 D t: 0000051c: 0a00  ..\n",
         "bad hex: line 2: offset 0x51c where 0x51a follows on"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(parseHex(c.text, &bytes, &error)) << c.form;
        // Only the result and the message are pinned. What bytes holds after a refusal is left
        // open, so no caller should lean on it.
        EXPECT_EQ(error, c.error) << c.form;
    }
}

// A "*" must cover whole copies of the line above. With the two bytes 0a 00 at offset 0, an end of
// 4 or 6 would fit, but 5 would cut a copy in half. A bare address closes the dump, so data at
// that same address is refused even though the offset matches; only a return to the first offset
// begins another dump. Passing over "xyz" does not excuse the gap behind it: 4 is still compared
// with 2.
TEST(Hex, RejectsWhatDoesNotFollowOn) {
    // Plain literals throughout, so const char* is enough here, unlike the tables whose texts are
    // joined at run time.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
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
        {"00000000: 0a00  ..\n0000000g: 0a00  ..\n",
         "bad hex: line 2: no offset where the dump's lines start with one"},
        {"00000000: 0a00  ..\nxyz\n00000004: 0a00  ..\n",
         "bad hex: line 3: offset 0x4 where 0x2 follows on"},
        {"0a 0b\n0c 0d\n$ next\n0e 0f\n",
         "bad hex: line 4: hex without addresses after other lines; such a dump is read only "
         "where its lines follow one another"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(parseHex(c.text, &bytes, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A log read as a whole: lines without a dump line's shape (a header,
// other messages, a prompt) are passed over and counted; a dump that starts
// again at its first offset is the next one; hex without addresses is read
// behind the same text, or a known log's prefix, on contiguous lines.
TEST(Hex, ReadsTheDumpsOfAWholeLog) {
    // Ends with the tag and its blank, so the dump line follows directly. The row above's "other"
    // message has a different tag and, after its eight zeros, no bytes, so it must not count as a
    // restart.
    const std::string logcat = "01-04 14:02:11.123  1234  1250 D audio: ";
    const struct {
        const char* what;
        std::string text;
        std::vector<uint8_t> bytes;
        // What the caller is told about a successful read: lines passed over, and the number of
        // dumps if there is more than one. It stays empty when neither applies, which the journal
        // and repeat rows check.
        std::string note;
    } cases[] = {
        {"nothing at all", "", {}, ""},
        {"two xxd dumps with messages between",
         "--------- beginning of main\n" + logcat + "ports opened\n" + logcat +
             "00000000: 0a00 0b00  ....\n" + logcat + "3 ports, 1 more to come\n" + logcat +
             "00000004: 0c00  ..\n"
             "01-04 14:02:12.000  1234  1299 I other: 00000000 is not a dump\n" +
             logcat + "00000000: 0d00 0e00  ....\n" + logcat + "00000004: 0f00  ..\n$ \n",
         {0x0a, 0x00, 0x0b, 0x00, 0x0c, 0x00, 0x0d, 0x00, 0x0e, 0x00, 0x0f, 0x00},
         "passed over 5 lines that are no dump line, the first line 1; read 2 dumps, each from "
         "offset 0x0"},
        {"hexdump -C twice, each with its end line",
         "00000000  0a 0b  |..|\n00000002\nnext:\n00000000  0c  |.|\n00000001\n",
         {0x0a, 0x0b, 0x0c},
         "passed over 1 line that is no dump line, the first line 3; read 2 dumps, each from "
         "offset 0x0"},
        {"xxd -p behind a device log's prefix",
         "--------- beginning of main\n" + logcat + "0a0b0c0d0e0f\n" + logcat + "1011\n" + logcat +
             "done\n",
         {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11},
         "passed over 2 lines that are no dump line, the first line 1"},
        {"od -An behind a journal's prefix",
         "Jan  4 14:02:11 box audiod[812]:  0a 0b 0c 0d\nJan  4 14:02:11 box audiod[812]:  0e 0f\n",
         {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f},
         ""},
        {"byte pairs behind syslog's full time",
         "2027-01-04T14:02:11.123456+00:00 box audiod[812]: 0a 0b 0c 0d\n"
         "2027-01-04T14:02:11.200000Z box audiod[812]: 0e 0f\n",
         {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f},
         ""},
        {"xxd -p behind the same text on every line",
         "starting\naudio: 0a0b0c0d\naudio: 0e0f\n",
         {0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f},
         "passed over 1 line that is no dump line, the first line 1"},
        {"a line that merely ends in ' *' is no repeat",
         "log: 00000000: 0a00  ..\nlog: see *\nlog: 00000002: 0b00  ..\n",
         {0x0a, 0x00, 0x0b, 0x00},
         "passed over 1 line that is no dump line, the first line 2"},
        {"'*' after the dump's prefix is a repeat",
         "[    0.000001] dump: 00000000  0a 0b  |..|\n[    0.000002] dump: *\n"
         "[    0.000003] dump: 00000006\n",
         {0x0a, 0x0b, 0x0a, 0x0b, 0x0a, 0x0b},
         ""},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error, note;
        // The limit is spelled out, 2^28 bytes or 256 MiB, only because the note comes after it in
        // the argument list. It is far above what these rows hold, so it plays no part in their
        // results.
        EXPECT_TRUE(parseHex(c.text, &bytes, &error, size_t{1} << 28, &note))
            << c.what << ": " << error;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(note, c.note) << c.what;
    }
}

// The prefixes the reader strips exactly, and text that only looks like one.
TEST(Hex, KnowsTheLogPrefixesItStrips) {
    const struct {
        const char* line;
        // Zero means no known prefix. The near misses each break one part: an unknown priority
        // letter, a time without milliseconds, a month that is none, nothing after the host, no
        // blank after the bracket.
        size_t length;
    } cases[] = {
        {"01-04 14:02:11.123  1234  1234 D audio: 0a", 33},
        {"01-04 14:02:11.123 12345 12346 W MixerService: 0a", 33},
        {"Jan  4 14:02:11 box audiod[812]: 0a", 20},
        {"Dec 24 23:59:59 box-2 kernel: 0a", 22},
        {"2027-01-04T14:02:11+01:00 box audiod: 0a", 30},
        {"2027-01-04T14:02:11.5Z box audiod[1]: 0a", 27},
        {"[    0.123456] 0a", 15},
        {"01-04 14:02:11.123  1234  1234 X audio: 0a", 0},
        {"01-04 14:02:11  1234  1234 D audio: 0a", 0},
        {"Foo  4 14:02:11 box audiod[812]: 0a", 0},
        {"Jan  4 14:02:11 box", 0},
        {"[0.1]0a", 0},
        {"00000000: 0a00  ..", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(logPrefix(c.line), c.length) << c.line;
}

TEST(Hex, RepeatedLinesStopAtTheByteLimit) {
    // Shared by the three calls on purpose or not, it makes the last comparison stricter: bytes
    // kept from the refused calls and added to would make the result longer than 1024.
    std::vector<uint8_t> bytes;
    std::string error;
    // The closing address asks for about 2^48 copies of one byte. The limit has to stop this
    // before the copies are made, or the test would run out of memory instead of failing cleanly.
    EXPECT_FALSE(parseHex("00000000  00 |.|\n*\nffffffffffff\n", &bytes, &error, 1024));
    EXPECT_EQ(error, "bad hex: more than 1024 bytes");
    // One byte and its repeats up to 0x400 make exactly 1024, which is still allowed; the 01 that
    // follows is byte 1025 and tips it over.
    EXPECT_FALSE(parseHex("00000000  00 |.|\n*\n00000400  01 |.|\n", &bytes, &error, 1024));
    EXPECT_EQ(error, "bad hex: more than 1024 bytes");
    // The same repeat without the extra byte, so the limit itself is still accepted and only going
    // past it is refused.
    EXPECT_TRUE(parseHex("00000000  00 |.|\n*\n00000400\n", &bytes, &error, 1024)) << error;
    EXPECT_EQ(bytes, std::vector<uint8_t>(1024, 0));
}

}  // namespace
}  // namespace tavrel::records
