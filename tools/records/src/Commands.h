// SPDX-License-Identifier: Apache-2.0
// The commands of tavrel-audio-records, each over the options the command
// line gave it (Cli.cpp parses them): decode, check, encode, diff, layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "RecordTypes.h"

namespace tavrel::records {

struct Command;
class Progress;

enum class Format { Text, Json, JsonLines, Hex, Ksy };
enum class Color { Auto, Always, Never };

struct Options {
    const Command* command = nullptr;
    const RecordType* type = nullptr;
    Format format = Format::Text;
    bool interface = false, hex = false, help = false;
    Color color = Color::Auto;
    Color progress = Color::Auto;  // --progress, --no-progress
    Progress* meter = nullptr;     // where reads are counted, when shown
    bool colored = false;  // --color as it applies to this output
    std::optional<std::string> output;  // -o: a file instead of standard output
    uint64_t offset = 0;
    std::optional<uint64_t> count;
    std::vector<std::string> files;
    // Reports a file that decode or check skips, as it is skipped (one line,
    // without the program's name).
    std::function<void(const std::string&)> report;
};

// A command's work: reads its inputs as `o` names them (standard input from
// `in`), writes results to `out`; returns the exit status, with `*error`
// set when it is 2. Each writes its output a record at a time, and stops at
// the first record the input cannot give or the output cannot take.
int decode(const Options& o, std::istream& in, std::ostream& out, std::string* error);
int checkRecords(const Options& o, std::istream& in, std::ostream& out, std::string* error);
int encodeFrom(const Options& o, std::istream& in, std::ostream& out, std::string* error);
int diffRecords(const Options& o, std::istream& in, std::ostream& out, std::string* error);
int layout(const Options& o, std::istream& in, std::ostream& out, std::string* error);

}  // namespace tavrel::records
