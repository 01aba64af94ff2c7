// SPDX-License-Identifier: Apache-2.0
// The program's standard output: a buffered stream over a file descriptor
// that keeps why a write failed, so that the failure can be reported.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace tavrel::records {

class FdWriter : public std::streambuf {
public:
    // Writes to `fd` (which it does not close); `name` is how messages name it.
    FdWriter(int fd, std::string name);
    ~FdWriter() override;
    FdWriter(const FdWriter&) = delete;
    FdWriter& operator=(const FdWriter&) = delete;

    // errno of the first write that failed, or 0.
    int error() const { return mError; }
    const std::string& name() const { return mName; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* p, std::streamsize size) override;
    int sync() override;

private:
    bool drain();
    bool writeAll(const char* p, size_t size);

    int mFd;
    std::string mName;
    std::vector<char> mBuffer;
    int mError = 0;
};

// Why writing to `out` failed: "cannot write NAME: REASON" where `out`
// writes through an FdWriter, a plainer line otherwise.
std::string writeFailure(const std::ostream& out);

}  // namespace tavrel::records
