# SPDX-License-Identifier: Apache-2.0
# bash completion for tavrel-audio-records: its commands, each command's
# options and the values of --type, --format and --color. Keep the lists in
# step with the program's help (the records tool's tests compare them).

_tavrel_audio_records() {
    # bash parts `--type=po` into `--type`, `=` and `po` (COMP_WORDBREAKS
    # holds '='): join them again, so that `cur` is the word as typed, and
    # note whether the word readline completes is only the part after '='.
    local words=() cword=0 i split=
    for ((i = 0; i <= COMP_CWORD; i++)); do
        local word=${COMP_WORDS[i]}
        if ((i > 0)) && [[ $word == = || ${COMP_WORDS[i - 1]} == = ]] &&
            [[ ${words[cword]} == --* ]]; then
            words[cword]+=$word
            ((i == COMP_CWORD)) && split=1
        else
            ((i > 0)) && ((cword++))
            words[cword]=$word
        fi
    done
    local cur=${words[cword]} prev=
    ((cword > 0)) && prev=${words[cword - 1]}
    local command=${words[1]:-}
    local types="port port-config config offload gain gain-config uuid"
    local formats="text json jsonl"
    case $command in
        decode) formats+=" hex" ;;
        layout) formats="text json ksy" ;;
    esac
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "decode check encode diff layout --help --version" -- "$cur"))
        return
    fi
    case $prev in
        -t | --type) COMPREPLY=($(compgen -W "$types" -- "$cur")); return ;;
        -f | --format) COMPREPLY=($(compgen -W "$formats" -- "$cur")); return ;;
        -o | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --offset | --count) return ;;
    esac
    if [[ $cur == --*=* ]]; then
        local option=${cur%%=*} values=
        case $option in
            --type) values=$types ;;
            --format) values=$formats ;;
            --color) values="auto always never" ;;
            --output) values=$(compgen -f -- "${cur#*=}") ;;
            *) return ;;
        esac
        # Where bash split the word at '=', readline completes what follows it.
        local prefix=$option=
        [[ -n $split ]] && prefix=
        COMPREPLY=($(compgen -P "$prefix" -W "$values" -- "${cur#*=}"))
        return
    fi
    local options="-t --type -o --output -h --help"
    case $command in
        decode) options+=" -f --format --interface --hex --offset --count --color" ;;
        check) options+=" -f --format --hex --offset --count" ;;
        diff) options+=" -f --format --hex" ;;
        layout) options+=" -f --format" ;;
    esac
    [[ $command != layout ]] && options+=" --progress --no-progress"
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ $command != layout ]]; then  # layout reads no file
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _tavrel_audio_records tavrel-audio-records
