// SPDX-License-Identifier: Apache-2.0
// Where output goes: a buffered stream over a file descriptor that keeps
// why a write failed, so that the failure can be reported; and -o's file,
// replaced only by a command that succeeds.
#pragma once

#include <sys/types.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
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

// The file of -o, which keeps its older content unless the command
// succeeds. The output goes to a temporary file in FILE's folder, named
// "FILE.tavrel-audio-records.partial-XXXXXX", created with FILE's mode (a
// new file's: 0666 less the umask) and renamed over FILE by commit(). The
// destructor removes it when not committed, and so do SIGINT, SIGTERM and
// SIGHUP while it exists (then the signal ends the program as it would
// have); after SIGKILL it is left, under that name, and FILE is as it was.
// A FILE that exists and is not a regular file (a device, a FIFO) is
// written in place; a symbolic link is followed, so that the file it names
// is replaced and the link stays.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Refuses `path` when it is the same file (device and inode) as one of
    // `inputs`, as `inputNames` name them ("the input 'a.bin'", "standard
    // input"), before anything is opened for writing;
    // then creates the file to write.
    bool open(const std::string& path, const std::vector<std::pair<dev_t, ino_t>>& inputs,
              const std::vector<std::string>& inputNames, std::string* error);
    int fd() const { return mFd; }
    // Closes the output and puts it in FILE's place.
    bool commit(std::string* error);

  private:
    void discard();

    int mFd = -1;
    std::string mPath;       // FILE, a link followed
    std::string mTemporary;  // empty when writing in place
};

}  // namespace tavrel::records
