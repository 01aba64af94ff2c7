// SPDX-License-Identifier: Apache-2.0
#include "Cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tavrel/audio/TavrelAudioUtilVersion.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "Commands.h"
#include "Escape.h"
#include "Hex.h"
#include "Input.h"
#include "Output.h"
#include "RecordTypes.h"

namespace tavrel::records {
namespace {

constexpr const char* kProgram = "tavrel-audio-records";
constexpr const char* kLibrary = "tavrel.hardware.audio.common@2.0-util";

enum Option : unsigned {
    kFormat = 1,
    kInterface = 2,
    kHex = 4,
    kOffset = 8,
    kCount = 16,
    kAnyType = 32,       // --type is optional: without it, every type
    kBinaryOutput = 64,  // writes raw records, not text
};

// A command's work (Commands.h).
using Handler = int (*)(const Options& o, std::istream& in, std::ostream& out,
                        std::string* error);

}  // namespace

struct Command {
    const char* name;
    Handler handler;
    const char* summary;  // its line in the tool's help
    unsigned options;     // beside --type, --output and --help
    size_t minFiles, maxFiles;
    const char* help;
};

namespace {

const Command kCommands[] = {
    {"decode", decode, "print each record with its field names, as text or JSON",
     kFormat | kInterface | kHex | kOffset | kCount, 0, SIZE_MAX,
     "Usage: tavrel-audio-records decode -t TYPE [-f text|json|jsonl] [-o FILE]\n"
     "                                   [--interface] [--hex] [--offset N] [--count N]\n"
     "                                   [FILE|-]...\n"
     "Prints each record of the FILEs, one after another (standard input without\n"
     "one, or for -), with its field names, as it reads them. Records are numbered\n"
     "from 0 across the files; a text header names the file the record is from.\n"
     "A file that cannot be opened or read is reported and the next one read (exit\n"
     "2 at the end): it adds to the numbering the records read from it before the\n"
     "fault, none when it could not be opened.\n"
     "As text, one field a line with its byte offset in the record; as JSON, an\n"
     "array of records in the shape encode reads back; or as JSON Lines (jsonl),\n"
     "one record object a line. In JSON, 64-bit values beyond 2^53 are \"0x...\"\n"
     "strings, exact through readers of doubles such as jq; text is a string when\n"
     "its bytes are UTF-8, otherwise {\"bytes\": \"...\"} with \\xHH for each byte\n"
     "outside printable ASCII and \\\\ for a backslash (the text form shows those\n"
     "bytes the same way).\n"
     "  --interface  print the interface record the library converts each one to\n"
     "               (for reading only: encode takes the legacy form)\n"
     "  --hex        the input is hex text, read exactly or refused: plain digits\n"
     "               (xxd -p, od -An -tx1 -v), xxd (-a, -c, -g, -u; not -e), xxd -i,\n"
     "               hexdump -C, od -Ax -tx1 (also -tx1z); dump lines may follow a\n"
     "               log's prefix, the character column must show the bytes, and\n"
     "               the first address is where the bytes start\n"
     "  --offset N   the records start N bytes into the input (the bytes read, for\n"
     "               --hex); seeks where the input can\n"
     "  --count N    read N records and no more; without it, all up to the end\n"
     "--offset and --count apply to each FILE.\n"},
    {"check", checkRecords, "report what lies outside the data model",
     kFormat | kHex | kOffset | kCount, 0, SIZE_MAX,
     "Usage: tavrel-audio-records check -t TYPE [-f text|json|jsonl] [-o FILE] [--hex]\n"
     "                                  [--offset N] [--count N] [FILE|-]...\n"
     "Reports, one finding a line with the record index, the field and the bytes\n"
     "it is about, what lies outside the data model: counts above capacity, a\n"
     "name with no zero byte or with bytes after its zero that are not zero,\n"
     "unknown role or type values, a port configuration whose type differs from\n"
     "the port's, a mix purpose under a role that does not carry it, an offload\n"
     "header other than version 1 / size 48, padding and unused extension bytes\n"
     "that are not zero, list entries beyond their counts that are not zero.\n"
     "Every byte the library's conversion to the interface form and back would\n"
     "change lies in a finding. Exit 0 when clean, 1 with findings.\n"
     "With -f json, a JSON array of findings, one object a line; with -f jsonl,\n"
     "the objects alone, one a line. Each holds \"record\" (its index from 0),\n"
     "\"field\", \"bytes\" (the first and last byte of the range in the record)\n"
     "and \"what\".\n"
     "Several FILEs are one run of records, numbered and skipped where they cannot\n"
     "be read as decode does; --hex, --offset and --count as for decode.\n"},
    {"encode", encodeFrom, "JSON, as decode writes it, to raw records", kBinaryOutput, 0, 1,
     "Usage: tavrel-audio-records encode -t TYPE [-o FILE] [FILE|-]\n"
     "Writes raw records from JSON in the shape decode --format json writes: an\n"
     "array of records, or records one after another (JSON Lines: one record\n"
     "object a line, as jq -c writes them), each written as soon as it is read.\n"
     "A field left out is zero; integers may also be written as \"0x...\" strings,\n"
     "text as a string (its UTF-8 bytes) or as {\"bytes\": \"...\"} as decode writes it.\n"
     "Roles and types may be written by name (\"sink\", \"device\"; decode shows the\n"
     "names beside the numbers), a UUID as its 8-4-4-4-12 text: alone, or as \"uuid\"\n"
     "beside fields that give the same UUID.\n"
     "An unknown field, a key given twice, a value out of its field's range, a\n"
     "list longer than its capacity or JSON nested deeper than any record is an\n"
     "error. Binary records are not written to a terminal: redirect standard\n"
     "output or name a file with -o.\n"},
    {"diff", diffRecords, "compare two inputs field by field", kFormat | kHex, 2, 2,
     "Usage: tavrel-audio-records diff -t TYPE [-f text|json|jsonl] [-o FILE] [--hex]\n"
     "                                 FILE FILE\n"
     "Compares two inputs of the same record type field by field: each field that\n"
     "differs, with its byte range in the record and both values. Exit 0 when\n"
     "equal, 1 when not. One of the files may be - (standard input).\n"
     "With -f json or jsonl, findings as check writes them, \"what\" being\n"
     "\"LEFT -> RIGHT\", with \"left\" and \"right\" beside it; a different\n"
     "number of records is a finding with \"record\" and \"bytes\" null.\n"},
    {"layout", layout, "print each record's field table, as text or JSON", kFormat | kAnyType, 0, 0,
     "Usage: tavrel-audio-records layout [-t TYPE] [-f text|json] [-o FILE]\n"
     "Prints the field table of each record type (of TYPE alone with --type) and\n"
     "of every record it nests: for each field its name, byte offset, width of\n"
     "one entry, kind, signedness, capacity (entries of a fixed array, else 1),\n"
     "the field counting its used entries, the record it holds, and for a union\n"
     "the field selecting its arm, each arm with the values that select it. With\n"
     "it, a reader in any language reads the records as decode does: kinds\n"
     "number, hex, role, type and count are integers, name and chars are text,\n"
     "padding is bytes no field uses. Offsets are from the start of the table's\n"
     "record; multi-byte fields are in the byte order it names.\n"},
};

std::string typeList() {
    std::string out;
    for (const RecordType& type : kRecordTypes)
        out += (out.empty() ? "" : ", ") + std::string(type.option);
    return out;
}

// The commands' names as a list in prose: "a, b or c".
std::string commandList() {
    std::string out;
    const size_t n = std::size(kCommands);
    for (size_t i = 0; i < n; ++i)
        out += (i == 0 ? "" : i + 1 == n ? " or " : ", ") + std::string(kCommands[i].name);
    return out;
}

std::string toolHelp() {
    std::string out =
        "Usage: tavrel-audio-records COMMAND -t TYPE [OPTIONS] [FILE|-]...\n"
        "   or: tavrel-audio-records --version\n"
        "Reads raw legacy audio records from files, standard input or hex dumps.\n"
        "\n"
        "Commands:\n";
    for (const Command& command : kCommands) {
        const std::string name = command.name;
        out += "  " + name + std::string(name.size() < 7 ? 7 - name.size() : 0, ' ') + "  " +
               command.summary + "\n";
    }
    return out +
           "\n"
           "Options:\n"
           "  -t, --type TYPE      the records' type (below)\n"
           "  -f, --format FORMAT  text, json or jsonl (decode, check and diff)\n"
           "  -o, --output FILE    write to FILE instead of standard output: FILE is\n"
           "                       replaced only when the command succeeds, and never\n"
           "                       when it is one of the inputs\n"
           "  -h, --help           describe the tool, or with a command that command\n"
           "      --version        print the tool's name and the library's version\n"
           "A value may also follow its option as --type=TYPE or -tTYPE.\n"
           "\n"
           "TYPE is one of: " + typeList() + ".\n"
           "Record sizes are those of the library's legacy records; multi-byte fields\n"
           "are in this machine's byte order. 'tavrel-audio-records COMMAND --help'\n"
           "describes a command. Exit status: 0 done, 1 findings or differences, 2 error.\n";
}

// Decimal, or hex written "0x…".
bool parseNumber(const std::string& text, uint64_t* value) {
    if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) return parseHexNumber(text, value);
    const char* end = text.data() + text.size();
    uint64_t v = 0;
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || stop != end) return false;
    *value = v;
    return true;
}

