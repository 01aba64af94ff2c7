// SPDX-License-Identifier: Apache-2.0
// Input read a record at a time and output written as it is made: --count
// on an endless input, --offset seeking, dumps that start later or carry
// a log's prefix, JSON Lines, and every failed write reported.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Cli.h"
#include "Output.h"
#include "Progress.h"
#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// A seekable input of `size` bytes, all `fill`, that holds none of them:
// counts what is read from it, one byte a call, so that no read ahead hides.
// It ends after 1 MiB read, so that a reader that reads what it should
// seek fails at once instead of running for hours.
class Endless : public std::streambuf {
  public:
    Endless(uint64_t size, char fill) : mSize(size), mFill(fill) {}
    uint64_t read() const { return mRead; }

  protected:
    int_type underflow() override {
        if (mAt >= mSize || mRead >= (uint64_t{1} << 20)) return traits_type::eof();
        mByte = mFill;
        setg(&mByte, &mByte, &mByte + 1);
        ++mAt;
        ++mRead;
        return traits_type::to_int_type(mByte);
    }
    pos_type seekoff(off_type off, std::ios::seekdir dir, std::ios::openmode) override {
        const uint64_t base = dir == std::ios::beg   ? 0
                              : dir == std::ios::end ? mSize
                                                     : mAt - (gptr() < egptr());
        const uint64_t at = base + static_cast<uint64_t>(off);
        if (!mSeekable || at > mSize) return pos_type(off_type(-1));
        setg(nullptr, nullptr, nullptr);
        mAt = at;
        return pos_type(static_cast<off_type>(at));
    }
    pos_type seekpos(pos_type pos, std::ios::openmode mode) override {
        return seekoff(off_type(pos), std::ios::beg, mode);
    }

  public:
    bool mSeekable = true;

  private:
    uint64_t mSize, mAt = 0, mRead = 0;
    char mFill;
    char mByte = 0;
};

Result runOn(std::streambuf* input, const std::vector<std::string>& args) {
    std::istream in(input);
    std::ostringstream out, err;
    const int status = run(args, in, out, err);
    return {status, out.str(), err.str()};
}

TEST(Stream, CountReadsOnlyItsRecordsOfAnEndlessInput) {
    for (const bool seekable : {true, false}) {
        Endless zeros(uint64_t{1} << 62, '\0');
        zeros.mSeekable = seekable;
        const Result r = runOn(&zeros, {"check", "--type", "uuid", "--count", "3"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(zeros.read(), 48u) << (seekable ? "seekable" : "a pipe");
    }
}

TEST(Stream, OffsetSeeksWhereTheInputCan) {
    // 1 TiB and one record: read through, this would not end.
    const uint64_t tib = uint64_t{1} << 40;
    Endless ones(tib + 16, '\x01');
    const Result r = runOn(&ones, {"decode", "--type", "uuid", "--offset", std::to_string(tib)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ones.read(), 16u);
    EXPECT_NE(r.out.find("audio_uuid_s 0 (input bytes " + std::to_string(tib) + ".."),
              std::string::npos)
        << r.out;
    // Past the end of an input that can seek is known without reading it.
    Endless short_(tib, '\0');
    const Result past =
        runOn(&short_, {"decode", "--type", "uuid", "--offset", std::to_string(tib + 1)});
    EXPECT_EQ(past.err, "tavrel-audio-records: standard input: --offset " +
                            std::to_string(tib + 1) + " is past its end (" + std::to_string(tib) +
                            " bytes)\n");
    EXPECT_EQ(short_.read(), 0u);
}

// Past the end of a regular file, raw or a dump of it: the file's own
// size in the message, nothing written.
TEST(Stream, OffsetPastTheEndOfAFileIsRefusedWithItsSize) {
    const std::string dir = ::testing::TempDir();
    const std::string raw = dir + "/records-offset.bin", dump = dir + "/records-offset.hex";
    writeFile(raw, std::string(100, '\x07'));
    std::string hex;
    for (int i = 0; i < 100; ++i) hex += "07";
    writeFile(dump, hex + "\n");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"decode", "-t", "uuid", "--offset", "200", raw},
         "'" + raw + "': --offset 200 is past its end (100 bytes)"},
        {{"decode", "-t", "uuid", "--offset", "101", raw},
         "'" + raw + "': --offset 101 is past its end (100 bytes)"},
        {{"check", "-t", "uuid", "--offset", "18446744073709551615", raw},
         "'" + raw + "': --offset 18446744073709551615 is past its end (100 bytes)"},
        {{"decode", "-t", "uuid", "--hex", "--offset", "200", dump},
         "'" + dump + "': --offset 200 is past its end (100 bytes)"},
    };
    for (const auto& c : cases) {
        const Result r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args[4];
        EXPECT_EQ(r.out, "") << c.args[4];
        EXPECT_EQ(r.err, "tavrel-audio-records: " + c.error + "\n");
    }
    ::unlink(raw.c_str());
    ::unlink(dump.c_str());
}

