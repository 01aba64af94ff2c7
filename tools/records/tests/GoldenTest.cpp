// SPDX-License-Identifier: Apache-2.0
// decode's text, JSON and interface output on the example's sample file and
// on a few records of each type, against committed goldens; and the round
// trip encode(decode(x)) == x over the fuzz seed corpora that hold raw
// legacy records.
//
// After an intended change of the output, rewrite the goldens with
// TAVREL_RECORDS_UPDATE_GOLDEN=1 set, and review their diff.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// Decodes `bytes` as `type` in each form, against the goldens `<stem>.txt`,
// `<stem>.json`, `<stem>.interface.txt` and `<stem>.interface.json`.
void expectGoldens(const char* type, const std::string& stem, const std::string& bytes) {
    const struct {
        std::vector<std::string> options;
        const char* suffix;
    } forms[] = {{{}, ".txt"},
                 {{"--format", "json"}, ".json"},
                 {{"--interface"}, ".interface.txt"},
                 {{"--interface", "--format", "json"}, ".interface.json"}};
    for (const auto& form : forms) {
        std::vector<std::string> args = {"decode", "--type", type};
        args.insert(args.end(), form.options.begin(), form.options.end());
        const Result r = runTool(args, bytes);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        expectGolden(stem + form.suffix, r.out);
    }
}

TEST(Golden, SampleFile) {
    expectGoldens("port", "sample-ports", readFile(projectPath("examples/sample-ports.bin")));
}

TEST(Golden, RecordsOfEachType) {
    for (const RecordType& type : kRecordTypes) {
        SCOPED_TRACE(type.option);
        const std::string bytes =
            encode(type.option, readFile(testsPath("records/") + type.option + ".json"));
        ASSERT_EQ(bytes.size() % type.table->size, 0u);
        EXPECT_GE(bytes.size() / type.table->size, 2u);
        expectGoldens(type.option, type.option, bytes);
    }
}

TEST(Golden, RecordsPickedOutOfALargerInputOrAHexDump) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const Result second =
        runTool({"decode", "--type", "port", "--offset", "1304", "--count", "1"}, sample);
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string golden = readFile(testsPath("golden/sample-ports.txt"));
    // Records are numbered from the first one read; offsets are the input's.
    const size_t from = golden.find("(input bytes 1304..2607)\n");
    const size_t to = golden.find("\naudio_port 2 ");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(second.out, "audio_port 0 " + golden.substr(from, to - from));

    // `hexdump -C` of the sample's first port.
    const Result dump = runTool({"decode", "--type", "port", "--hex"},
                                readFile(testsPath("golden/sample-port-0.hexdump")));
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out, golden.substr(0, golden.find("\naudio_port 1 ")));
}

// Several inputs are one run of records, numbered across them; each text
// header names the file its record comes from.
TEST(Golden, SeveralFilesNumberedAcrossThem) {
    const std::string path = projectPath("examples/sample-ports.bin");
    const std::string sample = readFile(path);
    const std::string golden = readFile(testsPath("golden/sample-ports.txt"));
    const std::string first = sample.substr(0, sizeof(audio_port));
    const Result text = runTool({"decode", "-t", "port", path, "-"}, first);
    ASSERT_EQ(text.status, 0) << text.err;
    std::string expected = golden;
    for (size_t at = 0; (at = expected.find("(input bytes", at)) != std::string::npos;)
        expected.replace(at, 6, "('" + path + "'");
    expected += "\n" + std::string("audio_port 3 ") +
                golden.substr(golden.find("(input"), golden.find("\naudio_port 1 ") -
                                                         golden.find("(input"));
    EXPECT_EQ(text.out, expected);

    for (const char* format : {"json", "jsonl"}) {
        const Result json = runTool({"decode", "-t", "port", "-f", format, "-", path}, first);
        ASSERT_EQ(json.status, 0) << json.err;
        const Json alone = Json::parse(readFile(testsPath("golden/sample-ports.json")));
        Json both = Json::array({alone[0]});
        for (const Json& record : alone) both.push_back(record);
        Json got = Json::array();
        if (std::string(format) == "json") {
            got = Json::parse(json.out);
        } else {
            std::istringstream lines(json.out);
            for (std::string line; std::getline(lines, line);) got.push_back(Json::parse(line));
        }
        EXPECT_EQ(got, both) << format;
    }
}

