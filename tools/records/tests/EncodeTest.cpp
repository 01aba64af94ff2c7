// SPDX-License-Identifier: Apache-2.0
// encode: what a hand-written record may leave out or write another way,
// and the edges of each field's range. Errors are in CommandLineTest.
#include <gtest/gtest.h>

#include <tavrel/audio/RuvoUtils.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "JsonRecords.h"
#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

template <typename Record>
Record encoded(const char* type, const std::string& json) {
    const std::string bytes = encode(type, json);
    Record r;
    std::memset(&r, 0xAB, sizeof(r));
    EXPECT_EQ(bytes.size(), sizeof(r));
    if (bytes.size() == sizeof(r)) std::memcpy(&r, bytes.data(), sizeof(r));
    return r;
}

TEST(Encode, AMissingFieldIsZero) {
    for (const RecordType& type : kRecordTypes) {
        const std::string bytes = encode(type.option, "{}");
        EXPECT_EQ(bytes, std::string(type.table->size, '\0')) << type.option;
    }
    const auto port = encoded<audio_port>("port", R"({"type": 2, "ext": {"mix": {"io": 7}}})");
    EXPECT_EQ(port.ext.mix.io, 7);
    EXPECT_EQ(port.ext.mix.module, 0);
    EXPECT_EQ(port.config.type, 0u);
}

TEST(Encode, TakesHexStringsAsTheFieldsBits) {
    const auto gain = encoded<audio_gain>(
        "gain", R"({"mode": "0x80000001", "low": "0xffffffff", "high": "0X10"})");
    EXPECT_EQ(gain.mode, 0x80000001u);
    EXPECT_EQ(gain.low, -1);
    EXPECT_EQ(gain.high, 16);
}

// Roles and types by the names decode shows beside their numbers, at any
// depth; numbers and hex strings keep working.
TEST(Encode, ReadsRolesAndTypesByName) {
    const auto port = encoded<audio_port>("port", R"({"role": "sink", "type": "device",
                    "config": {"role": "source", "type": "session", "ext": {"session": {}}},
                    "ext": {"device": {"type": "0x4"}}})");
    EXPECT_EQ(port.role, TAVREL_PORT_ROLE_SINK);
    EXPECT_EQ(port.type, TAVREL_PORT_TYPE_DEVICE);
    EXPECT_EQ(port.config.role, TAVREL_PORT_ROLE_SOURCE);
    EXPECT_EQ(port.config.type, TAVREL_PORT_TYPE_SESSION);
    EXPECT_EQ(port.ext.device.type, 4u) << "the device's own type is a plain hex field";
    const auto mix = encoded<audio_port_config>(
        "port-config", R"({"role": "none", "type": "mix", "ext": {"mix": {"io": 3}}})");
    EXPECT_EQ(mix.type, TAVREL_PORT_TYPE_MIX);
    EXPECT_EQ(mix.ext.mix.io, 3);
    EXPECT_EQ(encoded<audio_port>("port", R"({"role": "0x7", "type": 9})").role, 7u);
}

// The UUID's text, alone or beside fields spelling the same one, gives the
// same bytes as the fields; digits of either case.
TEST(Encode, ReadsAUuidAsItsText) {
    const std::string fields = encode(
        "uuid", R"({"time_low": "0x6ba7b810", "time_mid": "0x9dad", "time_hi_and_version": "0x11d1",
                    "clock_seq": "0x80b4", "node": [0, 192, 79, 212, 48, 200]})");
    ASSERT_EQ(fields.size(), sizeof(audio_uuid_s));
    for (const char* json :
         {R"("6ba7b810-9dad-11d1-80b4-00c04fd430c8")", R"("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")",
          R"({"uuid": "6ba7b810-9dad-11d1-80b4-00c04fd430c8"})",
          R"({"time_low": 1806153744, "uuid": "6ba7b810-9dad-11d1-80b4-00c04fd430c8",
                                 "node": [0, 192, 79, 212, 48, 200], "time_mid": 40365,
                                 "time_hi_and_version": 4561, "clock_seq": 32948})"})
        EXPECT_EQ(encode("uuid", json), fields) << json;
    EXPECT_EQ(
        uuidText(*findRecordType("uuid")->table, reinterpret_cast<const uint8_t*>(fields.data())),
        "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
}

