// SPDX-License-Identifier: Apache-2.0
// -o FILE against the shell's `> FILE`, the oracle, run beside it on a copy
// of the same scene: the same status, and FILE with the same content,
// owner, group, mode, links and folder. Where `>` would cut FILE short (a
// full disk) -o keeps it as it was. Scenes of other users need root, to
// give files away and to run the program as another user.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

constexpr uid_t kNobody = 65534, kOther = 65533;
constexpr gid_t kNogroup = 65534, kShared = 65533;

// Who runs the program: this process's user, or another (root only).
struct User {
    bool other = false;
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

// How the shell sends the output: `> FILE`, or `>> FILE` with -o naming a
// descriptor.
enum class Redirect { Create, Append };

// Runs `sh -c script sh args...` as `user`, output and errors to /dev/null
// unless the script redirects them; its exit status, 128+N for signal N.
int shell(const User& user, const std::string& script, const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (user.other && (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                           ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        std::vector<std::string> words = {"sh", "-c", script, "sh"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv("/bin/sh", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What a run left: FILE's content and attributes, followed through links.
struct Left {
    int status;
    bool failed;
    std::string content;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    nlink_t links = 0;
    bool isLink = false;
    std::string other;  // the content under FILE's other name, if any
    std::vector<std::string> names;

    std::string describe() const {
        return "status " + std::to_string(status) + ", " + std::to_string(content.size()) +
               " bytes, owner " + std::to_string(uid) + ":" + std::to_string(gid) + ", mode " +
               std::to_string(mode) + ", links " + std::to_string(links) +
               (isLink ? ", a link" : "") + ", " + std::to_string(names.size()) + " names";
    }
};

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
        out.push_back(entry.path().lexically_relative(dir).string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string contentOf(const std::string& path) {
    std::string out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(none)";
    // A device such as /dev/full reads without end: its first bytes.
    char buffer[4096];
    for (ssize_t n; out.size() < (size_t{1} << 20) && (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
        out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return out;
}

struct Scene {
    const char* what;
    bool needsRoot;
    User user;
    Redirect redirect = Redirect::Create;
    // Sets the scene up in `dir` (0777); then the output's path, relative
    // to `dir`, and FILE's other name, if any.
    std::function<void(const std::string& dir)> setUp;
    std::string file = "out";
    std::string otherName = "";
    bool shellCutsFile = false;  // `>` leaves FILE cut short, -o as it was
};

class OutputAsShell : public ::testing::Test {
  protected:
    void SetUp() override {
        mDir = std::filesystem::temp_directory_path() / "records-shell-XXXXXX";
        ASSERT_NE(::mkdtemp(mDir.data()), nullptr);
        ASSERT_EQ(::chmod(mDir.c_str(), 0777), 0);
    }
    void TearDown() override {
        for (const std::string& mount : mMounts) ::umount2(mount.c_str(), MNT_DETACH);
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mDir, ignored))
            ::chmod(entry.path().c_str(), 0777);
        std::filesystem::remove_all(mDir, ignored);
    }

    // The scene in a fresh folder, run through `> FILE` (oracle) or -o.
    Left run(const Scene& scene, bool oracle) {
        const std::string dir = mDir + (oracle ? "/shell" : "/tool");
        std::filesystem::create_directory(dir);
        ::chmod(dir.c_str(), 0777);
        // One input for both runs: its name is in the output's headers.
        writeFile(mDir + "/in.bin", readFile(projectPath("examples/sample-ports.bin")));
        ::chmod((mDir + "/in.bin").c_str(), 0644);
        scene.setUp(dir);
        const std::string file = dir + "/" + scene.file;
        ProgramLine line({"decode", "-t", "port", mDir + "/in.bin"});
        std::string script = reachFor(scene.user, &line);
        std::vector<std::string> args;
        if (scene.redirect == Redirect::Append) {
            args.push_back(dir + "/" + scene.otherName);
            script += oracle ? "out=$1; shift; \"$@\" >> \"$out\""
                             : "out=$1; shift; \"$@\" -o " + scene.file + " >> \"$out\"";
        } else {
            args.push_back(file);
            script +=
                oracle ? "out=$1; shift; \"$@\" > \"$out\"" : "out=$1; shift; \"$@\" -o \"$out\"";
        }
        args.insert(args.end(), line.words.begin(), line.words.end());
        Left left{};
        left.status = shell(scene.user, script, args);
        left.failed = left.status != 0;
        const std::string shown = scene.redirect == Redirect::Append ? args[0] : file;
        left.content = contentOf(shown);
        struct stat st {};
        if (::stat(shown.c_str(), &st) == 0) {
            left.uid = st.st_uid;
            left.gid = st.st_gid;
            left.mode = st.st_mode & 07777;
            left.links = st.st_nlink;
        }
        left.isLink = ::lstat(shown.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        if (!scene.otherName.empty() && scene.redirect == Redirect::Create)
            left.other = contentOf(dir + "/" + scene.otherName);
        left.names = namesIn(dir);
        return left;
    }

    // For another user, `line` runs a copy of the program, and of a runner
    // of the project's that starts it (i386's), in a folder of the scene's,
    // with the project's libraries beside them, since the build folder and
    // the source tree may lie below one that only their owner can enter;
    // returns the script's first words, which point the loader there.
    std::string reachFor(const User& user, ProgramLine* line) {
        if (!user.other) return "";
        const std::string dir = mDir + "/program";
        const auto copy = [&dir](const std::string& from) {
            const std::string to = dir + "/" + std::filesystem::path(from).filename().string();
            std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
            ::chmod(to.c_str(), 0755);
            return to;
        };
        std::filesystem::create_directories(dir);
        ::chmod(dir.c_str(), 0755);
        const std::string libraries = TAVREL_RECORDS_LIBRARIES;
        for (size_t at = 0; at < libraries.size();) {
            const size_t end = std::min(libraries.find('|', at), libraries.size());
            copy(libraries.substr(at, end - at));
            at = end + 1;
        }
        const std::string project = TAVREL_PROJECT_DIR "/";
        for (std::string& word : line->words) {
            const bool program = word == TAVREL_RECORDS_PROGRAM;
            if (program || word.compare(0, project.size(), project) == 0) word = copy(word);
            if (program) break;
        }
        return "export LD_LIBRARY_PATH='" + dir + "'; ";
    }

    void expectAsShell(const Scene& scene) {
        SCOPED_TRACE(scene.what);
        const Left shell = run(scene, true), tool = run(scene, false);
        EXPECT_EQ(tool.failed, shell.failed)
            << tool.describe() << " where > leaves " << shell.describe();
        if (tool.failed) {
            EXPECT_EQ(tool.status, 2);
        }
        if (scene.shellCutsFile) {
            EXPECT_TRUE(tool.content == "older\n") << "-o did not keep the file as it was";
        } else {
            EXPECT_TRUE(tool.content == shell.content)
                << tool.content.size() << " bytes where > leaves " << shell.content.size();
        }
        EXPECT_EQ(tool.uid, shell.uid);
        EXPECT_EQ(tool.gid, shell.gid);
        EXPECT_EQ(tool.mode, shell.mode);
        EXPECT_EQ(tool.links, shell.links);
        EXPECT_EQ(tool.isLink, shell.isLink);
        EXPECT_TRUE(tool.other == shell.other) << "the file's other name";
        EXPECT_EQ(tool.names, shell.names);
    }

    // The scenes that `needsRoot` picks, each in fresh folders.
    void expectScenes(bool needsRoot);

    std::string mDir;
    std::vector<std::string> mMounts;
};

void older(const std::string& path, mode_t mode, uid_t uid = ~0u, gid_t gid = ~0u) {
    writeFile(path, "older\n");
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    if (uid != ~0u) {
        ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << std::strerror(errno);
    }
}

// Every scene, those of other users (needsRoot) among them.
std::vector<Scene> scenes() {
    const User self;
    const User nobody{true, kNobody, kNogroup, {kNogroup}};
    const User sharer{true, kNobody, kNogroup, {kNogroup, kShared}};
    return {
        {"a new file", false, self, Redirect::Create, [](const std::string&) {}},
        {"an older file, mode 0640", false, self, Redirect::Create,
         [](const std::string& d) { older(d + "/out", 0640); }},
        {"a hard link", false, self, Redirect::Create,
         [](const std::string& d) {
             older(d + "/out", 0644);
             ASSERT_EQ(::link((d + "/out").c_str(), (d + "/other").c_str()), 0);
         },
         "out", "other"},
        {"a symbolic link", false, self, Redirect::Create,
         [](const std::string& d) {
             older(d + "/target", 0600);
             ASSERT_EQ(::symlink("target", (d + "/out").c_str()), 0);
         }},
        {"a dangling link", false, self, Redirect::Create,
         [](const std::string& d) {
             ASSERT_EQ(::symlink("sub/missing", (d + "/out").c_str()), 0);
             ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0755), 0);
         }},
        {"a link through links to a file in another folder", false, self, Redirect::Create,
         [](const std::string& d) {
             ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0755), 0);
             older(d + "/sub/target", 0644);
             ASSERT_EQ(::symlink("target", (d + "/sub/link").c_str()), 0);
             ASSERT_EQ(::symlink("sub/link", (d + "/out").c_str()), 0);
         }},
        {"/dev/stdout under >>", false, self, Redirect::Append,
         [](const std::string& d) { older(d + "/app.log", 0644); }, "/dev/stdout", "app.log"},
        {"/proc/self/fd/1 under >>", false, self, Redirect::Append,
         [](const std::string& d) { older(d + "/app.log", 0644); }, "/proc/self/fd/1", "app.log"},
        {"/dev/full, a device with no room", false, self, Redirect::Create,
         [](const std::string&) {}, "../../../../../../../../dev/full"},
        {"a folder that does not exist", false, self, Redirect::Create, [](const std::string&) {},
         "missing/out"},
        // Other users.
        {"an unwritable folder", true, nobody, Redirect::Create,
         [](const std::string& d) {
             ASSERT_EQ(::mkdir((d + "/ro").c_str(), 0755), 0);
             older(d + "/ro/out", 0644, kNobody, kNogroup);
             ASSERT_EQ(::chmod((d + "/ro").c_str(), 0555), 0);
         },
         "ro/out"},
        {"an unwritable folder, a new file", true, nobody, Redirect::Create,
         [](const std::string& d) { ASSERT_EQ(::mkdir((d + "/ro").c_str(), 0555), 0); }, "ro/out"},
        {"a sticky folder, another user's file", true, nobody, Redirect::Create,
         [](const std::string& d) {
             ASSERT_EQ(::mkdir((d + "/sticky").c_str(), 0777), 0);
             ASSERT_EQ(::chmod((d + "/sticky").c_str(), 01777), 0);
             older(d + "/sticky/out", 0666, kOther, kShared);
         },
         "sticky/out"},
        {"another user's file, written by root", true, self, Redirect::Create,
         [](const std::string& d) { older(d + "/out", 0600, kNobody, kNogroup); }},
        {"a shared group's file, written by a member", true, sharer, Redirect::Create,
         [](const std::string& d) { older(d + "/out", 0660, kOther, kShared); }},
        {"a file the user cannot write", true, nobody, Redirect::Create,
         [](const std::string& d) { older(d + "/out", 0644, kOther, kShared); }},
    };
}

void OutputAsShell::expectScenes(bool needsRoot) {
    for (const Scene& scene : scenes()) {
        if (scene.needsRoot != needsRoot) continue;
        expectAsShell(scene);
        std::filesystem::remove_all(mDir + "/shell");
        std::filesystem::remove_all(mDir + "/tool");
    }
}

TEST_F(OutputAsShell, EachSceneAsTheShellLeavesIt) {
    expectScenes(false);
}

// Another user's files and folders: root gives the files away and runs the
// program as that user.
TEST_F(OutputAsShell, OtherUsersScenesAsTheShellLeavesThem) {
    if (::geteuid() != 0) GTEST_SKIP() << "not root, so no other user's scenes";
    expectScenes(true);
}

// A disk that fills part way: `>` leaves FILE cut short, -o leaves it as it
// was (the partial file removed); both fail. A small tmpfs needs root.
TEST_F(OutputAsShell, AFullDiskLeavesTheFileAsItWas) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string disk = mDir + "/disk";
    for (const char* side : {"/shell", "/tool"}) {
        const std::string dir = mDir + side;
        std::filesystem::create_directory(dir);
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4k,mode=0777") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mMounts.push_back(dir);
    }
    Scene scene{"a full disk", true, User{}, Redirect::Create, [](const std::string& d) {
                    // The input outside the small disk's room: a link to it.
                    older(d + "/out", 0644);
                }};
    scene.shellCutsFile = true;
    // FILE takes the disk's one page; the output's text is some 5 KB.
    expectAsShell(scene);
    ASSERT_FALSE(disk.empty());
}

// Stopped while it writes a file it must write in place (a hard link):
// SIGTERM and SIGINT leave FILE as it was and nothing else; so does SIGKILL,
// whose copy of the output has no name to leave.
TEST_F(OutputAsShell, ASignalLeavesAFileWrittenInPlaceAsItWas) {
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string out = mDir + "/out";
        older(out, 0644);
        ASSERT_EQ(::link(out.c_str(), (mDir + "/other").c_str()), 0);
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        ProgramLine line({"decode", "-t", "uuid", "-o", out});
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipe[0], 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            std::vector<char*> argv = line.argv();
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipe[0]);
        ASSERT_GT(pid, 0);
        const std::string records(4096 * 16, '\x01');
        EXPECT_EQ(::write(pipe[1], records.data(), records.size()),
                  static_cast<ssize_t>(records.size()));
        // Waits for its unnamed copy to hold output (up to a minute, for a
        // slow emulator).
        bool copying = false;
        for (int tries = 0; !copying && tries < 6000; ++tries) {
            std::error_code ignored;
            const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
            for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
                struct stat st {};
                if (::stat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    st.st_nlink == 0 && st.st_size > 0)
                    copying = true;
            }
            if (!copying) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(copying) << "no copy of the output appeared";
        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(pipe[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(contentOf(out), "older\n");
        EXPECT_EQ(namesIn(mDir), (std::vector<std::string>{"other", "out"}));
        ::unlink(out.c_str());
        ::unlink((mDir + "/other").c_str());
    }
}

// Every failure to put the output in FILE's place is an error: a rename
// that fails (an empty name), with no partial file left; and a name at the
// limit of a file name's length, whose partial file's name is cut to fit.
TEST_F(OutputAsShell, RenameFailuresAndLongNames) {
    const std::string sample = projectPath("examples/sample-ports.bin");
    const std::string before = std::filesystem::current_path();
    std::filesystem::current_path(mDir);
    const Result empty = runTool({"decode", "-t", "port", "-o", "", sample});
    std::filesystem::current_path(before);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err, std::string("tavrel-audio-records: cannot write '': ") +
                             std::strerror(ENOENT) + "\n");
    EXPECT_EQ(namesIn(mDir), std::vector<std::string>{});

    const Result text = runTool({"decode", "-t", "port", sample});
    for (const size_t length : {size_t{200}, size_t{201}, size_t{255}}) {
        const std::string name = mDir + "/" + std::string(length, 'n');
        const Result r = runTool({"decode", "-t", "port", "-o", name, sample});
        EXPECT_EQ(r.status, 0) << length << ": " << r.err;
        EXPECT_TRUE(contentOf(name) == text.out) << length;
        EXPECT_EQ(namesIn(mDir), std::vector<std::string>{std::string(length, 'n')});
        ::unlink(name.c_str());
    }
}

}  // namespace
}  // namespace tavrel::records::testing
