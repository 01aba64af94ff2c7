// SPDX-License-Identifier: Apache-2.0
// What encode's JSON stream reader (JsonRecords.cpp) reads from: the input
// a character at a time through a buffer of fixed size, with each
// character's line and column, and nlohmann's parser's view of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "JsonRecords.h"

namespace tavrel::records {

// A character's line and column, as messages name them.
struct Position {
    size_t line = 1;
    size_t column = 0;  // of the last character read; 0 before the line's first

    std::string text() const {
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }
    void advance(char c) {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
};

// The input a character at a time through a buffer of fixed size, with the
// position of each worked out only when asked for (an error, a record's
// start), from the characters taken since it was last asked for. A
// record's characters are counted from mark(), and past `limit` of them the
// input shows its end to CharIterator, so that no parser reads more of one
// record than that.
class JsonInput {
  public:
    static constexpr int kEnd = -1;
    static constexpr int kFailed = -2;  // `*error` says why

    JsonInput(const ReadFn& read, std::string* error) : mRead(read), mError(error) {}

    int peek(size_t ahead = 0) {
        if (mAt + ahead < mSize) return static_cast<unsigned char>(mBuffer[mAt + ahead]);
        return refill(ahead);
    }
    // The next character, which peek() showed to be one.
    char take() { return mBuffer[mAt++]; }
    // Gives back the character just taken, which must be the last thing
    // done: a parser reads one character past a number to see it end.
    void untake() { --mAt; }
    char lastTaken() const { return mBuffer[mAt - 1]; }

    // Of the last character taken (column 0 before a line's first).
    const Position& position() { return advanceTo(mAt); }
    // Of the one before it; asked for before position(), if at all.
    Position previous() { return mAt > mScanned ? advanceTo(mAt - 1) : mPosition; }
    bool failed() const { return mFailed; }

    // Counts characters from here; after `limit` of them, at its end.
    void mark(size_t limit) {
        mMark = mRead0 + mAt;
        mLimit = limit;
        setStop();
    }
    void unmark() {
        mLimit = SIZE_MAX;
        setStop();
    }
    size_t taken() const { return mRead0 + mAt - mMark; }

    // CharIterator's view: the next character, taken, and whether there is
    // one (not past the end, the failure, or the marked record's limit).
    char current() const { return mBuffer[mAt]; }
    void next() { ++mAt; }
    bool stops() { return mAt >= mStop && slowStops(); }

  private:
    const Position& advanceTo(size_t at) {
        const char* p = mBuffer + mScanned;
        const char* const end = mBuffer + at;
        while (const void* newline = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
            ++mPosition.line;
            mPosition.column = 0;
            p = static_cast<const char*>(newline) + 1;
        }
        mPosition.column += static_cast<size_t>(end - p);
        mScanned = at;
        return mPosition;
    }
    bool overLimit() const { return mLimit != SIZE_MAX && taken() > mLimit; }
    void setStop() {
        mStop = mSize;
        if (mLimit != SIZE_MAX && mMark + mLimit + 1 - mRead0 < mStop)
            mStop = mMark + mLimit + 1 - mRead0;
    }
    bool slowStops() {
        if (overLimit()) return true;
        if (peek() < 0) return true;
        setStop();
        return mAt >= mStop && overLimit();
    }
    int refill(size_t ahead) {
        while (mAt + ahead >= mSize) {
            if (mFailed) return kFailed;
            if (mEnded) return kEnd;
            // Keeps what is not read yet (at most `ahead` characters), and
            // the last character taken, for lastTaken() and untake().
            advanceTo(mAt);
            const size_t kept = mAt > 0 ? 1 : 0;
            std::copy(mBuffer + mAt - kept, mBuffer + mSize, mBuffer);
            mRead0 += mAt - kept;
            mSize -= mAt - kept;
            mAt = kept;
            mScanned = kept;
            const std::ptrdiff_t n = mRead(mBuffer + mSize, sizeof(mBuffer) - mSize, mError);
            if (n < 0) mFailed = true;
            if (n == 0) mEnded = true;
            if (n > 0) mSize += static_cast<size_t>(n);
            setStop();
        }
        return static_cast<unsigned char>(mBuffer[mAt + ahead]);
    }

    const ReadFn& mRead;
    std::string* mError;
    char mBuffer[65536];
    size_t mAt = 0, mSize = 0;
    size_t mRead0 = 0;  // characters before mBuffer[0]
    bool mEnded = false, mFailed = false;
    Position mPosition;  // after mBuffer[0..mScanned)
    size_t mScanned = 0;
    size_t mMark = 0, mLimit = SIZE_MAX, mStop = 0;
};

// The input as nlohmann's parser reads it: a character at a time, straight
// from the buffer, with no copy of the record in between.
class CharIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit CharIterator(JsonInput* input = nullptr) : mInput(input) {}
    char operator*() const { return mInput->current(); }
    CharIterator& operator++() {
        mInput->next();
        return *this;
    }
    // Only against the end (a null input), which every input reaches.
    bool operator==(const CharIterator& other) const { return ended() == other.ended(); }
    bool operator!=(const CharIterator& other) const { return !(*this == other); }

  private:
    bool ended() const { return mInput == nullptr || mInput->stops(); }

    JsonInput* mInput;
};

}  // namespace tavrel::records
