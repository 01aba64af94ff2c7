// SPDX-License-Identifier: Apache-2.0
#include "JsonRecords.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Escape.h"
#include "Records.h"

namespace tavrel::records {
namespace {

// Deeper than any record's JSON reaches (a list of ports, each with its
// configuration's gain values, is five levels), and shallow enough that
// nothing that walks a value recursively can exhaust the stack.
constexpr size_t kMaxDepth = 32;
// Of one record's text: many times the largest record written out in full,
// so that a record is held whole while the input of any size flows by.
constexpr size_t kMaxRecordText = size_t{1} << 20;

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

// The input a character at a time, with the position of each, through a
// buffer of fixed size.
class Input {
  public:
    static constexpr int kEnd = -1;
    static constexpr int kFailed = -2;  // `*error` says why

    Input(const ReadFn& read, std::string* error) : mRead(read), mError(error) {}

    int peek(size_t ahead = 0) {
        while (mAt + ahead >= mSize) {
            if (mFailed) return kFailed;
            if (mEnded) return kEnd;
            // Keeps what is not read yet (at most `ahead` characters).
            std::copy(mBuffer + mAt, mBuffer + mSize, mBuffer);
            mSize -= mAt;
            mAt = 0;
            const std::ptrdiff_t n = mRead(mBuffer + mSize, sizeof(mBuffer) - mSize, mError);
            if (n < 0) mFailed = true;
            if (n == 0) mEnded = true;
            if (n > 0) mSize += static_cast<size_t>(n);
        }
        return static_cast<unsigned char>(mBuffer[mAt + ahead]);
    }
    // The next character, which peek() showed to be one.
    char take() {
        const char c = mBuffer[mAt++];
        mPosition.advance(c);
        return c;
    }
    const Position& position() const { return mPosition; }

  private:
    const ReadFn& mRead;
    std::string* mError;
    char mBuffer[65536];
    size_t mAt = 0, mSize = 0;
    bool mEnded = false, mFailed = false;
    Position mPosition;
};

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Cuts the input into the texts of its records: JSON values one after the
// other (JSON Lines: one record object a line), or the entries of one list.
// It follows strings, comments and nesting, and refuses a value nested
// deeper than kMaxDepth or a record longer than kMaxRecordText before any
// parser sees it.
class Records {
  public:
    enum Next { kRecord, kEnd, kFailed };

    Records(Input& input, std::string* error) : mIn(input), mError(error) {}

    // The next record's text, and the position of its first character.
    Next next(std::string* text, Position* start) {
        text->clear();
        for (;;) {
            if (!skipBlank()) return kFailed;
            const int c = mIn.peek();
            if (c == Input::kFailed) return kFailed;
            if (mForm == Form::List) {
                if (c == Input::kEnd) return fail(mIn.position(), "the list has no closing ']'");
                if (c == ']' && !mEntryDue) {
                    mIn.take();
                    mForm = Form::AfterList;
                    continue;
                }
                if (c == ',' || c == ']') {
                    mIn.take();
                    return fail(mIn.position(), "a list entry is missing before this");
                }
                return value(text, start, true);
            }
            if (c == Input::kEnd) return kEnd;
            if (mForm == Form::AfterList) {
                mIn.take();
                return fail(mIn.position(), "more JSON after the list of records");
            }
            if (mForm == Form::Start && !mMarkSeen) {
                mMarkSeen = true;
                if (!byteOrderMark()) return kFailed;
                continue;
            }
            if (mForm == Form::Start && c == '[') {
                mIn.take();
                mForm = Form::List;
                continue;
            }
            mForm = Form::Values;
            return value(text, start, false);
        }
    }

  private:
    enum class Form { Start, Values, List, AfterList };

    Next fail(const Position& at, const std::string& what) {
        *mError = "bad JSON: " + at.text() + ": " + what;
        return kFailed;
    }

    Next tooLong(const Position& start) {
        return fail(start, "record " + std::to_string(mRecords) + " is longer than " +
                               std::to_string(kMaxRecordText) +
                               " bytes of JSON, more than any record needs");
    }