// What is not exactly a UUID's text, a hex value or {"bytes"}'s escaped
// bytes is refused; either case of the hex prefix is a hex value.
TEST(Encode, TakesEachFormExactly) {
    const std::string uuid = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    const struct {
        const char* type;
        std::string json;
        std::string error;  // empty when accepted
    } cases[] = {
        {"uuid", "\"" + uuid + "\"", ""},
        {"uuid", "\"" + uuid + "x\"",
         "record 0: \"" + uuid + "x\" is not a UUID (8-4-4-4-12 hex digits)"},
        {"uuid", "\"" + uuid + "0\"",
         "record 0: \"" + uuid + "0\" is not a UUID (8-4-4-4-12 hex digits)"},
        {"uuid", "\"" + uuid + "-\"",
         "record 0: \"" + uuid + "-\" is not a UUID (8-4-4-4-12 hex digits)"},
        {"uuid", "{\"uuid\": \"" + uuid + " \"}",
         "record 0, uuid: \"" + uuid + " \" is not a UUID (8-4-4-4-12 hex digits)"},
        {"port", R"({"role": "0X2"})", ""},
        {"port", R"({"role": "0x2", "config": {"role": "0X1"}})", ""},
        {"port", R"({"role": "0X"})", "record 0, role: \"0X\" is not a 32-bit hex value"},
        {"port", R"({"name": {"bytes": "a\\x7f"}})", ""},
        {"port", "{\"name\": {\"bytes\": \"a\x7f\"}}",
         "record 0, name.bytes: holds a character other than printable ASCII (write it \\xHH)"},
        {"port", R"({"name": {"bytes": "a\u007f"}})",
         "record 0, name.bytes: holds a character other than printable ASCII (write it \\xHH)"},
        {"port", R"({"name": {"bytes": "a\u001f"}})",
         "record 0, name.bytes: holds a character other than printable ASCII (write it \\xHH)"},
    };
    for (const auto& c : cases) {
        const Result r = runTool({"encode", "-t", c.type}, c.json);
        if (c.error.empty()) {
            EXPECT_EQ(r.status, 0) << c.json << ": " << r.err;
        } else {
            EXPECT_EQ(r.status, 2) << c.json;
            EXPECT_EQ(r.err, "tavrel-audio-records: standard input: " + c.error + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_EQ(encoded<audio_port>("port", R"({"role": "0X2"})").role, 2u);
    EXPECT_EQ(encoded<audio_port>("port", R"({"name": {"bytes": "a\\x7f"}})").name[1], '\x7f');
}

TEST(Encode, AcceptsTheEdgesOfEachWidth) {
    const auto o = encoded<audio_offload_info_t>(
        "offload",
        R"({"version": 65535, "sample_rate": 4294967295, "stream": -2147483648, "bitrate": 0,
            "duration": -9223372036854775808, "video": 255, "usage": 2147483647})");
    EXPECT_EQ(o.version, 0xFFFF);
    EXPECT_EQ(o.sample_rate, 0xFFFFFFFFu);
    EXPECT_EQ(o.stream, INT32_MIN);
    EXPECT_EQ(o.duration, INT64_MIN);
    EXPECT_EQ(o.video, 0xFF);
    EXPECT_EQ(o.usage, INT32_MAX);
    EXPECT_EQ(
        encoded<audio_offload_info_t>("offload", R"({"duration": 9223372036854775807})").duration,
        INT64_MAX);
}

TEST(Encode, ANameMayFillItsField) {
    const std::string name(128, 'n');
    const auto full = encoded<audio_port>("port", "{\"name\": \"" + name + "\"}");
    EXPECT_EQ(std::memcmp(full.name, name.data(), 128), 0) << "check reports it";
}

// A name is always a string, its text; where its bytes are not UTF-8 (each
// such byte U+FFFD in the string) name_bytes holds them with each byte
// outside printable ASCII as \xHH, as the older {"bytes": "..."} did, which
// still encodes. Either way decode then encode gives the bytes back, and the
// text form shows them in quotes.
TEST(Encode, TextIsUtf8OrItsEscapedBytes) {
    const struct {
        std::string bytes;    // of the name, before its zero
        std::string json;     // its value in decode --format json: always a string
        std::string escaped;  // name_bytes beside it, where they are not UTF-8
        std::string text;     // as decode shows it
    } cases[] = {
        {"K\xC3\xBC"
         "che",
         "\"K\\u00fcche\"", "", "\"K\\u00fcche\""},
        {"\xF0\x9F\x8E\xB5 a\\b\"", "\"\\ud83c\\udfb5 a\\\\b\\\"\"", "",
         "\"\\ud83c\\udfb5 a\\\\b\\\"\""},
        {"K\xFC"
         "che",
         R"("K\ufffdche")", R"(K\xfcche)", R"("K\xfcche")"},
        {"a\\b\"\xFF", R"("a\\b\"\ufffd")", R"(a\\b"\xff)", R"("a\\b\"\xff")"},
        {"\xC0\x80", R"("\ufffd\ufffd")", R"(\xc0\x80)", R"("\xc0\x80")"},  // overlong
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")", R"(\xed\xa0\x80)",
         R"("\xed\xa0\x80")"},  // surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")", R"(\xf4\x90\x80\x80)",
         R"("\xf4\x90\x80\x80")"},                                            // above U+10FFFF
        {"ok\xE2\x82", R"("ok\ufffd")", R"(ok\xe2\x82)", R"("ok\xe2\x82")"},  // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        audio_port port{};
        std::memcpy(port.name, c.bytes.data(), c.bytes.size());
        const std::string raw = bytesOf(port);
        const Result json = runTool({"decode", "--type", "port", "--format", "json"}, raw);
        ASSERT_EQ(json.status, 0) << json.err;
        const Json record = Json::parse(json.out)[0];
        EXPECT_EQ(record["name"].dump(-1, ' ', true), c.json);
        EXPECT_EQ(record.value("name_bytes", ""), c.escaped);
        EXPECT_EQ(encode("port", json.out), raw);
        // The older form, {"bytes": ...} in the name's place, still encodes.
        if (!c.escaped.empty()) {
            const Json older = {{"name", {{"bytes", c.escaped}}}};
            EXPECT_EQ(encode("port", older.dump()), raw);
        }
        const Result text = runTool({"decode", "--type", "port"}, raw);
        EXPECT_NE(text.out.find("  name" + std::string(28, ' ') + c.text + "\n"), std::string::npos)
            << text.out;
    }
}

