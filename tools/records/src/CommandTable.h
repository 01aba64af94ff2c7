// SPDX-License-Identifier: Apache-2.0
// The command line's tables themselves, as constants: each command with its
// help and the formats it takes, each format's name, each option. CliTables.cpp
// parses a command line and writes the help through them;
// CompletionText.cpp writes the bash completion from them while compiling,
// so that it runs no program, natively or cross.
#pragma once

#include <string>

#include "CliTables.h"

namespace tavrel::records {

// What each option stores in `o` (Apply, CliTables.h).
bool applyType(const std::string& name, const std::string& value, Options* o, std::string* error);
// `o->command` must point to the chosen command before this runs, because the formats accepted,
// and the list shown in either error, come from that command's mask. commandHelp also compares
// against this function's address to find the row whose help is filled in per command, so a second
// option sharing it would get the same list of formats.
bool applyFormat(const std::string& name, const std::string& value, Options* o, std::string* error);
// Stores the path as given and returns true for any text, the empty string included; `error` is
// not touched. Nothing is opened or compared with the inputs at this point, so a bad path does not
// show up while options are being applied. Given twice, the later path replaces the earlier one.
bool applyOutput(const std::string& name, const std::string& value, Options* o, std::string* error);
// A flag: name and value are ignored and the setting can only be turned on. decode then passes
// each record through the type's withInterface and prints it by the interface table instead of the
// legacy one. Its hex view is chosen ahead of this setting and shows the bytes as read.
bool applyInterface(const std::string& name, const std::string& value, Options* o,
                    std::string* error);
// Takes an empty value as well as the three words, because the value is optional in the table. The
// words must match exactly, so "Always" is refused. This records the wish alone; decode reads a
// separate field, `o.colored`, when it writes the hex view.
bool applyColor(const std::string& name, const std::string& value, Options* o, std::string* error);
// Concerns the input: the record readers receive `o.hex` and then take their bytes from hex text.
// The output view of the same name is chosen by applyFormat, so the two are independent and a dump
// can be read with --hex and shown with -f hex.
bool applyHex(const std::string& name, const std::string& value, Options* o, std::string* error);
// Serves two rows of the table and tells them apart by `name`, which therefore has to be the long
// spelling. Anything other than "--progress" stores Never, so a further option pointed here would
// switch the line off. Color is borrowed as a three-way choice; with neither option given, the
// field keeps its initial value.
bool applyProgress(const std::string& name, const std::string& value, Options* o,
                   std::string* error);
// Takes a decimal number, or hex written with 0x, so 16 and 0x10 name the same byte. Text that is
// not a number fails with a message starting with the option's name. The offset is not compared
// with any input's size here, and decode and check hand the same value to the reader of each file.
bool applyOffset(const std::string& name, const std::string& value, Options* o, std::string* error);
// Counts records, not bytes, and 0 is stored like any other number. Each file's reader is given
// the same limit, so --count 2 with three files can print up to six records.
bool applyCount(const std::string& name, const std::string& value, Options* o, std::string* error);

// Rows are filled by position, so a field added to Command has to be added at the same place in
// each row. Row order is the order in the tool's help and in commandList. The help builders join
// `about` to what follows without checking, so it ends in a newline. `files` may be empty but not
// null, since commandHelp reads its first character. A new command needs an unused CommandBit and
// a wider kEvery: after 16 comes 32, making 63. Options meant for every command are found by
// equality with kEvery, so a stale value would leave the new command without --type, --output and
// --help.
inline constexpr Command kCommands[] = {
    {"decode", kDecode, decode, "print each record with its field names, as text or JSON", 0,
     SIZE_MAX, "[FILE|-]...", false, false,
     "Prints each record of the FILEs, one after another (standard input without\n"
     "one, or for -), with its field names, as it reads them. Records are numbered\n"
     "from 0 across the files; a text header names the file the record is from,\n"
     "and for a log read with --hex (once a line is passed over or a second dump\n"
     "begun) the dump, from 1, and the line its first byte was read from.\n"
     "A file that cannot be opened or read is reported and the next one read (exit\n"
     "2 at the end): it adds to the numbering the records read from it before the\n"
     "fault, none when it could not be opened.\n"
     "As text, one field a line with its byte offset in the record; as JSON, an\n"
     "array of records in the shape encode reads back; or as JSON Lines (jsonl),\n"
     "one record object a line. In JSON, a role or type is its name (\"sink\",\n"
     "\"device\") where its value has one, else its number; values beyond 2^53 are\n"
     "strings, exact through readers of doubles such as jq: an unsigned value's bits\n"
     "as \"0x...\", a signed value in decimal with its sign. Every value keeps its\n"
     "type whatever the bytes hold, and what lies beyond it is in keys of its own,\n"
     "present only when needed:\n"
     "  NAME        a name: a string, its text up to its first zero byte; chars:\n"
     "              up to the last non-zero byte. U+FFFD for a byte not UTF-8.\n"
     "  NAME_bytes  where that text is not UTF-8: its bytes, \\xHH for each byte\n"
     "              outside printable ASCII and \\\\ for a backslash\n"
     "  NAME_after  a name's bytes after its zero, in hex, when not all zero\n"
     "  LIST        its entries below its count, at most its capacity (a list\n"
     "              without a count: every entry)\n"
     "  LIST_after  the entries past the count, up to the last non-zero one\n"
     "  \"unused\"    in a union, beside its arm: the bytes after it, in hex, when\n"
     "              not all zero; padding the same, under its own name\n"
     "With -f hex, an annotated hex view: for each field one line with its offset\n"
     "in hex, its bytes (16 a line) and the same bytes as text between bars, as\n"
     "hexdump -C shows them, its name and its value; lines holding bytes a check\n"
     "finding covers start with '!'. On a terminal fields are coloured by kind and\n"
     "those bytes are on red.\n",
     "--offset and --count apply to each FILE.\n", kText | kJson | kJsonLines | kHexView},
    {"check", kCheck, checkRecords, "report what lies outside the data model", 0, SIZE_MAX,
     "[FILE|-]...", false, false,
     "Reports, one finding a line with the record index, the field and the bytes\n"
     "it is about, what lies outside the data model: counts above capacity, a\n"
     "name with no zero byte or with bytes after its zero that are not zero,\n"
     "unknown role or type values, a port configuration whose type differs from\n"
     "the port's, a mix purpose under a role that does not carry it, an offload\n"
     "header other than version 1 / size 48, padding and unused extension bytes\n"
     "that are not zero, list entries beyond their counts that are not zero.\n"
     "Every byte the library's conversion to the interface form and back would\n"
     "change lies in a finding. Exit 0 when clean, 1 with findings. For a log read\n"
     "with --hex, each finding names the dump and line of its first byte, as\n"
     "decode's header does.\n"
     "With -f json, a JSON array of findings, one object a line; with -f jsonl,\n"
     "the objects alone, one a line. Each holds \"record\" (its index from 0),\n"
     "\"field\", \"bytes\" (the first and last byte of the range in the record),\n"
     "for a log \"dump\" and \"line\", and \"what\".\n",
     "Several FILEs are one run of records, numbered, and skipped where they cannot\n"
     "be read, as decode does.\n",
     kText | kJson | kJsonLines},
    {"encode", kEncode, encodeFrom, "JSON, as decode writes it, to raw records", 0, 1, "[FILE|-]",
     false, true,
     "Writes raw records from JSON in the shape decode --format json writes: an\n"
     "array of records, or records one after another (JSON Lines: one record\n"
     "object a line, as jq -c writes them), each written as soon as it is read.\n"
     "A field left out is zero; integers may also be written as \"0x...\" strings\n"
     "of their bits, signed ones as strings of their decimal value, text as a\n"
     "string (its UTF-8 bytes), NAME_bytes and NAME_after beside it, and a list's\n"
     "entries past its count as LIST_after, as decode writes them; the older\n"
     "{\"bytes\": \"...\"} for text and lists longer than their count too (a\n"
     "record that names its role or type is in the current form, where a list\n"
     "longer than its count is an error).\n"
     "Roles and types may be written by name (\"sink\", \"device\"), as decode\n"
     "writes them, or by number; a UUID as its 8-4-4-4-12 text: alone, or as\n"
     "\"uuid\" beside fields that give the same UUID.\n"
     "An unknown field, a key given twice, a value out of its field's range, a\n"
     "list longer than its capacity or JSON nested deeper than any record is an\n"
     "error. Binary records are not written to a terminal: redirect standard\n"
     "output or name a file with -o.\n",
     "", 0},
    {"diff", kDiff, diffRecords, "compare two inputs field by field", 2, 2, "FILE FILE", false,
     false,
     "Compares two inputs of the same record type field by field: each field that\n"
     "differs, with its byte range in the record and both values. Exit 0 when\n"
     "equal, 1 when not. One of the files may be - (standard input).\n"
     "With -f json or jsonl, findings as check writes them, \"what\" being\n"
     "\"LEFT -> RIGHT\", with \"left\" and \"right\" beside it; a different\n"
     "number of records is a finding with \"record\" and \"bytes\" null.\n",
     "", kText | kJson | kJsonLines},
    {"layout", kLayout, layout, "print each record's field table, as text or JSON", 0, 0, "", true,
     false,
     "Prints the field table of each record type (of TYPE alone with --type) and\n"
     "of every record it nests: for each field its name, byte offset, width of\n"
     "one entry, kind, signedness, capacity (entries of a fixed array, else 1),\n"
     "the field counting its used entries, the record it holds, and for a union\n"
     "the field selecting its arm, each arm with the values that select it. With\n"
     "it, a reader in any language reads the records as decode does: kinds\n"
     "number, hex, role, type and count are integers, name and chars are text,\n"
     "padding is bytes no field uses. Offsets are from the start of the table's\n"
     "record; multi-byte fields are in the byte order it names.\n"
     "The JSON form also states, under \"decode_json\", how decode writes each\n"
     "kind in JSON: where text ends and its encoding, how lists are cut to their\n"
     "counts, what a union holds, and the keys beside a field.\n"
     "With -f ksy, a Kaitai Struct description of the same tables; with --type,\n"
     "of a file of TYPE's records one after another.\n",
     "", kText | kJson | kKsy},
};

// Each format's name and what it sets, in the order FormatBits list them.
struct FormatName {
    // A single bit, tested against a command's `formats` both when a value is applied and when the
    // formats are listed, so help and parsing cannot disagree about what a command takes.
    FormatBit bit;
    // Matched exactly against the text after --format, and printed in help and error messages from
    // this same place. Case counts: "JSON" is unknown.
    const char* name;
    Format format;
};
// The order here is the order in help and errors. decode's mask is 1 + 2 + 4 + 8 = 15, listed as
// "text, json, jsonl or hex"; layout's is 1 + 2 + 16 = 19, "text, json or ksy". A new format needs
// its bit, a row here and a place in the mask of each command that offers it. The handlers must
// know it as well, since they do not refuse an unexpected one: layout writes JSON for anything but
// Text and Ksy, and decode takes its JSON branch for anything but Text and Hex.
inline constexpr FormatName kFormatNames[] = {
    {kText, "text", Format::Text},
    {kJson, "json", Format::Json},
    {kJsonLines, "jsonl", Format::JsonLines},
    {kHexView, "hex", Format::Hex},
    {kKsy, "ksy", Format::Ksy},
};

// The values of --color, in Color's order.
inline constexpr const char* kColorValues[] = {"auto", "always", "never"};

// Every option of the commands. Parsing, the help texts and (through them)
// the completion's test read this alone; the formats --format takes are
// each command's own.
inline constexpr OptionSpec kOptions[] = {
    {'t', "--type", "TYPE", kEvery, "the records' type (below)", applyType},
    {'f', "--format", "FORMAT", kDecode | kCheck | kDiff | kLayout, "", applyFormat},
    {'o', "--output", "FILE", kEvery,
     "write to FILE instead of standard output, as '> FILE'\n"
     "leaves it (owner, group, mode, links) but only when the\n"
     "command succeeds, and never when it is an input. A new\n"
     "file, or one with a single link whose owner and group\n"
     "can be kept, is replaced atomically (the output goes to\n"
     "FILE.tavrel-audio-records.partial-XXXXXX beside it);\n"
     "any other is written in place at the end from a whole\n"
     "copy of the output. SIGKILL leaves FILE as it was (and\n"
     "that partial file), or cut short if it comes while FILE\n"
     "is written in place. /dev/stdout, /dev/stderr, /dev/fd/N\n"
     "are that descriptor",
     applyOutput},
    {0, "--interface", nullptr, kDecode,
     "print the interface record the library converts each one\n"
     "to (for reading only: encode takes the legacy form)",
     applyInterface},
    {0, "--hex", nullptr, kDecode | kCheck | kDiff,
     "the input is hex text, read exactly or refused: plain\n"
     "digits (xxd -p, od -An -tx1 -v), xxd (-a, -c, -g, -u; not\n"
     "-e), xxd -i, hexdump -C, od -Ax -tx1 (also -tx1z); lines\n"
     "may carry a log's prefix, other lines are passed over,\n"
     "the character column must show the bytes, and the first\n"
     "address is where the bytes start",
     applyHex},
    {0, "--offset", "N", kDecode | kCheck,
     "the records start N bytes into the input (the bytes read,\n"
     "for --hex); seeks where the input can",
     applyOffset},
    {0, "--count", "N", kDecode | kCheck,
     "read N records and no more; without it, all up to the end", applyCount},
    {0, "--color", "[=WHEN]", kDecode,
     "colour the hex view: auto (the default: on a terminal,\n"
     "unless NO_COLOR is set), always or never",
     applyColor},
    {0, "--progress", nullptr, kDecode | kCheck | kEncode | kDiff,
     "show a progress line on standard error (bytes read, of\n"
     "the total where known, and the rate) even when it is not\n"
     "a terminal; by default only on a terminal, after the\n"
     "first second",
     applyProgress},
    {0, "--no-progress", nullptr, kDecode | kCheck | kEncode | kDiff, "never show a progress line",
     applyProgress},
    {'h', "--help", nullptr, kEvery, "describe the tool, or with a command that command", nullptr},
};

}  // namespace tavrel::records
