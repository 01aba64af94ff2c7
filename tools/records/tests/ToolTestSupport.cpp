// SPDX-License-Identifier: Apache-2.0
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Cli.h"

namespace tavrel::records::testing {

// Calls the tool's run() on string streams instead of starting a process, so a test gets the exit
// status and both outputs as values.
Result runTool(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = run(args, in, out, err);
    return {status, out.str(), err.str()};
}

// TAVREL_RECORDS_EMULATOR holds the emulator's words parted by '|'.
ProgramLine::ProgramLine(const std::vector<std::string>& args) {
    // Each pass takes the text up to the next '|' or the end: "a|b" gives "a" then "b", "a||b"
    // keeps an empty word between them, and an empty macro adds none, leaving the program itself
    // as words[0].
    for (const char* at = TAVREL_RECORDS_EMULATOR; *at != '\0';) {
        const char* end = std::strchr(at, '|');
        words.emplace_back(at, end == nullptr ? std::strlen(at) : static_cast<size_t>(end - at));
        at = end == nullptr ? at + std::strlen(at) : end + 1;
    }
    words.emplace_back(TAVREL_RECORDS_PROGRAM);
    words.insert(words.end(), args.begin(), args.end());
}

std::vector<char*> ProgramLine::argv() {
    std::vector<char*> out;
    // The pointers go into the strings of `words`, so changing `words` after this call can leave
    // them dangling.
    for (std::string& w : words) out.push_back(w.data());
    out.push_back(nullptr);
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // ASSERT_TRUE would not compile here, since it returns void.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

std::string testsPath(const std::string& relative) {
    return std::string(TAVREL_RECORDS_TESTS_DIR) + "/" + relative;
}
std::string projectPath(const std::string& relative) {
    return std::string(TAVREL_PROJECT_DIR) + "/" + relative;
}

void expectGolden(const std::string& name, const std::string& actual) {
    const std::string path = testsPath("golden/" + name);
    // Only the variable's presence counts, so even an empty value or "0" rewrites the file and
    // skips the comparison.
    if (std::getenv("TAVREL_RECORDS_UPDATE_GOLDEN") != nullptr) {
        writeFile(path, actual);
        return;
    }
    EXPECT_EQ(actual, readFile(path)) << "golden " << name << " differs";
}

std::string encode(const char* type, const std::string& json) {
    const Result r = runTool({"encode", "--type", type}, json);
    // A failed run is recorded with the tool's error text, yet the caller still receives whatever
    // output was written.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

}  // namespace tavrel::records::testing