// The progress line: bytes read in binary units, of the total and its
// percentage where the size is known, and the rate; drawn only after the
// first second and then at most four times a second, and cleared once.
TEST(Stream, TheProgressLineShowsTheBytesTheTotalAndTheRate) {
    EXPECT_EQ(Progress::line("'big.bin'", 1288490189, uint64_t{3221225472}, 4.0),
              "'big.bin': 1.2 GiB of 3.0 GiB (40%), 307.2 MiB/s");
    EXPECT_EQ(Progress::line("standard input", 512, std::nullopt, 2.0),
              "standard input: 512 B, 256 B/s");
    EXPECT_EQ(Progress::line("'empty'", 0, uint64_t{0}, 0.0), "'empty': 0 B of 0 B");
    std::string shown;
    {
        Progress progress([&shown](const std::string& text) { shown += text; });
        const auto start = Progress::Clock::now();
        progress.begin("standard input", std::nullopt, start);
        progress.add(1024, start + std::chrono::milliseconds(900));
        EXPECT_EQ(shown, "") << "drawn within the first second";
        progress.add(1024, start + std::chrono::milliseconds(1000));
        progress.add(1024, start + std::chrono::milliseconds(1100));
        progress.add(1024, start + std::chrono::milliseconds(1250));
        EXPECT_EQ(shown,
                  "\rstandard input: 2.0 KiB, 2.0 KiB/s\x1b[K"
                  "\rstandard input: 4.0 KiB, 3.2 KiB/s\x1b[K");
        progress.clear();
        progress.clear();
    }
    EXPECT_TRUE(shown.size() > 4 && shown.substr(shown.size() - 4) == "\r\x1b[K");
    EXPECT_EQ(shown.find("\r\x1b[K"), shown.rfind("\r\x1b[K")) << "cleared more than once";
}

