// SPDX-License-Identifier: Apache-2.0
// The program itself, run as a user runs it: its peak memory, taken from
// the child's resource usage, stays the same whatever the input's size;
// a full disk is an error; a closed pipe ends it as it ends other tools.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ToolTestSupport.h"

extern char** environ;

namespace tavrel::records::testing {
namespace {

struct Child {
    int status = -1;     // as waitpid gives it
    long peakKiB = -1;   // ru_maxrss
    std::string err;
};

// Runs the program (through the target's emulator, where there is one)
// with `args`, standard input from `in` and standard output to `out`.
Child runProgram(const std::vector<std::string>& args, const char* in, const char* out) {
    ProgramLine line(args);
    std::vector<char*> argv = line.argv();

    std::string errPath = std::filesystem::temp_directory_path() / "records-stderr-XXXXXX";
    const int errFd = ::mkstemp(errPath.data());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    Child child;
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << argv[0] << ": " << std::strerror(spawned);
    if (spawned == 0) {
        struct rusage usage {};
        EXPECT_EQ(::wait4(pid, &child.status, 0, &usage), pid);
        child.peakKiB = usage.ru_maxrss;
    }
    child.err = readFile(errPath);
    ::close(errFd);
    ::unlink(errPath.c_str());
    return child;
}

class Process : public ::testing::Test {
protected:
    void SetUp() override {
        mDir = std::filesystem::temp_directory_path() / "records-process-XXXXXX";
        ASSERT_NE(::mkdtemp(mDir.data()), nullptr);
    }
    void TearDown() override {
        ::unlink(mSparse.c_str());
        ::rmdir(mDir.c_str());
    }
    // A file of whole port records, all zero, `bytes` or just above, that
    // takes no room on the disk.
    std::string sparse(uint64_t bytes) {
        mSparse = mDir + "/sparse.bin";
        const int fd = ::open(mSparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>((bytes + 1303) / 1304 * 1304)), 0);
        ::close(fd);
        return mSparse;
    }
    std::string mDir, mSparse;
};

constexpr long kLimitKiB = 32 * 1024;

// A sanitizer's shadow memory and quarantine are part of the program's
// resident size there, and grow with what it has freed: its peak says
// nothing about the program's own, so only the statuses are checked.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST_F(Process, PeakMemoryDoesNotGrowWithTheInput) {
    // A 3 GiB file, beyond what 32-bit file offsets reach. Natively check
    // reads all of it; under an emulator, which runs the program some twenty
    // times slower, the first 512 MiB of it: still sixteen times the limit.
    const bool emulated = std::strlen(TAVREL_RECORDS_EMULATOR) != 0;
    const std::string file = sparse(uint64_t{3} << 30);
    const uint64_t records = ((uint64_t{3} << 30) + 1303) / 1304;
    std::vector<std::string> check = {"check", "--type", "port", file};
    if (emulated) check.insert(check.end() - 1, {"--count", std::to_string((512 << 20) / 1304)});
    const struct {
        std::vector<std::string> args;
        const char* in;
    } runs[] = {
        {check, "/dev/null"},
        {{"decode", "--type", "port", "--count", "1"}, "/dev/zero"},
        {{"decode", "--type", "port", "--format", "jsonl", "--count", "1000"}, "/dev/zero"},
        // Some 250 MB of text out, written as it is made.
        {{"decode", "--type", "port", "--count", "100000", file}, "/dev/null"},
        // The last record, sought rather than read to.
        {{"decode", "--type", "port", "--offset", std::to_string((records - 1) * 1304), file},
         "/dev/null"},
    };
    for (const auto& run : runs) {
        const Child child = runProgram(run.args, run.in, "/dev/null");
        ASSERT_TRUE(WIFEXITED(child.status)) << run.args[0] << " " << child.err;
        EXPECT_EQ(WEXITSTATUS(child.status), 0) << run.args[0] << " " << child.err;
        if (!kSanitized) {
            EXPECT_LT(child.peakKiB, kLimitKiB) << run.args[0] << " " << run.args[3];
        }
    }
}

TEST_F(Process, AFullDiskIsAnErrorAndAClosedPipeEndsTheProgram) {
    const std::string sample = projectPath("examples/sample-ports.bin");
    for (const char* format : {"text", "json", "jsonl"}) {
        const Child full =
            runProgram({"decode", "--type", "port", "--format", format, sample}, "/dev/null", "/dev/full");
        ASSERT_TRUE(WIFEXITED(full.status)) << format;
        EXPECT_EQ(WEXITSTATUS(full.status), 2) << format;
        EXPECT_EQ(full.err, "tavrel-audio-records: cannot write standard output: " +
                                std::string(std::strerror(ENOSPC)) + "\n");
    }
    // A pipe whose reader is gone: the program ends on SIGPIPE, silently,
    // instead of decoding the endless input on.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ::close(pipe[0]);
    // The child opens the pipe through its parent's descriptor.
    const std::string parentEnd = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(pipe[1]);
    const Child closed = runProgram({"decode", "--type", "port"}, "/dev/zero", parentEnd.c_str());
    ::close(pipe[1]);
    EXPECT_TRUE(WIFSIGNALED(closed.status) && WTERMSIG(closed.status) == SIGPIPE) << closed.status;
    EXPECT_EQ(closed.err, "");
}

}  // namespace
}  // namespace tavrel::records::testing
