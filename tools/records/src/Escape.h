// SPDX-License-Identifier: Apache-2.0
// How the tool's messages show text that came from its input or its command
// line: one escaping for every message, so that an error stays one line and
// shows the bytes it is about, whatever they are.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::records {

// `bytes` in double quotes with JSON's escapes, ASCII only: control
// characters, DEL, '"' and '\' escaped, valid UTF-8 as \uXXXX (surrogate
// pairs above U+FFFF). A byte that is not part of valid UTF-8 is written
// \xHH, which JSON never writes, so it cannot be taken for a character.
std::string escaped(std::string_view bytes);

// `bytes` as they stand when they are printable ASCII (and not empty),
// otherwise escaped(): how a message names a key.
std::string shown(std::string_view bytes);

// `bytes` in single quotes when they are printable ASCII without a quote,
// otherwise escaped(): how a message names a value or a word it quotes.
std::string named(std::string_view bytes);

}  // namespace tavrel::records
