# SPDX-License-Identifier: Apache-2.0
# bash completion for tavrel-audio-records: its commands, each command's
# options and the values of --type and --format. Keep the lists in step with
# the program's help (the records tool's tests compare them).

_tavrel_audio_records() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local types="port port-config config offload gain gain-config uuid"
    local formats="text json jsonl"
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "decode check encode diff layout --help --version" -- "$cur"))
        return
    fi
    case $prev in
        -t | --type) COMPREPLY=($(compgen -W "$types" -- "$cur")); return ;;
        -f | --format) COMPREPLY=($(compgen -W "$formats" -- "$cur")); return ;;
        -o | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
        --offset | --count) return ;;
    esac
    if [[ $cur == --type=* ]]; then
        COMPREPLY=($(compgen -P --type= -W "$types" -- "${cur#--type=}"))
        return
    fi
    if [[ $cur == --format=* ]]; then
        COMPREPLY=($(compgen -P --format= -W "$formats" -- "${cur#--format=}"))
        return
    fi
    local options="-t --type -o --output -h --help"
    case ${COMP_WORDS[1]} in
        decode) options+=" -f --format --interface --hex --offset --count" ;;
        check) options+=" -f --format --hex --offset --count" ;;
        diff) options+=" -f --format --hex" ;;
        layout) options+=" -f --format" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ ${COMP_WORDS[1]} != layout ]]; then  # layout reads no file
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _tavrel_audio_records tavrel-audio-records
