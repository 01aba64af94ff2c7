// SPDX-License-Identifier: Apache-2.0
// -o FILE keeps the user's file: an output that is one of the inputs is
// refused before anything is written; a command that fails, or is stopped
// by SIGINT or SIGTERM, leaves FILE as it was and no temporary file; after
// SIGKILL FILE is as it was too, and the leftover's name says what it is.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ToolTestSupport.h"

extern char** environ;

namespace tavrel::records::testing {
namespace {

const char kPartial[] = ".tavrel-audio-records.partial-";

class OutputFile : public ::testing::Test {
  protected:
    void SetUp() override {
        mDir = std::filesystem::temp_directory_path() / "records-output-XXXXXX";
        ASSERT_NE(::mkdtemp(mDir.data()), nullptr);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    std::string path(const std::string& name) const { return mDir + "/" + name; }
    // The folder's names, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(mDir))
            out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string mDir;
};

std::string sample() {
    return readFile(projectPath("examples/sample-ports.bin"));
}

TEST_F(OutputFile, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    const std::string ports = sample();
    writeFile(path("s.bin"), ports);
    writeFile(path("other.bin"), ports);
    const Result json = runTool({"decode", "-t", "port", "-f", "json"}, ports);
    writeFile(path("s.json"), json.out);
    ASSERT_EQ(::link(path("s.bin").c_str(), path("hard.bin").c_str()), 0);
    ASSERT_EQ(::symlink("s.bin", path("soft.bin").c_str()), 0);
    const std::string s = "'" + path("s.bin") + "'";
    const struct {
        std::vector<std::string> args;
        std::string output, input;
    } cases[] = {
        {{"decode", "-t", "port", "-o", path("s.bin"), path("s.bin")}, "s.bin", s},
        {{"decode", "-t", "port", "-f", "jsonl", "-o", path("s.bin"), path("other.bin"),
          path("s.bin")},
         "s.bin",
         s},
        {{"check", "-t", "port", "-o", path("s.bin"), path("s.bin")}, "s.bin", s},
        {{"encode", "-t", "port", "-o", path("s.json"), path("s.json")},
         "s.json",
         "'" + path("s.json") + "'"},
        {{"diff", "-t", "port", "-o", path("s.bin"), path("other.bin"), path("s.bin")}, "s.bin", s},
        // The same file under another name, and through a link.
        {{"decode", "-t", "port", "-o", path("hard.bin"), path("s.bin")}, "hard.bin", s},
        {{"decode", "-t", "port", "-o", path("soft.bin"), path("s.bin")}, "soft.bin", s},
        {{"decode", "-t", "port", "-o", path("s.bin"), path("soft.bin")},
         "s.bin",
         "'" + path("soft.bin") + "'"},
    };
    const std::vector<std::string> before = names();
    for (const auto& c : cases) {
        const Result r = runTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tavrel-audio-records: -o '" + path(c.output) +
                             "' is the same file as the input " + c.input +
                             "; write to another file\n");
        EXPECT_EQ(names(), before) << c.args[0];
    }
    EXPECT_TRUE(readFile(path("s.bin")) == ports);
    EXPECT_EQ(readFile(path("s.json")), json.out);
}

// A command that fails keeps the older file, whether it fails before
// writing (a missing input) or part way (a bad third record).
TEST_F(OutputFile, AFailedCommandLeavesTheFileAsItWas) {
    const std::string older = "older content\n";
    const std::string uuid = R"({"timeLow": 1})";
    const struct {
        std::vector<std::string> args;
        std::string input, error;
    } cases[] = {
        {{"decode", "-t", "port", "-o", path("old"), path("missing.bin")},
         "",
         "cannot open '" + path("missing.bin") + "': " + std::strerror(ENOENT)},
        {{"encode", "-t", "uuid", "-o", path("old")},
         "[" + uuid + "," + uuid + ", {\"timeLow\": \"x\"}]",
         ""},
        {{"decode", "-t", "uuid", "-o", path("old"), "-"}, std::string(40, '\0'), ""},
        {{"diff", "-t", "uuid", "-o", path("old"), path("missing.bin"), "-"},
         std::string(16, '\0'),
         ""},
    };
    for (const auto& c : cases) {
        writeFile(path("old"), older);
        ASSERT_EQ(::chmod(path("old").c_str(), 0640), 0);
        const Result r = runTool(c.args, c.input);
        EXPECT_EQ(r.status, 2) << c.args[0];
        if (!c.error.empty()) {
            EXPECT_EQ(r.err, "tavrel-audio-records: " + c.error + "\n");
        }
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(readFile(path("old")), older) << c.args[0];
        EXPECT_EQ(names(), std::vector<std::string>{"old"}) << c.args[0];
    }
}

// What succeeds replaces the file (its mode kept; a new one's from the
// umask; a link's target, the link kept) with what standard output gets;
// a device is written in place; and 1 (findings, differences) succeeds.
TEST_F(OutputFile, ASucceedingCommandReplacesTheFile) {
    const std::string ports = sample();
    writeFile(path("s.bin"), ports);
    const Result text = runTool({"decode", "-t", "port", path("s.bin")});
    ASSERT_EQ(text.status, 0);

    writeFile(path("kept"), "older content, longer than nothing\n");
    ASSERT_EQ(::chmod(path("kept").c_str(), 0604), 0);
    Result r = runTool({"decode", "-t", "port", "-o", path("kept"), path("s.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(readFile(path("kept")) == text.out);
    struct stat st {};
    ASSERT_EQ(::stat(path("kept").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);

    const mode_t mask = ::umask(027);
    r = runTool({"decode", "-t", "port", "-o", path("new"), path("s.bin")});
    ::umask(mask);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(::stat(path("new").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(readFile(path("new")) == text.out);

    writeFile(path("target"), "older\n");
    ASSERT_EQ(::symlink("target", path("link").c_str()), 0);
    r = runTool({"decode", "-t", "port", "-o", path("link"), path("s.bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(::lstat(path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(readFile(path("target")) == text.out);

    r = runTool({"decode", "-t", "port", "-o", "/dev/null", path("s.bin")});
    EXPECT_EQ(r.status, 0) << r.err;

    // diff's 1: the differences are the output.
    writeFile(path("zero.bin"), std::string(ports.size(), '\0'));
    r = runTool({"diff", "-t", "port", "-o", path("diff.txt"), path("zero.bin"), path("s.bin")});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(readFile(path("diff.txt")),
              runTool({"diff", "-t", "port", path("zero.bin"), path("s.bin")}).out);
    EXPECT_EQ(names(), (std::vector<std::string>{"diff.txt", "kept", "link", "new", "s.bin",
                                                 "target", "zero.bin"}));
}

// The program, through the target's emulator where there is one, with
// standard input from `in`, output and errors to /dev/null.
pid_t spawnProgram(const std::vector<std::string>& args, int in) {
    ProgramLine line(args);
    std::vector<char*> argv = line.argv();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << argv[0] << ": " << std::strerror(spawned);
    return spawned == 0 ? pid : -1;
}

// A program stopped part way through -o: decode of records from a pipe
// that stays open, stopped once its temporary file holds some output.
TEST_F(OutputFile, ASignalPartWayLeavesTheFileAsItWas) {
    const std::string older = "older content\n";
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        writeFile(path("out.txt"), older);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        const pid_t pid = spawnProgram({"decode", "-t", "uuid", "-o", path("out.txt")}, pipe[0]);
        ::close(pipe[0]);
        ASSERT_GT(pid, 0);
        // 4096 records, some 400 KB of text: more than the writer holds.
        const std::string records(4096 * 16, '\x01');
        EXPECT_EQ(::write(pipe[1], records.data(), records.size()),
                  static_cast<ssize_t>(records.size()));
        // Waits (without a limit that a slow emulator could miss) for the
        // temporary file to hold output.
        std::string partial;
        for (int tries = 0; partial.empty() && tries < 60000; ++tries) {
            for (const std::string& name : names()) {
                struct stat st {};
                if (name.rfind(std::string("out.txt") + kPartial, 0) == 0 &&
                    ::stat(path(name).c_str(), &st) == 0 && st.st_size > 0)
                    partial = name;
            }
            if (partial.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(partial.empty()) << "no partial output appeared";
        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(pipe[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(readFile(path("out.txt")), older);
        if (signal == SIGKILL) {
            // Left, under a name that says what it is.
            EXPECT_EQ(names(), (std::vector<std::string>{"out.txt", partial}));
            ::unlink(path(partial).c_str());
        } else {
            EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});
        }
    }
}

// Standard input that is the output's file is refused too; a shell's
// redirection of standard output is the user's and stays as it is.
TEST_F(OutputFile, StandardInputIsAnInputToo) {
    const std::string ports = sample();
    writeFile(path("s.bin"), ports);
    const int in = ::open(path("s.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    const pid_t pid = spawnProgram({"decode", "-t", "port", "-o", path("s.bin")}, in);
    ::close(in);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
    EXPECT_TRUE(readFile(path("s.bin")) == ports);
    EXPECT_EQ(names(), std::vector<std::string>{"s.bin"});
}

}  // namespace
}  // namespace tavrel::records::testing
