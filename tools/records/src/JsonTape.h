// SPDX-License-Identifier: Apache-2.0
// One JSON value as a flat list of nodes, each container followed by its
// members or entries, kept from value to value: once its arrays have grown,
// reading a value into it allocates nothing. encode's reader builds one a
// record from nlohmann's events; TapeValue reads it with the names of
// nlohmann's interface that the encoder uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tables.h"

namespace tavrel::records {

class JsonTape {
  public:
    enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };
    static constexpr uint32_t kNoKey = UINT32_MAX;

    struct Node {
        Type type;
        uint32_t end;    // the index after this node and all it holds
        uint32_t count;  // members or entries
        uint32_t key;    // of an object's member: its key's string; else kNoKey
        uint32_t text;   // a String's string; a Float's text as written
        union {
            bool boolean;
            int64_t integer;
            uint64_t unsignedInteger;
            double real;
        };
    };

    void clear() {
        mNodes.clear();
        mUsedStrings = 0;
    }
    // A string kept in the tape, by its index.
    uint32_t keep(std::string& text) {
        if (mUsedStrings == mStrings.size()) mStrings.emplace_back();
        mStrings[mUsedStrings].swap(text);
        return static_cast<uint32_t>(mUsedStrings++);
    }
    const std::string& string(uint32_t index) const { return mStrings[index]; }
    std::vector<Node>& nodes() { return mNodes; }
    const std::vector<Node>& nodes() const { return mNodes; }

  private:
    std::vector<Node> mNodes;
    std::vector<std::string> mStrings;
    size_t mUsedStrings = 0;
};

// A node of a tape, read as nlohmann's values are read.
class TapeValue {
  public:
    TapeValue(const JsonTape* tape, uint32_t index) : mTape(tape), mIndex(index) {}

    bool is_object() const { return node().type == JsonTape::Type::Object; }
    bool is_array() const { return node().type == JsonTape::Type::Array; }
    bool is_string() const { return node().type == JsonTape::Type::String; }
    bool is_number_unsigned() const { return node().type == JsonTape::Type::Unsigned; }
    bool is_number_float() const { return node().type == JsonTape::Type::Float; }
    bool is_number_integer() const {
        return node().type == JsonTape::Type::Unsigned || node().type == JsonTape::Type::Integer;
    }
    template <typename T>
    T get() const {
        return node().type == JsonTape::Type::Unsigned ? static_cast<T>(node().unsignedInteger)
                                                       : static_cast<T>(node().integer);
    }
    template <typename T>
    const std::string& get_ref() const {
        return mTape->string(node().text);
    }
    size_t size() const { return node().count; }

    // Entries of a list, members of an object, in order.
    class Iterator {
      public:
        Iterator(const JsonTape* tape, uint32_t index) : mTape(tape), mIndex(index) {}
        const std::string& key() const { return mTape->string(mTape->nodes()[mIndex].key); }
        TapeValue value() const { return {mTape, mIndex}; }
        // As nlohmann's items(): each element is read by key() and value().
        const Iterator& operator*() const { return *this; }
        Iterator& operator++() {
            mIndex = mTape->nodes()[mIndex].end;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return mIndex != other.mIndex; }

      private:
        const JsonTape* mTape;
        uint32_t mIndex;
    };
    struct Items {
        Iterator first, last;
        Iterator begin() const { return first; }
        Iterator end() const { return last; }
    };
    Items items() const { return {{mTape, mIndex + 1}, {mTape, node().end}}; }
    // A list's entry `i`; in O(1) when entries are read in order.
    TapeValue operator[](size_t i) const {
        if (mCursorEntry > i || mCursor == 0) {
            mCursorEntry = 0;
            mCursor = mIndex + 1;
        }
        for (; mCursorEntry < i; ++mCursorEntry) mCursor = mTape->nodes()[mCursor].end;
        return {mTape, mCursor};
    }

    // The value as its message names it: a number as it was written.
    std::string literal() const {
        return node().type == JsonTape::Type::Float ? mTape->string(node().text) : json().dump();
    }

    // The whole value as nlohmann's, for a message's dump of a value.
    Json json() const {
        const JsonTape::Node& n = node();
        switch (n.type) {
            case JsonTape::Type::Null:
                return nullptr;
            case JsonTape::Type::Boolean:
                return n.boolean;
            case JsonTape::Type::Integer:
                return n.integer;
            case JsonTape::Type::Unsigned:
                return n.unsignedInteger;
            case JsonTape::Type::Float:
                return n.real;
            case JsonTape::Type::String:
                return mTape->string(n.text);
            case JsonTape::Type::Object: {
                Json out = Json::object();
                for (const Iterator& item : items()) out[item.key()] = item.value().json();
                return out;
            }
            case JsonTape::Type::Array: {
                Json out = Json::array();
                for (const Iterator& item : items()) out.push_back(item.value().json());
                return out;
            }
        }
        return nullptr;
    }

  private:
    const JsonTape::Node& node() const { return mTape->nodes()[mIndex]; }

    const JsonTape* mTape;
    uint32_t mIndex;
    mutable uint32_t mCursor = 0;  // the node of entry mCursorEntry, once read
    mutable size_t mCursorEntry = 0;
};

}  // namespace tavrel::records
