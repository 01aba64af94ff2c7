// SPDX-License-Identifier: Apache-2.0
// The text module (Escape.h): one table of byte strings and what each
// routine writes for them, and nlohmann's own UTF-8 check and escaping as the
// oracle for isUtf8 and appendQuoted on many more.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "Escape.h"
#include "Tables.h"

namespace tavrel::records {
namespace {

// What nlohmann makes of the bytes as a string: its ensure_ascii dump, or
// empty when it refuses them as not UTF-8.
std::string nlohmannDump(const std::string& bytes) {
    try {
        return Json(bytes).dump(-1, ' ', true);
    } catch (const Json::type_error&) {
        return "";
    }
}

TEST(Text, EachRoutineOnOneTable) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
        const char* quoted;     // appendQuoted / escaped: messages and JSON
        const char* shownAs;    // a key in a message
        const char* namedAs;    // a value in a message
        const char* bytesText;  // {"bytes": …}
        const char* inQuotes;   // the same, for text shown in quotes
    };
    const Case cases[] = {
        {"empty", "", true, R"("")", R"("")", "''", "", ""},
        {"plain", "port", true, R"("port")", "port", "'port'", "port", "port"},
        {"a quote and a backslash", "a\"b\\c", true, R"("a\"b\\c")", "a\"b\\c", "'a\"b\\c'",
         R"(a"b\\c)", R"(a\"b\\c)"},
        {"an apostrophe", "it's", true, R"("it's")", "it's", R"("it's")", "it's", "it's"},
        {"controls", std::string("\b\f\n\r\t\x01\x7f", 7), true, R"("\b\f\n\r\t\u0001\u007f")",
         R"("\b\f\n\r\t\u0001\u007f")", R"("\b\f\n\r\t\u0001\u007f")",
         R"(\x08\x0c\x0a\x0d\x09\x01\x7f)", R"(\x08\x0c\x0a\x0d\x09\x01\x7f)"},
        {"a zero byte", std::string("a\0b", 3), true, R"("a\u0000b")", R"("a\u0000b")",
         R"("a\u0000b")", R"(a\x00b)", R"(a\x00b)"},
        {"two- and three-byte UTF-8", "\xc3\xa9\xe2\x82\xac", true, R"("\u00e9\u20ac")",
         R"("\u00e9\u20ac")", R"("\u00e9\u20ac")", R"(\xc3\xa9\xe2\x82\xac)",
         R"(\xc3\xa9\xe2\x82\xac)"},
        {"above U+FFFF, a surrogate pair", "\xf0\x9f\x8e\xb5", true, R"("\ud83c\udfb5")",
         R"("\ud83c\udfb5")", R"("\ud83c\udfb5")", R"(\xf0\x9f\x8e\xb5)", R"(\xf0\x9f\x8e\xb5)"},
        {"a lone continuation byte", "a\x80", false, R"("a\x80")", R"("a\x80")", R"("a\x80")",
         R"(a\x80)", R"(a\x80)"},
        {"an overlong form", "\xc0\xaf", false, R"("\xc0\xaf")", R"("\xc0\xaf")", R"("\xc0\xaf")",
         R"(\xc0\xaf)", R"(\xc0\xaf)"},
        {"a surrogate", "\xed\xa0\x80", false, R"("\xed\xa0\x80")", R"("\xed\xa0\x80")",
         R"("\xed\xa0\x80")", R"(\xed\xa0\x80)", R"(\xed\xa0\x80)"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", false, R"("\xf4\x90\x80\x80")",
         R"("\xf4\x90\x80\x80")", R"("\xf4\x90\x80\x80")", R"(\xf4\x90\x80\x80)",
         R"(\xf4\x90\x80\x80)"},
        {"a sequence cut short", "\xe2\x82", false, R"("\xe2\x82")", R"("\xe2\x82")",
         R"("\xe2\x82")", R"(\xe2\x82)", R"(\xe2\x82)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isUtf8(c.bytes), c.utf8);
        EXPECT_EQ(escaped(c.bytes), c.quoted);
        EXPECT_EQ(shown(c.bytes), c.shownAs);
        EXPECT_EQ(named(c.bytes), c.namedAs);
        EXPECT_EQ(escapedBytes(c.bytes, false), c.bytesText);
        EXPECT_EQ(escapedBytes(c.bytes, true), c.inQuotes);
        if (c.utf8) {
            EXPECT_EQ(escaped(c.bytes), nlohmannDump(c.bytes)) << "JSON as nlohmann writes it";
        }
    }
}

TEST(Text, Utf8AndJsonStringsAgreeWithNlohmann) {
    // Short strings over bytes chosen to hit every branch of a decoder:
    // ASCII, controls, every lead and continuation range, and their edges.
    const uint8_t alphabet[] = {0x00, 0x1f, 0x20, 0x22, 0x41, 0x5c, 0x7e, 0x7f, 0x80,
                                0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf,
                                0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
    std::mt19937 random(26);
    std::uniform_int_distribution<size_t> pick(0, sizeof(alphabet) - 1), length(0, 8);
    size_t valid = 0;
    for (int n = 0; n < 100000; ++n) {
        std::string bytes(length(random), '\0');
        for (char& c : bytes) c = static_cast<char>(alphabet[pick(random)]);
        const std::string expected = nlohmannDump(bytes);
        ASSERT_EQ(isUtf8(bytes), !expected.empty()) << escapedBytes(bytes, false);
        if (!expected.empty()) {
            ++valid;
            ASSERT_EQ(escaped(bytes), expected) << escapedBytes(bytes, false);
        }
    }
    EXPECT_GT(valid, 1000u) << "the strings reach valid multi-byte UTF-8";
}

TEST(Text, HexDigits) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const std::string digits = "0123456789abcdef";
        const std::string upper = "0123456789ABCDEF";
        int expected = -1;
        if (const size_t at = digits.find(ch); ch != 0 && at != std::string::npos)
            expected = static_cast<int>(at);
        if (const size_t at = upper.find(ch); ch != 0 && at != std::string::npos)
            expected = static_cast<int>(at);
        EXPECT_EQ(hexDigit(ch), expected) << c;
    }
    const uint8_t bytes[] = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(hexBytes(bytes, sizeof(bytes)), "000fa5ff");
    EXPECT_EQ(hexNumber(0), "0x0");
    EXPECT_EQ(hexNumber(0xfeedbeefull << 32), "0xfeedbeef00000000");
}

}  // namespace
}  // namespace tavrel::records
