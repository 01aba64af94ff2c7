// SPDX-License-Identifier: Apache-2.0
// Bytes from hex text, as people paste it from logs and terminals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::records {

// The value of one hex digit (either case), or -1.
int hexDigit(char c);
// "0x" and the value's lower-case digits, without leading zeros.
std::string hexNumber(uint64_t value);
// Two lower-case digits a byte, in memory order.
std::string hexBytes(const uint8_t* p, size_t size);
// A number written "0x…" or "0X…", with 1 to 16 digits.
bool parseHexNumber(std::string_view text, uint64_t* value);

// Reads one of three forms, told apart by the first non-blank line:
//  - a dump with offsets and a character column in the form of
//    `hexdump -C` ("00000010  0a 00 ... |....|"), or of `xxd`
//    ("00000010: 0a00 0000 ...  ...."); a line "*" repeats the line
//    before it up to the next line's offset, as both write for runs of
//    equal lines, and a line holding only an offset ends the data;
//  - plain hex digits, in any grouping, with white space anywhere.
// Offsets must follow on from the bytes read so far. On bad input, returns
// false with `*error` naming the line and what is wrong there. Output beyond
// `maxBytes` (reached through repeated lines) is an error too.
bool parseHex(std::string_view text, std::vector<uint8_t>* out, std::string* error,
              size_t maxBytes = size_t{1} << 28);

}  // namespace tavrel::records
