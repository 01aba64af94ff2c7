// SPDX-License-Identifier: Apache-2.0
// decode -f hex: the plain form against goldens, every byte of the record
// shown exactly once and in order, the lines marked '!' exactly those
// holding bytes of check's findings, and the colours of --color.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

TEST(HexView, PlainFormAgainstGoldens) {
    const Result sample = runTool({"decode", "-t", "port", "-f", "hex"},
                                  readFile(projectPath("examples/sample-ports.bin")));
    ASSERT_EQ(sample.status, 0) << sample.err;
    expectGolden("sample-ports.hex.txt", sample.out);
    const Result gains =
        runTool({"decode", "-t", "gain-config", "-f", "hex"},
                encode("gain-config", readFile(testsPath("records/gain-config.json"))));
    ASSERT_EQ(gains.status, 0) << gains.err;
    expectGolden("gain-config.hex.txt", gains.out);
}

// One record's view read back: the bytes of its lines, a "*" line standing
// for copies of the line above it up to the next line's offset, and for
// each byte whether its line is marked '!'.
struct ReadBack {
    std::string bytes;
    std::vector<bool> marked;  // a byte's line is marked
    std::string error;
};

int hexValue(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

ReadBack readBack(const std::string& view, size_t size) {
    ReadBack back;
    std::istringstream lines(view);
    std::string line, previous;
    bool pending = false, pendingMark = false;
    const auto fill = [&](size_t to) {
        while (back.bytes.size() < to) {
            back.bytes += previous.substr(0, to - back.bytes.size());
            back.marked.resize(back.bytes.size(), pendingMark);
        }
    };
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        if (line.size() < 2) {
            back.error = "short line: " + line;
            return back;
        }
        const bool mark = line[0] == '!';
        if (line.substr(1) == "*") {
            pending = true;
            pendingMark = mark;
            continue;
        }
        // The offset in hex, eight digits, as hexdump -C writes it.
        const size_t offset = std::stoul(line.substr(1, 8), nullptr, 16);
        if (pending) fill(offset);
        pending = false;
        if (offset != back.bytes.size()) {
            back.error = "line at " + std::to_string(offset) + " after " +
                         std::to_string(back.bytes.size()) + " bytes";
            return back;
        }
        std::string bytes;
        for (size_t at = 11; at + 1 < line.size() && hexValue(line[at]) >= 0; at += 3) {
            bytes += static_cast<char>(hexValue(line[at]) * 16 + hexValue(line[at + 1]));
            if (at + 2 < line.size() && line[at + 2] != ' ') break;
            if (at + 3 < line.size() && line[at + 3] == ' ') break;  // the path follows
        }
        // Then the same bytes as text between bars, as hexdump -C shows them.
        std::string text;
        for (const char c : bytes)
            text += static_cast<uint8_t>(c) >= 0x20 && static_cast<uint8_t>(c) < 0x7F ? c : '.';
        if (line.compare(11 + 3 * 16 + 1, text.size() + 2, "|" + text + "|") != 0) {
            back.error = "the text column of the line at " + std::to_string(offset) +
                         " does not show its bytes: " + line;
            return back;
        }
        back.bytes += bytes;
        back.marked.resize(back.bytes.size(), mark);
        previous = bytes;
    }
    if (pending) fill(size);
    return back;
}

