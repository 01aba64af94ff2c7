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

// The file of -o, written as the shell's `> FILE` would leave it (its
// owner, group, mode and hard links kept, a symbolic link's target written,
// a dangling link's target created) and only when the command succeeds:
//  - "/dev/stdout", "/dev/stderr", "/dev/fd/N" and "/proc/self/fd/N" are
//    that descriptor, written as it is (an append stays an append);
//  - a FILE that exists and is not a regular file (a device, a FIFO) is
//    written in place, as it goes;
//  - a new FILE, or a regular one with one link that this process can give
//    its owner and group back, is replaced atomically: the output goes to
//    "FILE.tavrel-audio-records.partial-XXXXXX" in FILE's folder (the name
//    cut to fit), made with FILE's owner, group and mode (a new file's:
//    0666 less the umask), renamed over FILE by commit();
//  - any other regular FILE (more links, another owner, an unwritable or
//    sticky folder) is written in place by commit(), from a copy of the
//    whole output kept in an unnamed temporary file, with SIGINT, SIGTERM
//    and SIGHUP held back while it is written.
// The temporary is removed when the output is not committed, and by
// SIGINT, SIGTERM and SIGHUP (which then end the program as they would
// have). SIGKILL leaves FILE as it was, and the partial file under its
// name when FILE was to be replaced (an unnamed copy leaves nothing);
// SIGKILL while FILE is written in place leaves FILE cut short.
class OutputFile {
  public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Refuses `path` when it is the same file (device and inode) as one of
    // `inputs`, as `inputNames` name them ("the input 'a.bin'", "standard
    // input"), before anything is opened for writing; then opens what the
    // output is written to.
    bool open(const std::string& path, const std::vector<std::pair<dev_t, ino_t>>& inputs,
              const std::vector<std::string>& inputNames, std::string* error);
    int fd() const { return mFd; }
    // Closes the output and puts it in FILE's place; every failure to
    // replace or write FILE is an error.
    bool commit(std::string* error);

  private:
    void discard();
    bool openCopy(std::string* error);
    bool writeInPlace(int from, std::string* error);

    int mFd = -1;
    int mTarget = -1;        // FILE, opened to be written in place at commit()
    std::string mPath;       // FILE, links followed
    std::string mName;       // FILE as the user named it, quoted, for messages
    std::string mTemporary;  // the partial file's name, while it exists
};

}  // namespace tavrel::records
