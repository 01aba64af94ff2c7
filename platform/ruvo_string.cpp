// SPDX-License-Identifier: Apache-2.0
// The interface runtime's string operations.
//
// An owned text lives in an array of size + 1 chars with a terminating zero;
// an external text is only pointed at. The empty string points at a static
// "" so that c_str() is never null and an empty string owns nothing.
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
    assign(other.mBuffer, other.mSize);
}

ruvo_string::ruvo_string(ruvo_string&& other) noexcept : ruvo_string() {
    *this = static_cast<ruvo_string&&>(other);
}

ruvo_string::~ruvo_string() { release(); }

ruvo_string& ruvo_string::operator=(const ruvo_string& other) {
    if (this != &other) assign(other.mBuffer, other.mSize);
    return *this;
}

ruvo_string& ruvo_string::operator=(ruvo_string&& other) noexcept {
    if (this != &other) {
        release();
        mBuffer = other.mBuffer;
        mSize = other.mSize;
        mOwned = other.mOwned;
        other.mBuffer = kEmpty;
        other.mSize = 0;
        other.mOwned = 0;
    }
    return *this;
}

ruvo_string& ruvo_string::operator=(const char* text) {
    assign(text, std::strlen(text));
    return *this;
}

void ruvo_string::setToExternal(const char* data, size_t size) {
    release();
    mBuffer = data;
    mSize = static_cast<uint32_t>(size);
    mOwned = 0;
}

const char* ruvo_string::c_str() const noexcept { return mBuffer; }

size_t ruvo_string::size() const noexcept { return mSize; }

// Copies before releasing, so that assigning a string its own text (or part
// of it) is safe, and a failed allocation leaves the string unchanged. The
// size is a 32-bit field: a longer text fails as an exhausted allocation.
void ruvo_string::assign(const char* data, size_t size) {
    const size_t length =
        size < std::numeric_limits<uint32_t>::max() ? size + 1 : std::numeric_limits<size_t>::max();
    char* copy = allocateArray<char>(length);
    if (size != 0) std::memcpy(copy, data, size);
    copy[size] = '\0';
    release();
    mBuffer = copy;
    mSize = static_cast<uint32_t>(size);
    mOwned = 1;
}

void ruvo_string::release() noexcept {
    if (mOwned != 0) delete[] mBuffer;
    mBuffer = kEmpty;
    mSize = 0;
    mOwned = 0;
}

}  // namespace tavrel::hardware
