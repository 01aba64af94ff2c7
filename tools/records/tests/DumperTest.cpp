// SPDX-License-Identifier: Apache-2.0
// Dumps written by the programs people dump with (xxd, hexdump -C, od, in
// the C locale), of random records of every type, some of them runs of a
// short period that the dumpers squeeze to "*": each form, bare and behind
// a log's prefix, must read back as exactly the file's bytes, through the
// records reader that decode uses. The programs are run natively (a cross
// build's tests run them from under the emulator); without one, its forms
// are skipped with the reason.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Hex.h"
#include "Input.h"
#include "RecordTypes.h"
#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// Runs `argv` (found on PATH) with LC_ALL=C and standard output to `out`:
// its exit status, or -1 when it cannot be started.
int runDumper(const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::string path =
        std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    std::string locale = "LC_ALL=C";
    char* envp[] = {path.data(), locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= dirs.size();) {
        const size_t colon = std::min(dirs.find(':', at), dirs.size());
        const std::string file = dirs.substr(at, colon - at) + "/" + program;
        if (::access(file.c_str(), X_OK) == 0) return true;
        at = colon + 1;
    }
    return false;
}

// What a case's file holds.
enum class Fill {
    Random,   // every byte random
    Period,   // one pattern of `period` random bytes over the whole file
    Mostly0,  // zeros, with random runs here and there, as real records are
};

struct Case {
    uint32_t seed;
    const char* type;
    size_t records;
    Fill fill;
    size_t period;
};

std::string recordsOf(const Case& c, size_t size) {
    std::mt19937 random(c.seed);
    std::string bytes(c.records * size, '\0');
    switch (c.fill) {
        case Fill::Random:
            for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
            break;
        case Fill::Period: {
            std::string pattern(c.period, '\0');
            for (char& b : pattern) b = static_cast<char>(random() & 0xFF);
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = pattern[i % c.period];
            break;
        }
        case Fill::Mostly0:
            for (size_t i = 0; i < bytes.size();) {
                const size_t run = 1 + random() % 40;
                if (random() % 4 == 0)
                    for (size_t j = i; j < std::min(i + run, bytes.size()); ++j)
                        bytes[j] = static_cast<char>(random() & 0xFF);
                i += run + random() % 200;
            }
            break;
    }
    return bytes;
}

// A log's prefix before each line, as logcat, the kernel and a plain tag
// write them; their words hold hex digits that are no part of the dump.
std::string logged(const std::string& dump, int style) {
    std::string out;
    size_t number = 0;
    for (size_t at = 0; at < dump.size();) {
        const size_t newline = std::min(dump.find('\n', at), dump.size());
        const std::string line = dump.substr(at, newline - at);
        at = newline + 1;
        ++number;
        switch (style) {
            case 0:
                out += "01-02 13:36:" + std::to_string(10 + number % 50) +
                       ".123  1234  5678 D audio: ";
                break;
            case 1:
                out += "[" + std::string(number < 10 ? "    " : "   ") + std::to_string(number) +
                       ".000123] dead beef: ";
                break;
            default:
                out += "log: ";
                break;
        }
        out += line + "\n";
    }
    return out;
}

struct Form {
    const char* name;
    std::vector<std::string> args;  // before the file's path
    const char* program;
    bool prefixed;  // read behind a log's prefix as well
};

// The bytes the reader gives of the dump at `path`, or its refusal.
bool readDump(const std::string& path, size_t size, std::string* bytes, std::string* error) {
    std::istringstream none;
    RecordReader reader({size, "test", true, 0, std::nullopt}, path, none);
    bytes->clear();
    if (!reader.open(error)) return false;
    while (const uint8_t* record = reader.next(error))
        bytes->append(reinterpret_cast<const char*>(record), size);
    return error->empty();
}

