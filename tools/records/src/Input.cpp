// SPDX-License-Identifier: Apache-2.0
#include "Input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

#include "Escape.h"
#include "Hex.h"
#include "Progress.h"

namespace tavrel::records {
namespace {

// Turns an input path into a run of fixed-size records. openSource() picks a byte source for a
// file or standard input, and RecordReader::open() may wrap it for progress and then for hex
// before it skips to the offset. RecordReader::next() fills a block from that chain and hands out
// pointers into it. The sources share one contract: a read or skip gives the count of bytes
// passed, a read of 0 means the end, and -1 comes with an error text. open() must succeed before
// next() is called.
constexpr size_t kBlock = size_t{1} << 16;
// A hex line longer than this is no dump line: refused rather than held.
constexpr size_t kMaxLine = size_t{1} << 20;

std::string sourceName(const std::string& path) {
    return path == "-" ? "standard input" : named(path);
}

// Reads straight from a descriptor. For a regular file it tracks the bytes left, which lets skip()
// seek instead of reading.
class FdSource : public Source {
  public:
    FdSource(int fd, std::string path, bool owned = true)
        : mFd(fd), mPath(std::move(path)), mOwned(owned) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            // Counts from the current position, since a descriptor handed over by a shell may
            // already be part way through the file.
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (at >= 0 && at <= st.st_size) mRemaining = static_cast<uint64_t>(st.st_size - at);
        }
    }
    ~FdSource() override {
        // A borrowed descriptor, such as standard input's, stays open for its owner.
        if (mOwned) ::close(mFd);
    }

    long read(uint8_t* p, size_t size, std::string* error) override {
        for (;;) {
            const ssize_t n = ::read(mFd, p, size);
            if (n >= 0) {
                // Held at zero rather than wrapped, because a file that grows while it is read can
                // give more bytes than were measured.
                if (mRemaining)
                    *mRemaining -= std::min<uint64_t>(*mRemaining, static_cast<uint64_t>(n));
                return static_cast<long>(n);
            }
            // A signal that arrives before any data is no failure, so the read is tried again.
            if (errno == EINTR) continue;
            *error = "cannot read " +
                     (mPath == "-" ? std::string("standard input") : named(mPath)) + ": " +
                     std::strerror(errno);
            return -1;
        }
    }

    int64_t skip(uint64_t size, std::string* error) override {
        if (!mRemaining) return Source::skip(size, error);
        // lseek() goes past a file's end without complaint, so the step is cut to what is left.
        // The short count returned is how the caller learns that the input ended.
        const uint64_t n = std::min(size, *mRemaining);
        if (::lseek(mFd, static_cast<off_t>(n), SEEK_CUR) < 0) {
            *error = "cannot read " + named(mPath) + ": " + std::strerror(errno);
            return -1;
        }
        *mRemaining -= n;
        return static_cast<int64_t>(n);
    }

    std::optional<uint64_t> remaining() override { return mRemaining; }

  private:
    int mFd;
    std::string mPath;
    bool mOwned;
    std::optional<uint64_t> mRemaining;  // a regular file's
};

// Reads through a C++ stream, for standard input that has no FdReader behind it.
class StreamSource : public Source {
  public:
    explicit StreamSource(std::istream& in) : mIn(in) {
        std::streambuf* buf = in.rdbuf();
        // The length is found by seeking to the end and back. A stream that cannot do both, such
        // as one on a pipe, keeps no length and is skipped by reading.
        const auto at = buf->pubseekoff(0, std::ios::cur, std::ios::in);
        const auto end = buf->pubseekoff(0, std::ios::end, std::ios::in);
        if (at != std::streampos(-1) && end != std::streampos(-1) && end >= at &&
            buf->pubseekpos(at, std::ios::in) == at) {
            mRemaining = static_cast<uint64_t>(end - at);
        }
    }

    long read(uint8_t* p, size_t size, std::string* error) override {
        mIn.read(reinterpret_cast<char*>(p), static_cast<std::streamsize>(size));
        // A short read at the end sets the stream's fail bit, so the count decides what was read
        // and only bad() is an error.
        const auto n = static_cast<long>(mIn.gcount());
        if (mIn.bad()) {
            *error = "cannot read standard input";
            return -1;
        }
        if (mRemaining) *mRemaining -= std::min<uint64_t>(*mRemaining, static_cast<uint64_t>(n));
        return n;
    }

