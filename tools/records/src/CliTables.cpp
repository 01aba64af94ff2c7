// SPDX-License-Identifier: Apache-2.0
#include "CliTables.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <vector>

#include "CommandTable.h"
#include "Escape.h"
#include "Hex.h"
#include "RecordTypes.h"

namespace tavrel::records {
namespace {

// Decimal, or hex written "0x…".
bool parseNumber(const std::string& text, uint64_t* value) {
    // Only the second character is tested here, so what stands before the x is left to
    // parseHexNumber. Text of one character, such as "7", goes straight to the decimal reading.
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return parseHexNumber(text, value);
    const char* end = text.data() + text.size();
    uint64_t v = 0;
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    // from_chars reads no blank or sign into an unsigned value, and the test of `stop` refuses
    // trailing text: "12k" stops at the k. 18446744073709551616, one past the range, comes back as
    // an error code. In each case *value keeps what it held.
    if (text.empty() || ec != std::errc() || stop != end) return false;
    *value = v;
    return true;
}

bool number(const std::string& name, const std::string& v, uint64_t* n, std::string* error) {
    if (parseNumber(v, n)) return true;
    *error = name + " " + named(v) + " is not a number";
    return false;
}

}  // namespace

bool applyType(const std::string&, const std::string& v, Options* o, std::string* error) {
    // Assigned before the test, so a failed lookup leaves o->type null whatever an earlier --type
    // had stored.
    o->type = findRecordType(v);
    if (o->type == nullptr) *error = "unknown type " + named(v) + " (" + typeList() + ")";
    return o->type != nullptr;
}

bool applyFormat(const std::string&, const std::string& v, Options* o, std::string* error) {
    const Command& command = *o->command;
    for (const FormatName& f : kFormatNames) {
        if (v != f.name) continue;
        // A name that exists but is not in the command's mask gets a message of its own: hex under
        // check gives "format hex does not apply (text, json or jsonl)".
        if ((command.formats & f.bit) == 0) {
            *error = "format " + v + " does not apply (" + formatList(command) + ")";
            return false;
        }
        o->format = f.format;
        return true;
    }
    *error = "unknown format " + named(v) + " (" + formatList(command) + ")";
    return false;
}
bool applyOutput(const std::string&, const std::string& v, Options* o, std::string*) {
    o->output = v;
    return true;
}
bool applyInterface(const std::string&, const std::string&, Options* o, std::string*) {
    o->interface = true;
    return true;
}
bool applyColor(const std::string&, const std::string& v, Options* o, std::string* error) {
    // No value: auto.
    for (size_t i = 0; i < std::size(kColorValues); ++i)
        if (v.empty() || v == kColorValues[i]) {
            // The index becomes the enum's value, so kColorValues and Color must keep the same
            // order. An empty value matches on the first pass and is stored as Auto by name, not
            // by position.
            o->color = v.empty() ? Color::Auto : static_cast<Color>(i);
            return true;
        }
    *error = "unknown --color " + named(v) + " (auto, always or never)";
    return false;
}
bool applyProgress(const std::string& name, const std::string&, Options* o, std::string*) {
    o->progress = name == "--progress" ? Color::Always : Color::Never;
    return true;
}

bool applyHex(const std::string&, const std::string&, Options* o, std::string*) {
    o->hex = true;
    return true;
}
bool applyOffset(const std::string& name, const std::string& v, Options* o, std::string* error) {
    return number(name, v, &o->offset, error);
}
bool applyCount(const std::string& name, const std::string& v, Options* o, std::string* error) {
    uint64_t n = 0;
    // The number goes through a local, so o->count is assigned only once the text has parsed.
    if (!number(name, v, &n, error)) return false;
    o->count = n;
    return true;
}

namespace {

// The option and its value as a usage or help line writes them.
std::string spelled(const std::string& name, const OptionSpec& option) {
    if (option.value == nullptr) return name;
    // "-t" and "TYPE" give "-t TYPE"; "--color" and "[=WHEN]" are joined without a space, since a
    // bracketed value brings its own '='.
    return name + (optionalValue(option) ? "" : " ") + option.value;
}

// The option's line in a help text: "  -f, --format FORMAT  text, ...",
// its help's further lines under its first; `more` after its help.
std::string optionLine(const OptionSpec& option, const std::string& more = "") {
    std::string left = option.letter != 0 ? std::string("  -") + option.letter + ", " : "      ";
    left += option.name;
    left = spelled(left, option);
    constexpr size_t kColumn = 21;
    // "  -t, --type TYPE" is 17 characters and gets 4 spaces. The comparison keeps the unsigned
    // subtraction from wrapping when the left part is wider than the column; the two spaces added
    // below still part it from the help.
    left.append(left.size() < kColumn ? kColumn - left.size() : 0, ' ');
    std::string help = option.help;
    // Further help lines are indented by 23, the column plus those two spaces. The search resumes
    // just past each newline, and the spaces put in hold none, so the loop ends.
    for (size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1))
        help.insert(at + 1, kColumn + 2, ' ');
    return left + "  " + help + more + "\n";
}

}  // namespace