// Numbers as a reader of doubles (jq, JavaScript) leaves them: integers
// beyond 2^53 rounded to the nearest double.
void throughDoubles(Json* json) {
    if (json->is_structured()) {
        for (Json& item : *json) throughDoubles(&item);
    } else if (json->is_number_integer()) {
        const auto rounded = static_cast<double>(json->get<int64_t>());
        if (rounded >= -0x1p63 && rounded < 0x1p63) *json = static_cast<int64_t>(rounded);
    }
}

// 64-bit values beyond 2^53 leave as hex strings, so that they come back
// exact from a reader of doubles; smaller ones stay numbers.
// A signed value beyond a double's exact range is a string that keeps its
// sign; the older JSON wrote its bits in hex, which still encodes.
TEST(Encode, WideValuesSurviveAReaderOfDoubles) {
    constexpr int64_t kExact = int64_t{1} << 53;
    const struct {
        int64_t duration;
        const char* json;
        const char* older;  // the same as the older JSON wrote it, or null
    } cases[] = {
        {kExact, "9007199254740992", nullptr},
        {kExact + 1, "\"9007199254740993\"", "0x20000000000001"},
        {-kExact, "-9007199254740992", nullptr},
        {-kExact - 1, "\"-9007199254740993\"", "0xffdfffffffffffff"},
        {INT64_MAX, "\"9223372036854775807\"", "0x7fffffffffffffff"},
        {INT64_MIN, "\"-9223372036854775808\"", "0x8000000000000000"},
        {-1, "-1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        audio_config config{};
        config.offload.duration = c.duration;
        const std::string raw = bytesOf(config);
        for (const bool interface : {false, true}) {
            std::vector<std::string> args = {"decode", "--type", "config", "--format", "json"};
            if (interface) args.push_back("--interface");
            const Result r = runTool(args, raw);
            ASSERT_EQ(r.status, 0) << r.err;
            Json json = Json::parse(r.out);
            EXPECT_EQ(json[0]["offload"]["duration"].dump(), c.json);
            if (interface) continue;
            throughDoubles(&json);
            EXPECT_EQ(encode("config", json.dump()), raw);
        }
        if (c.older != nullptr) {
            EXPECT_EQ(encode("config", Json{{"offload", {{"duration", c.older}}}}.dump()), raw);
        }
    }
}

TEST(Encode, OneRecordOrAList) {
    EXPECT_EQ(encode("uuid", R"({"time_low": 1})").size(), 16u);
    EXPECT_EQ(encode("uuid", R"([{"time_low": 1}, {}, {}])").size(), 48u);
}

// The records of each type's test file, as a list, as JSON Lines (what
// `jq -c '.[]'` writes) and as indented objects one after the other (what
// `jq '.[]'` writes), give the same bytes.
TEST(Encode, JsonLinesAndConcatenatedObjectsReadAsTheList) {
    for (const RecordType& type : kRecordTypes) {
        SCOPED_TRACE(type.option);
        const std::string bytes =
            encode(type.option, readFile(testsPath("records/") + type.option + ".json"));
        const Json list =
            Json::parse(runTool({"decode", "--type", type.option, "--format", "json"}, bytes).out);
        ASSERT_GE(list.size(), 2u);
        std::string lines, objects;
        for (const Json& record : list) {
            lines += record.dump() + "\n";
            objects += formatJson(record);
        }
        EXPECT_EQ(encode(type.option, lines), bytes);
        EXPECT_EQ(encode(type.option, objects), bytes);
        lines.pop_back();  // a last line without its newline
        EXPECT_EQ(encode(type.option, lines), bytes);
    }
}

// Input in pieces of one line each: every record is handed out as soon as
// its line is read, before the next line is asked for.
TEST(Encode, HandsOutEachRecordBeforeReadingOn) {
    constexpr size_t kLines = 20000;
    size_t fed = 0, emitted = 0;
    const ReadFn read = [&](char* buffer, size_t size, std::string*) -> std::ptrdiff_t {
        if (fed == kLines) return 0;
        const std::string line = "{\"time_low\": " + std::to_string(fed++) + "}\n";
        EXPECT_LE(line.size(), size);
        std::memcpy(buffer, line.data(), line.size());
        return static_cast<std::ptrdiff_t>(line.size());
    };
    const RecordFn emit = [&](const uint8_t* record) {
        audio_uuid_s uuid;
        std::memcpy(&uuid, record, sizeof(uuid));
        EXPECT_EQ(uuid.time_low, emitted);
        ++emitted;
        EXPECT_LE(fed, emitted + 1) << "records are held back while the input is read";
    };
    std::string error;
    EXPECT_TRUE(encodeRecords(*findRecordType("uuid")->table, read, "input", emit, &error))
        << error;
    EXPECT_EQ(emitted, kLines);
}

// A record whose text has no end is refused once it is longer than any
// record can be, after reading little more than that: memory does not grow
// with the input.
TEST(Encode, StopsReadingARecordWithNoEnd) {
    constexpr size_t kAvailable = size_t{32} << 20;
    size_t fed = 0;
    const ReadFn read = [&](char* buffer, size_t size, std::string*) -> std::ptrdiff_t {
        const std::string start = "{\"name\": \"";
        const size_t n = std::min(size, kAvailable - fed);
        for (size_t i = 0; i < n; ++i) buffer[i] = fed + i < start.size() ? start[fed + i] : 'n';
        fed += n;
        return static_cast<std::ptrdiff_t>(n);
    };
    std::string error;
    EXPECT_FALSE(encodeRecords(
        *findRecordType("port")->table, read, "input", [](const uint8_t*) {}, &error));
    EXPECT_EQ(error,
              "input: bad JSON: line 1, column 1: record 0 is longer than 1048576 bytes of JSON, "
              "more than any record needs");
    EXPECT_LT(fed, size_t{2} << 20);
}

}  // namespace
}  // namespace tavrel::records::testing

