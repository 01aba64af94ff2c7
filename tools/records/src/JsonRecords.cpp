// SPDX-License-Identifier: Apache-2.0
#include "JsonRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "Escape.h"
#include "JsonInput.h"
#include "JsonTape.h"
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
               escaped(std::string_view(what).substr(at + lastRead.size(),
                                                     end - at - lastRead.size())) +
               what.substr(end + 1);
    return printableLine(what);
}

bool isSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// nlohmann's events for one record, built into its tape as they come,
// with what the tool refuses on the way: a key given twice (named by its
// path in the record) and nesting deeper than kMaxDepth.
class RecordBuilder {
  public:
    using string_t = Json::string_t;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using binary_t = Json::binary_t;
    using Type = JsonTape::Type;

    // `base`: levels the record sits in (1 for a list entry).
    RecordBuilder(JsonTape* tape, JsonInput& input, size_t base)
        : mTape(*tape), mNodes(tape->nodes()), mInput(input), mBase(base) {
        mTape.clear();
    }

    bool null() {
        add(Type::Null);
        return true;
    }
    bool boolean(bool value) {
        add(Type::Boolean).boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) {
        add(Type::Integer).integer = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) {
        add(Type::Unsigned).unsignedInteger = value;
        return true;
    }
    // Its text is kept too: a message names the number as it was written
    // (an integer beyond 64 bits arrives here, as a double).
    bool number_float(number_float_t value, const string_t& literal) {
        std::string text = literal;
        const uint32_t kept = mTape.keep(text);
        JsonTape::Node& node = add(Type::Float);
        node.real = value;
        node.text = kept;
        return true;
    }
    bool string(string_t& value) {
        const uint32_t text = mTape.keep(value);
        add(Type::String).text = text;
        return true;
    }
    bool binary(binary_t&) { return false; }  // not in JSON text
    bool start_object(std::size_t) { return open(Type::Object); }
    bool start_array(std::size_t) { return open(Type::Array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& key) {
        Frame& frame = mFrames.back();
        for (uint32_t i = frame.node + 1; i < mNodes.size(); i = mNodes[i].end) {
            if (mTape.string(mNodes[i].key) == key) {
                frame.key = mTape.keep(key);
                mDuplicate = path();
                return false;
            }
        }
        mKey = frame.key = mTape.keep(key);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) {
        mErrorAt = position;
        mErrorId = e.id;
        mErrorWhat = e.what();
        return false;
    }

    // What stopped the parser, if it did not end the record: a key given
    // twice, nesting too deep (at `mDeepAt`), or nlohmann's own error.
    const std::string& duplicate() const { return mDuplicate; }
    bool tooDeep() const { return mTooDeep; }
    const Position& deepAt() const { return mDeepAt; }
    size_t errorAt() const { return mErrorAt; }
    int errorId() const { return mErrorId; }
    const std::string& errorWhat() const { return mErrorWhat; }

  private:
    struct Frame {
        uint32_t node;
        bool object;
        uint32_t key;  // for messages: the member being read
        size_t entries;
    };

    // A node for the next value: at the root, under the object's current
    // key, or at the end of the list.
    JsonTape::Node& add(Type type) {
        uint32_t key = JsonTape::kNoKey;
        if (!mFrames.empty()) {
            Frame& frame = mFrames.back();
            ++mNodes[frame.node].count;
            if (frame.object)
                key = mKey;
            else
                ++frame.entries;
        }
        const auto index = static_cast<uint32_t>(mNodes.size());
        mNodes.push_back({type, index + 1, 0, key, 0, {}});
        return mNodes.back();
    }
    bool open(Type type) {
        if (mFrames.size() + 1 + mBase > kMaxDepth) {
            mTooDeep = true;
            mDeepAt = mInput.position();
            return false;
        }
        add(type);
        mFrames.push_back(
            {static_cast<uint32_t>(mNodes.size() - 1), type == Type::Object, JsonTape::kNoKey, 0});
        return true;
    }
    bool close() {
        mNodes[mFrames.back().node].end = static_cast<uint32_t>(mNodes.size());
        mFrames.pop_back();
        return true;
    }

    // The path of the key just read, as the tool names fields.
    std::string path() const {
        std::string out;
        for (const Frame& frame : mFrames) {
            if (!frame.object)
                out += "[" + std::to_string(frame.entries - 1) + "]";
            else
                out += (out.empty() ? "" : ".") + shown(mTape.string(frame.key));
        }
        return out;
    }

    JsonTape& mTape;
    std::vector<JsonTape::Node>& mNodes;
    JsonInput& mInput;
    size_t mBase;
    std::vector<Frame> mFrames;
    uint32_t mKey = JsonTape::kNoKey;
    std::string mDuplicate;
    bool mTooDeep = false;
    Position mDeepAt;
    size_t mErrorAt = 0;
    int mErrorId = 0;
    std::string mErrorWhat;
};

// Reads the input's records one after another: JSON values one after the
// other (JSON Lines: one record object a line), or the entries of one list,
// each parsed by nlohmann's parser straight from the input's buffer into
// its JSON. It refuses a value nested deeper than kMaxDepth or a record
// longer than kMaxRecordText.
class Records {
  public:
    enum Next { kRecord, kEnd, kFailed };

