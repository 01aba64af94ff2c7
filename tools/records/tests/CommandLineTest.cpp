// SPDX-License-Identifier: Apache-2.0
// The command line: help for the tool and each command, its version, the
// spellings of each option, encode's refusal to write to a terminal, and a
// table of bad inputs, each with its one-line error and exit status 2 and
// nothing on the output.
#include <gtest/gtest.h>

#include <tavrel/audio/TavrelAudioUtilVersion.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Cli.h"
#include "ToolTestSupport.h"

namespace tavrel::records::testing {
namespace {

// Each help fits a terminal of 80 columns.
TEST(CommandLine, HelpForTheToolAndEachCommand) {
    // Both spellings are tried, alone and after a command. The diff row also gives `--type x`,
    // which names no record type, and no files at all: help has to win over the errors that either
    // of these would bring.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"-h"},
                                               {"decode", "--help"},
                                               {"check", "--help"},
                                               {"encode", "-h"},
                                               {"diff", "--help", "--type", "x"},
                                               {"layout", "--help"}}) {
        const Result r = runTool(args);
        EXPECT_EQ(r.status, 0) << args[0];
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the text begins with this usage line.
        EXPECT_EQ(r.out.rfind("Usage: tavrel-audio-records ", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
        std::istringstream lines(r.out);
        // getline takes the newline off, so the size compared is that of the text alone and a line
        // of exactly 80 characters passes.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << args[0] << ": " << line;
    }
    // The type names are looked for as one string, so their order and separators count as well.
    // The errors for a missing or unknown --type, tested further down, list them in the same
    // order; a new record type changes all of these texts together.
    EXPECT_NE(
        runTool({"--help"}).out.find("port, port-config, config, offload, gain, gain-config, uuid"),
        std::string::npos);
}

// Worded from a command's numbers of files alone, whatever they are.
TEST(CommandLine, FileCountErrorsFollowTheCommandsRange) {
    // Each row is a command's lowest and highest number of files and a number given that lies
    // outside them. Equal bounds name the exact number whether too few or too many came, as the
    // two rows of 2 and 2 show, except that 0 and 0 reads "takes no file". With unequal bounds,
    // too many names the upper one and too few the lower one. SIZE_MAX stands for no upper bound,
    // so only too few can fail there. One to three are written as words, while 5 stays a digit.
    const struct {
        size_t minFiles, maxFiles, given;
        const char* error;
    } cases[] = {
        {0, 0, 1, "takes no file"},
        {2, 2, 1, "needs two files"},
        {2, 2, 3, "needs two files"},
        {1, 1, 0, "needs one file"},
        {0, 1, 2, "takes at most one file"},
        {1, 3, 5, "takes at most three files"},
        {1, SIZE_MAX, 0, "needs at least one file"},
        {5, 9, 2, "needs at least 5 files"},
    };
    // These ranges need not belong to an existing command: the function is called directly, with
    // no command line parsed. The message names the row by its numbers, since several rows share
    // one error text.
    for (const auto& c : cases)
        EXPECT_EQ(fileCountError(c.minFiles, c.maxFiles, c.given), c.error)
            << c.minFiles << ".." << c.maxFiles << ", given " << c.given;
}

TEST(CommandLine, VersionIsTheLibrarysFromItsHeader) {
    // The three numbers come from the header's macros, so a new library version needs no change
    // here. The name in parentheses is spelled out and has to be kept in step by hand.
    const Result r = runTool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "tavrel-audio-records (tavrel.hardware.audio.common@2.0-util) " +
                         std::to_string(TAVREL_AUDIO_UTIL_VERSION_MAJOR) + "." +
                         std::to_string(TAVREL_AUDIO_UTIL_VERSION_MINOR) + "." +
                         std::to_string(TAVREL_AUDIO_UTIL_VERSION_PATCH) + "\n");
    EXPECT_EQ(r.err, "");
}

// Each spelling of an option gives what its long form gives, and -o puts
// into the file exactly what standard output would have held.
TEST(CommandLine, ShortLongAndInlineFormsAgree) {
    // The output path is the same for all rows below, and each run with -o has to replace what the
    // one before it wrote. If it appended, the second row would already find the records twice and
    // fail.
    const std::string sample = projectPath("examples/sample-ports.bin");
    const std::string output = ::testing::TempDir() + "records-cli-output.txt";
    // `args` is the long form, taken as the reference, and `same` the spelling under test.
    // Together the rows cover a short option with its value apart (-t port) and joined on
    // (-tport), a long one with an equals sign, and options that follow the file.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> same;
    } cases[] = {
        {{"decode", "--type", "port", sample}, {"decode", "-t", "port", sample}},
        {{"decode", "--type", "port", sample}, {"decode", "-tport", sample}},
        {{"decode", "--type", "port", sample}, {"decode", sample, "--type=port"}},
        {{"decode", "--type", "port", "--format", "json", sample},
         {"decode", "-t", "port", "-fjson", sample}},
        {{"check", "--type", "port", "--format", "jsonl", sample},
         {"check", "-t", "port", "-f", "jsonl", sample}},
    };
    for (const auto& c : cases) {
        // The long form runs once a row, and both runs of the other spelling, to standard output
        // and to a file, are held against its result.
        const Result want = runTool(c.args);
        EXPECT_EQ(runTool(c.same).out, want.out) << c.same[1];
        // -o goes at the end, behind the sample file, so every row also shows that an option is
        // accepted after a file argument.
        std::vector<std::string> toFile = c.same;
        toFile.insert(toFile.end(), {"-o", output});
        const Result r = runTool(toFile);
        // Compared with the long form's status and not with 0, so the check row holds whatever
        // status the sample's records bring about.
        EXPECT_EQ(r.status, want.status) << c.same[1];
        // With -o naming a file, nothing may reach standard output as well.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(output), want.out) << c.same[1];
    }
}