    // At the input's start: a UTF-8 byte-order mark is passed over, as jq
    // does; a UTF-16 or UTF-32 one is refused by name, as its text would
    // read as NUL bytes.
    bool byteOrderMark() {
        if (mIn.peek() == 0xEF && mIn.peek(1) == 0xBB && mIn.peek(2) == 0xBF) {
            for (int i = 0; i < 3; ++i) mIn.take();
            return true;
        }
        const bool utf16 = (mIn.peek() == 0xFF && mIn.peek(1) == 0xFE) ||
                           (mIn.peek() == 0xFE && mIn.peek(1) == 0xFF);
        const bool utf32 = mIn.peek() == 0 && mIn.peek(1) == 0 && mIn.peek(2) == 0xFE &&
                           mIn.peek(3) == 0xFF;
        if (!utf16 && !utf32) return true;
        mIn.take();
        fail(mIn.position(), std::string("a UTF-") + (utf16 ? "16" : "32") +
                                 " byte-order mark: JSON is read as UTF-8 (iconv -f UTF-" +
                                 (utf16 ? "16" : "32") + " -t UTF-8 converts it)");
        return false;
    }

    Next nulByte() {
        mIn.take();
        return fail(mIn.position(), "a NUL byte, which JSON text does not hold (binary input, or "
                                    "UTF-16 or UTF-32 text?)");
    }

    // Skips white space and comments between values.
    bool skipBlank() {
        for (;;) {
            const int c = mIn.peek();
            if (isSpace(c)) {
                mIn.take();
            } else if (c == '/' && (mIn.peek(1) == '/' || mIn.peek(1) == '*')) {
                if (!comment(nullptr)) return false;
            } else {
                return c != Input::kFailed;
            }
        }
    }

    // A comment, appended to `text` unless it is null; false when the input
    // ends inside a block comment or fails.
    bool comment(std::string* text) {
        const auto keep = [text](char c) {
            if (text != nullptr) text->push_back(c);
        };
        keep(mIn.take());
        const Position start = mIn.position();
        const bool block = mIn.take() == '*';
        keep(block ? '*' : '/');
        for (;;) {
            const int c = mIn.peek();
            if (c == Input::kFailed) return false;
            if (c == Input::kEnd) {
                if (!block) return true;
                if (text != nullptr) return true;  // the parser says what is wrong
                fail(start, "a comment with no end");
                return false;
            }
            if (!block && c == '\n') return true;
            keep(mIn.take());
            if (text != nullptr && text->size() > kMaxRecordText) {
                tooLong(start);
                return false;
            }
            if (block && c == '*' && mIn.peek() == '/') {
                keep(mIn.take());
                return true;
            }
        }
    }

    // One value: up to its closing bracket, or (a number, a literal or
    // anything else) up to white space or a bracket; a list entry up to the
    // ',' or ']' that ends it, which is taken.
    Next value(std::string* text, Position* start, bool entry) {
        size_t depth = 0;
        bool inString = false;
        bool first = true;
        for (;;) {
            const int c = mIn.peek();
            if (c == Input::kFailed) return kFailed;
            if (c == Input::kEnd) break;
            if (!inString && depth == 0 && !first) {
                if (entry && (c == ',' || c == ']')) {
                    mIn.take();
                    mEntryDue = c == ',';
                    if (c == ']') mForm = Form::AfterList;
                    ++mRecords;
                    return kRecord;
                }
                if (!entry && (isSpace(c) || c == '{' || c == '[' || c == ']' || c == '}' ||
                               c == ',' || c == '/'))
                    break;
            }
            if (!inString && c == '/' && (mIn.peek(1) == '/' || mIn.peek(1) == '*')) {
                if (!comment(text)) return kFailed;
                continue;
            }
            // The parser would take it for the end of the text.
            if (c == 0) return nulByte();
            // The parser would pass over it, which only the input's start may hold.
            if (first && c == 0xEF && mIn.peek(1) == 0xBB && mIn.peek(2) == 0xBF) {
                mIn.take();
                return fail(mIn.position(), "a UTF-8 byte-order mark, which only the input's start may hold");
            }
            text->push_back(mIn.take());
            if (first) *start = mIn.position();
            first = false;
            if (text->size() > kMaxRecordText) return tooLong(*start);
            if (inString) {
                if (c == '\\' && mIn.peek() != Input::kEnd && mIn.peek() != Input::kFailed)
                    text->push_back(mIn.take());
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                if (++depth + (entry ? 1 : 0) > kMaxDepth)
                    return fail(mIn.position(), "nested deeper than " + std::to_string(kMaxDepth) +
                                                    " levels, more than any record needs");
            } else if ((c == '}' || c == ']') && depth > 0) {
                if (--depth == 0 && !entry) break;
            }
        }
        ++mRecords;
        return kRecord;
    }

