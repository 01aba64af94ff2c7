// SPDX-License-Identifier: Apache-2.0
// Text that the build makes from constant tables without running a program:
// a translation unit renders it at compile time into a constant of its own
// section, and the build copies that section's bytes out of the object file
// (objcopy -O binary --only-section). A cross build then needs nothing but
// its toolchain, and the text is the same bytes on every target. The
// debugger printers' modules, the records tool's manual page sections and
// its bash completion are made so.
#pragma once

#include <cstddef>

namespace tavrel::build {

// Text written into `buffer` when it has one, only counted when it has not:
// the same writer first sizes the text, then writes it. A face derives from
// it to add how its own values look.
struct TextOut {
    char* buffer = nullptr;
    size_t capacity = 0;
    size_t size = 0;

    constexpr void put(char c) {
        if (buffer != nullptr && size < capacity) buffer[size] = c;
        ++size;
    }
    constexpr void put(const char* s) {
        while (*s != '\0') put(*s++);
    }
};

// A rendered text's bytes, without a terminating zero.
template <size_t N>
struct SectionText {
    char bytes[N];
};

// What `Emit` writes to an `Out` (a TextOut), as a constant.
template <typename Out, void (*Emit)(Out&)>
constexpr auto renderText() {
    constexpr size_t kLength = [] {
        Out o{};
        Emit(o);
        return o.size;
    }();
    SectionText<kLength> text{};
    Out o{};
    o.buffer = text.bytes;
    o.capacity = kLength;
    Emit(o);
    return text;
}

}  // namespace tavrel::build