// Raw records would garble a terminal: encode refuses it unless -o names a
// file; text goes to a terminal as ever.
TEST(CommandLine, EncodeWritesNoBinaryToATerminal) {
    // One field is enough for a whole gain record, since encode fills what the JSON leaves out
    // with zeros.
    const std::string json = "{\"mode\": 7}";
    const std::string output = ::testing::TempDir() + "records-cli-terminal.bin";
    // runTool has no part in this: the streams are set up here so that `true` can be passed as the
    // fifth argument of run, the place where main passes whether descriptor 1 is a terminal. The
    // streams themselves are strings, so nothing depends on where the test is run.
    const auto onTerminal = [&](const std::vector<std::string>& args, const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out, err;
        const int status = run(args, in, out, err, true);
        return Result{status, out.str(), err.str()};
    };
    // The second row shows that `-o -` means standard output and is refused like no -o at all;
    // otherwise it would be a way round the refusal.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"encode", "-t", "gain"}, {"encode", "-t", "gain", "-o", "-"}}) {
        const Result refused = onTerminal(args, json);
        EXPECT_EQ(refused.status, 2);
        // The JSON is valid, so an empty output shows that the refusal comes before any record is
        // written, not after the first.
        EXPECT_EQ(refused.out, "");
        // The whole text is compared, which also shows that no hint of --help follows this error.
        EXPECT_EQ(refused.err,
                  "tavrel-audio-records: encode: will not write binary records to a terminal; use "
                  "-o FILE or redirect the output\n");
    }
    // The terminal flag is still set. Only the destination differs from the refused runs, so the
    // flag alone must not stop encode.
    const Result toFile = onTerminal({"encode", "-t", "gain", "-o", output}, json);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    // The file has to hold the same bytes as the test support's own encode gives for this JSON.
    EXPECT_EQ(readFile(output), encode("gain", json));
    // The encoded record goes in as standard input, which decode reads when no file is named. The
    // refusal belongs to encode's binary output, so decode has to succeed with the same flag.
    const Result text = onTerminal({"decode", "-t", "gain"}, encode("gain", json));
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("mode"), std::string::npos);
}

// Two tests below compare against this text. Its newline is part of it, so a usage error has
// exactly two newlines: that of its own line and this one.
const std::string kTryHelp = "Try 'tavrel-audio-records --help'.\n";