    int64_t skip(uint64_t size, std::string* error) override {
        if (!mRemaining) return Source::skip(size, error);
        const uint64_t n = std::min(size, *mRemaining);
        if (mIn.rdbuf()->pubseekoff(static_cast<std::streamoff>(n), std::ios::cur, std::ios::in) ==
            std::streampos(-1)) {
            *error = "cannot read standard input";
            return -1;
        }
        *mRemaining -= n;
        return static_cast<int64_t>(n);
    }

    std::optional<uint64_t> remaining() override { return mRemaining; }

  private:
    std::istream& mIn;
    std::optional<uint64_t> mRemaining;
};

// Hex text in, bytes out: a line at a time, "*" lines given out as they
// are asked for rather than held.
class HexSource : public Source {
  public:
    explicit HexSource(std::unique_ptr<Source> raw) : mRaw(std::move(raw)) {}

    long read(uint8_t* p, size_t size, std::string* error) override {
        size_t done = 0;
        while (done < size) {
            // A line's repeated bytes stand before its own bytes, so they go out first. With a
            // 16-byte pattern and mRepeat at 40, the passes copy 16, 16 and 8 bytes. The pattern
            // must not be empty while mRepeat is above zero.
            if (mRepeat > 0) {
                const std::vector<uint8_t>& pattern = mLines.pattern();
                const size_t n = static_cast<size_t>(
                    std::min<uint64_t>({mRepeat, size - done, pattern.size() - mPatternAt}));
                std::memcpy(p + done, pattern.data() + mPatternAt, n);
                done += n;
                mRepeat -= n;
                mPatternAt = (mPatternAt + n) % pattern.size();
                continue;
            }
            const std::vector<uint8_t>& bytes = mLines.bytes();
            if (mBytesAt < bytes.size()) {
                const size_t n = std::min(size - done, bytes.size() - mBytesAt);
                std::memcpy(p + done, bytes.data() + mBytesAt, n);
                done += n;
                mBytesAt += n;
                continue;
            }
            if (mDone) break;
            if (!nextLine(&mFault)) {
                // The bytes before the fault first; the fault on the next call.
                mDone = true;
                break;
            }
        }
        // mFault is kept, so later calls that have no bytes to give report the same fault again.
        if (done == 0 && !mFault.empty()) {
            *error = mFault;
            return -1;
        }
        return static_cast<long>(done);
    }

    std::string note() const override { return mLines.note(); }

    // Offsets must be asked for in rising order, since marks behind `at` are dropped. With marks
    // at 0, 16 and 32, asking for 20 drops the first and answers from the one at 16; asking for 5
    // after that gives an empty origin.
    Origin origin(uint64_t at) override {
        while (mMarks.size() > 1 && mMarks[1].at <= at) mMarks.pop_front();
        if (mMarks.empty() || mMarks.front().at > at) return {};
        return mMarks.front().origin;
    }

    // Passed over a block at a time, forgetting the lines behind.
    int64_t skip(uint64_t size, std::string* error) override {
        uint64_t done = 0;
        while (done < size) {
            // The qualified call runs the base class's loop, which reads through this class's
            // read(). Decoding cannot be avoided, as a byte's place in the text is not known
            // beforehand.
            const int64_t n = Source::skip(std::min<uint64_t>(size - done, kBlock), error);
            if (n < 0) return -1;
            done += static_cast<uint64_t>(n);
            if (n == 0) break;
            // Without this, a large offset would pile up a mark for line after line.
            origin(done - 1);
        }
        return static_cast<int64_t>(done);
    }

  private:
    // The first byte of a line's run of bytes, and where it was read. Those
    // from the byte asked for last on are held: a block's lines at most.
    struct Mark {
        uint64_t at;
        Origin origin;
    };

    // Notes that the next `bytes` bytes come from `line`. Calls must follow the order in which
    // read() gives the bytes out, because mQueued is the offset of the next one.
    void mark(uint64_t bytes, size_t line) {
        if (bytes == 0) return;
        Origin origin;
        if (mLines.logged()) origin = {mLines.dump(), line};
        // Lines of no origin shown are one run.
        if (origin.known() || mMarks.empty() || mMarks.back().origin.known())
            mMarks.push_back({mQueued, origin});
        mQueued += bytes;
    }

