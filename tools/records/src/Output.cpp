// SPDX-License-Identifier: Apache-2.0
#include "Output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavrel::records {

// Buffers stream output in 64 KiB and hands it to a file descriptor. Characters arrive through
// overflow() and xsputn(), and drain() sends what is held when room runs out, on a flush and at
// destruction. The first errno stays in mError, after which writeAll() refuses further writes and
// writeFailure() can give the reason.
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
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            mError = errno;
            return false;
        }
        // write() may take fewer bytes than asked; the loop goes on with the rest.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FdWriter::drain() {
    const size_t held = static_cast<size_t>(pptr() - pbase());
    // The buffer counts as empty even if the write then fails, so held bytes are not sent twice.
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return writeAll(mBuffer.data(), held);
}

FdWriter::int_type FdWriter::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    // With eof there is no character to store; not_eof() reports success.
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

}  // namespace tavrel::records