// A usage error ends with the hint of --help; a fault of an input or an
// output does not.
TEST(CommandLine, UsageErrorsEndWithTheHelpHint) {
    // A real file, so that the rows naming it fail for their options or their number of files and
    // not because it cannot be opened.
    const std::string sample = projectPath("examples/sample-ports.bin");
    // Each row is wrong in its arguments alone, so it can be refused without reading any input.
    // Some hold values that are known but do not fit the command: ksy is a format that decode does
    // not take, hex one that check does not take, and hex output does not go together with
    // --interface. The rows with two dashes name standard input twice, once with another file in
    // between.
    const std::vector<std::vector<std::string>> usage = {
        {},
        {"show"},
        {"decode"},
        {"decode", "-t", "port", "--verbose"},
        {"decode", "-t", "port", "-f", "ksy"},
        {"decode", "-t", "port", "--color=sometimes"},
        {"decode", "-t", "port", "-f", "hex", "--interface"},
        {"decode", "-t", "port", "-", "-"},
        {"check", "-t", "port", "-", sample, "-"},
        {"check", "-t", "port", "-f", "hex"},
        {"layout", "-f", "jsonl"},
        {"diff", "-t", "port", sample},
        {"encode", "-t", "port", "--hex"},
    };
    for (const auto& args : usage) {
        const Result r = runTool(args);
        EXPECT_EQ(r.status, 2);
        // The subtraction in the next line would wrap for an error shorter than the hint, and
        // substr would then throw. ASSERT leaves the test at this point, so the rows after a
        // failing one are not run.
        ASSERT_GE(r.err.size(), kTryHelp.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - kTryHelp.size()), kTryHelp) << r.err;
        // One newline ends the error and one the hint, so neither a second error nor a longer
        // usage text can slip in.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
    // These command lines are well formed and fail only at the file: one does not exist, and the
    // other holds port records that are read as gain-config. Their status is 2 as for a usage
    // error, so only the missing hint tells the two kinds apart.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"decode", "-t", "port", projectPath("examples/no-such-file.bin")},
             {"decode", "-t", "gain-config", sample}}) {
        const Result r = runTool(args);
        EXPECT_EQ(r.status, 2);
        // Searched for anywhere in the text, not just at its end, so the hint may not appear in
        // any position.
        EXPECT_EQ(r.err.find("Try "), std::string::npos) << r.err;
    }
    // Each command's own inputs in the message about standard input.
    EXPECT_NE(runTool({"decode", "-t", "port", "-", "-"})
                  .err.find("decode: standard input (-) "
                            "can be only one of its FILEs"),
              std::string::npos);
    // The wording differs from decode's above because diff takes exactly two files while decode
    // takes a list of them. Both are looked for as a part of the text, since the hint follows.
    EXPECT_NE(runTool({"diff", "-t", "port", "-", "-"})
                  .err.find("diff: standard input can be "
                            "only one of the two files"),
              std::string::npos);
}

