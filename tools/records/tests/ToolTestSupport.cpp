// SPDX-License-Identifier: Apache-2.0
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "Cli.h"

namespace tavrel::records::testing {

Result runTool(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out, err;
    // Input and both outputs are string streams, so a test needs no child process and can check
    // output and error text separately.
    const int status = run(args, in, out, err);
    return {status, out.str(), err.str()};
}

std::string readFile(const std::string& path) {
    // Binary mode keeps line endings from being translated, so record bytes arrive unchanged.
    std::ifstream in(path, std::ios::binary);
    // EXPECT records the failure but does not stop the function, which then reads an empty string
    // from the failed stream.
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

std::string encode(const char* type, const std::string& json) {
    const Result r = runTool({"encode", "--type", type}, json);
    // A failed encode marks the test as failed, yet the caller still gets whatever was written to
    // output.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

}  // namespace tavrel::records::testing
