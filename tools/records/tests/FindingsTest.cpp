// SPDX-License-Identifier: Apache-2.0
// check's and diff's findings as JSON: the same findings as the text lines,
// each an object with its record, field, byte range and what, as an array or
// as JSON Lines; and the shape of no finding and of a whole-input one.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Records.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// A text finding line as the object its JSON form must be.
Json fromText(const std::string& line) {
    static const std::regex kLine(R"(record (\d+), (.+) \(bytes? (\d+)(?:\.\.(\d+))?\): (.*))");
    static const std::regex kWhole(R"((records): (.*))");
    std::smatch m;
    if (std::regex_match(line, m, kLine)) {
        const unsigned long first = std::stoul(m[3]);
        const unsigned long last = m[4].matched ? std::stoul(m[4]) : first;
        Json json = {{"record", std::stoul(m[1])}, {"field", m[2]}, {"bytes", {first, last}}};
        json["what"] = m[5];
        return json;
    }
    if (std::regex_match(line, m, kWhole)) {
        Json json = {{"record", nullptr}, {"field", m[1]}, {"bytes", nullptr}};
        json["what"] = m[2];
        return json;
    }
    ADD_FAILURE() << "not a finding: " << line;
    return nullptr;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs `args` as text, json and jsonl: the three give the same findings and
// the same status; returns the JSON array.
Json findingsOf(std::vector<std::string> args, int status) {
    const Result text = runTool(args);
    EXPECT_EQ(text.status, status) << text.err;
    args.insert(args.end(), {"-f", "json"});
    const Result json = runTool(args);
    EXPECT_EQ(json.status, status) << json.err;
    args.back() = "jsonl";
    const Result lines = runTool(args);
    EXPECT_EQ(lines.status, status) << lines.err;

    const Json array = Json::parse(json.out);
    const std::vector<std::string> textLines = linesOf(text.out), jsonLines = linesOf(lines.out);
    EXPECT_EQ(array.size(), textLines.size()) << text.out << json.out;
    EXPECT_EQ(jsonLines.size(), textLines.size()) << lines.out;
    for (size_t i = 0; i < textLines.size() && i < array.size() && i < jsonLines.size(); ++i) {
        Json common = array[i];
        common.erase("left");
        common.erase("right");
        EXPECT_EQ(common, fromText(textLines[i]));
        EXPECT_EQ(Json::parse(jsonLines[i]), array[i]);
    }
    return array;
}

TEST(Findings, CheckAsJsonHoldsEachTextFinding) {
    const Json found =
        findingsOf({"check", "-t", "port", projectPath("examples/sample-ports.bin")}, 1);
    ASSERT_FALSE(found.empty());
    // The sample's third port is the one left in reused memory.
    EXPECT_EQ(found[0], (Json{{"record", 2},
                              {"field", "name"},
                              {"bytes", {24, 139}},
                              {"what", "bytes after its terminating zero are not zero"}}));
}

TEST(Findings, NoneIsAnEmptyArrayOrNothing) {
    const std::string clean = encode("gain", "{\"mode\": 1}");
    EXPECT_EQ(runTool({"check", "-t", "gain", "-f", "json"}, clean).out, "[]\n");
    EXPECT_EQ(runTool({"check", "-t", "gain", "-f", "jsonl"}, clean).out, "");
    const std::string path = ::testing::TempDir() + "records-findings-clean.bin";
    writeFile(path, clean);
    const Result same = runTool({"diff", "-t", "gain", "-f", "json", path, "-"}, clean);
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "[]\n");
}

TEST(Findings, DiffAsJsonCarriesBothValues) {
    const std::string left = ::testing::TempDir() + "records-findings-left.bin";
    writeFile(left, encode("gain", "[{\"mode\": 1, \"low\": -5}, {\"step\": 3}]"));
    const std::string right = encode("gain", "[{\"mode\": 2, \"low\": -5}, {\"step\": 3}, {}]");
    const std::string rightPath = ::testing::TempDir() + "records-findings-right.bin";
    writeFile(rightPath, right);
    const Json found = findingsOf({"diff", "-t", "gain", left, rightPath}, 1);
    ASSERT_EQ(found.size(), 2u) << found.dump();
    EXPECT_EQ(found[0]["record"], 0);
    EXPECT_EQ(found[0]["field"], "mode");
    EXPECT_EQ(found[0]["left"], "0x1");
    EXPECT_EQ(found[0]["right"], "0x2");
    EXPECT_EQ(found[0]["what"], "0x1 -> 0x2");
    // The extra record is a finding about the inputs, not about a record.
    EXPECT_EQ(found[1]["record"], nullptr);
    EXPECT_EQ(found[1]["bytes"], nullptr);
    EXPECT_EQ(found[1]["left"], 2);
    EXPECT_EQ(found[1]["right"], 3);
}

}  // namespace
}  // namespace tavrel::records::testing