    // Feeds the next line to the hex reader, or ends it.
    bool nextLine(std::string* error) {
        for (;;) {
            const size_t newline = mText.find('\n', mTextAt);
            // A line is complete at its newline, or at the end of the raw text when it has none.
            // For "ab\ncd", "ab" is taken at once and "cd" only after the raw source has returned
            // 0.
            if (newline != std::string::npos || mRawEnd) {
                const size_t stop = newline == std::string::npos ? mText.size() : newline;
                // Nothing is left after the last newline, so no empty extra line is fed and the
                // dump's own ending is checked.
                if (newline == std::string::npos && stop == mTextAt) {
                    mDone = true;
                    return mLines.end(error);
                }
                // The view points into mText, so it is good only until the buffer is next changed.
                const std::string_view line(mText.data() + mTextAt, stop - mTextAt);
                mTextAt = newline == std::string::npos ? stop : stop + 1;
                mBytesAt = mPatternAt = 0;
                if (!mLines.line(line, ++mLine, &mRepeat, error)) return false;
                // The repeated bytes are credited to the "*" line, not to the line that revealed
                // how many there are.
                mark(mRepeat, mLines.repeatLine());
                mark(mLines.bytes().size(), mLine);
                return true;
            }
            // Tested only when the held text has no newline, which keeps the buffer to kMaxLine
            // plus one block.
            if (mText.size() - mTextAt > kMaxLine) {
                *error = "bad hex: line " + std::to_string(mLine + 1) + " is longer than " +
                         std::to_string(kMaxLine) + " bytes";
                return false;
            }
            mText.erase(0, mTextAt);
            mTextAt = 0;
            const size_t had = mText.size();
            mText.resize(had + kBlock);
            const long n = mRaw->read(reinterpret_cast<uint8_t*>(&mText[had]), kBlock, error);
            if (n < 0) return false;
            mText.resize(had + static_cast<size_t>(n));
            // The loop goes round once more after the end, to take a last line without a newline.
            mRawEnd = n == 0;
        }
    }

    std::unique_ptr<Source> mRaw;
    HexLines mLines;
    std::string mText;
    size_t mTextAt = 0, mLine = 0, mBytesAt = 0, mPatternAt = 0;
    uint64_t mRepeat = 0, mQueued = 0;  // bytes the lines have given
    std::deque<Mark> mMarks;
    // mRawEnd means the raw text has run out, though lines may still be held; mDone means no
    // further line will be fed.
    bool mRawEnd = false, mDone = false;
    std::string mFault;
};

}  // namespace

// The fallback for sources that cannot seek: reads and throws away. A result below `size` means
// the input ended first.
int64_t Source::skip(uint64_t size, std::string* error) {
    uint8_t scratch[4096];
    uint64_t done = 0;
    while (done < size) {
        const long n = read(
            scratch, static_cast<size_t>(std::min<uint64_t>(sizeof(scratch), size - done)), error);
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<uint64_t>(n);
    }
    return static_cast<int64_t>(done);
}

FdReader::int_type FdReader::underflow() {
    for (;;) {
        const ssize_t n = ::read(mFd, mBuffer, sizeof(mBuffer));
        if (n > 0) {
            setg(mBuffer, mBuffer, mBuffer + n);
            // The conversion keeps a 0xFF byte distinct from end of file.
            return traits_type::to_int_type(mBuffer[0]);
        }
        if (n < 0 && errno == EINTR) continue;
        // A read error ends the stream just as the end of input does.
        return traits_type::eof();
    }
}

