// SPDX-License-Identifier: Apache-2.0
#include "Cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <tavrel/audio/TavrelAudioUtilVersion.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "CliTables.h"
#include "Commands.h"
#include "Escape.h"
#include "Input.h"
#include "Output.h"
#include "Progress.h"

namespace tavrel::records {
namespace {

constexpr const char* kLibrary = "tavrel.hardware.audio.common@2.0-util";

bool parseOptions(const std::vector<std::string>& args, Options* o, std::string* error) {
    o->command = findCommand(args[0]);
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
        // -t TYPE, -tTYPE, --type TYPE, --type=TYPE.
        std::optional<std::string> inlineValue;
        const OptionSpec* option = findOption(arg);
        if (option == nullptr) {
            *error = prefix + "unknown option " + named(arg);
            return false;
        }
        if (arg[1] != '-') {
            if (arg.size() > 2) inlineValue = arg.substr(2);
        } else if (const size_t eq = arg.find('='); eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
        }
        const std::string name = option->name;
        if (!takes(*o->command, *option)) {
            *error = prefix + "option " + name + " does not apply";
            return false;
        }
        std::string value;
        if (option->value == nullptr && inlineValue) {
            *error = prefix + name + " takes no value";
            return false;
        }
        if (optionalValue(*option)) {
            value = inlineValue.value_or("");
        } else if (option->value != nullptr) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                *error = prefix + name + " needs a value";
                return false;
            }
        }
        if (!option->apply(name, value, o, error)) {
            *error = prefix + *error;
            return false;
        }
    }
    if (o->type == nullptr && !o->command->typeOptional) {
        *error = prefix + "--type is required (" + typeList() + ")";
        return false;
    }
    if (o->files.size() < o->command->minFiles || o->files.size() > o->command->maxFiles) {
        *error =
            prefix + fileCountError(o->command->minFiles, o->command->maxFiles, o->files.size());
        return false;
    }
    // Standard input is read once: one of diff's two files, one of the others'.
    if (std::count(o->files.begin(), o->files.end(), "-") > 1) {
        *error =
            prefix + (o->command->bit == kDiff ? "standard input can be only one of the two files"
                                               : "standard input (-) can be only one of its FILEs");
        return false;
    }
    if (o->format == Format::Hex && o->interface) {
        *error = prefix + "--interface does not apply to -f hex";
        return false;
    }
    return true;
}

int runCommand(const Options& o, std::istream& in, std::ostream& out, std::string* error) {
    return o.command->handler(o, in, out, error);
}

}  // namespace

std::string fileCountError(size_t minFiles, size_t maxFiles, size_t given) {
    const auto files = [](size_t n) {
        static const char* const kWords[] = {"no", "one", "two", "three"};
        return (n < std::size(kWords) ? kWords[n] : std::to_string(n)) +
               (n == 1 ? " file" : " files");
    };
    if (maxFiles == 0) return "takes no file";
    if (minFiles == maxFiles) return "needs " + files(minFiles);
    if (given > maxFiles) return "takes at most " + files(maxFiles);
    return "needs at least " + files(minFiles);
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err, bool outIsTerminal, bool errIsTerminal) {
    std::unique_ptr<Progress> progress;
    const auto fail = [&err, &progress](const std::string& message) {
        if (progress) progress->clear();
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
    // A command line the tool does not take: the fault, and where to read
    // what it takes.
    const auto usage = [&fail, &err](const std::string& message) {
        fail(message);
        err << "Try '" << kProgram << " --help'.\n";
        return 2;
    };
    if (args.empty()) return usage("no command (" + commandList() + ")");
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
    if (!parseOptions(args, &options, &error)) return usage(error);
    options.report = [&fail](const std::string& message) { fail(message); };
    if (options.progress == Color::Always || (options.progress == Color::Auto && errIsTerminal)) {
        progress = std::make_unique<Progress>(
            [&err](const std::string& text) { err << text << std::flush; });
        options.meter = progress.get();
    }
    if (options.help) {
        out << commandHelp(*options.command);
        return done(out, 0, "");
    }
    // Output goes out as it is made. An input that is bad as a whole (where
    // its size is known) is refused before any; a fault found later ends
    // the output where it is, with the error.
    // Colour only on a terminal, and only when the environment allows it.
    const char* noColor = std::getenv("NO_COLOR");
    options.colored =
        options.color == Color::Always ||
        (options.color == Color::Auto && outIsTerminal &&
         (!options.output || *options.output == "-") && (noColor == nullptr || *noColor == '\0'));
    if (!options.output || *options.output == "-") {
        // Raw bytes on a terminal show nothing useful and can upset it.
        if (options.command->binaryOutput && outIsTerminal)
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
