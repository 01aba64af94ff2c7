// SPDX-License-Identifier: Apache-2.0
// The bash completion of tavrel-audio-records, written by the compiler from
// the command line's tables (CommandTable.h) and the record types as a
// constant in a section of its own. The build copies that section's bytes
// out of this object file (objcopy -O binary --only-section): no program
// runs, so a cross build needs nothing but its toolchain, and the text is
// the same on every target. Its commands, each command's options, and the
// values of --type, --format and --color are those of the tables.
#include <cstddef>
#include <iterator>

#include "../../SectionText.h"
#include "CommandTable.h"
#include "RecordTypes.h"

namespace tavrel::records {
namespace {

// The completion's writer: text alone.
struct Out : build::TextOut {};

// An option's spellings for a word list or a case pattern: "-t --type".
constexpr void spellings(Out& o, const OptionSpec& option, const char* between) {
    if (option.letter != 0) {
        o.put('-');
        o.put(option.letter);
        o.put(between);
    }
    o.put(option.name);
}

constexpr bool usedBy(const Command& command, const OptionSpec& option) {
    return (option.commands & command.bit) != 0;
}

// Whether an option's value is completed from `values` below, or not at all
// (a number): what its Apply stores.
enum class Values { None, Types, Formats, Files, Colors };
constexpr Values valuesOf(const OptionSpec& option) {
    if (option.apply == applyType) return Values::Types;
    if (option.apply == applyFormat) return Values::Formats;
    if (option.apply == applyOutput) return Values::Files;
    if (option.apply == applyColor) return Values::Colors;
    return Values::None;
}
constexpr bool optional(const OptionSpec& option) {
    return option.value != nullptr && option.value[0] == '[';
}

constexpr void emit(Out& o) {
    o.put(
        "# SPDX-License-Identifier: Apache-2.0\n"
        "# bash completion for tavrel-audio-records: its commands, each command's\n"
        "# options and the values of --type, --format and --color, written from the\n"
        "# program's command and option tables when it was built.\n"
        "\n"
        "_tavrel_audio_records() {\n"
        "    # bash parts `--type=po` into `--type`, `=` and `po` (COMP_WORDBREAKS\n"
        "    # holds '='): join them again, so that `cur` is the word as typed, and\n"
        "    # note whether the word readline completes is only the part after '='.\n"
        "    local words=() cword=0 i split=\n"
        "    for ((i = 0; i <= COMP_CWORD; i++)); do\n"
        "        local word=${COMP_WORDS[i]}\n"
        "        if ((i > 0)) && [[ $word == = || ${COMP_WORDS[i - 1]} == = ]] &&\n"
        "            [[ ${words[cword]} == --* ]]; then\n"
        "            words[cword]+=$word\n"
        "            ((i == COMP_CWORD)) && split=1\n"
        "        else\n"
        "            ((i > 0)) && ((cword++))\n"
        "            words[cword]=$word\n"
        "        fi\n"
        "    done\n"
        "    local cur=${words[cword]} prev=\n"
        "    ((cword > 0)) && prev=${words[cword - 1]}\n"
        "    local command=${words[1]:-}\n"
        "    local types=\"");
    for (size_t i = 0; i < std::size(kRecordTypes); ++i) {
        if (i != 0) o.put(' ');
        o.put(kRecordTypes[i].option);
    }
    o.put("\" formats= options=\n    case $command in\n");
    for (const Command& command : kCommands) {
        o.put("        ");
        o.put(command.name);
        o.put(")\n            formats=\"");
        bool first = true;
        for (const FormatName& f : kFormatNames) {
            if ((command.formats & f.bit) == 0) continue;
            if (!first) o.put(' ');
            first = false;
            o.put(f.name);
        }
        o.put("\"\n            options=\"");
        first = true;
        for (const OptionSpec& option : kOptions) {
            if (!usedBy(command, option)) continue;
            if (!first) o.put(' ');
            first = false;
            spellings(o, option, " ");
        }
        o.put("\" ;;\n");
    }
    o.put(
        "    esac\n"
        "    if ((cword == 1)); then\n"
        "        COMPREPLY=($(compgen -W \"");
    for (const Command& command : kCommands) {
        o.put(command.name);
        o.put(' ');
    }
    o.put(
        "--help --version\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    case $prev in\n");
    for (const OptionSpec& option : kOptions) {
        if (option.value == nullptr || optional(option)) continue;
        o.put("        ");
        spellings(o, option, " | ");
        o.put(")");
        switch (valuesOf(option)) {
            case Values::Types:
                o.put(" COMPREPLY=($(compgen -W \"$types\" -- \"$cur\"));");
                break;
            case Values::Formats:
                o.put(" COMPREPLY=($(compgen -W \"$formats\" -- \"$cur\"));");
                break;
            case Values::Files:
                o.put(" COMPREPLY=($(compgen -f -- \"$cur\"));");
                break;
            default:
                break;
        }
        o.put(" return ;;\n");
    }
    o.put(
        "    esac\n"
        "    if [[ $cur == --*=* ]]; then\n"
        "        local option=${cur%%=*} values=\n"
        "        case $option in\n");
    for (const OptionSpec& option : kOptions) {
        if (option.value == nullptr || valuesOf(option) == Values::None) continue;
        o.put("            ");
        o.put(option.name);
        o.put(") values=");
        switch (valuesOf(option)) {
            case Values::Types:
                o.put("$types");
                break;
            case Values::Formats:
                o.put("$formats");
                break;
            case Values::Files:
                o.put("$(compgen -f -- \"${cur#*=}\")");
                break;
            default:
                o.put('"');
                for (size_t i = 0; i < std::size(kColorValues); ++i) {
                    if (i != 0) o.put(' ');
                    o.put(kColorValues[i]);
                }
                o.put('"');
                break;
        }
        o.put(" ;;\n");
    }
    o.put(
        "            *) return ;;\n"
        "        esac\n"
        "        # Where bash split the word at '=', readline completes what follows it.\n"
        "        local prefix=$option=\n"
        "        [[ -n $split ]] && prefix=\n"
        "        COMPREPLY=($(compgen -P \"$prefix\" -W \"$values\" -- \"${cur#*=}\"))\n"
        "        return\n"
        "    fi\n"
        "    if [[ $cur == -* ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    # Files, for the commands that read them.\n"
        "    case $command in\n");
    for (const Command& command : kCommands) {
        if (command.maxFiles == 0) continue;
        o.put("        ");
        o.put(command.name);
        o.put(") COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n");
    }
    o.put(
        "    esac\n"
        "}\n"
        "complete -o filenames -F _tavrel_audio_records tavrel-audio-records\n");
}

// The completion's bytes, without a terminating zero.
[[gnu::section(".tavrel_records_completion"), gnu::used]] constexpr auto kCompletion =
    build::renderText<Out, emit>();

}  // namespace
}  // namespace tavrel::records
