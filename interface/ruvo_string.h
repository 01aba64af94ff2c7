// SPDX-License-Identifier: Apache-2.0
// The interface form's counted text: 16 bytes embedded by value in records.
//
// A string either owns a zero-terminated copy of its text or refers to
// outside bytes it neither copies nor releases (setToExternal), which is how
// a converted port names itself after its legacy record without copying.
// Copying always yields an owned copy, so a copy never depends on the
// lifetime of outside bytes; moving hands the text and its ownership over.
//
// Layout (16 bytes, 8-aligned, on every target), readable by any runtime
// that lays a string out as pointer, 32-bit size, owned flag and padding:
//   0  mBuffer  text pointer in an 8-byte slot (a 32-bit pointer fills the
//               first 4 bytes; the other 4 stay zero)
//   8  mSize    the size, or bits 0 to 31 of a wide one
//  12  mOwned   1 if the string owns mBuffer and releases it, 0 if external;
//               kWideExternal marks an external size of 2^32 bytes or more
//  13  mPad     bits 32 to 55 of a wide size, little end first; zero
//               otherwise
// Rule: mPad is read only when mOwned is exactly kWideExternal, a value a
// 0/1 owned flag never takes. Another writer may leave the padding unset, so
// a string it laid out reads as its 32-bit size whatever bytes 13 to 15
// hold. This runtime writes kWideExternal only for an external text of 2^32
// bytes or longer (64-bit targets only: on 32-bit ones size_t is 32 bits and
// mPad is always zero), so every other string it writes is in the plain
// layout. A size thus holds 56 bits, more than any object can span on the
// 64-bit targets (user address spaces of at most 2^56 bytes).
//
// The operations are out of line, in the interface runtime library
// (platform/ruvo_string.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "../utils/Export.h"
#include "../utils/Layout.h"

namespace tavrel::detail {
struct debugger_layout;
}

namespace tavrel::hardware {

namespace detail {
struct ruvo_string_layout;
}

class TAVREL_EXPORT alignas(8) ruvo_string {
  public:
    // The empty text; c_str() is "" and never null.
    ruvo_string() noexcept;
    // The longest size a string holds: 2^56 - 1 bytes on 64-bit targets,
    // SIZE_MAX on 32-bit ones.
    static constexpr size_t kMaxSize =
        sizeof(size_t) > 4 ? static_cast<size_t>(0x00FFFFFFFFFFFFFFull) : ~size_t{0};

    // Owned copies of a zero-terminated text, or of `size` bytes at `data`
    // (which may contain zero bytes). The copy is requested from the global
    // operator new[] as size + 1 bytes, or as SIZE_MAX bytes when that does
    // not fit in 32 bits, and the allocator's exception (after its
    // new_handler) passes through; every copying operation below does the
    // same and leaves the string unchanged when it throws.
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
    // released. Releases a text the string owned. size() is then `size`, at
    // full width: every size up to kMaxSize is kept whole, and a larger one
    // (which no object can have) reads back as kMaxSize.
    // REQUIRES: `data` points to `size` bytes.
    void setToExternal(const char* data, size_t size);

    // The text. Owned texts are zero-terminated; an external text is
    // terminated only if its outside bytes are, so read it with size().
    const char* c_str() const noexcept;
    // Length in bytes, not counting a terminator.
    size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }
    // Any owned byte but 0 and the wide mark means owned, as for a vector.
    bool ownsBuffer() const noexcept { return (mOwned & ~kWideExternal) != 0; }

  private:
    friend struct detail::ruvo_string_layout;
    friend struct ::tavrel::detail::debugger_layout;

    // The owned byte of an external text whose size needs more than 32 bits:
    // the one bit a 0/1 flag never sets.
    static constexpr uint8_t kWideExternal = 0x80;

    void assign(const char* data, size_t size);
    void release() noexcept;
    // Writes all 16 bytes but the upper half of a 32-bit pointer's slot.
    // REQUIRES: size <= kMaxSize, and size < 2^32 if `owned`.
    void setText(const char* buffer, size_t size, bool owned) noexcept;

    union {
        const char* mBuffer;
        uint64_t mSlot;  // gives the pointer its 8-byte slot on 32-bit targets
    };
    uint32_t mSize;
    uint8_t mOwned;
    uint8_t mPad[3];
};

namespace detail {
struct ruvo_string_layout {
    TAVREL_LAYOUT_SIZE (ruvo_string, 16, 8);
    TAVREL_LAYOUT_FIELD(ruvo_string,  0, sizeof(void*), mBuffer);
    TAVREL_LAYOUT_FIELD(ruvo_string,  8,             4, mSize);
    TAVREL_LAYOUT_FIELD(ruvo_string, 12,             1, mOwned);
    TAVREL_LAYOUT_FIELD(ruvo_string, 13,             3, mPad);
};
}  // namespace detail

}  // namespace tavrel::hardware