const Command* findCommand(const std::string& name) {
    const Command* found = nullptr;
    // Names are compared whole, so an abbreviation finds nothing. The pointer refers to the
    // constant table and stays valid for the whole run.
    for (const Command& command : kCommands)
        if (name == command.name) found = &command;
    return found;
}

const OptionSpec* findOption(const std::string& arg) {
    for (const OptionSpec& candidate : kOptions) {
        // With one dash only arg[1] counts, so "-tTYPE" finds --type and the rest is the caller's
        // to read. The letter != 0 test matters for a lone "-": its arg[1] is the string's closing
        // zero, which would otherwise match an option without a letter. With two dashes the text
        // before '=', or all of it, must equal the long name.
        if (arg[1] != '-' ? candidate.letter != 0 && arg[1] == candidate.letter
                          : arg.compare(0, arg.find('='), candidate.name) == 0)
            return &candidate;
    }
    return nullptr;
}

bool optionalValue(const OptionSpec& option) {
    return option.value != nullptr && option.value[0] == '[';
}

bool takes(const Command& command, const OptionSpec& option) {
    return (option.commands & command.bit) != 0;
}

std::string typeList() {
    std::string out;
    for (const RecordType& type : kRecordTypes)
        out += (out.empty() ? "" : ", ") + std::string(type.option);
    return out;
}

std::string commandList(unsigned bits, const char* last) {
    // Names are gathered first because the separator before the final one depends on how many
    // there are: three give "a, b or c", one stands alone, none gives an empty string.
    std::vector<std::string> names;
    for (const Command& command : kCommands)
        if ((bits & command.bit) != 0) names.push_back(command.name);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return out;
}

std::string formatList(const Command& command) {
    std::vector<std::string> names;
    for (const FormatName& f : kFormatNames)
        if ((command.formats & f.bit) != 0) names.push_back(f.name);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

std::string commandHelp(const Command& command) {
    const std::string start = std::string("Usage: ") + kProgram + " " + command.name;
    std::string out = start, line = start;
    const auto word = [&](const std::string& w) {
        // `line` holds just the current output line, to measure it, while `out` holds everything.
        // For decode the line is 78 characters after "[--interface]"; a space and "[--hex]" would
        // make 86, so the word moves to a new line under the first one. Words are never split.
        if (line.size() + 1 + w.size() > 80) {
            out += "\n" + std::string(start.size(), ' ');
            line = std::string(start.size(), ' ');
        }
        out += " " + w;
        line += " " + w;
    };
    for (const OptionSpec& option : kOptions) {
        // --help, the option with a null `apply`, is left out of the usage line but still listed
        // under Options.
        if (!takes(command, option) || option.apply == nullptr) continue;
        std::string w = option.letter != 0 ? std::string("-") + option.letter : option.name;
        if (option.value != nullptr) w = spelled(w, option);
        // The type option is recognised by its function, not its name. It loses its brackets
        // unless the command can do without a type, as layout can.
        const bool required = option.apply == applyType && !command.typeOptional;
        word(required ? w : "[" + w + "]");
    }
    if (*command.files != 0) word(command.files);
    out += "\n";
    out += command.about;
    out += "\nOptions:\n";
    for (const OptionSpec& option : kOptions) {
        if (!takes(command, option)) continue;
        // --format: the formats this command takes.
        out += option.apply == applyFormat ? optionLine(option, formatList(command))
                                           : optionLine(option);
    }
    // The notes run straight into the TYPE line, so they must be empty or end in a newline.
    return out + command.notes + "TYPE is one of: " + typeList() + ".\n";
}

std::string toolHelp() {
    std::string out = std::string("Usage: ") + kProgram +
                      " COMMAND -t TYPE [OPTIONS] [FILE|-]...\n"
                      "   or: " +
                      kProgram +
                      " --version\n"
                      "Reads raw legacy audio records from files, standard input or hex dumps.\n"
                      "\n"
                      "Commands:\n";
    for (const Command& command : kCommands) {
        const std::string name = command.name;
        out += "  " + name + std::string(name.size() < 7 ? 7 - name.size() : 0, ' ') + "  " +
               command.summary + "\n";
    }
    out += "\nOptions:\n";
    for (const OptionSpec& option : kOptions)
        if (option.commands == kEvery) out += optionLine(option);
    // --version has no row in kOptions, so its line is written out here, with its help lined up by
    // hand to column 23 as optionLine does.
    out +=
        "      --version        print the tool's name and the library's version\n"
        "Options of some commands (COMMAND --help describes them):\n";
    // Each row is copied with its help blanked, so that optionLine prints the commands taking it
    // instead: "decode and check" for --offset.
    for (const OptionSpec& option : kOptions)
        if (option.commands != kEvery)
            out +=
                optionLine({option.letter, option.name, option.value, option.commands, "", nullptr},
                           commandList(option.commands, " and "));
    return out +
           "A value may also follow its option as --type=TYPE or -tTYPE.\n"
           "\n"
           "TYPE is one of: " +
           typeList() +
           ".\n"
           "Record sizes are those of the library's legacy records; multi-byte fields\n"
           "are in this machine's byte order. 'tavrel-audio-records COMMAND --help'\n"
           "describes a command. Exit status: 0 done, 1 findings or differences, 2 error.\n";
}

}  // namespace tavrel::records
