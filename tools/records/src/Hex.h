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

// Reads a hex dump a line at a time, in one of the forms below, told apart
// by the first non-blank line:
//  - dumps with addresses and a character column: `xxd` (any -c, -g, -u;
//    -a and "*"), `hexdump -C`; each line may carry a prefix before its
//    address, as a log writes (date, time, ids, level, tag). The column must
//    show the line's bytes, which refuses dumps of words (`xxd -e`);
//  - `od -Ax -tx1` (addresses, single bytes, "*" or -v), also with the
//    character column of -tx1z, checked as the others are, and after a
//    log's prefix;
//  - `xxd -i`, a C array of 0x.. bytes, with its length line checked;
//  - plain hex: `xxd -p`, `od -An -tx1 -v`, digits in pairs or one run a line.
// Anything else is refused with kHexForms, as are groups of digits wider
// than a byte where the byte order is unknown (`od -tx2`, `hexdump`).
// The first address is where the bytes start; each later one must follow
// on (after "*", the repeated line's bytes fill up to it).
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

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    const std::vector<uint8_t>& pattern() const { return mPattern; }

    enum class Form { Unknown, Plain, Xxd, Canonical, Od, CArray };

private:
    bool firstLine(std::string_view line, size_t number, std::string* error);
    bool addressed(std::string_view line, size_t number, uint64_t* repeat, std::string* error);
    bool cArray(std::string_view line, size_t number, std::string* error);
    bool plain(std::string_view line, size_t number, std::string* error);

    Form mForm = Form::Unknown;
    std::vector<uint8_t> mBytes;    // the last line's bytes
    std::vector<uint8_t> mPattern;  // the bytes a "*" line repeats
    uint64_t mNext = 0;             // the address that follows on
    uint64_t mTotal = 0;            // bytes read
    bool mRepeat = false, mEnded = false, mDeclared = false, mClosed = false;
};

// The whole of `text` through HexLines. Output beyond `maxBytes` (reached
// through repeated lines) is an error too.
bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error,
              size_t maxBytes = size_t{1} << 28);

}  // namespace tavrel::records