// A file and a pipe of the same bytes give the same output and status:
// the whole records first, then the tail or the missing records reported;
// and input that holds no record (empty, or empty from --offset on) is
// zero records, not an error.
TEST(Stream, AFileAndAPipeOfTheSameBytesReadAlike) {
    const std::string dir = ::testing::TempDir();
    const std::string path = dir + "/records-sizes.bin";
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const struct {
        std::vector<std::string> args;
        std::string bytes;
        size_t whole;       // bytes of the records decoded
        std::string error;  // after the name, empty for status 0
    } cases[] = {
        {{"decode", "-t", "gain-config"},
         sample,
         27 * 144,
         "3912 bytes are not a whole number of 144-byte audio_gain_config records"},
        {{"decode", "-t", "uuid", "-f", "jsonl"},
         std::string(17, 'u'),
         16,
         "17 bytes are not a whole number of 16-byte audio_uuid_s records"},
        {{"check", "-t", "uuid", "--offset", "2"},
         std::string(16, 'u') + std::string(16, 'v'),
         16,
         "30 bytes from offset 2 are not a whole number of 16-byte audio_uuid_s records"},
        {{"decode", "-t", "uuid", "--count", "2"},
         std::string(16, 'u'),
         16,
         "16 bytes from offset 0 hold fewer than 2 16-byte audio_uuid_s records"},
        {{"decode", "-t", "uuid"}, "", 0, ""},
        {{"check", "-t", "uuid"}, "", 0, ""},
        {{"decode", "-t", "uuid", "-f", "jsonl"}, "", 0, ""},
        {{"decode", "-t", "uuid", "--offset", "16"}, std::string(16, 'u'), 0, ""},
        {{"decode", "-t", "uuid", "--hex"}, "", 0, ""},
    };
    for (const auto& c : cases) {
        const std::string what =
            c.args[0] + " " + c.args[2] + " of " + std::to_string(c.bytes.size()) + " bytes";
        writeFile(path, c.bytes);
        std::vector<std::string> onFile = c.args;
        onFile.push_back(path);
        const Result file = runTool(onFile), pipe = runTool(c.args, c.bytes);
        std::vector<std::string> whole = {c.args[0], c.args[1], c.args[2]};
        if (c.args.size() > 3 && c.args[3] == "-f") whole.insert(whole.end(), {"-f", c.args[4]});
        const size_t from = c.args.size() > 3 && c.args[3] == "--offset" ? 2 : 0;
        const Result wanted = runTool(whole, c.bytes.substr(from, c.whole));
        EXPECT_EQ(wanted.status, 0) << what << ": " << wanted.err;
        EXPECT_EQ(pipe.status, c.error.empty() ? 0 : 2) << what;
        EXPECT_EQ(pipe.err,
                  c.error.empty() ? "" : "tavrel-audio-records: standard input: " + c.error + "\n")
            << what;
        EXPECT_EQ(file.status, pipe.status) << what;
        EXPECT_EQ(file.err,
                  c.error.empty() ? "" : "tavrel-audio-records: '" + path + "': " + c.error + "\n")
            << what;
        EXPECT_TRUE(pipe.out == wanted.out) << what;
        // The file's headers name the file where standard input's say "input".
        std::string named = file.out;
        for (size_t at = 0; (at = named.find("('" + path + "'", at)) != std::string::npos;)
            named.replace(at + 1, path.size() + 2, "input");
        EXPECT_TRUE(named == wanted.out) << what;
    }
    // Zero records in each output form, and back.
    EXPECT_EQ(runTool({"decode", "-t", "port", "-f", "json"}).out, "[]\n");
    const Result none = runTool({"encode", "-t", "port"}, "[]");
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(runTool({"encode", "-t", "port"}, "").status, 0);
    ::unlink(path.c_str());
}

// xxd's lines of `bytes`, `width` bytes a line, each behind `prefix`: written
// here rather than by xxd.
std::string xxdLines(const std::string& bytes, const std::string& prefix, size_t width = 16) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += width) {
        char address[32];
        std::snprintf(address, sizeof(address), "%08zx:", at);
        std::string digits, column;
        for (size_t i = at; i < std::min(at + width, bytes.size()); ++i) {
            const auto b = static_cast<uint8_t>(bytes[i]);
            if ((i - at) % 2 == 0) digits += ' ';
            digits += kDigits[b >> 4];
            digits += kDigits[b & 15];
            column += b >= 0x20 && b < 0x7f ? static_cast<char>(b) : '.';
        }
        digits.resize(width / 2 * 5, ' ');
        out += prefix + address + digits + "  " + column + "\n";
    }
    return out;
}

