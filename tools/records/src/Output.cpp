// SPDX-License-Identifier: Apache-2.0
#include "Output.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Escape.h"

namespace tavrel::records {

FdWriter::FdWriter(int fd, std::string name)
    : mFd(fd), mName(std::move(name)), mBuffer(size_t{1} << 16) {
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
}

FdWriter::~FdWriter() {
    drain();
}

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
volatile sig_atomic_t gArmed = 0;
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gBefore[3];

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

}  // namespace

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() {
    if (mFd >= 0) ::close(mFd);
    mFd = -1;
    if (!mTemporary.empty()) {
        ::unlink(mTemporary.c_str());
        mTemporary.clear();
        disarm();
    }
}

bool OutputFile::open(const std::string& path, const std::vector<std::pair<dev_t, ino_t>>& inputs,
                      const std::vector<std::string>& inputNames, std::string* error) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists) {
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (inputs[i].first == st.st_dev && inputs[i].second == st.st_ino) {
                *error = "-o " + named(path) + " is the same file as " + inputNames[i] +
                         "; write to another file";
                return false;
            }
        }
    }
    if (exists && !S_ISREG(st.st_mode)) {
        mFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (mFd < 0) {
            *error = "cannot create " + named(path) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    mPath = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char* target = ::realpath(path.c_str(), nullptr);
        if (target != nullptr) {
            mPath = target;
            std::free(target);
        }
    }
    const std::string folder = folderOf(mPath);
    std::string base =
        mPath.substr(mPath.rfind('/') == std::string::npos ? 0 : mPath.rfind('/') + 1);
    // Within a file name's 255 bytes.
    if (base.size() > 200) base.resize(200);
    const std::string temporary = folder + "/" + base + ".tavrel-audio-records.partial-XXXXXX";
    if (temporary.size() >= sizeof(gTemporary)) {
        *error = "cannot create " + named(path) + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    const sigset_t before = blockSignals();
    std::memcpy(gTemporary, temporary.c_str(), temporary.size() + 1);
    mFd = ::mkostemp(gTemporary, O_CLOEXEC);
    const int made = errno;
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
    if (mFd < 0) {
        *error = "cannot create " + named(path) + ": " + std::strerror(made);
        return false;
    }
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(mFd, mode) != 0) {
        *error = "cannot create " + named(path) + ": " + std::strerror(errno);
        discard();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string* error) {
    const int fd = mFd;
    mFd = -1;
    if (::close(fd) != 0) {
        *error = "cannot write " + named(mPath) + ": " + std::strerror(errno);
        discard();
        return false;
    }
    if (mTemporary.empty()) return true;
    if (::rename(mTemporary.c_str(), mPath.c_str()) != 0) {
        *error = "cannot write " + named(mPath) + ": " + std::strerror(errno);
        discard();
        return false;
    }
    mTemporary.clear();
    disarm();
    return true;
}

}  // namespace tavrel::records
