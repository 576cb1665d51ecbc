# SPDX-License-Identifier: Apache-2.0
# bash completion for emblazer-cli. The commands and each command's options are read from the
# program's own help texts, so the completion offers what the installed program takes; after
# --model come the installation's printers (emblazer-cli models), after --port the machine's ports
# (emblazer-cli ports).
_emblazer_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}
    if (( COMP_CWORD == 1 )); then
        local commands
        commands=$("$program" --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    # "--model=AL" reaches here as "--model" "=" "AL", or "--model" "=" with nothing typed yet.
    if [[ $cur == = ]]; then
        cur=""
    elif [[ $prev == = ]] && (( COMP_CWORD > 2 )); then
        prev=${COMP_WORDS[COMP_CWORD-2]}
    fi
    case $prev in
        --model)
            local installation=() i
            for (( i = 2; i < COMP_CWORD; i++ )); do
                [[ ${COMP_WORDS[i]} == --installation && -n ${COMP_WORDS[i+1]} ]] && installation=(--installation "${COMP_WORDS[i+1]}")
            done
            mapfile -t COMPREPLY < <(compgen -W "$("$program" models "${installation[@]}" 2>/dev/null)" -- "$cur")
            return
            ;;
        --port)
            mapfile -t COMPREPLY < <(compgen -W "$("$program" ports 2>/dev/null | cut -f1)" -- "$cur")
            return
            ;;
        --installation)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        local options
        options=$("$program" "${COMP_WORDS[1]}" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}
complete -o filenames -F _emblazer_cli emblazer-cli
