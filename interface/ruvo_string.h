// SPDX-License-Identifier: Apache-2.0
// The interface form's counted text: 16 bytes embedded by value in records.
//
// A string either owns a zero-terminated copy of its text or refers to
// outside bytes it neither copies nor releases (setToExternal), which is how
// a converted port names itself after its legacy record without copying.
// Copying always yields an owned copy, so a copy never depends on the
// lifetime of outside bytes; moving hands the text and its ownership over.
//
// Layout: 0 text pointer (8-byte slot), 8 size (32 bits), 12 owned flag.
//
// The operations are out of line, in the interface runtime library
// (platform/ruvo_string.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "../utils/Export.h"
#include "../utils/Layout.h"

namespace tavrel::hardware {

namespace details {
struct ruvo_string_layout;
}

class TAVREL_EXPORT alignas(8) ruvo_string {
  public:
    // The empty text; c_str() is "" and never null.
    ruvo_string() noexcept;
    // Owned copies of a zero-terminated text, or of `size` bytes at `data`
    // (which may contain zero bytes).
    ruvo_string(const char* text);
    ruvo_string(const char* data, size_t size);
    ruvo_string(const ruvo_string& other);
    ruvo_string(ruvo_string&& other) noexcept;
    ~ruvo_string();

    ruvo_string& operator=(const ruvo_string& other);
    ruvo_string& operator=(ruvo_string&& other) noexcept;
    ruvo_string& operator=(const char* text);

    // Refers to the `size` bytes at `data`, which stay where they are and must
    // outlive every read of this string; nothing is copied and `data` is never
    // released. Releases a text the string owned.
    void setToExternal(const char* data, size_t size);

    // The text. Owned texts are zero-terminated; an external text is
    // terminated only if its outside bytes are, so read it with size().
    const char* c_str() const noexcept;
    // Length in bytes, not counting a terminator.
    size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    bool ownsBuffer() const noexcept { return mOwned != 0; }

  private:
    friend struct details::ruvo_string_layout;

    void assign(const char* data, size_t size);
    void release() noexcept;

    union {
        const char* mBuffer;
        uint64_t mSlot;  // gives the pointer its 8-byte slot on 32-bit targets
    };
    uint32_t mSize;
    uint8_t mOwned;
    [[maybe_unused]] uint8_t mPad[3];
};

namespace details {
struct ruvo_string_layout {
    TAVREL_LAYOUT_SIZE (ruvo_string, 16, 8);
    TAVREL_LAYOUT_FIELD(ruvo_string,  0, sizeof(void*), mBuffer);
    TAVREL_LAYOUT_FIELD(ruvo_string,  8,             4, mSize);
    TAVREL_LAYOUT_FIELD(ruvo_string, 12,             1, mOwned);
};
}  // namespace details

}  // namespace tavrel::hardware