// The device log of the tests below: other messages before, between and
// among the dump lines, and two dumps of the sample's ports (2 and 1), each
// from offset 0: lines 1 and 2 are other messages, the first dump's lines 3 to
// 166 (with another message at line 85), then two more messages and the
// second dump from line 169.
const char kDumpPrefix[] = "01-04 14:02:11.123  1234  1250 D audio-hal: ";
std::string deviceLog(const std::string& sample) {
    const size_t port = 1304;
    const std::string dump = kDumpPrefix;
    const std::string other = "01-04 14:02:11.200  1234  1301 I MixerService: ";
    std::string first = xxdLines(sample.substr(0, 2 * port), dump);
    // A message of another tag in the middle of the first dump.
    const size_t middle = first.find('\n', first.size() / 2) + 1;
    first.insert(middle, other + "00000010 frames written\n");
    return "--------- beginning of main\n" + other + "opening ports\n" + first + dump +
           "ports dumped\n" + other + "closing\n" + xxdLines(sample.substr(2 * port), dump) +
           "--------- beginning of crash\n";
}

// ", dump D, line L" taken out of decode's headings and check's findings.
std::string withoutOrigins(const std::string& text) {
    return std::regex_replace(text, std::regex(", dump [0-9]+, line [0-9]+"), "");
}

// A device's log as it is: a header, other messages between and among the
// dump lines, and two dumps of port records, each from offset 0 (the device
// dumped its ports twice). Both dumps decode, in order and numbered on, and
// standard error notes the lines passed over.
TEST(Stream, ADeviceLogWithTwoDumpsDecodesBoth) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const size_t port = 1304;
    ASSERT_EQ(sample.size(), 3 * port);
    const std::string dump = kDumpPrefix;
    const std::string log = deviceLog(sample);
    const std::vector<std::string> forms[] = {
        {"decode", "-t", "port", "-f", "jsonl"}, {"decode", "-t", "port"}, {"check", "-t", "port"}};
    for (const auto& args : forms) {
        std::vector<std::string> hex = args;
        hex.push_back("--hex");
        const Result r = runTool(hex, log), wanted = runTool(args, sample);
        EXPECT_EQ(r.status, wanted.status) << args[0] << ": " << r.err;
        // JSON as the raw bytes give it; text with each record's origin.
        EXPECT_TRUE(withoutOrigins(r.out) == wanted.out) << args[0] << " " << args.size();
        EXPECT_EQ(r.err,
                  "tavrel-audio-records: standard input: passed over 6 lines that are no "
                  "dump line, the first line 1; read 2 dumps, each from offset 0x0\n");
    }
    // A gap in the addresses across a passed-over line is refused.
    std::string gap = log;
    gap.erase(gap.find(dump + "00000020:"),
              gap.find('\n', gap.find(dump + "00000020:")) - gap.find(dump + "00000020:") + 1);
    const Result r = runTool({"decode", "-t", "port", "--hex"}, gap);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("offset 0x30 where 0x20 follows on"), std::string::npos) << r.err;
}