// The short options, each the same as its long one.
struct ShortOption {
    char letter;
    const char* name;
};
const ShortOption kShort[] = {{'t', "--type"}, {'f', "--format"}, {'o', "--output"}};

bool parseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    for (const Command& command : kCommands)
        if (args[0] == command.name) o->command = &command;
    if (o->command == nullptr) {
        *error = "unknown command " + named(args[0]) + " (" + commandList() + ")";
        return false;
    }
    // Help is given whatever else the line holds.
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            o->help = true;
            return true;
        }
    }
    const std::string prefix = std::string(o->command->name) + ": ";
    bool onlyFiles = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string arg = args[i];
        if (onlyFiles || arg == "-" || arg.empty() || arg[0] != '-') {
            o->files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyFiles = true;
            continue;
        }
        std::optional<std::string> inlineValue;
        if (arg[1] != '-') {
            // -t TYPE, -tTYPE: the short forms of the options that take a value.
            const auto s =
                std::find_if(std::begin(kShort), std::end(kShort),
                             [&](const ShortOption& option) { return arg[1] == option.letter; });
            if (s == std::end(kShort)) {
                *error = prefix + "unknown option " + named(arg);
                return false;
            }
            if (arg.size() > 2) inlineValue = arg.substr(2);
            arg = s->name;
        } else if (const size_t eq = arg.find('='); eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
        }
        const auto value = [&](std::string* v) {
            if (inlineValue) {
                *v = *inlineValue;
            } else if (i + 1 < args.size()) {
                *v = args[++i];
            } else {
                *error = prefix + arg + " needs a value";
                return false;
            }
            return true;
        };
        const auto allowed = [&](unsigned option) {
            if ((o->command->options & option) != 0) return true;
            *error = prefix + "option " + arg + " does not apply";
            return false;
        };
        const auto flag = [&](bool* target) {
            if (inlineValue) {
                *error = prefix + arg + " takes no value";
                return false;
            }
            *target = true;
            return true;
        };
        std::string v;
        if (arg == "--type") {
            if (!value(&v)) return false;
            o->type = findRecordType(v);
            if (o->type == nullptr) {
                *error = prefix + "unknown type " + named(v) + " (" + typeList() + ")";
                return false;
            }
        } else if (arg == "--format") {
            if (!allowed(kFormat) || !value(&v)) return false;
            if (v == "text") {
                o->format = Format::Text;
            } else if (v == "json") {
                o->format = Format::Json;
            } else if (v == "jsonl") {
                o->format = Format::JsonLines;
            } else {
                *error = prefix + "unknown format " + named(v) + " (text, json or jsonl)";
                return false;
            }
        } else if (arg == "--output") {
            if (!value(&v)) return false;
            o->output = v;
        } else if (arg == "--interface") {
            if (!allowed(kInterface) || !flag(&o->interface)) return false;
        } else if (arg == "--hex") {
            if (!allowed(kHex) || !flag(&o->hex)) return false;
        } else if (arg == "--offset" || arg == "--count") {
            if (!allowed(arg == "--offset" ? kOffset : kCount) || !value(&v)) return false;
            uint64_t n = 0;
            if (!parseNumber(v, &n)) {
                *error = prefix + arg + " " + named(v) + " is not a number";
                return false;
            }
            if (arg == "--offset")
                o->offset = n;
            else
                o->count = n;
        } else {
            *error = prefix + "unknown option " + named(arg);
            return false;
        }
    }
    if (o->help) return true;
    if (o->type == nullptr && (o->command->options & kAnyType) == 0) {
        *error = prefix + "--type is required (" + typeList() + ")";
        return false;
    }
    if (o->files.size() < o->command->minFiles || o->files.size() > o->command->maxFiles) {
        *error =
            prefix + (o->command->minFiles == 2   ? "needs two files"
                      : o->command->maxFiles == 0 ? "takes no file"
                                                  : "takes at most one file");
        return false;
    }
    return true;
}


