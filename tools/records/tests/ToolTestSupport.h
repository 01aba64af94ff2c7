// SPDX-License-Identifier: Apache-2.0
// Shared by the records tool's tests: running the command line in-process,
// and reading the files it is tested on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RecordTypes.h"
#include "Walk.h"

namespace tavrel::records::testing {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line with `args`, `input` as standard input.
Result runTool(const std::vector<std::string>& args, const std::string& input = "");

// The words that start the built program with `args`: the target's
// emulator first, where there is one. Its strings outlive `argv()`'s pointers.
struct ProgramLine {
    explicit ProgramLine(const std::vector<std::string>& args);
    std::vector<char*> argv();  // null-terminated, for exec and posix_spawn
    std::vector<std::string> words;
};

// A file's bytes; fails the test (and returns nothing) if it cannot be read.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);

// `actual` against the golden file `golden/<name>`; with
// TAVREL_RECORDS_UPDATE_GOLDEN set, rewrites the file instead.
void expectGolden(const std::string& name, const std::string& actual);

// Paths of the tool's test folder and of the project.
std::string testsPath(const std::string& relative);
std::string projectPath(const std::string& relative);

// The bytes of a JSON record list encoded through the command line.
std::string encode(const char* type, const std::string& json);

// Raw bytes as a string, the way the tool reads and writes them.
template <typename Record>
std::string bytesOf(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

}  // namespace tavrel::records::testing