// Decode's text and check name the dump and line each record's first byte,
// and each finding's, was read from, once the input shows itself a log (a
// line passed over, a second dump); JSON Lines keep their keys, and raw
// input and a plain dump have no origin.
TEST(Stream, TextAndCheckNameTheDumpAndLineOfEachRecord) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const std::string log = deviceLog(sample);
    const std::string zeros =
        "00000000  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  |................|\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> lines;  // each a whole line of the output
        bool origins;
    };
    const std::string decode[] = {"decode", "-t", "port", "--hex"};
    const std::string checkHex[] = {"check", "-t", "port", "--hex"};
    const Case cases[] = {
        {"a log's dumps; record 1 starts within its line",
         {std::begin(decode), std::end(decode)},
         log,
         {"audio_port 0 (input bytes 0..1303, dump 1, line 3)",
          "audio_port 1 (input bytes 1304..2607, dump 1, line 84)",
          "audio_port 2 (input bytes 2608..3911, dump 2, line 169)"},
         true},
        {"check on the log: each finding's first byte",
         {std::begin(checkHex), std::end(checkHex)},
         log,
         {"record 2, name (bytes 24..139, dump 2, line 170): bytes after its terminating zero "
          "are not zero",
          "record 2, rates[2] (bytes 152..271, dump 2, line 178): entries beyond rate_count 2 "
          "are not zero",
          "record 2, ext (bytes 1276..1303, dump 2, line 248): bytes after the mix arm are not "
          "zero"},
         true},
        {"check's JSON Lines",
         {"check", "-t", "port", "--hex", "-f", "jsonl"},
         log,
         {R"({"record":2,"field":"name","bytes":[24,139],"dump":2,"line":170,)"
          R"("what":"bytes after its terminating zero are not zero"})"},
         true},
        {"after --offset, which passes over lines",
         {"decode", "-t", "port", "--hex", "--offset", "1304", "--count", "2"},
         log,
         {"audio_port 0 (input bytes 1304..2607, dump 1, line 84)",
          "audio_port 1 (input bytes 2608..3911, dump 2, line 169)"},
         true},
        {"12 bytes a line after a header: record 1 from line 109 of the dump",
         {std::begin(decode), std::end(decode)},
         "ports:\n" + xxdLines(sample, "", 12),
         {"audio_port 1 (input bytes 1304..2607, dump 1, line 110)"},
         true},
        {"record 1 within a '*' line",
         {"decode", "-t", "port", "--hex"},
         "zeros:\n" + zeros + "*\n00000a30\n",
         {"audio_port 0 (input bytes 0..1303, dump 1, line 2)",
          "audio_port 1 (input bytes 1304..2607, dump 1, line 3)"},
         true},
        {"one dump and nothing else",
         {std::begin(checkHex), std::end(checkHex)},
         xxdLines(sample, ""),
         {"record 2, name (bytes 24..139): bytes after its terminating zero are not zero"},
         false},
        {"raw input",
         {"decode", "-t", "port"},
         sample,
         {"audio_port 2 (input bytes 2608..3911)"},
         false},
        {"raw input to check",
         {"check", "-t", "port"},
         sample,
         {"record 2, ext (bytes 1276..1303): bytes after the mix arm are not zero"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = runTool(c.args, c.input);
        EXPECT_LE(r.status, 1) << r.err;
        std::vector<std::string> lines;
        std::istringstream out(r.out);
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        for (const std::string& line : c.lines)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
                << line << "\n in:\n"
                << r.out;
        const bool origins =
            withoutOrigins(r.out) != r.out || r.out.find(R"("dump":)") != std::string::npos;
        EXPECT_EQ(origins, c.origins) << r.out;
    }
}

// The sample's second port, in dump forms that start at its address and
// carry a log's prefix, decodes as the raw record does, numbered from the
// first byte read.
TEST(Stream, ExcerptsOfADumpDecodeAsTheRawBytes) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const Result raw = runTool({"decode", "--type", "port"}, sample.substr(1304, 1304));
    ASSERT_EQ(raw.status, 0) << raw.err;
    std::string xxd, od, logged;
    const char* digits = "0123456789abcdef";
    const auto hex = [&](uint64_t v, int width) {
        std::string s(static_cast<size_t>(width), '0');
        for (int i = width - 1; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 0xF];
        return s;
    };
    for (size_t at = 1304; at < 2608; at += 16) {
        std::string pairs, grouped, column;
        for (size_t i = at; i < std::min<size_t>(at + 16, 2608); ++i) {
            const auto b = static_cast<uint8_t>(sample[i]);
            pairs += " " + hex(b, 2);
            grouped += ((i - at) % 2 == 0 ? " " : "") + hex(b, 2);
            column += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
        }
        const std::string line = hex(at, 8) + ":" + grouped + "  " + column + "\n";
        xxd += line;
        logged += "12-21 05:09:25.123  1234  1250 D audio: " + line;
        od += hex(at, 6) + pairs + "\n";
    }
    od += hex(2608, 6) + "\n";
    for (const std::string& text : {xxd, logged, od}) {
        const Result r = runTool({"decode", "--type", "port", "--hex"}, text);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, raw.out) << text.substr(0, 120);
    }
    // od with --count reads bytes, not the address column.
    const Result one = runTool({"decode", "--type", "port", "--hex", "--count", "1"}, od);
    EXPECT_EQ(one.out, raw.out) << one.err;
}

