// SPDX-License-Identifier: Apache-2.0
#include "Output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Escape.h"

namespace tavrel::records {

// Buffers output onto a descriptor and decides where that descriptor leads, so that a regular file
// can stay as it was until commit(). FdWriter gathers bytes, writes them out when its buffer fills
// or is synced, and keeps the first errno for writeFailure(). OutputFile::open() picks a route:
// straight to a descriptor or device, to a temporary that commit() renames, or to an unnamed copy
// that commit() pours into the file. An FdWriter over fd() has to be flushed before commit(),
// which closes or rereads that descriptor. The temporary's name reaches the signal handler through
// globals.
FdWriter::FdWriter(int fd, std::string name)
    : mFd(fd), mName(std::move(name)), mBuffer(size_t{1} << 16) {
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
}

FdWriter::~FdWriter() {
    drain();
}

// A short write goes round again with the rest: 100 bytes of which 60 are taken leave 40 at p +
// 60. After a failure mError makes later calls return false at once, so nothing is written after a
// gap.
bool FdWriter::writeAll(const char* p, size_t size) {
    if (mError != 0) return false;
    while (size > 0) {
        const ssize_t n = ::write(mFd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            mError = errno;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FdWriter::drain() {
    const size_t held = static_cast<size_t>(pptr() - pbase());
    // Emptied before the write, so the callers find the whole buffer free afterwards; on failure
    // the held bytes are dropped, not tried again.
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return writeAll(mBuffer.data(), held);
}

FdWriter::int_type FdWriter::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

// With 65,000 of the 65,536 bytes held, 500 more are copied in, but 1,000 exceed the 536 left: the
// 65,000 are written first, to keep the order, then the 1,000 straight from `p`.
std::streamsize FdWriter::xsputn(const char* p, std::streamsize size) {
    const auto n = static_cast<size_t>(size);
    if (n <= static_cast<size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), p, n);
        pbump(static_cast<int>(n));
        return size;
    }
    // Larger than the room left: out with what is held, then this in one go.
    if (!drain() || !writeAll(p, n)) return 0;
    return size;
}

int FdWriter::sync() {
    return drain() ? 0 : -1;
}

std::string writeFailure(const std::ostream& out) {
    if (const auto* writer = dynamic_cast<const FdWriter*>(out.rdbuf());
        writer != nullptr && writer->error() != 0)
        return "cannot write " + writer->name() + ": " + std::strerror(writer->error());
    return "cannot write the output";
}

namespace {

// The temporary file the signal handler removes: set, and the handler
// installed, with the signals blocked.
char gTemporary[PATH_MAX];
// Nonzero while gTemporary names a file to remove. There is one name for the process, so only one
// OutputFile can hold a temporary at a time.
volatile sig_atomic_t gArmed = 0;
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gBefore[3];

// Uses only calls that POSIX allows in a signal handler. The signal is blocked while its handler
// runs, so the one raised here stays pending and takes the default action once the handler
// returns.
extern "C" void removeTemporary(int signal) {
    if (gArmed) ::unlink(gTemporary);
    gArmed = 0;
    // Ends the program as the signal would have.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

sigset_t blockSignals() {
    sigset_t set, before;
    sigemptyset(&set);
    for (const int signal : kSignals) sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &before);
    return before;
}

// Call after the temporary is removed or renamed: a signal in between then finds the name gone,
// while disarming first could leave a file that no handler removes.
void disarm() {
    const sigset_t before = blockSignals();
    if (gArmed) {
        gArmed = 0;
        for (size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &gBefore[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor that "/dev/stdout", "/dev/stderr", "/dev/fd/N" or
// "/proc/self/fd/N" names, -1 for any other path.
int namedDescriptor(const std::string& path) {
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const size_t n = std::strlen(folder);
        // At most nine digits, so that the number fits an int: 999999999 is below 2147483647.
        if (path.compare(0, n, folder) != 0 || path.size() == n || path.size() > n + 9) continue;
        int fd = 0;
        for (size_t i = n; i < path.size(); ++i) {
            if (path[i] < '0' || path[i] > '9') return -1;
            fd = fd * 10 + (path[i] - '0');
        }
        return fd;
    }
    return -1;
}

// `path` with its symbolic links followed, also to a target that does not
// exist yet (a dangling link's, which `>` creates); false with errno set on
// a loop.
bool followLinks(std::string path, std::string* out) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = path;
            return true;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<size_t>(n));
        // A relative target counts from the link's folder: "a/b" pointing to "c" becomes "a/c".
        path = !target.empty() && target[0] == '/' ? target : folderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

bool inGroup(gid_t gid) {
    if (::getegid() == gid) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(n));
    const int got = ::getgroups(n, groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The folder for the unnamed copy of an output written in place.
std::string copyFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

bool writeAllTo(int fd, const char* p, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

// Can be called again: a closed descriptor is -1 and a removed temporary's name is empty.
void OutputFile::discard() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (mTarget >= 0) ::close(mTarget);
    mTarget = -1;
    if (!mTemporary.empty()) {
        ::unlink(mTemporary.c_str());
        mTemporary.clear();
        disarm();
    }
}

// The output kept whole in an unnamed file, to be written into FILE
// (opened as mTarget) by commit().
bool OutputFile::openCopy(std::string* error) {
    const std::string folder = copyFolder();
#ifdef O_TMPFILE
    // Readable too, as commit() reads the copy back. Where the folder's file system has no
    // O_TMPFILE, mFd stays below 0 and a named file is tried.
    mFd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
    if (mFd < 0) {
        std::string name = folder + "/tavrel-audio-records.copy-XXXXXX";
        mFd = ::mkostemp(name.data(), O_CLOEXEC);
        // Unlinked at once: the data lives as long as the descriptor, and no name is left if the
        // program dies.
        if (mFd >= 0) ::unlink(name.c_str());
    }
    if (mFd < 0) {
        *error = "cannot write " + mName + ": no room for its copy in " + named(folder) + ": " +
                 std::strerror(errno);
        return false;
    }
    return true;
}

// After success the members tell commit() what is left to do: mTarget is set for a copy,
// mTemporary for a rename, and neither for output that is already in place.
bool OutputFile::open(const std::string& path, const std::vector<std::pair<dev_t, ino_t>>& inputs,
                      const std::vector<std::string>& inputNames, std::string* error) {
    mName = named(path);
    const auto sameAsInput = [&](const struct stat& st) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (inputs[i].first == st.st_dev && inputs[i].second == st.st_ino) {
                *error = "-o " + mName + " is the same file as " + inputNames[i] +
                         "; write to another file";
                return true;
            }
        }
        return false;
    };
    struct stat st {};
    if (const int descriptor = namedDescriptor(path); descriptor >= 0) {
        if (::fstat(descriptor, &st) != 0) {
            *error = "cannot write " + mName + ": " + std::strerror(errno);
            return false;
        }
        if (sameAsInput(st)) return false;
        // The duplicate shares the original's offset and append flag, and closing it leaves the
        // original open. From 3 up, it cannot take the number of a closed standard stream.
        mFd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (mFd < 0) {
            *error = "cannot write " + mName + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (!followLinks(path, &mPath)) {
        *error = "cannot create " + mName + ": " + std::strerror(errno);
        return false;
    }
    const bool exists = ::stat(mPath.c_str(), &st) == 0;
    // Has to come before the O_TRUNC below, which would empty an input.
    if (exists && sameAsInput(st)) return false;
    if (exists && !S_ISREG(st.st_mode)) {
        mFd = ::open(mPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (mFd < 0) {
            *error = "cannot write " + mName + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    const uid_t user = ::geteuid();
    // A rename puts a new inode under the name, so other hard links would keep the old content.
    // The new file also needs the old owner and group: root can set them, another user only its
    // own id and a group it is in.
    const bool replace =
        !exists || (st.st_nlink == 1 && (user == 0 || (st.st_uid == user && inGroup(st.st_gid))));
    if (replace) {
        const std::string folder = folderOf(mPath);
        std::string base =
            mPath.substr(mPath.rfind('/') == std::string::npos ? 0 : mPath.rfind('/') + 1);
        // Within a file name's 255 bytes.
        if (base.size() > 200) base.resize(200);
        // The suffix is 36 bytes, so a base cut to 200 makes 236. Being in the same folder keeps
        // both names on one file system, as rename() needs.
        const std::string temporary = folder + "/" + base + ".tavrel-audio-records.partial-XXXXXX";
        int made = ENAMETOOLONG;
        if (temporary.size() < sizeof(gTemporary)) {
            // Blocked from before the file is made until the handler is armed, so that no signal
            // ends the program with the file left behind.
            const sigset_t before = blockSignals();
            std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
            mFd = ::mkostemp(gTemporary, O_CLOEXEC);
            made = errno;
            if (mFd >= 0) {
                mTemporary = gTemporary;
                struct sigaction action {};
                action.sa_handler = removeTemporary;
                sigemptyset(&action.sa_mask);
                for (size_t i = 0; i < std::size(kSignals); ++i)
                    ::sigaction(kSignals[i], &action, &gBefore[i]);
                gArmed = 1;
            }
            ::sigprocmask(SIG_SETMASK, &before, nullptr);
        }
        // An existing FILE goes on to be written in place, which needs no new name in its folder.
        if (mFd < 0 && !exists) {
            *error = "cannot create " + mName + ": " + std::strerror(made);
            return false;
        }
        if (mFd >= 0) {
            mode_t mode = 0;
            if (exists) {
                mode = st.st_mode & 07777;
            } else {
                // The mask can be read only by setting it, hence the second call. A mask of 022
                // gives 0644.
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            struct stat made {};
            // fchown() is tried only where the ids differ, and before fchmod(), because a change
            // of owner can clear the set-user-ID and set-group-ID bits.
            const bool owned = !exists ||
                               (::fstat(mFd, &made) == 0 && made.st_uid == st.st_uid &&
                                made.st_gid == st.st_gid) ||
                               ::fchown(mFd, st.st_uid, st.st_gid) == 0;
            if (owned && ::fchmod(mFd, mode) == 0) return true;
            if (!exists) {
                *error = "cannot create " + mName + ": " + std::strerror(errno);
                discard();
                return false;
            }
            // The owner or mode cannot be kept: FILE is written in place.
            discard();
        }
    }
    // Without O_TRUNC, FILE keeps its content until commit(), yet an unwritable FILE is refused
    // already here.
    mTarget = ::open(mPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (mTarget < 0) {
        *error = "cannot write " + mName + ": " + std::strerror(errno);
        return false;
    }
    return openCopy(error);
}

// The whole output from `from` into FILE, which it then ends; the signals
// that would stop the program part way are held back until it is done.
bool OutputFile::writeInPlace(int from, std::string* error) {
    const sigset_t before = blockSignals();
    // The copy's offset stands at its end after the output was written, so it goes back to 0; FILE
    // is cut only if that works.
    bool ok = ::lseek(from, 0, SEEK_SET) == 0 && ::ftruncate(mTarget, 0) == 0;
    std::vector<char> buffer(size_t{1} << 16);
    while (ok) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeAllTo(mTarget, buffer.data(), static_cast<size_t>(n));
    }
    const int failure = errno;
    const int target = mTarget;
    // Given up before close(), so that discard() does not close the same number again.
    mTarget = -1;
    const bool closed = ::close(target) == 0;
    // A delayed write error can show up first at close(), so its result counts too.
    if (ok && !closed) ok = false;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!ok) *error = "cannot write " + mName + ": " + std::strerror(closed ? failure : errno);
    return ok;
}

bool OutputFile::commit(std::string* error) {
    if (mTarget >= 0) {
        const bool ok = writeInPlace(mFd, error);
        discard();
        return ok;
    }
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) {
        *error = "cannot write " + mName + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // Without a temporary the descriptor led straight to the output, and closing it was enough.
    if (mTemporary.empty()) return true;
    if (::rename(mTemporary.c_str(), mPath.c_str()) != 0) {
        const int failed = errno;
        // Where FILE exists but cannot be replaced, the output goes into it.
        struct stat st {};
        // The output is still whole in the temporary, so a refused rename can become a write in
        // place. ENOENT is left out, as it means that the temporary or a folder is gone.
        if (failed != ENOENT && ::stat(mPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            (mTarget = ::open(mPath.c_str(), O_WRONLY | O_CLOEXEC)) >= 0) {
            const int from = ::open(mTemporary.c_str(), O_RDONLY | O_CLOEXEC);
            const bool ok = from >= 0 && writeInPlace(from, error);
            if (from < 0) *error = "cannot write " + mName + ": " + std::strerror(errno);
            if (from >= 0) ::close(from);
            discard();
            return ok;
        }
        *error = "cannot write " + mName + ": " + std::strerror(failed);
        discard();
        return false;
    }
    mTemporary.clear();
    disarm();
    return true;
}

}  // namespace tavrel::records