    Input& mIn;
    std::string* mError;
    Form mForm = Form::Start;
    bool mMarkSeen = false;  // the input's first bytes looked at for a byte-order mark
    bool mEntryDue = false;  // a ',' was read: a list entry must follow
    size_t mRecords = 0;
};

// nlohmann's message with what it quotes of the input ("last read: '…'",
// raw bytes) escaped as every message of the tool escapes them.
std::string parserMessage(std::string what) {
    const std::string lastRead = "last read: '";
    const size_t at = what.find(lastRead);
    size_t end = std::string::npos;
    if (at != std::string::npos) {
        // "last read: '…'; expected …", or the quote at the message's end.
        end = what.find("'; expected ", at + lastRead.size());
        if (end == std::string::npos && what.back() == '\'') end = what.size() - 1;
    }
    if (end != std::string::npos && end >= at + lastRead.size())
        what = what.substr(0, at) + "last read: " +
               escaped(std::string_view(what).substr(at + lastRead.size(), end - at - lastRead.size())) +
               what.substr(end + 1);
    return printableLine(what);
}

// Where the parser stopped, `byte` characters into `text`, in the input.
Position positionIn(const std::string& text, Position start, size_t byte) {
    const size_t n = std::min(byte, text.size());
    for (size_t i = 1; i < n; ++i) start.advance(text[i]);
    return start;
}

// A key given twice in one object, as the tool names it: its path in the
// record and a quoted key where it holds more than printable ASCII.
class DuplicateKeys {
  public:
    bool operator()(int, Json::parse_event_t event, const Json& parsed) {
        using Event = Json::parse_event_t;
        if (event == Event::object_start || event == Event::array_start || event == Event::value) {
            if (!mFrames.empty() && !mFrames.back().object) ++mFrames.back().entries;
            if (event != Event::value) mFrames.push_back({event == Event::object_start, {}, {}, 0});
        } else if (event == Event::object_end || event == Event::array_end) {
            if (!mFrames.empty()) mFrames.pop_back();
        } else if (event == Event::key && !mFrames.empty()) {
            Frame& frame = mFrames.back();
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second && mPath.empty()) mPath = path();
        }
        return true;
    }
    // The path of the first key given twice, or empty.
    const std::string& found() const { return mPath; }

  private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
        size_t entries;
    };

    std::string path() const {
        std::string out;
        for (const Frame& frame : mFrames) {
            if (!frame.object)
                out += "[" + std::to_string(frame.entries - 1) + "]";
            else
                out += (out.empty() ? "" : ".") + shown(frame.key);
        }
        return out;
    }

    std::vector<Frame> mFrames;
    std::string mPath;
};

}  // namespace

bool encodeRecords(const Table& table, const ReadFn& read, const std::string& name,
                   const RecordFn& emit, std::string* error) {
    Input input(read, error);
    Records records(input, error);
    std::vector<uint8_t> record(table.size);
    std::string text;
    Position start;
    size_t index = 0;
    const auto failRecord = [&](const std::string& field, const std::string& what) {
        *error = name + ": record " + std::to_string(index) + (field.empty() ? "" : ", " + field) +
                 ": " + what;
        return false;
    };
    for (;; ++index) {
        const Records::Next next = records.next(&text, &start);
        if (next == Records::kFailed) {
            *error = name + ": " + *error;
            return false;
        }
        if (next == Records::kEnd) break;
        DuplicateKeys duplicates;
        Json json;
        try {
            json = Json::parse(text, std::ref(duplicates), true, true);
        } catch (const Json::parse_error& e) {
            if (!duplicates.found().empty())
                return failRecord(duplicates.found(), "is given twice");
            std::string what = e.what();
            if (const size_t column = what.find("column "); column != std::string::npos)
                what.erase(0, what.find(": ", column) + 2);
            *error = name + ": bad JSON: " + positionIn(text, start, e.byte).text() + ": " +
                     parserMessage(what);
            return false;
        } catch (const Json::exception& e) {  // a number too large
            std::string what = e.what();
            if (const size_t close = what.find("] "); close != std::string::npos)
                what.erase(0, close + 2);
            *error = name + ": bad JSON: " + parserMessage(what);
            return false;
        }
        if (!duplicates.found().empty()) return failRecord(duplicates.found(), "is given twice");
        EncodeError failure;
        if (!encodeJson(table, json, record.data(), &failure))
            return failRecord(failure.field, failure.what);
        emit(record.data());
    }
    if (index == 0) {
        *error = name + ": holds no record";
        return false;
    }
    return true;
}

}  // namespace tavrel::records