// A file that cannot be opened or read is reported when it is reached and
// its neighbours are still read, numbered on from the records read before
// it; the status at the end is 2. check numbers findings the same way.
TEST(Golden, AFileThatCannotBeReadIsSkippedAndTheRestRead) {
    const std::string path = projectPath("examples/sample-ports.bin");
    const std::string sample = readFile(path);
    const std::string dir = ::testing::TempDir() + "records-skip";
    std::filesystem::create_directories(dir);
    const std::string missing = dir + "/missing.bin", folder = dir;
    // A dump of the first port, and a dump line after its end.
    const std::string cut = dir + "/cut.hex";
    writeFile(cut, readFile(testsPath("golden/sample-port-0.hexdump")) + "00000600  0a  |.|\n");
    const std::string first = sample.substr(0, 1304);
    const std::string cannotOpen = "tavrel-audio-records: cannot open '" + missing +
                                   "': " + std::strerror(ENOENT) + "\n";
    const std::string cannotRead = "tavrel-audio-records: cannot read '" + folder +
                                   "': " + std::strerror(EISDIR) + "\n";
    const struct {
        std::vector<std::string> files;
        std::string records;  // the bytes decode gives, across the files
        std::string err;
    } cases[] = {
        {{path, missing, path}, sample + sample, cannotOpen},
        {{missing, path}, sample, cannotOpen},
        {{path, folder, missing, path}, sample + sample, cannotRead + cannotOpen},
    };
    for (const auto& c : cases) {
        const std::vector<std::string>& files = c.files;
        for (const char* format : {"jsonl", "json"}) {
            std::vector<std::string> args = {"decode", "-t", "port", "-f", format};
            args.insert(args.end(), files.begin(), files.end());
            const Result r = runTool(args);
            EXPECT_EQ(r.status, 2) << files.size();
            EXPECT_EQ(r.err, c.err);
            const Result wanted = runTool({"decode", "-t", "port", "-f", format}, c.records);
            EXPECT_EQ(r.out, wanted.out) << format << " of " << files.size() << " files";
        }
        std::vector<std::string> args = {"check", "-t", "port"};
        args.insert(args.end(), files.begin(), files.end());
        const Result r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, runTool({"check", "-t", "port"}, c.records).out);
    }
    // A fault part way through a file: the records before it count.
    writeFile(dir + "/ports.hex", readFile(testsPath("golden/sample-port-0.hexdump")));
    const Result r = runTool({"decode", "-t", "port", "--hex", "-f", "jsonl", cut, dir + "/ports.hex"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tavrel-audio-records: '" + cut + "': bad hex: line 33: data after the line that ends the dump\n");
    EXPECT_EQ(r.out, runTool({"decode", "-t", "port", "-f", "jsonl"}, first + first).out);
    const Result text = runTool({"decode", "-t", "port", "--hex", cut, dir + "/ports.hex"});
    EXPECT_NE(text.out.find("audio_port 1 ('" + dir + "/ports.hex' bytes 0..1303)"), std::string::npos)
        << text.out.substr(0, 200);
    std::filesystem::remove_all(dir);
}

// decode then encode through the command line, for every file of a corpus.
void expectRoundTrip(const char* type, const std::string& bytes, const std::string& name) {
    const Result json = runTool({"decode", "--type", type, "--format", "json"}, bytes);
    ASSERT_EQ(json.status, 0) << name << ": " << json.err;
    const Result back = runTool({"encode", "--type", type}, json.out);
    ASSERT_EQ(back.status, 0) << name << ": " << back.err;
    EXPECT_TRUE(back.out == bytes) << name << " changed in the round trip";
}

TEST(RoundTrip, EncodeOfDecodeGivesBackEveryByteOfTheSeedCorpora) {
    // The corpora whose inputs hold raw legacy records (see the seed writer),
    // some with control bytes of the fuzz target's own before or after them.
    const struct {
        const char* corpus;
        const char* type;
        size_t before, after;
    } corpora[] = {
        {"uuid_from_hal", "uuid", 0, 0},
        {"uuid_to_hal", "uuid", 0, 0},
        {"offload_info_from_hal", "offload", 0, 0},
        {"config_from_hal", "config", 0, 0},
        {"gain_from_hal", "gain", 0, 0},
        {"gain_to_hal", "gain", 0, 0},
        {"gain_config_from_hal", "gain-config", 0, 0},
        {"gain_config_to_hal", "gain-config", 0, 0},
        {"port_config_from_hal", "port-config", 0, 0},
        {"port_configs_from_hal", "port-config", 0, 2},
        {"port_from_hal", "port", 5, 0},
        {"port_to_hal", "port", 0, 8},
    };
    size_t files = 0;
    for (const auto& c : corpora) {
        for (const auto& entry :
             std::filesystem::directory_iterator(projectPath("fuzz/corpus/") + c.corpus)) {
            const std::string bytes = readFile(entry.path().string());
            ASSERT_GE(bytes.size(), c.before + c.after) << entry.path().filename();
            expectRoundTrip(c.type, bytes.substr(c.before, bytes.size() - c.before - c.after),
                            entry.path().filename().string());
            ++files;
        }
    }
    EXPECT_GE(files, std::size(corpora)) << "a corpus is empty or missing";
}

TEST(RoundTrip, EveryByteValueInEveryPositionSurvives) {
    // Patterns that make every field, padding and unused byte non-zero, and
    // the all-ones record in which every count is far above its capacity.
    for (const RecordType& type : kRecordTypes) {
        for (const int fill : {0x00, 0xFF, 0x80, -1}) {
            std::string bytes(type.table->size, '\0');
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(fill < 0 ? (i * 37 + 11) : fill);
            expectRoundTrip(type.option, bytes,
                            std::string(type.option) + " fill " + std::to_string(fill));
        }
    }
}

}  // namespace
}  // namespace tavrel::records::testing