int runCommand(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    if (o.files.size() == 2 && o.files[0] == "-" && o.files[1] == "-") {
        *error = std::string(o.command->name) + ": standard input can be only one of the two files";
        return 2;
    }
    return o.command->handler(o, in, out, error);
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, bool outIsTerminal) {
    const auto fail = [&err](const std::string& message) {
        err << kProgram << ": " << printableLine(message) << '\n';
        return 2;
    };
    // Whatever was written, a write that failed is the error to report.
    const auto done = [&](std::ostream& to, int status, const std::string& error) {
        to.flush();
        if (!to) return fail(writeFailure(to));
        // Empty when each fault was reported as it came (files skipped).
        if (status == 2) return error.empty() ? 2 : fail(error);
        return status;
    };
    if (args.empty()) return fail("no command (" + commandList() + "); see --help");
    if (args[0] == "--help" || args[0] == "-h") {
        out << toolHelp();
        return done(out, 0, "");
    }
    if (args[0] == "--version") {
        out << kProgram << " (" << kLibrary << ") " << TAVREL_AUDIO_UTIL_VERSION_MAJOR << '.'
            << TAVREL_AUDIO_UTIL_VERSION_MINOR << '.' << TAVREL_AUDIO_UTIL_VERSION_PATCH << '\n';
        return done(out, 0, "");
    }
    Options options;
    std::string error;
    if (!parseOptions(args, &options, &error)) return fail(error);
    options.report = [&fail](const std::string& message) { fail(message); };
    if (options.help) {
        out << options.command->help;
        return done(out, 0, "");
    }
    // Output goes out as it is made. An input that is bad as a whole (where
    // its size is known) is refused before any; a fault found later ends
    // the output where it is, with the error.
    if (!options.output || *options.output == "-") {
        // Raw bytes on a terminal show nothing useful and can upset it.
        if ((options.command->options & kBinaryOutput) != 0 && outIsTerminal)
            return fail(std::string(options.command->name) +
                        ": will not write binary records to a terminal; use -o FILE or "
                        "redirect the output");
        return done(out, runCommand(options, in, out, &error), error);
    }
    // -o: the inputs' files, so that none is the output.
    std::vector<std::pair<dev_t, ino_t>> inputs;
    std::vector<std::string> inputNames;
    const std::vector<std::string> files =
        options.files.empty() ? std::vector<std::string>{"-"} : options.files;
    for (const std::string& file : files) {
        struct stat st {};
        const auto* reader = dynamic_cast<const FdReader*>(in.rdbuf());
        if (file == "-" ? reader != nullptr && ::fstat(reader->fd(), &st) == 0
                        : ::stat(file.c_str(), &st) == 0) {
            inputs.emplace_back(st.st_dev, st.st_ino);
            inputNames.push_back(file == "-" ? "standard input" : "the input " + named(file));
        }
    }
    const std::string& path = *options.output;
    OutputFile output;
    if (!output.open(path, inputs, inputNames, &error)) return fail(error);
    int status = 0;
    {
        FdWriter writer(output.fd(), named(path));
        std::ostream file(&writer);
        status = done(file, runCommand(options, in, file, &error), error);
    }
    // Only a command that succeeds (status 0, or 1 with findings or
    // differences) replaces the file.
    if (status != 2 && !output.commit(&error)) status = fail(error);
    return status;
}

}  // namespace tavrel::records