// Each row runs the tool with its arguments and its standard input and states the error without
// the program's name in front and the newline behind, which the loop adds. The rows go roughly
// from the command line through files and hex dumps to JSON. Since the messages are compared in
// full, a change of wording in the tool, or a new command, format or record type in one of its
// lists, has to be made here too.
TEST(CommandLine, EachBadInputGivesOneLineAndStatus2) {
    // The encode row that gives this file twice fails on the number of files, before the question
    // whether it holds JSON arises.
    const std::string sample = projectPath("examples/sample-ports.bin");
    // Used both as the only file and as diff's second one after a good first, so a fault of either
    // file is named by its own path.
    const std::string missing = projectPath("examples/no-such-file.bin");
    // A directory can be opened for reading and fails only at the first read, so check says
    // "cannot read". Opening it for writing fails at once, and decode -o says "cannot write". A
    // missing file gives the third wording, "cannot open".
    const std::string folder = projectPath("examples");
    // Output goes out as it is made: a fault found part way comes after the
    // records encoded before it, here one record of zeros.
    const std::string kOneGain(sizeof(audio_gain), '\0');
    // An empty object encodes to a record of zeros, as everything left out is zero, so this is
    // what `{}` gives for a port. Taking sizeof keeps it right if the record grows.
    const std::string kOnePort(sizeof(audio_port), '\0');
    // A row without `out` expects nothing on standard output; those that give it have one good
    // record before the fault. Columns count from 1, so they can be worked out from the input.
    // With 32 levels allowed, a run of '[' alone fails at column 33. After `{"id": `, seven
    // characters whose brace is the first level, the 32nd '[' is one too deep: 7 + 32 = 39. In the
    // row with a comment and a string, the brackets inside those do not count: the run starts at
    // column 31, and its 32nd is column 62.
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string error;
        std::string out = {};
    } cases[] = {
        {{}, "", "no command (decode, check, encode, diff or layout)"},
        {{"show", "--type", "port"},
         "",
         "unknown command 'show' (decode, check, encode, diff or layout)"},
        {{"decode"},
         "",
         "decode: --type is required (port, port-config, config, offload, gain, gain-config, "
         "uuid)"},
        {{"decode", "--type", "ports"},
         "",
         "decode: unknown type 'ports' (port, port-config, config, offload, gain, gain-config, "
         "uuid)"},
        {{"decode", "--type"}, "", "decode: --type needs a value"},
        {{"decode", "--type", "port", "--verbose"}, "", "decode: unknown option '--verbose'"},
        {{"decode", "-t"}, "", "decode: --type needs a value"},
        {{"decode", "-x", "port"}, "", "decode: unknown option '-x'"},
        {{"decode", "-tports"},
         "",
         "decode: unknown type 'ports' (port, port-config, config, offload, gain, gain-config, "
         "uuid)"},
        {{"decode", "-t", "port", "-f", "xml"},
         "",
         "decode: unknown format 'xml' (text, json, jsonl or hex)"},
        {{"encode", "-t", "port", "-f", "json"}, "", "encode: option --format does not apply"},
        {{"check", "-t", "port", "-f", "hex"},
         "",
         "check: format hex does not apply (text, json or jsonl)"},
        {{"diff", "-t", "port", "-f", "ksy"},
         "",
         "diff: format ksy does not apply (text, json or jsonl)"},
        {{"decode", "-t", "port", "-o", folder + "/"},
         "",
         "cannot write '" + folder + "/': Is a directory"},
        {{"decode", "-t", "port", "-o"}, "", "decode: --output needs a value"},
        {{"decode", "--type", "port", "--format", "xml"},
         "",
         "decode: unknown format 'xml' (text, json, jsonl or hex)"},
        {{"decode", "--type=port", "--hex=yes"}, "", "decode: --hex takes no value"},
        {{"decode", "--type", "port", "--offset", "12k"},
         "",
         "decode: --offset '12k' is not a number"},
        {{"decode", "--type", "port", "--count", "99999999999999999999"},
         "",
         "decode: --count '99999999999999999999' is not a number"},
        {{"decode", "--type", "port", "--offset", "18446744073709551616"},
         "",
         "decode: --offset '18446744073709551616' is not a number"},
        {{"decode", "--type", "port", "--offset", "-1"},
         "",
         "decode: --offset '-1' is not a number"},
        {{"decode", "--type", "port", "--offset", "+1"},
         "",
         "decode: --offset '+1' is not a number"},
        {{"decode", "--type", "port", "--offset", " 1"},
         "",
         "decode: --offset ' 1' is not a number"},
        {{"decode", "--type", "port", "--offset", "0x"},
         "",
         "decode: --offset '0x' is not a number"},
        {{"decode", "--type", "port", "--offset", "0x-1"},
         "",
         "decode: --offset '0x-1' is not a number"},
        {{"decode", "--type", "port", "--offset", "0x+1"},
         "",
         "decode: --offset '0x+1' is not a number"},
        {{"decode", "--type", "port", "--offset", "0x00000000000000001"},
         "",
         "decode: --offset '0x00000000000000001' is not a number"},
        {{"decode", "--type", "port", "--offset", "0x1g"},
         "",
         "decode: --offset '0x1g' is not a number"},
        {{"decode", "--type", "port", "--offset", "0xx1"},
         "",
         "decode: --offset '0xx1' is not a number"},
        {{"check", "--type", "port", "--interface"},
         "",
         "check: option --interface does not apply"},
        {{"encode", "--type", "port", "--hex"}, "", "encode: option --hex does not apply"},
        {{"encode", "--type", "port", sample, sample}, "", "encode: takes at most one file"},
        {{"diff", "--type", "port", sample}, "", "diff: needs two files"},
        {{"diff", "--type", "port", "-", "-"},
         "",
         "diff: standard input can be only one of the two files"},
        {{"decode", "--type", "port", missing},
         "",
         "cannot open '" + missing + "': No such file or directory"},
        {{"check", "--type", "port", folder}, "", "cannot read '" + folder + "': Is a directory"},
        {{"diff", "--type", "port", sample, missing},
         "",
         "cannot open '" + missing + "': No such file or directory"},
        {{"decode", "--type", "uuid", "--offset", "17"},
         std::string(16, 'u'),
         "standard input: --offset 17 is past its end (16 bytes)"},
        {{"decode", "--type", "uuid", "--hex"},
         "00 11 2",
         "standard input: bad hex: line 1: an odd number of hex digits"},
        {{"decode", "--type", "uuid", "--hex"},
         "0011\n0z",
         "standard input: bad hex: line 2: 'z' is not a hex digit"},
        {{"decode", "--type", "uuid", "--hex"},
         "\x1b[31mred\xff",
         "standard input: bad hex: no dump among 1 line; it reads plain hex (byte pairs, or one "
         "run of digits a line), xxd (also -a, -c, -g, -i, -p, -u), hexdump -C, od -Ax -tx1 "
         "(also -tx1z), od -An -tx1 -v, each line behind the same text or a device log's, "
         "journal's, syslog's or kernel's prefix, other lines passed over"},
        {{"decode", "--type", "uuid", "--hex"},
         "00\n0\x1b\xff",
         "standard input: bad hex: line 2: \"\\u001b\" is not a hex digit"},
        {{"decode", "--type", "uuid", "--hex"},
         "00000000: 0a00 0000  ....\n00000008: 0a00 0000  ....\n",
         "standard input: bad hex: line 2: offset 0x8 where 0x4 follows on"},
        {{"decode", "--type", "uuid", "--hex"},
         std::string(2 << 20, '0'),
         "standard input: bad hex: line 1 is longer than 1048576 bytes"},
        {{"decode", "--type", "uuid", "--format", "\x1b"},
         "",
         "decode: unknown format \"\\u001b\" (text, json, jsonl or hex)"},
        {{"show\n"}, "", "unknown command \"show\\n\" (decode, check, encode, diff or layout)"},
        // Numbers named as they were written, and each JSON error at its
        // line and column, a number too large for a double too.
        {{"encode", "--type", "port"},
         "{\"id\": 18446744073709551616}",
         "standard input: record 0, id: 18446744073709551616 is out of range (at most "
         "2147483647)"},
        {{"encode", "--type", "port"},
         "{\"id\": -9223372036854775809}",
         "standard input: record 0, id: -9223372036854775809 is out of range (at least "
         "-2147483648)"},
        {{"encode", "--type", "uuid"},
         "{\"time_low\": 1E+2}",
         "standard input: record 0, time_low: 1E+2 is not an integer"},
        {{"encode", "--type", "port"},
         "{\"id\": 1e400}",
         "standard input: bad JSON: line 1, column 12: number overflow parsing '1e400'"},
        {{"encode", "--type", "port"},
         "{}\n{\"id\":\n  -1e400}",
         "standard input: bad JSON: line 3, column 8: number overflow parsing '-1e400'",
         kOnePort},
        {{"encode", "--type", "gain"},
         "{\"mode\": 1,}",
         "standard input: bad JSON: line 1, column 12: syntax error while parsing object key - "
         "unexpected '}'; expected string literal"},
        {{"encode", "--type", "gain"},
         "{}\n{\"mode\": 1,\n}",
         "standard input: bad JSON: line 3, column 1: syntax error while parsing object key - "
         "unexpected '}'; expected string literal",
         kOneGain},
        {{"encode", "--type", "port"},
         "{\"id\": " + std::string(12000, '[') + std::string(12000, ']') + "}",
         "standard input: bad JSON: line 1, column 39: nested deeper than 32 levels, more than "
         "any record needs"},
        {{"encode", "--type", "port"},
         std::string(80000, '['),
         "standard input: bad JSON: line 1, column 33: nested deeper than 32 levels, more than "
         "any record needs"},
        {{"encode", "--type", "gain"},
         "{}\n  /* [ */ {\"mode\": \"[{\", \"x\": " + std::string(40, '['),
         "standard input: bad JSON: line 2, column 62: nested deeper than 32 levels, more than "
         "any record needs",
         kOneGain},
        {{"encode", "--type", "port"},
         "{\"name\": \"" + std::string(size_t{1} << 21, 'n') + "\"}",
         "standard input: bad JSON: line 1, column 1: record 0 is longer than 1048576 bytes of "
         "JSON, more than any record needs"},
        {{"encode", "--type", "gain"},
         "{\"mode\": 1 /*" + std::string(size_t{1} << 21, '*') + "*/}",
         "standard input: bad JSON: line 1, column 1: record 0 is longer than 1048576 bytes of "
         "JSON, more than any record needs"},
        {{"encode", "--type", "gain"},
         "[{}, ]",
         "standard input: bad JSON: line 1, column 6: a list entry is missing before this",
         kOneGain},
        {{"encode", "--type", "gain"},
         "[{}\n",
         "standard input: bad JSON: line 2, column 0: the list has no closing ']'",
         kOneGain},
        {{"encode", "--type", "gain"},
         "[{}] {}",
         "standard input: bad JSON: line 1, column 6: more JSON after the list of records",
         kOneGain},
        {{"encode", "--type", "gain"},
         "{} /* ",
         "standard input: bad JSON: line 1, column 4: a comment with no end",
         kOneGain},
        {{"encode", "--type", "gain"},
         "{}\n{\"gain\": 1}\n",
         "standard input: record 1, gain: is not a field of audio_gain",
         kOneGain},
        {{"encode", "--type", "gain"},
         "{\"mode\": 1, \"low\": 2, \"mode\": 1}",
         "standard input: record 0, mode: is given twice"},
        {{"encode", "--type", "port"},
         "[{}, {\"config\": {\"gain\": {\"values\": [1], \"values\": [2]}}}]",
         "standard input: record 1, config.gain.values: is given twice",
         kOnePort},
        {{"encode", "--type", "port"},
         "{}\n{\"gains\": [{}, {}, {\"low\": 1, \"low\": 1}]}",
         "standard input: record 1, gains[2].low: is given twice",
         kOnePort},
        {{"encode", "--type", "gain"},
         "{\"m\\u001bde\": 1, \"m\\u001bde\": 1}",
         "standard input: record 0, \"m\\u001bde\": is given twice"},
        {{"encode", "--type", "gain"},
         "{\"mode\": 16e75600}",
         "standard input: bad JSON: line 1, column 17: number overflow parsing '16e75600'"},
        {{"encode", "--type", "gain"},
         "[{}, 3]",
         "standard input: record 1: is not an object",
         kOneGain},
        {{"encode", "--type", "gain"},
         "{\"gain\": 1}",
         "standard input: record 0, gain: is not a field of audio_gain"},
        {{"encode", "--type", "port"},
         "{\"config\": {\"gain\": {\"value\": []}}}",
         "standard input: record 0, config.gain.value: is not a field of audio_gain_config"},
        {{"encode", "--type", "gain"},
         "{\"mo\\nde\": 1}",
         "standard input: record 0, \"mo\\nde\": is not a field of audio_gain"},
        {{"encode", "--type", "gain"},
         "{\"mode\": 4294967296}",
         "standard input: record 0, mode: 4294967296 is out of range (at most 4294967295)"},
        {{"encode", "--type", "gain"},
         "{\"low\": 2147483648}",
         "standard input: record 0, low: 2147483648 is out of range (at most 2147483647)"},
        {{"encode", "--type", "gain"},
         "{\"low\": -2147483649}",
         "standard input: record 0, low: -2147483649 is out of range (at least -2147483648)"},
        {{"encode", "--type", "gain"},
         "{\"step\": -1}",
         "standard input: record 0, step: -1 is out of range (at least 0)"},
        {{"encode", "--type", "offload"},
         "{\"video\": 256}",
         "standard input: record 0, video: 256 is out of range (at most 255)"},
        {{"encode", "--type", "gain"},
         "{\"low\": \"-2147483649\"}",
         "standard input: record 0, low: \"-2147483649\" is out of range (-2147483648 to "
         "2147483647)"},
        {{"encode", "--type", "offload"},
         "{\"duration\": \"-9223372036854775809\"}",
         "standard input: record 0, duration: \"-9223372036854775809\" is out of range "
         "(-9223372036854775808 to 9223372036854775807)"},
        {{"encode", "--type", "offload"},
         "{\"size\": \"0x10000\"}",
         "standard input: record 0, size: \"0x10000\" is not a 16-bit hex value"},
        {{"encode", "--type", "gain"},
         "{\"mode\": 1.5}",
         "standard input: record 0, mode: 1.5 is not an integer"},
        {{"encode", "--type", "gain"},
         "{\"mode\": true}",
         "standard input: record 0, mode: true is not an integer"},
        {{"encode", "--type", "port"},
         "{\"rates\": 5}",
         "standard input: record 0, rates: is not a list"},
        {{"encode", "--type", "port"},
         "{\"gains\": [" + std::string(16 * 3, ' ') +
             "{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{},{}]}",
         "standard input: record 0, gains: has 17 entries, more than its capacity 16"},
        {{"encode", "--type", "port"},
         "{\"rates\": [1, 2, -3]}",
         "standard input: record 0, rates[2]: -3 is out of range (at least 0)"},
        {{"encode", "--type", "port"},
         "{\"name\": \"" + std::string(129, 'n') + "\"}",
         "standard input: record 0, name: is longer than its 128 bytes"},
        {{"encode", "--type", "port"},
         "{\"name\": {\"bytes\": \"ab\\\\x4\"}}",
         "standard input: record 0, name.bytes: holds a backslash that is neither \\\\ nor \\xHH"},
        {{"encode", "--type", "port"},
         "{\"name\": {\"bytes\": \"\\u00e9\"}}",
         "standard input: record 0, name.bytes: holds a character other than printable ASCII "
         "(write it \\xHH)"},
        {{"encode", "--type", "port"},
         "{\"name\": {\"bytes\": \"a\", \"text\": \"b\"}}",
         "standard input: record 0, name: is neither a string nor {\"bytes\": \"...\"}"},
        {{"encode", "--type", "port"},
         "{\"name\": {\"bytes\": \"" + std::string(128, 'n') + "\\\\x00\"}}",
         "standard input: record 0, name: is longer than its 128 bytes"},
        {{"encode", "--type", "config"},
         "{\"pad1_\": \"eeeeeeeeee\"}",
         "standard input: record 0, pad1_: is longer than its 4 bytes"},
        {{"encode", "--type", "config"},
         "{\"pad1_\": \"eg\"}",
         "standard input: record 0, pad1_: is not a string of hex digits"},
        {{"encode", "--type", "port-config"},
         "{\"type\": 2, \"ext\": {\"device\": {}}}",
         "standard input: record 0, ext.device: is not the arm mix that type 2 selects"},
        {{"encode", "--type", "port-config"},
         "{\"ext\": {\"mix\": {}}}",
         "standard input: record 0, ext.mix: is not an arm: type 0 selects none"},
        {{"encode", "--type", "port-config"},
         "{\"type\": 3, \"ext\": {\"unused\": \"" + std::string(74, '0') + "\"}}",
         "standard input: record 0, ext.unused: is longer than its 36 bytes"},
        {{"encode", "--type", "port"},
         "{\"config\": {\"type\": 1, \"ext\": {\"device\": {\"address\": 7}}}}",
         "standard input: record 0, config.ext.device.address: is neither a string nor "
         "{\"bytes\": \"...\"}"},
        {{"encode", "--type", "port"},
         "{\"role\": \"speaker\"}",
         "standard input: record 0, role: \"speaker\" is neither a hex value nor one of none, "
         "source, sink"},
        {{"encode", "--type", "port-config"},
         "{\"type\": \"Mix\"}",
         "standard input: record 0, type: \"Mix\" is neither a hex value nor one of none, "
         "device, mix, session"},
        {{"encode", "--type", "port"},
         "{\"config\": {\"ext\": {}, \"gain\": {\"mode\": \"sink\"}}}",
         "standard input: record 0, config.gain.mode: \"sink\" is not a 32-bit hex value"},
        {{"encode", "--type", "uuid"},
         "\"6ba7b810-9dad-11d1-80b4-00c04fd430c\"",
         "standard input: record 0: \"6ba7b810-9dad-11d1-80b4-00c04fd430c\" is not a UUID "
         "(8-4-4-4-12 hex digits)"},
        {{"encode", "--type", "uuid"},
         "{\"uuid\": \"6ba7b8109dad-11d1-80b4-00c04fd430c8-\"}",
         "standard input: record 0, uuid: \"6ba7b8109dad-11d1-80b4-00c04fd430c8-\" is not a UUID "
         "(8-4-4-4-12 hex digits)"},
        {{"encode", "--type", "uuid"},
         "{\"uuid\": \"6ba7b810-9dad-11d1-80b4-00c04fd430c8\", \"node\": [0, 192]}",
         "standard input: record 0, uuid: \"6ba7b810-9dad-11d1-80b4-00c04fd430c8\" is not the "
         "UUID its fields give, 00000000-0000-0000-0000-00c000000000"},
        {{"encode", "--type", "uuid"},
         "{\"uuid\": 5}",
         "standard input: record 0, uuid: 5 is not a UUID (8-4-4-4-12 hex digits)"},
        // What the JSON parser quotes of the input is escaped too; NUL bytes
        // and UTF-16 or UTF-32 text are named.
        {{"encode", "--type", "port"},
         "{\"id\": 1\xff}",
         "standard input: bad JSON: line 1, column 9: syntax error while parsing object - invalid "
         "literal; last read: \"1\\xff\"; expected '}'"},
        {{"encode", "--type", "port"},
         "[{}, \x80]",
         "standard input: bad JSON: line 1, column 6: syntax error while parsing value - invalid "
         "literal; last read: \"\\x80\"",
         kOnePort},
        {{"encode", "--type", "port"},
         "{\"id\": tru\xc3\xa9}",
         "standard input: bad JSON: line 1, column 11: syntax error while parsing value - invalid "
         "literal; last read: \"\\\"id\\\": tru\\xc3\""},
        {{"encode", "--type", "port"},
         "{\"id\": 1\x1b}",
         "standard input: bad JSON: line 1, column 9: syntax error while parsing object - invalid "
         "literal; last read: \"1<U+001B>\"; expected '}'"},
        {{"encode", "--type", "port"},
         std::string("{\"id\": 1,\0}", 10),
         "standard input: bad JSON: line 1, column 10: a NUL byte, which JSON text does not hold "
         "(binary input, or UTF-16 or UTF-32 text?)"},
        // A number that ends the input, which the parser reads one past.
        {{"encode", "--type", "port"},
         "{}\n7",
         "standard input: record 1: is not an object",
         kOnePort},
        // The input's last byte, where the reader's buffer is refilled.
        {{"encode", "--type", "port"},
         std::string("{\"id\": 1,\0", 10),
         "standard input: bad JSON: line 1, column 10: a NUL byte, which JSON text does not hold "
         "(binary input, or UTF-16 or UTF-32 text?)"},
        {{"encode", "--type", "port"},
         std::string("{\"name\": \"a\0\"}", 14),
         "standard input: bad JSON: line 1, column 12: a NUL byte, which JSON text does not hold "
         "(binary input, or UTF-16 or UTF-32 text?)"},
        {{"encode", "--type", "port"},
         std::string("\xff\xfe{\0}\0", 6),
         "standard input: bad JSON: line 1, column 1: a UTF-16 byte-order mark: JSON is read as "
         "UTF-8 (iconv -f UTF-16 -t UTF-8 converts it)"},
        {{"encode", "--type", "port"},
         "\xfe\xff\0{\0}",
         "standard input: bad JSON: line 1, column 1: a UTF-16 byte-order mark: JSON is read as "
         "UTF-8 (iconv -f UTF-16 -t UTF-8 converts it)"},
        {{"encode", "--type", "port"},
         std::string("\0\0\xfe\xff\0\0\0{", 8),
         "standard input: bad JSON: line 1, column 1: a UTF-32 byte-order mark: JSON is read as "
         "UTF-8 (iconv -f UTF-32 -t UTF-8 converts it)"},
        // A UTF-8 mark is passed over at the start only.
        {{"encode", "--type", "port"},
         "{}\n\xef\xbb\xbf {}",
         "standard input: bad JSON: line 2, column 1: a UTF-8 byte-order mark, which only the "
         "input's start may hold",
         kOnePort},
    };
    // Limits are tried just past their edge where that is practical. 18446744073709551616 is 2^64,
    // one more than an offset can hold. 0x00000000000000001 has 17 hex digits and is refused
    // although its value is 1. Ten digits for `pad1_` are five bytes where four fit, and 74 for
    // `ext.unused` are 37 where 36 fit. A `\x00` after 128 characters makes a name too long even
    // though it is a zero. In the dump, four bytes at offset 0 make 0x4 the next offset, so 0x8 is
    // refused.
    for (const auto& c : cases) {
        // Inputs built with an explicit length keep the NUL bytes in them, where a plain literal
        // would end at the first. The input is passed for every row, also where the arguments are
        // refused or name a file.
        const Result r = runTool(c.args, c.input);
        // The status is 2 even when good records went out first, so a caller cannot take partial
        // output for success. The error text names the row, as the arguments of many rows are the
        // same.
        EXPECT_EQ(r.status, 2) << c.error;
        // For the input `{}` and then `{"gain": 1}`, the first gives one gain record of zeros, and
        // the second is refused as record 1, because records are numbered from 0. The output must
        // hold that one record and no part of the refused one.
        EXPECT_EQ(r.out, c.out) << c.error;
        // One line of printable ASCII, whatever the input held; a command
        // line the tool does not take, then the hint of --help.
        const std::string first = r.err.substr(0, r.err.find('\n') + 1);
        EXPECT_EQ(first, "tavrel-audio-records: " + c.error + "\n");
        // What follows the first line is either nothing or the hint, so a second error line fails
        // here. Which rows get the hint is left open, as the test of usage errors settles that.
        const std::string rest = r.err.substr(first.size());
        EXPECT_TRUE(rest.empty() || rest == kTryHelp) << rest;
        // The last byte, the newline, is left out by testing i + 1, which also holds for an empty
        // `first`, where size() - 1 would wrap. Bytes from 0x80 up fail whether char is signed or
        // not: as negative numbers they are below 0x20, otherwise they are above 0x7F. The delete
        // character 0x7F fails too.
        for (size_t i = 0; i + 1 < first.size(); ++i)
            EXPECT_TRUE(r.err[i] >= 0x20 && r.err[i] < 0x7F) << "byte " << i << " of " << r.err;
    }
}