TEST(Stream, JsonLinesHoldTheArraysRecordsOneALine) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    for (const bool interface : {false, true}) {
        std::vector<std::string> args = {"decode", "--type", "port", "--format", "json"};
        if (interface) args.push_back("--interface");
        const Result array = runTool(args, sample);
        args[4] = "jsonl";
        const Result lines = runTool(args, sample);
        ASSERT_EQ(lines.status, 0) << lines.err;
        std::vector<Json> records;
        std::istringstream in(lines.out);
        for (std::string line; std::getline(in, line);) {
            EXPECT_EQ(line.find_first_of("\r\t"), std::string::npos);
            records.push_back(Json::parse(line));
        }
        EXPECT_EQ(Json(records), Json::parse(array.out));
        EXPECT_EQ(records.size(), 3u);
    }
}

TEST(Stream, AFaultLaterInTheInputEndsTheOutputThere) {
    // One whole record, then a line of hex that cannot be read: the record
    // is out, the error follows, status 2.
    const Result r =
        runTool({"decode", "--type", "uuid", "--hex"}, "000102030405060708090a0b0c0d0e0f\n0z\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("audio_uuid_s 0 ", 0), 0u) << r.out;
    EXPECT_EQ(r.err,
              "tavrel-audio-records: standard input: bad hex: line 2: 'z' is not a hex digit\n");
    // The digits of a refused line before its fault are not read: fifteen
    // bytes and no record.
    const Result cut =
        runTool({"decode", "--type", "uuid", "--hex"}, "000102030405060708090a0b0c0d0e\n0f zz\n");
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err,
              "tavrel-audio-records: standard input: bad hex: line 2: 'z' is not a hex digit\n");
}

// An output that takes `room` bytes, then fails every write.
class Full : public std::streambuf {
  public:
    explicit Full(size_t room) : mRoom(room) {}

  protected:
    int_type overflow(int_type c) override {
        if (mRoom == 0) return traits_type::eof();
        --mRoom;
        return traits_type::not_eof(c);
    }

  private:
    size_t mRoom;
};

TEST(Stream, EveryFailedWriteIsOneLineAndStatus2) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const std::vector<std::vector<std::string>> commands = {
        {"decode", "--type", "port"},
        {"decode", "--type", "port", "--format", "json"},
        {"decode", "--type", "port", "--format", "jsonl"},
        {"check", "--type", "port"},
        {"encode", "--type", "uuid"},
        {"--help"},
        {"decode", "--help"},
    };
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const auto& args : commands) {
        std::string records = "[{}";
        for (int i = 0; i < 15; ++i) records += ", {}";
        const std::string input = args[0] == "encode" ? records + "]" : sample;
        for (const size_t room : {size_t{0}, size_t{100}}) {
            std::istringstream in(input);
            Full buffer(room);
            std::ostream out(&buffer);
            std::ostringstream err;
            EXPECT_EQ(run(args, in, out, err), 2) << args[0] << " " << room;
            EXPECT_EQ(err.str(), "tavrel-audio-records: cannot write the output\n");
        }
        // Through the program's own writer: why, as the system says it.
        std::istringstream in(input);
        FdWriter writer(full, "standard output");
        std::ostream out(&writer);
        std::ostringstream err;
        EXPECT_EQ(run(args, in, out, err), 2) << args[0];
        EXPECT_EQ(err.str(), "tavrel-audio-records: cannot write standard output: " +
                                 std::string(std::strerror(ENOSPC)) + "\n");
    }
    ::close(full);
}

}  // namespace
}  // namespace tavrel::records::testing