    Records(JsonInput& input, std::string* error) : mIn(input), mError(error) {}

    // The next record's JSON into `json`; on kFailed, `*error` says why, or
    // (a key given twice) `*field` names the key and `*error` is empty.
    Next next(JsonTape* json, std::string* field) {
        for (;;) {
            if (!skipBlank()) return kFailed;
            const int c = mIn.peek();
            if (c == JsonInput::kFailed) return kFailed;
            if (mForm == Form::List) {
                if (c == JsonInput::kEnd)
                    return fail(mIn.position(), "the list has no closing ']'");
                if (c == ']' && !mEntryDue) {
                    mIn.take();
                    mForm = Form::AfterList;
                    continue;
                }
                if (c == ',' || c == ']') {
                    mIn.take();
                    return fail(mIn.position(), "a list entry is missing before this");
                }
                return value(json, field, true);
            }
            if (c == JsonInput::kEnd) return kEnd;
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
            return value(json, field, false);
        }
    }

  private:
    enum class Form { Start, Values, List, AfterList };

    Next fail(const Position& at, const std::string& what) {
        *mError = "bad JSON: " + at.text() + ": " + what;
        return kFailed;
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
        const bool utf32 =
            mIn.peek() == 0 && mIn.peek(1) == 0 && mIn.peek(2) == 0xFE && mIn.peek(3) == 0xFF;
        if (!utf16 && !utf32) return true;
        mIn.take();
        fail(mIn.position(), std::string("a UTF-") + (utf16 ? "16" : "32") +
                                 " byte-order mark: JSON is read as UTF-8 (iconv -f UTF-" +
                                 (utf16 ? "16" : "32") + " -t UTF-8 converts it)");
        return false;
    }

    // Skips white space and comments between values.
    bool skipBlank() {
        for (;;) {
            const int c = mIn.peek();
            if (isSpace(c)) {
                mIn.take();
            } else if (c == '/' && (mIn.peek(1) == '/' || mIn.peek(1) == '*')) {
                if (!comment()) return false;
            } else {
                return c != JsonInput::kFailed;
            }
        }
    }

    // A comment; false when the input ends inside a block comment or fails.
    bool comment() {
        mIn.take();
        const Position start = mIn.position();
        const bool block = mIn.take() == '*';
        for (;;) {
            const int c = mIn.peek();
            if (c == JsonInput::kFailed) return false;
            if (c == JsonInput::kEnd) {
                if (!block) return true;
                fail(start, "a comment with no end");
                return false;
            }
            if (!block && c == '\n') return true;
            mIn.take();
            if (block && c == '*' && mIn.peek() == '/') {
                mIn.take();
                return true;
            }
        }
    }