// A UTF-8 byte-order mark before the JSON is passed over, as jq does.
TEST(CommandLine, EncodeSkipsAUtf8ByteOrderMark) {
    // The three bytes are U+FEFF in UTF-8. The table above has the opposite case, the same mark
    // between two records, which is an error.
    const std::string bom = "\xef\xbb\xbf";
    // The three shapes in which encode takes records: a single object, a list, and objects one
    // after another. The mark has to be passed over in front of each, as the first byte behind it
    // differs between an object and a list.
    for (const std::string json : {"{\"id\": 7}", "[{\"id\": 7}, {}]", "{\"id\": 7}\n{}\n"}) {
        // The same JSON without the mark is the reference, so the test needs no record bytes
        // written out.
        const Result plain = runTool({"encode", "-t", "port"}, json);
        const Result marked = runTool({"encode", "-t", "port"}, bom + json);
        EXPECT_EQ(marked.status, 0) << marked.err;
        // Two empty outputs would be equal as well, so this makes sure that the comparison below
        // is one of real records.
        EXPECT_FALSE(plain.out.empty());
        // Comparing inside EXPECT_TRUE makes a failure print the JSON and not the raw bytes of the
        // records.
        EXPECT_TRUE(marked.out == plain.out) << json;
    }
    // The mark alone, as nothing at all, or a comment alone: zero records.
    for (const std::string& json :
         {bom, std::string(), std::string(" // none\n"), std::string("[]")}) {
        // An empty list counts as zero records too. None of these inputs is an error: the status
        // is 0, and both the output and the error text stay empty, so encoding nothing gives an
        // empty file and not a record of zeros as `{}` would.
        const Result none = runTool({"encode", "-t", "port"}, json);
        EXPECT_EQ(none.status, 0) << none.err;
        EXPECT_EQ(none.out, "") << json;
        EXPECT_EQ(none.err, "") << json;
    }
}

}  // namespace
}  // namespace tavrel::records::testing
