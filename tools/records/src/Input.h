// SPDX-License-Identifier: Apache-2.0
// Where the records come from: a file or standard input, raw or hex text,
// read a block at a time and handed out a record at a time, so that memory
// stays the same whatever the input's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace tavrel::records {

class Progress;

// Where a byte of a hex dump was read: its dump (from 1, across the input)
// and its line. Both 0 for raw input, and where the line follows from the
// byte's offset: before any line is passed over or a second dump begins.
struct Origin {
    uint64_t dump = 0;
    uint64_t line = 0;
    bool known() const { return line != 0; }
};

// A byte stream: a file descriptor or a std::istream, raw or hex.
class Source {
  public:
    virtual ~Source() = default;
    // Reads up to `size` bytes at `p`: the count read, 0 at the end, or -1
    // with `*error` set.
    virtual long read(uint8_t* p, size_t size, std::string* error) = 0;
    // Passes over up to `size` bytes, by seeking where the input can seek:
    // the count passed over (fewer at the end), or -1 with `*error` set.
    virtual int64_t skip(uint64_t size, std::string* error);
    // The bytes left, where the input knows them (a regular file, a string).
    virtual std::optional<uint64_t> remaining() { return std::nullopt; }
    // What the reader passed over, for a note after the output (Hex.h).
    virtual std::string note() const { return {}; }
    // The origin of byte `at` of those read (counted from the first), no
    // earlier than any asked before: what lies before it is forgotten.
    virtual Origin origin(uint64_t) { return {}; }
};

// Standard input as the program gets it: a stream over a file descriptor,
// which openSource() reads directly, so that it can tell a regular file
// (whose size it knows and in which it seeks) from a pipe or a device.
class FdReader : public std::streambuf {
  public:
    explicit FdReader(int fd) : mFd(fd) {}
    int fd() const { return mFd; }

  protected:
    int_type underflow() override;

  private:
    int mFd;
    char mBuffer[1 << 16];
};

// Opens `path` ("-" is `in`); nullptr with `*error` when it cannot be opened.
std::unique_ptr<Source> openSource(const std::string& path, std::istream& in, std::string* error);

// The text of a hex dump from `raw` as the bytes it shows (Hex.h).
std::unique_ptr<Source> hexSource(std::unique_ptr<Source> raw);

// The records of one input after --offset and --count.
class RecordReader {
  public:
    struct Settings {
        size_t size;       // of a record
        const char* name;  // of the record type, for messages
        bool hex;
        uint64_t offset;
        std::optional<uint64_t> count;
        Progress* progress = nullptr;  // counts the bytes read, where given
    };
    RecordReader(const Settings& settings, std::string path, std::istream& in);

    // Opens the input and passes over --offset. A file and a pipe of the
    // same bytes read alike: whole records first, then a fault at the end.
    bool open(std::string* error);
    // The next record (`size` bytes, valid until the next call), or nullptr
    // after the last one or on an error, which sets `*error`. The records
    // read before a fault are given out before it.
    const uint8_t* next(std::string* error);
    // Of the record next() returned last: its index, and its first byte's
    // place in the input.
    uint64_t index() const { return mIndex - 1; }
    // How many records next() has given.
    uint64_t records() const { return mIndex; }
    uint64_t start() const { return mSettings.offset + index() * mSettings.size; }
    // Where byte `at` of the record next() returned last was read, asked in
    // increasing order within the record (Origin).
    Origin origin(size_t at = 0) const { return mSource->origin(start() + at); }

    // The lines of a hex dump passed over and the dumps read, when there is
    // anything to say; empty otherwise.
    std::string note() const { return mSource ? mSource->note() : std::string(); }

    // "standard input" or the path in quotes.
    const std::string& name() const { return mName; }

  private:
    bool refuse(uint64_t available, bool atEnd, std::string* error) const;

    Settings mSettings;
    std::string mPath, mName;
    std::istream& mIn;
    std::unique_ptr<Source> mSource;
    std::vector<uint8_t> mBlock;
    size_t mHeld = 0, mAt = 0;  // bytes in mBlock, and the next record's place
    uint64_t mIndex = 0, mRead = 0;
    bool mEnd = false;
    std::string mPending;  // the fault next() reports after the records it holds
};

}  // namespace tavrel::records
