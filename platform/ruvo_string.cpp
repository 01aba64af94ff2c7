// SPDX-License-Identifier: Apache-2.0
// The interface runtime's string operations.
//
// An owned text lives in an array of size + 1 chars with a terminating zero;
// an external text is only pointed at. The empty string points at a static
// "" so that c_str() is never null and an empty string owns nothing. Only an
// external text can be 2^32 bytes or longer: a copy that long fails as an
// exhausted allocation.
#include "interface/ruvo_string.h"

#include <cstring>
#include <limits>

#include "utils/ArrayAllocation.h"

namespace tavrel::hardware {

namespace {
const char kEmpty[] = "";
}

ruvo_string::ruvo_string() noexcept : mSlot(0), mSize(0), mOwned(0), mPad{} {
    mBuffer = kEmpty;
}

ruvo_string::ruvo_string(const char* text) : ruvo_string() {
    assign(text, std::strlen(text));
}

ruvo_string::ruvo_string(const char* data, size_t size) : ruvo_string() {
    assign(data, size);
}

ruvo_string::ruvo_string(const ruvo_string& other) : ruvo_string() {
    assign(other.mBuffer, other.size());
}

ruvo_string::ruvo_string(ruvo_string&& other) noexcept : ruvo_string() {
    *this = static_cast<ruvo_string&&>(other);
}

ruvo_string::~ruvo_string() { release(); }

ruvo_string& ruvo_string::operator=(const ruvo_string& other) {
    if (this != &other) assign(other.mBuffer, other.size());
    return *this;
}

// Takes the text by what it reads, so the result is in this runtime's layout
// even when another writer laid `other` out.
ruvo_string& ruvo_string::operator=(ruvo_string&& other) noexcept {
    if (this != &other) {
        release();
        setText(other.mBuffer, other.size(), other.ownsBuffer());
        other.setText(kEmpty, 0, false);
    }
    return *this;
}

ruvo_string& ruvo_string::operator=(const char* text) {
    assign(text, std::strlen(text));
    return *this;
}

// Writes the fields once where nothing is owned, as in a conversion's
// destination.
void ruvo_string::setToExternal(const char* data, size_t size) {
    if (ownsBuffer()) release();
    setText(data, size < kMaxSize ? size : kMaxSize, false);
}

const char* ruvo_string::c_str() const noexcept { return mBuffer; }

size_t ruvo_string::size() const noexcept {
    if (sizeof(size_t) == 4 || mOwned != kWideExternal) return mSize;
    uint64_t size = mSize;
    for (size_t i = 0; i < sizeof(mPad); ++i) size |= uint64_t{mPad[i]} << (32 + 8 * i);
    return static_cast<size_t>(size);
}

// The common case, a size below 2^32, takes one branch and no loop.
void ruvo_string::setText(const char* buffer, size_t size, bool owned) noexcept {
    const uint64_t wide = size;
    mBuffer = buffer;
    mSize = static_cast<uint32_t>(wide);
    if ((wide >> 32) == 0) {
        mOwned = owned ? 1 : 0;
        std::memset(mPad, 0, sizeof(mPad));
        return;
    }
    mOwned = owned ? 1 : kWideExternal;
    for (size_t i = 0; i < sizeof(mPad); ++i) mPad[i] = static_cast<uint8_t>(wide >> (32 + 8 * i));
}

// Copies before releasing, so that assigning a string its own text (or part
// of it) is safe, and a failed allocation leaves the string unchanged. The
// request is size + 1 bytes when that fits in 32 bits, SIZE_MAX otherwise;
// size + 1 wraps only for a size of SIZE_MAX, whose request is SIZE_MAX too.
void ruvo_string::assign(const char* data, size_t size) {
    constexpr size_t kLargest = std::numeric_limits<size_t>::max();
    char* copy = allocateArray<char>(size < kLargest ? size + 1 : kLargest);
    if (size != 0) std::memcpy(copy, data, size);
    copy[size] = '\0';
    release();
    setText(copy, size, true);
}

void ruvo_string::release() noexcept {
    if (ownsBuffer()) releaseArray(mBuffer);
    setText(kEmpty, 0, false);
}

}  // namespace tavrel::hardware