    // One value, through nlohmann's parser; a list entry up to the ',' or
    // ']' that ends it, which is taken.
    Next value(JsonTape* json, std::string* field, bool entry) {
        // The parser would pass over it, which only the input's start may hold.
        if (mIn.peek() == 0xEF && mIn.peek(1) == 0xBB && mIn.peek(2) == 0xBF) {
            mIn.take();
            return fail(mIn.position(),
                        "a UTF-8 byte-order mark, which only the input's start may hold");
        }
        Position first = mIn.position();
        first.advance(static_cast<char>(mIn.peek()));
        mIn.mark(kMaxRecordText);
        RecordBuilder builder(json, mIn, entry ? 1 : 0);
        const bool parsed = Json::sax_parse(CharIterator(&mIn), CharIterator(), &builder,
                                            Json::input_format_t::json, false, true);
        const size_t taken = mIn.taken();
        mIn.unmark();
        if (mIn.failed()) return kFailed;
        if (!parsed) {
            if (taken > kMaxRecordText)
                return fail(first, "record " + std::to_string(mRecords) + " is longer than " +
                                       std::to_string(kMaxRecordText) +
                                       " bytes of JSON, more than any record needs");
            if (!builder.duplicate().empty()) {
                *field = builder.duplicate();
                mError->clear();
                return kFailed;
            }
            if (builder.tooDeep())
                return fail(builder.deepAt(), "nested deeper than " + std::to_string(kMaxDepth) +
                                                  " levels, more than any record needs");
            // The parser takes a NUL byte for the end of the text.
            if (taken > 0 && mIn.lastTaken() == '\0')
                return fail(mIn.position(),
                            "a NUL byte, which JSON text does not hold (binary "
                            "input, or UTF-16 or UTF-32 text?)");
            // Every error of the parser's at its line and column, a number
            // too large for a double ("1e400") too.
            std::string what = builder.errorWhat();
            if (const size_t close = what.find("] "); close != std::string::npos)
                what.erase(0, close + 2);
            if (const size_t column = what.find("column "); column != std::string::npos)
                what.erase(0, what.find(": ", column) + 2);
            // The parser's count runs one ahead at the end of the input, or
            // one behind when it has read a character it then gave back.
            return fail(builder.errorAt() + 1 == taken ? mIn.previous() : mIn.position(),
                        parserMessage(what));
        }
        const JsonTape::Type root = json->nodes()[0].type;
        const bool number = root == JsonTape::Type::Integer || root == JsonTape::Type::Unsigned ||
                            root == JsonTape::Type::Float;
        if (number && taken > 0 && (mIn.lastTaken() < '0' || mIn.lastTaken() > '9')) mIn.untake();
        ++mRecords;
        if (!entry) return kRecord;
        // The entry ends at its ',' or ']'.
        if (!skipBlank()) return kFailed;
        const int c = mIn.peek();
        if (c == JsonInput::kFailed) return kFailed;
        if (c == JsonInput::kEnd) {
            mEntryDue = false;  // the next call finds the list unclosed
            return kRecord;
        }
        mIn.take();
        if (c != ',' && c != ']')
            return fail(mIn.position(), "a list entry is followed by neither ',' nor ']'");
        mEntryDue = c == ',';
        if (c == ']') mForm = Form::AfterList;
        return kRecord;
    }

    JsonInput& mIn;
    std::string* mError;
    Form mForm = Form::Start;
    bool mMarkSeen = false;  // the input's first bytes looked at for a byte-order mark
    bool mEntryDue = false;  // a ',' was read: a list entry must follow
    size_t mRecords = 0;
};

}  // namespace

bool encodeRecords(const Table& table, const ReadFn& read, const std::string& name,
                   const RecordFn& emit, std::string* error) {
    JsonInput input(read, error);
    Records records(input, error);
    std::vector<uint8_t> record(table.size);
    JsonTape json;
    size_t index = 0;
    const auto failRecord = [&](const std::string& field, const std::string& what) {
        *error = name + ": record " + std::to_string(index) + (field.empty() ? "" : ", " + field) +
                 ": " + what;
        return false;
    };
    for (;; ++index) {
        std::string duplicate;
        const Records::Next next = records.next(&json, &duplicate);
        if (next == Records::kFailed) {
            if (!duplicate.empty()) return failRecord(duplicate, "is given twice");
            *error = name + ": " + *error;
            return false;
        }
        if (next == Records::kEnd) break;
        EncodeError failure;
        if (!encodeTape(table, json, record.data(), &failure))
            return failRecord(failure.field, failure.what);
        emit(record.data());
    }
    // No record at all (empty input, "[]", a jq filter that kept nothing)
    // is zero records, as an empty file holds zero records for decode.
    return true;
}

}  // namespace tavrel::records
