// SPDX-License-Identifier: Apache-2.0
// Bytes from hex text, as people paste it from logs and terminals: read
// exactly, or refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Escape.h"

namespace tavrel::records {

// (hexDigit, hexNumber and hexBytes are the text module's, Escape.h.)
// A number written "0x…" or "0X…", with 1 to 16 digits.
bool parseHexNumber(std::string_view text, uint64_t* value);

// The forms HexLines reads, as its refusals name them.
extern const char kHexForms[];

// The length of the log prefix at the start of `line` that the reader
// knows, 0 when there is none: a device log's "MM-DD HH:MM:SS.mmm  PID  TID
// L " before "TAG: ", a journal's and syslog's "Mmm DD HH:MM:SS HOST "
// before "IDENT[PID]: " (or with an RFC 3339 time), the kernel's
// "[  SECONDS.MICROS] ". The tag or ident is left to the dump's prefix
// text, which every line of one dump repeats.
size_t logPrefix(std::string_view line);

// Reads a hex dump a line at a time, in one of the forms below, told apart
// by the first line that has a dump line's shape:
//  - dumps with addresses and a character column: `xxd` (any -c, -g, -u;
//    -a and "*"), `hexdump -C`; each line may carry a prefix before its
//    address, as a log writes (date, time, ids, level, tag). The column must
//    show the line's bytes, which refuses dumps of words (`xxd -e`);
//  - `od -Ax -tx1` (addresses, single bytes, "*" or -v), also with the
//    character column of -tx1z, checked as the others are, and after a
//    log's prefix;
//  - `xxd -i`, a C array of 0x.. bytes, with its length line checked;
//  - plain hex: `xxd -p`, `od -An -tx1 -v`, digits in pairs or one run a
//    line, with no prefix, a known log's (logPrefix()), or the same text up
//    to a tag's ": " on every line; its lines must follow one another.
// The dump's prefix is what comes before its first line's address or
// digits: a known log's prefix, then text that every line repeats.
// A line without a dump line's shape (a header, another message, a prompt)
// is passed over and counted (note()). A line with that shape that is not
// read exactly is refused, as are groups of digits wider than a byte where
// the byte order is unknown (`od -tx2`, `hexdump`): a line whose dump
// line is run into the word before it, or that starts with six hex digits
// or more after the dump's prefix (an offset), or a plain line's digits.
// A line is a repeat only when, after the dump's prefix, it is "*" alone.
// The first address is where the bytes start; each later one must follow
// on across passed-over lines (after "*", the repeated line's bytes fill up
// to it). A line whose address is the first one again starts the next
// dump, whose bytes follow the last dump's.
class HexLines {
  public:
    // Reads line `number` (1-based), without its newline. Sets `*repeat` to
    // the count of bytes to take from `pattern()` over and over, before the
    // line's own `bytes()`. On bad input returns false with `*error` naming
    // the line and what is wrong there.
    bool line(std::string_view text, size_t number, uint64_t* repeat, std::string* error);
    // After the last line: false, with `*error`, when the dump is unfinished
    // or holds no bytes.
    bool end(std::string* error) const;
    // The lines passed over and the dumps read, for a note after the
    // output; empty when every line was read and there was one dump.
    std::string note() const;

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    const std::vector<uint8_t>& pattern() const { return mPattern; }
    // The dump the last line read belongs to, from 1, and the "*" line that
    // the repeated bytes it sets stand for.
    size_t dump() const { return mDumps > 1 ? mDumps : 1; }
    size_t repeatLine() const { return mRepeatLine; }
    // Whether a line has been passed over or a second dump begun, after
    // which a byte's line no longer follows from its offset.
    bool logged() const { return mSkipped != 0 || mDumps > 1; }

    enum class Form { Unknown, Plain, Xxd, Canonical, Od, CArray };

  private:
    // 1 when `line` tells the form, 0 when it is passed over, -1 on an error.
    int firstLine(std::string_view line, size_t number, std::string* error);
    void startAddressed(Form form, std::string_view line, uint64_t address, size_t at);
    void setPrefix(std::string_view line, size_t at);
    // `line` after the dump's prefix; false when it does not carry it.
    bool stripPrefix(std::string_view line, std::string_view* rest) const;
    void skip(size_t number);
    bool addressed(std::string_view line, size_t number, uint64_t* repeat, std::string* error);
    bool cArray(std::string_view line, size_t number, std::string* error);
    bool plainLine(std::string_view line, size_t number, std::string* error);
    bool plain(std::string_view line, size_t number, std::string* error);

    Form mForm = Form::Unknown;
    std::vector<uint8_t> mBytes;    // the last line's bytes
    std::vector<uint8_t> mPattern;  // the bytes a "*" line repeats
    uint64_t mNext = 0;             // the address that follows on
    uint64_t mTotal = 0;            // bytes read
    uint64_t mFirst = 0;            // the first dump's first address
    size_t mDumps = 0, mSkipped = 0, mFirstSkipped = 0, mRepeatLine = 0;
    bool mLogged = false;     // the prefix starts with a known log's
    std::string mPrefixText;  // and goes on with this text
    bool mRepeat = false, mEnded = false, mDeclared = false, mClosed = false;
    bool mPlainEnded = false;  // plain hex, then a line passed over
};

// The whole of `text` through HexLines. Output beyond `maxBytes` (reached
// through repeated lines) is an error too.
// `*note`, when given, gets HexLines::note().
bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error,
              size_t maxBytes = size_t{1} << 28, std::string* note = nullptr);

}  // namespace tavrel::records
