// SPDX-License-Identifier: Apache-2.0
// The command line's tables: each command with its help, each option with
// its spellings, the commands that take it and what it sets, and the help
// texts made from them. Cli.cpp parses a command line through them alone.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include "Commands.h"

namespace tavrel::records {

inline constexpr const char* kProgram = "tavrel-audio-records";

// The commands, as bits of the option table's `commands`.
enum CommandBit : unsigned {
    kDecode = 1,
    kCheck = 2,
    kEncode = 4,
    kDiff = 8,
    kLayout = 16,
    kEvery = 31,
};

// A command's work (Commands.h).
using Handler = int (*)(const Options& o, std::istream& in, std::ostream& out, std::string* error);

struct Command {
    const char* name;
    CommandBit bit;
    Handler handler;
    const char* summary;  // its line in the tool's help
    size_t minFiles, maxFiles;
    const char* files;  // the files in its usage line
    bool typeOptional;  // without --type, every type
    bool binaryOutput;  // writes raw records, not text
    const char* about;  // its help, after the usage line
    const char* notes;  // its help, after its options; may be empty
    unsigned formats;   // the FormatBits --format takes; 0 without --format
};

// The formats of --format, as bits of a command's `formats`, in the order
// they are listed.
enum FormatBit : unsigned {
    kText = 1,
    kJson = 2,
    kJsonLines = 4,
    kHexView = 8,
    kKsy = 16,
};

// Stores an option's value (empty for a flag) in `o`; false with `*error`
// (after the command's prefix) when the value is not one it takes.
using Apply = bool (*)(const std::string& name, const std::string& value, Options* o,
                       std::string* error);

// One option of the commands: its spellings, its value, the commands that
// take it, its help (lines parted by newlines) and what it sets.
struct OptionSpec {
    char letter;        // its short form, or 0
    const char* name;   // its long form
    const char* value;  // what its value is called, or null for a flag; in
                        // brackets, optional and only after '='

    unsigned commands;  // CommandBits
    const char* help;
    Apply apply;  // null for --help, which parseOptions handles first
};

// The command called `name`, or null.
const Command* findCommand(const std::string& name);
// The option `arg` (starting with '-') names: "-t", "-tTYPE", "--type",
// "--type=TYPE"; null when none.
const OptionSpec* findOption(const std::string& arg);

// "--color[=WHEN]": a value that may follow '=' and nothing else.
bool optionalValue(const OptionSpec& option);
bool takes(const Command& command, const OptionSpec& option);

// The record types' names for --type: "a, b, c".
std::string typeList();
// The commands' names as a list in prose: "a, b or c" (or `last` in place
// of "or"); of those `bits` names, or all of them.
std::string commandList(unsigned bits = kEvery, const char* last = " or ");

// The formats `command` takes, in prose: "text, json or jsonl".
std::string formatList(const Command& command);

// `COMMAND --help` and `--help`.
std::string commandHelp(const Command& command);
std::string toolHelp();

}  // namespace tavrel::records