class Dumpers : public ::testing::Test {
  protected:
    void SetUp() override {
        mDir = std::filesystem::temp_directory_path() / "records-dumpers-XXXXXX";
        ASSERT_NE(::mkdtemp(mDir.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }
    std::string mDir;
};

TEST_F(Dumpers, EveryFormReadsBackAsTheFilesBytes) {
    const Form forms[] = {
        {"xxd", {"xxd"}, "xxd", true},
        {"xxd -a", {"xxd", "-a"}, "xxd", true},
        {"xxd -c 32 -g 4", {"xxd", "-c", "32", "-g", "4"}, "xxd", true},
        {"xxd -u -g 1", {"xxd", "-u", "-g", "1"}, "xxd", true},
        {"xxd -p", {"xxd", "-p"}, "xxd", false},
        {"hexdump -C", {"hexdump", "-C"}, "hexdump", true},
        {"od -Ax -tx1", {"od", "-Ax", "-tx1"}, "od", true},
        {"od -Ax -tx1z", {"od", "-Ax", "-tx1z"}, "od", true},
        {"od -Ax -tx1 -v", {"od", "-Ax", "-tx1", "-v"}, "od", true},
        {"od -Ax -tx1z -v", {"od", "-Ax", "-tx1z", "-v"}, "od", true},
    };
    // Port configurations (212 bytes, 309 a 64 KiB read) of a 16-byte period
    // squeeze to one "*" across the reads that decode makes.
    const Case cases[] = {
        {1, "uuid", 40, Fill::Random, 0},           {2, "uuid", 64, Fill::Period, 1},
        {3, "offload", 9, Fill::Random, 0},         {4, "offload", 30, Fill::Period, 8},
        {5, "config", 11, Fill::Mostly0, 0},        {6, "config", 20, Fill::Period, 3},
        {7, "gain", 13, Fill::Random, 0},           {8, "gain", 25, Fill::Period, 2},
        {9, "gain-config", 17, Fill::Mostly0, 0},   {10, "gain-config", 40, Fill::Period, 32},
        {11, "port-config", 400, Fill::Period, 16}, {12, "port-config", 7, Fill::Random, 0},
        {13, "port", 60, Fill::Period, 4},          {14, "port", 5, Fill::Mostly0, 0},
        {15, "port", 3, Fill::Random, 0},           {16, "port-config", 330, Fill::Mostly0, 0},
    };
    std::vector<std::string> missing;
    for (const char* program : {"xxd", "hexdump", "od"})
        if (!onPath(program)) missing.push_back(program);
    for (const Case& c : cases) {
        const RecordType* type = findRecordType(c.type);
        ASSERT_NE(type, nullptr) << c.type;
        const size_t size = type->table->size;
        const std::string file = recordsOf(c, size);
        const std::string raw = mDir + "/records.bin";
        writeFile(raw, file);
        // An excerpt from the second record on, of all but the last.
        const size_t from = c.records > 2 ? size : 0;
        const size_t length = c.records > 2 ? (c.records - 2) * size : file.size();
        std::vector<std::pair<Form, std::string>> runs;  // a form and the bytes it shows
        for (const Form& form : forms) runs.emplace_back(form, file);
        runs.push_back({{"xxd -s N -l M",
                         {"xxd", "-s", std::to_string(from), "-l", std::to_string(length)},
                         "xxd",
                         true},
                        file.substr(from, length)});
        runs.push_back(
            {{"hexdump -C -s N -n M",
              {"hexdump", "-C", "-s", std::to_string(from), "-n", std::to_string(length)},
              "hexdump",
              true},
             file.substr(from, length)});
        for (const auto& [form, wanted] : runs) {
            if (!onPath(form.program)) continue;
            const std::string dump = mDir + "/records.dump";
            std::vector<std::string> args = form.args;
            args.push_back(raw);
            ASSERT_EQ(runDumper(args, dump), 0) << form.name;
            const std::string text = readFile(dump);
            for (int style = -1; style < (form.prefixed ? 3 : 0); ++style) {
                const std::string what = std::string(form.name) + " of " + c.type + " seed " +
                                         std::to_string(c.seed) +
                                         (style < 0 ? "" : ", log style " + std::to_string(style));
                const std::string path = style < 0 ? dump : mDir + "/records.log";
                if (style >= 0) writeFile(path, logged(text, style));
                std::string bytes, error;
                EXPECT_TRUE(readDump(path, size, &bytes, &error)) << what << ": " << error;
                EXPECT_TRUE(bytes == wanted)
                    << what << ": " << bytes.size() << " bytes read of " << wanted.size()
                    << ", first difference at "
                    << std::distance(bytes.begin(), std::mismatch(bytes.begin(), bytes.end(),
                                                                  wanted.begin(), wanted.end())
                                                        .first);
            }
        }
    }
    if (!missing.empty()) {
        std::string names;
        for (const std::string& m : missing) names += " " + m;
        GTEST_SKIP() << "not on PATH, their forms untried:" << names
                     << " (Debian packages xxd, bsdextrautils, coreutils)";
    }
}

// Through decode every dumper's form decodes as the file does, and so does
// plain hex behind a known log's prefix or the same text on every line.
TEST_F(Dumpers, DecodeReadsThemAsTheFileAlsoBehindAPrefix) {
    if (!onPath("xxd") || !onPath("od") || !onPath("hexdump"))
        GTEST_SKIP() << "needs xxd, od and hexdump on PATH";
    const RecordType* type = findRecordType("port");
    const std::string file = recordsOf({21, "port", 4, Fill::Mostly0, 0}, type->table->size);
    const std::string raw = mDir + "/ports.bin";
    writeFile(raw, file);
    const Result wanted = runTool({"decode", "-t", "port"}, file);
    ASSERT_EQ(wanted.status, 0) << wanted.err;
    const std::vector<std::string> forms[] = {
        {"xxd"}, {"xxd", "-p"}, {"hexdump", "-C"}, {"od", "-Ax", "-tx1z"}};
    for (const auto& form : forms) {
        std::vector<std::string> args = form;
        args.push_back(raw);
        const std::string dump = mDir + "/ports.dump";
        ASSERT_EQ(runDumper(args, dump), 0) << form[0];
        const Result r = runTool({"decode", "-t", "port", "--hex", "-"}, readFile(dump));
        EXPECT_EQ(r.status, 0) << form[0] << ": " << r.err;
        EXPECT_EQ(r.out, wanted.out) << form[0];
    }
    for (const auto& form : {std::vector<std::string>{"xxd", "-p", raw},
                             std::vector<std::string>{"od", "-An", "-tx1", "-v", raw}}) {
        ASSERT_EQ(runDumper(form, mDir + "/ports.dump"), 0);
        for (int style = 0; style < 3; ++style) {
            const Result r = runTool({"decode", "-t", "port", "--hex"},
                                     logged(readFile(mDir + "/ports.dump"), style));
            EXPECT_EQ(r.status, 0) << form[0] << " " << style << ": " << r.err;
            EXPECT_EQ(r.out, wanted.out) << form[0] << " " << style;
        }
    }
}

// A "*" repeats its line's bytes, in phase, across every read the records
// reader makes; and a character column that does not show the line's bytes
// (one character changed) is refused, in each form that carries one.
TEST_F(Dumpers, RepeatsKeepTheirPhaseAndColumnsAreChecked) {
    const RecordType* type = findRecordType("port-config");
    const size_t size = type->table->size;
    // 400 records of a 16-byte period: 84800 bytes, one line and a "*".
    std::string pattern = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10";
    std::string file;
    while (file.size() < 400 * size) file += pattern;
    file.resize(400 * size);
    const std::string dump = mDir + "/repeat.dump";
    writeFile(dump,
              "00000000  01 02 03 04 05 06 07 08  09 0a 0b 0c 0d 0e 0f 10  |................|\n"
              "*\n"
              "00014b40\n");
    std::string bytes, error;
    EXPECT_TRUE(readDump(dump, size, &bytes, &error)) << error;
    ASSERT_EQ(bytes.size(), file.size());
    EXPECT_TRUE(bytes == file)
        << "first difference at "
        << std::distance(bytes.begin(),
                         std::mismatch(bytes.begin(), bytes.end(), file.begin()).first);

    const struct {
        const char* form;
        std::string text;
    } changed[] = {
        {"hexdump -C", "00000000  61 62 63 64 65 66 67 68  |abcdefgX|\n00000008\n"},
        {"od -Ax -tx1z", "000000 61 62 63 64 65 66 67 68  >abcdefgX<\n000008\n"},
        {"od -Ax -tx1z, shorter column", "000000 61 62 63 64 65 66 67 68  >abcdefg<\n000008\n"},
        {"od -Ax -tx1z, unclosed", "000000 61 62 63 64 65 66 67 68  >abcdefgh\n000008\n"},
        {"od -Ax -tx1z in a log", "log: 000000 61 62 63 64 65 66 67 68  >abcdXfgh<\nlog: 000008\n"},
        {"xxd", "00000000: 6162 6364 6566 6768  abcdefgX\n"},
    };
    for (const auto& c : changed) {
        std::vector<uint8_t> read;
        std::string fault;
        EXPECT_FALSE(parseHex(c.text, &read, &fault)) << c.form;
        EXPECT_EQ(fault.rfind("bad hex: line 1: the character column does not show the bytes", 0),
                  0u)
            << c.form << ": " << fault;
    }
}

}  // namespace
}  // namespace tavrel::records::testing
