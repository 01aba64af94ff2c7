#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The bash completion against the program's own help, which its option
# table writes: at the first word the commands (and the tool's options),
# after -t/--type and in --type= the types, after -f/--format the formats,
# and for each command exactly the options its help lists. Usage: completion.sh COMPLETION PROGRAM [EMULATOR...]
set -euo pipefail
completion=$1
shift
program=("${@:2}" "$1")
source "$completion"

fail=0
# The completion of the words given, the last one being completed.
complete_words() {
    COMP_WORDS=(tavrel-audio-records "$@")
    COMP_CWORD=$#
    COMPREPLY=()
    _tavrel_audio_records
    printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect() {
    local what=$1 got=$2 want=$3
    if [[ "$got" != "$want" ]]; then
        printf '%s: completed\n%s\nwhere the help has\n%s\n' "$what" "$got" "$want" >&2
        fail=1
    fi
}
words() { tr ' ,' '\n\n' | sed '/^$/d' | sort -u; }

help=$("${program[@]}" --help)
commands=$(sed -n '/^Commands:$/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z]*\) .*/\1/p' | sort)
types=$(sed -n 's/^TYPE is one of: \(.*\)\.$/\1/p' <<<"$help" | words)
formats=$("${program[@]}" decode --help |
          sed -n 's/^ *-f, --format FORMAT *\([a-z, ]*\) or \([a-z]*\)$/\1 \2/p' | words)
[[ -n "$commands" && -n "$types" && -n "$formats" ]] || { echo "help not as expected:" >&2; echo "$help" >&2; exit 1; }
# The options a command's help lists, one a line, short and long forms.
options_of() {
    "${program[@]}" "$1" --help | sed -n '/^Options:$/,/^[^ ]/p' |
        sed -n 's/^  \(-[a-z]\), \(--[a-z][a-z-]*\).*/\1\n\2/p; s/^      \(--[a-z][a-z-]*\).*/\1/p' | sort -u
}

# The formats a command's help lists on its --format line.
formats_of() {
    "${program[@]}" "$1" --help |
        sed -n 's/^ *-f, --format FORMAT *\([a-z, ]*\) or \([a-z]*\)$/\1 \2/p' | words
}

expect "first word" "$(complete_words "")" "$(printf '%s\n' $commands --help --version | sort)"
expect "first word d" "$(complete_words d)" "$(printf '%s\n' $commands | grep '^d' | sort)"
for command in $commands; do
    expect "$command -t" "$(complete_words "$command" -t "")" "$types"
    expect "$command --type" "$(complete_words "$command" --type "")" "$types"
    expect "$command --type=" "$(complete_words "$command" --type=)" "$(sed 's/^/--type=/' <<<"$types")"
    # Every option the command's help lists (the program's option table).
    want=$(options_of "$command")
    [[ -n "$want" ]] || { echo "$command --help lists no options" >&2; exit 1; }
    expect "$command -" "$(complete_words "$command" -)" "$want"
    # The formats its help names on its --format line.
    command_formats=$(formats_of "$command")
    if [[ -n "$command_formats" ]]; then
        expect "$command -f" "$(complete_words "$command" -f "")" "$command_formats"
        expect "$command --format=" "$(complete_words "$command" --format=)" \
            "$(sed 's/^/--format=/' <<<"$command_formats")"
    fi
done
expect "check --format j" "$(complete_words check --format j)" "$(grep '^j' <<<"$formats")"
exit $fail
