// SPDX-License-Identifier: Apache-2.0
// The tool's one text module: how it tells UTF-8, and how it writes bytes
// as text, in messages, in JSON strings, as `{"bytes": …}` text and as hex
// digits. Every command and reader uses these and no escaping of its own,
// so that a message stays one line and shows the bytes it is about, and
// JSON is written the same way everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel::records {

// The code point of the valid UTF-8 sequence at `s[i]`, and its length;
// 0 where none starts there. Valid: no overlong forms, no surrogates,
// nothing above U+10FFFF (what JSON carries as it stands).
size_t utf8At(std::string_view s, size_t i, uint32_t* code);
bool isUtf8(std::string_view bytes);
// `bytes` as UTF-8 text: valid sequences as they stand, U+FFFD in place of
// each byte that is not part of one.
std::string utf8Text(std::string_view bytes);

// Appends `bytes` in double quotes with JSON's escapes, ASCII only: control
// characters, DEL, '"' and '\' escaped, valid UTF-8 as \uXXXX (surrogate
// pairs above U+FFFF). A byte that is not part of valid UTF-8 is written
// \xHH, which JSON never writes, so it cannot be taken for a character.
// On valid UTF-8 this is a JSON string, as nlohmann's dump writes it with
// ensure_ascii.
void appendQuoted(std::string* out, std::string_view bytes);
std::string escaped(std::string_view bytes);

// `bytes` as they stand when they are printable ASCII (and not empty),
// otherwise escaped(): how a message names a key.
std::string shown(std::string_view bytes);

// `bytes` in single quotes when they are printable ASCII without a quote,
// otherwise escaped(): how a message names a value or a word it quotes.
std::string named(std::string_view bytes);

// `text` with each byte outside printable ASCII (a control byte, DEL, any
// byte >= 0x80) as \xHH: a message's last guard, so that whatever it
// quotes stays one line of ASCII on the user's terminal.
std::string printableLine(std::string_view text);

// The text of `{"bytes": …}`: printable ASCII as it stands, a backslash
// doubled (and, with `quotes`, a '"' after a backslash, for text shown in
// quotes), any other byte as \xHH.
void appendEscapedBytes(std::string* out, std::string_view bytes, bool quotes);
std::string escapedBytes(std::string_view bytes, bool quotes);

// The lower-case hex digits, "0123456789abcdef".
extern const char kHexDigits[17];
// The value of one hex digit (either case), or -1.
int hexDigit(char c);
// "0x" and the value's lower-case digits, without leading zeros.
std::string hexNumber(uint64_t value);
void appendHexNumber(std::string* out, uint64_t value);
// Two lower-case digits a byte, in memory order.
std::string hexBytes(const uint8_t* p, size_t size);
void appendHexBytes(std::string* out, const uint8_t* p, size_t size);

}  // namespace tavrel::records