// Every byte once, in order, and '!' exactly on the lines holding bytes of
// check's findings, over patterned and random records of each type.
TEST(HexView, EveryByteOnceInOrderAndFindingsMarked) {
    std::mt19937 random(28);
    for (const RecordType& type : kRecordTypes) {
        const size_t size = type.table->size;
        std::vector<std::string> records;
        for (const int fill : {0x00, 0xEE, -1}) {
            std::string bytes(size, '\0');
            for (size_t i = 0; i < size; ++i)
                bytes[i] = static_cast<char>(fill < 0 ? (i * 37 + 11) : fill);
            records.push_back(bytes);
        }
        for (int n = 0; n < 200; ++n) {
            std::string bytes(size, '\0');
            for (char& c : bytes) c = static_cast<char>(random() % 4 == 0 ? random() : 0);
            // Small counts and known types now and then.
            for (const Field& field : *type.table)
                if ((field.kind == Kind::Count || field.kind == Kind::Type) && random() % 2 == 0)
                    bytes[field.offset] = static_cast<char>(random() % 5);
            records.push_back(bytes);
        }
        for (const std::string& bytes : records) {
            SCOPED_TRACE(type.option);
            const Result view = runTool({"decode", "-t", type.option, "-f", "hex"}, bytes);
            ASSERT_EQ(view.status, 0) << view.err;
            const ReadBack back = readBack(view.out, size);
            ASSERT_EQ(back.error, "") << view.out;
            ASSERT_TRUE(back.bytes == bytes) << view.out;
            // The bytes of the findings, as check reports them.
            std::vector<bool> found(size, false);
            const Result findings = runTool({"check", "-t", type.option, "-f", "jsonl"}, bytes);
            std::istringstream lines(findings.out);
            for (std::string line; std::getline(lines, line);) {
                const Json finding = Json::parse(line);
                for (size_t i = finding["bytes"][0]; i <= finding["bytes"][1]; ++i) found[i] = true;
            }
            // Every finding's byte is marked, and every run of marked
            // bytes holds one.
            for (size_t i = 0; i < size; ++i) {
                if (found[i]) {
                    EXPECT_TRUE(back.marked[i]) << "byte " << i << "\n" << view.out;
                }
            }
            for (size_t i = 0; i < size;) {
                size_t end = i;
                while (end < size && back.marked[end] == back.marked[i]) ++end;
                if (back.marked[i]) {
                    bool any = false;
                    for (size_t k = i; k < end; ++k) any = any || found[k];
                    EXPECT_TRUE(any) << "bytes " << i << ".." << end - 1 << " marked\n" << view.out;
                }
                i = end;
            }
        }
    }
}

std::string withoutColors(std::string text) {
    for (size_t at; (at = text.find("\x1b[")) != std::string::npos;)
        text.erase(at, text.find('m', at) - at + 1);
    return text;
}

TEST(HexView, ColorsByKindAndFindingsOnRedOnlyWhenAsked) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const Result plain = runTool({"decode", "-t", "port", "-f", "hex"}, sample);
    const Result never = runTool({"decode", "-t", "port", "-f", "hex", "--color=never"}, sample);
    const Result color = runTool({"decode", "-t", "port", "-f", "hex", "--color=always"}, sample);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(color.status, 0) << color.err;
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(never.out, plain.out);
    EXPECT_EQ(withoutColors(color.out), plain.out);
    // The third port's name: its text in the text colour, the bytes after
    // its zero on red; its id, a number, uncoloured.
    const std::string third = color.out.substr(color.out.find("audio_port 2 "));
    // The text column the same, its bytes after the zero on red too.
    EXPECT_NE(third.find("!0000000c  \x1b[32m64 65 65 70"), std::string::npos) << third;
    EXPECT_NE(third.find("00 \x1b[0m\x1b[41;97mee ee"), std::string::npos) << third;
    EXPECT_NE(third.find("|\x1b[32mdeep buffer.\x1b[0m\x1b[41;97m...."), std::string::npos)
        << third;
    EXPECT_NE(third.find(" 00000000  15 00 00 00\x1b[0m"), std::string::npos) << third;
    // The first port has no finding: nothing on red.
    const std::string first = color.out.substr(0, color.out.find("audio_port 1 "));
    EXPECT_EQ(first.find("\x1b[41"), std::string::npos);

    EXPECT_EQ(runTool({"decode", "-t", "port", "-f", "hex", "--color=sometimes"}, sample).status,
              2);
    EXPECT_EQ(
        runTool({"decode", "-t", "port", "--color", "--interface", "-f", "hex"}, sample).status, 2);
    EXPECT_EQ(runTool({"check", "-t", "port", "-f", "hex"}, sample).status, 2);
    EXPECT_EQ(runTool({"layout", "-f", "hex"}).status, 2);
    EXPECT_EQ(runTool({"decode", "-t", "port", "-f", "ksy"}, sample).status, 2);
}

}  // namespace
}  // namespace tavrel::records::testing