std::unique_ptr<Source> openSource(const std::string& path, std::istream& in, std::string* error) {
    if (path == "-") {
        // Reads the descriptor directly, past the reader's buffer, so nothing may have been read
        // through `in` before this.
        if (const auto* reader = dynamic_cast<const FdReader*>(in.rdbuf()))
            return std::make_unique<FdSource>(reader->fd(), path, false);
        return std::make_unique<StreamSource>(in);
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open " + named(path) + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<FdSource>(fd, path);
}

std::unique_ptr<Source> hexSource(std::unique_ptr<Source> raw) {
    return std::make_unique<HexSource>(std::move(raw));
}

// mName is built from mPath because `path` has been moved from by then, which needs mPath to be
// declared before mName.
RecordReader::RecordReader(const Settings& settings, std::string path, std::istream& in)
    : mSettings(settings), mPath(std::move(path)), mName(sourceName(mPath)), mIn(in) {}

// Checks the bytes found from the offset on. With 24-byte records and 100 bytes, a count of 5 is
// refused as only 4 are whole, and a count of 4 passes with the 4 spare bytes ignored. Without a
// count those spare bytes are refused, but only once the end is reached.
bool RecordReader::refuse(uint64_t available, bool atEnd, std::string* error) const {
    const size_t size = mSettings.size;
    const std::string records =
        std::to_string(size) + "-byte " + std::string(mSettings.name) + " records";
    const uint64_t whole = available / size;
    if (mSettings.count) {
        if (*mSettings.count > whole) {
            *error = mName + ": " + std::to_string(available) + " bytes from offset " +
                     std::to_string(mSettings.offset) + " hold fewer than " +
                     std::to_string(*mSettings.count) + " " + records;
            return true;
        }
    } else if (atEnd && available % size != 0) {
        *error = mName + ": " + std::to_string(available) + " bytes" +
                 (mSettings.offset != 0 ? " from offset " + std::to_string(mSettings.offset) : "") +
                 " are not a whole number of " + records;
        return true;
    }
    return false;
}

bool RecordReader::open(std::string* error) {
    mSource = openSource(mPath, mIn, error);
    if (!mSource) return false;
    // Progress goes beneath the hex layer, so it sees the text as read, while the offset below
    // counts decoded bytes.
    if (mSettings.progress) mSource = withProgress(std::move(mSource), mName, mSettings.progress);
    if (mSettings.hex) mSource = hexSource(std::move(mSource));
    const int64_t skipped = mSource->skip(mSettings.offset, error);
    if (skipped < 0) {
        // The hex reader does not know its input's name, so it is added here.
        if (error->rfind("bad hex", 0) == 0) *error = mName + ": " + *error;
        return false;
    }
    if (static_cast<uint64_t>(skipped) < mSettings.offset) {
        *error = mName + ": --offset " + std::to_string(mSettings.offset) + " is past its end (" +
                 std::to_string(skipped) + " bytes)";
        return false;
    }
    // The block holds whole records and at least one, however large: 100-byte records give 655 of
    // them, or 65500 bytes.
    const size_t records = std::max<size_t>(1, kBlock / mSettings.size);
    mBlock.resize(records * mSettings.size);
    return true;
}

// Returns the next record, or null with `*error` empty at a proper end and set on a fault. The
// pointer is into mBlock and holds only until a later call refills it.
const uint8_t* RecordReader::next(std::string* error) {
    const size_t size = mSettings.size;
    if (mAt + size > mHeld) {
        if (mEnd) {
            *error = mPending;
            return nullptr;
        }
        // Read a block, or at most what --count still needs.
        uint64_t want = mBlock.size() / size;
        // Never reads past the counted records. A count of 0 makes `want` 0, so the loop is passed
        // over and the first call returns null without an error.
        if (mSettings.count) want = std::min(want, *mSettings.count - mIndex);
        mHeld = mAt = 0;
        while (mHeld < want * size) {
            // A read may give less than asked, as pipes do, so it is repeated until the block is
            // full. Its error waits in mPending.
            const long n = mSource->read(mBlock.data() + mHeld, want * size - mHeld, &mPending);
            if (n < 0) {
                if (mPending.rfind("bad hex", 0) == 0) mPending = mName + ": " + mPending;
                mEnd = true;
                break;
            }
            if (n == 0) {
                mEnd = true;
                break;
            }
            mHeld += static_cast<size_t>(n);
        }
        mRead += mHeld;
        if (mSettings.count && mIndex + mHeld / size == *mSettings.count) mEnd = true;
        // A read fault takes precedence over a complaint about the length. The second argument is
        // true only when input ran out before the block was full.
        if (mEnd && mPending.empty()) refuse(mRead, mHeld < want * size, &mPending);
        // The whole records before a fault go out first; the fault is
        // reported after them.
        mHeld -= mHeld % size;
        if (mHeld < size) {
            *error = mPending;
            return nullptr;
        }
    }
    const uint8_t* record = mBlock.data() + mAt;
    mAt += size;
    ++mIndex;
    origin();  // forgets the lines before the record
    return record;
}

}  // namespace tavrel::records