namespace tavrel::records::testing {
namespace {

// decode's JSON keeps each value's type and length whatever the bytes hold:
// the sample's third port, left in reused memory, selects by its name and
// has its count's entries, the rest beside them.
TEST(JsonKeys, NamesAndListsSelectWhatTheRestLiesBeside) {
    const std::string sample = readFile(projectPath("examples/sample-ports.bin"));
    const Result r = runTool({"decode", "-t", "port", "-f", "json"}, sample);
    ASSERT_EQ(r.status, 0) << r.err;
    const Json ports = Json::parse(r.out);
    const Json& third = ports[2];
    EXPECT_EQ(third["name"], "deep buffer");
    EXPECT_EQ(third["name_after"], std::string(2 * 116, 'e'));
    EXPECT_FALSE(third.contains("name_bytes"));
    for (const char* list : {"rates", "masks", "formats", "gains"}) {
        SCOPED_TRACE(list);
        const std::string count = std::string(list, std::strlen(list) - 1) + "_count";
        EXPECT_EQ(third[list].size(), third[count].get<size_t>());
        ASSERT_TRUE(third.contains(std::string(list) + "_after"));
    }
    EXPECT_EQ(third["rates_after"].size(), 30u);
    EXPECT_EQ(third["rates_after"][29], 0xEEEEEEEEu);
    // The first two ports hold nothing beyond their values: no key beside.
    for (size_t i = 0; i < 2; ++i)
        for (const auto& item : ports[i].items()) {
            const std::string& key = item.key();
            for (const std::string suffix : {"_after", "_bytes"})
                EXPECT_FALSE(key.size() > suffix.size() &&
                             key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
                    << key << " beside a field of port " << i;
        }
    EXPECT_EQ(encode("port", r.out), sample);
}

// JSON written before these keys ({"bytes": …} in a name's place, lists
// longer than their counts) still encodes to the same bytes.
TEST(JsonKeys, TheOlderFormStillEncodes) {
    EXPECT_EQ(encode("port", readFile(testsPath("records/sample-ports.older.json"))),
              readFile(projectPath("examples/sample-ports.bin")));
}

TEST(JsonKeys, EncodePutsTheKeysBesideBackAndRefusesWhatDisagrees) {
    const auto port = encoded<audio_port>(
        "port", R"({"name": "ab", "name_after": "0102", "rate_count": 1, "rates": [7],
                   "rates_after": [0, 9], "gain_count": 0, "gains_after": [{"low": -1}]})");
    EXPECT_EQ(std::string(port.name, 6), std::string("ab\0\x01\x02\0", 6));
    EXPECT_EQ(port.rates[0], 7u);
    EXPECT_EQ(port.rates[1], 0u);
    EXPECT_EQ(port.rates[2], 9u);
    EXPECT_EQ(port.gains[0].low, -1);
    const auto raw = encoded<audio_port>("port", R"({"name": "\ufffdk", "name_bytes": "\\xffk"})");
    EXPECT_EQ(std::string(raw.name, 3), std::string("\xffk\0", 3));
    // The older form (roles and types as numbers) had lists past their counts.
    const auto older =
        encoded<audio_port>("port", R"({"role": 2, "rate_count": 1, "rates": [1, 2]})");
    EXPECT_EQ(older.rate_count, 1u);
    EXPECT_EQ(older.rates[1], 2u);

    const struct {
        const char* json;
        const char* error;
    } refused[] = {
        {R"({"name": "x", "name_bytes": "\\xffk"})",
         "record 0, name: is not the text of name_bytes"},
        {R"({"rate_count": 1, "rates": [1, 2], "rates_after": [3]})",
         "record 0, rates: has 2 entries, more than rate_count 1, beside rates_after: set "
         "rate_count to 2, or move the entries past it into rates_after"},
        // A list the current form wrote (roles and types by name), one
        // entry added past its count and the count left as it was.
        {R"({"role": "sink", "rate_count": 1, "rates": [1, 2]})",
         "record 0, rates: has 2 entries, more than rate_count 1: set rate_count to 2, or move "
         "the entries past it into rates_after"},
        {R"({"rate_count": 31, "rates_after": [1, 2]})",
         "record 0, rates_after: has 2 entries, more than the 1 past rate_count: lower "
         "rate_count, or drop entries of rates_after"},
        // A rename: the older name's bytes after its zero no longer fit.
        {R"({"name": "a longer name", "name_after": ")"
         "abababababababababababababababababababababababababababababababababababababababab"
         "abababababababababababababababababababababababababababababababababababababababab"
         "abababababababababababababababababababababababababababababababababababababababab"
         R"("})",
         "record 0, name_after: has 120 bytes, more than the 114 after the zero of name: drop "
         "name_after, or shorten name"},
        {R"({"name": ")"
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
         "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"
         R"(", "name_after": "01"})",
         "record 0, name_after: follows a name of 128 bytes, which leaves no room for its zero: "
         "drop name_after, or shorten name"},
        {R"({"name_bytes": 5})", "record 0, name_bytes: is not a string"},
        {R"({"id_after": [1]})", "record 0, id_after: is not a field of audio_port"},
    };
    for (const auto& c : refused) {
        const Result r = runTool({"encode", "-t", "port"}, c.json);
        EXPECT_EQ(r.status, 2) << c.json;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

// The room a text's side keys have: NAME_bytes at most the field's width,
// NAME_after at most what the text and its zero leave. At the limit the
// bytes fill the field and the next field (rate_count, after the 128-byte
// name) stays as it was; one byte more is refused, never spilled.
TEST(JsonKeys, SideKeysStayWithinTheirField) {
    const auto hexOf = [](size_t n, const char* pair) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += pair;
        return out;
    };
    const size_t width = sizeof(audio_port{}.name);
    const struct {
        std::string json;
        std::string name;   // the field's bytes when it encodes
        std::string error;  // or the refusal
    } cases[] = {
        {R"({"name": "ab", "name_after": ")" + hexOf(width - 3, "ee") + R"("})",
         "ab" + std::string(1, '\0') + std::string(width - 3, '\xee'), ""},
        {R"({"name": "ab", "name_after": ")" + hexOf(width - 2, "ee") + R"("})", "",
         "record 0, name_after: has 126 bytes, more than the 125 after the zero of name: drop "
         "name_after, or shorten name"},
        {R"({"name_bytes": ")" + hexOf(width, "\\\\x41") + R"(", "name": ")" +
             std::string(width, 'A') + R"("})",
         std::string(width, 'A'), ""},
        {R"({"name_bytes": ")" + hexOf(width + 1, "\\\\x41") + R"("})", "",
         "record 0, name_bytes: is longer than its 128 bytes"},
        {R"({"name": ")" + std::string(width, 'A') + R"(", "name_after": "01"})", "",
         "record 0, name_after: follows a name of 128 bytes, which leaves no room for its zero: "
         "drop name_after, or shorten name"},
        {R"({"name": ")" + std::string(width + 1, 'A') + R"("})", "",
         "record 0, name: is longer than its 128 bytes"},
    };
    for (const auto& c : cases) {
        const Result r = runTool({"encode", "-t", "port"}, c.json);
        if (!c.error.empty()) {
            EXPECT_EQ(r.status, 2) << c.json;
            EXPECT_EQ(r.err, "tavrel-audio-records: standard input: " + c.error + "\n");
            EXPECT_EQ(r.out, "");
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.out.size(), sizeof(audio_port));
        audio_port port;
        std::memcpy(&port, r.out.data(), sizeof(port));
        EXPECT_EQ(std::string(port.name, width), c.name);
        EXPECT_EQ(port.rate_count, 0u) << "bytes spilled past the name";
    }
}

}  // namespace
}  // namespace tavrel::records::testing
