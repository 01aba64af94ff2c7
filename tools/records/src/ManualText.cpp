// SPDX-License-Identifier: Apache-2.0
// The manual page's SYNOPSIS, COMMANDS and OPTIONS sections, written in
// roff by the compiler from the command line's tables (CommandTable.h) as
// constants in sections of their own, copied out of this object file as the
// bash completion is (CompletionText.cpp): no program runs, and every
// toolchain makes the same bytes. The page's other sections are written by
// hand (share/tavrel-audio-records.1.in); the build puts these in.
#include <cstddef>
#include <iterator>

#include "../../SectionText.h"
#include "CommandTable.h"
#include "RecordTypes.h"

namespace tavrel::records {
namespace {

// The manual's writer: roff besides plain text.
struct Out : build::TextOut {
    using TextOut::put;

    // Text as roff prints it: backslashes and hyphens escaped, a line that
    // would read as a request kept as text. The help's two-column lists (a
    // line "  TERM   what", further lines of `what` indented under it) are
    // tagged paragraphs, indented within the text of a COMMANDS or OPTIONS
    // entry (whose text is 7 further in).
    constexpr void text(const char* s) {
        bool inList = false;
        while (*s != '\0') {
            const char* end = s;
            while (*end != '\0' && *end != '\n') ++end;
            if (s[0] == ' ' && s[1] == ' ' && s[2] != ' ') {
                if (!inList) put(".RS 9\n");
                inList = true;
                put(".TP 12\n");
                s += 2;
                const char* term = s;
                while (s < end && !(s[0] == ' ' && s[1] == ' ')) ++s;
                line(term, s);
                while (s < end && *s == ' ') ++s;
            } else if (inList && s[0] == ' ') {
                while (s < end && *s == ' ') ++s;
            } else if (inList) {
                // Back to the tagged paragraph's text.
                put(".RE\n.IP \"\" 7\n");
                inList = false;
            }
            line(s, end);
            s = *end == '\n' ? end + 1 : end;
        }
        if (inList) put(".RE\n.IP \"\" 7\n");
    }
    // The bytes [s, end) as a line of text.
    constexpr void line(const char* s, const char* end) {
        if (s == end) return;
        if (*s == '.' || *s == '\'') put("\\&");
        for (; s < end; ++s) put(*s == '-' ? "\\-" : *s == '\\' ? "\\e" : nullptr, *s);
        put('\n');
    }
    // A word within a line, escaped as text() escapes it.
    constexpr void word(const char* s) {
        for (; *s != '\0'; ++s) put(*s == '-' ? "\\-" : *s == '\\' ? "\\e" : nullptr, *s);
    }
    constexpr void put(const char* escape, char c) {
        if (escape != nullptr)
            put(escape);
        else
            put(c);
    }
    // An option's value as the page writes it, in italics and lower case:
    // " \fItype\fR", or "[=\fIwhen\fR]" for one that only follows '='.
    constexpr void value(const char* s) {
        const bool optional = s[0] == '[';
        put(optional ? "[=\\fI" : " \\fI");
        for (s += optional ? 2 : 0; *s != '\0' && *s != ']'; ++s)
            put(*s >= 'A' && *s <= 'Z' ? static_cast<char>(*s - 'A' + 'a') : *s);
        put(optional ? "\\fR]" : "\\fR");
    }
};

constexpr bool same(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool usedBy(const Command& command, const OptionSpec& option) {
    return (option.commands & command.bit) != 0;
}

// "decode, check and diff": the commands of `bits`, in bold.
constexpr void commandNames(Out& o, unsigned bits) {
    size_t count = 0, at = 0;
    for (const Command& command : kCommands)
        if ((bits & command.bit) != 0) ++count;
    for (const Command& command : kCommands) {
        if ((bits & command.bit) == 0) continue;
        if (at != 0) o.put(at + 1 == count ? " and " : ", ");
        o.put("\\fB");
        o.put(command.name);
        o.put("\\fR");
        ++at;
    }
}

// "text, json or jsonl": the formats of `command`, in bold.
constexpr void formatNames(Out& o, const Command& command) {
    size_t count = 0, at = 0;
    for (const FormatName& f : kFormatNames)
        if ((command.formats & f.bit) != 0) ++count;
    for (const FormatName& f : kFormatNames) {
        if ((command.formats & f.bit) == 0) continue;
        if (at != 0) o.put(at + 1 == count ? " or " : ", ");
        o.put("\\fB");
        o.put(f.name);
        o.put("\\fR");
        ++at;
    }
}

constexpr void synopsis(Out& o) {
    o.put(".SH SYNOPSIS\n");
    for (const Command& command : kCommands) {
        o.put(".SY tavrel\\-audio\\-records\n.B ");
        o.put(command.name);
        o.put('\n');
        for (const OptionSpec& option : kOptions) {
            if (!usedBy(command, option) || option.apply == nullptr) continue;
            const bool required = option.apply == applyType && !command.typeOptional;
            o.put(required ? "\\fB" : "[\\fB");
            if (option.letter != 0) {
                o.put("\\-");
                o.put(option.letter);
            } else {
                o.word(option.name);
            }
            o.put("\\fR");
            if (option.value != nullptr) o.value(option.value);
            o.put(required ? "\n" : "]\n");
        }
        if (same(command.files, "FILE FILE")) o.put(".I file file\n");
        if (same(command.files, "[FILE|-]")) o.put(".RI [ file | \\- ]\n");
        if (same(command.files, "[FILE|-]...")) o.put(".RI [ file | \\- ]...\n");
        o.put(".YS\n");
    }
    o.put(".SY tavrel\\-audio\\-records\n.B \\-\\-version\n.YS\n");
    o.put(".SY tavrel\\-audio\\-records\n.RI [ command ]\n.B \\-\\-help\n.YS\n");
}

constexpr void commands(Out& o) {
    o.put(".SH COMMANDS\n");
    for (const Command& command : kCommands) {
        o.put(".TP\n.B ");
        o.put(command.name);
        o.put('\n');
        o.text(command.about);
        if (*command.notes != '\0') o.text(command.notes);
    }
}

constexpr void options(Out& o) {
    o.put(
        ".SH OPTIONS\nA value may also follow its option as\n.BI \\-\\-type= type\nor\n"
        ".BI \\-t type\\fR.\n");
    for (const OptionSpec& option : kOptions) {
        o.put(".TP\n");
        if (option.letter != 0) {
            o.put("\\fB\\-");
            o.put(option.letter);
            o.put("\\fR, ");
        }
        o.put("\\fB");
        o.word(option.name);
        o.put("\\fR");
        if (option.value != nullptr) o.value(option.value);
        if (option.commands != kEvery) {
            o.put(" (");
            commandNames(o, option.commands);
            o.put(")");
        }
        o.put('\n');
        if (option.apply == applyFormat) {
            for (const Command& command : kCommands) {
                if (command.formats == 0) continue;
                o.put("\\fB");
                o.put(command.name);
                o.put("\\fR: ");
                formatNames(o, command);
                o.put(".\n.br\n");
            }
            continue;
        }
        o.text(option.help);
        if (option.apply == applyType) {
            o.put(".br\nOne of ");
            for (size_t i = 0; i < std::size(kRecordTypes); ++i) {
                if (i != 0) o.put(i + 1 == std::size(kRecordTypes) ? " and " : ", ");
                o.put("\\fB");
                o.word(kRecordTypes[i].option);
                o.put("\\fR");
            }
            o.put(".\n");
        }
    }
    o.put(".TP\n\\fB\\-\\-version\\fR\nPrint the tool's name and the library's version.\n");
}

constexpr void emit(Out& o) {
    synopsis(o);
    o.put(".\\\" ---- the page's own DESCRIPTION\n");
    commands(o);
    options(o);
}

// The sections' bytes, without a terminating zero: SYNOPSIS, a line
// `.\" ---- the page's own DESCRIPTION`, then COMMANDS and OPTIONS.
[[gnu::section(".tavrel_records_manual"), gnu::used]] constexpr auto kManual =
    build::renderText<Out, emit>();

}  // namespace
}  // namespace tavrel::records
