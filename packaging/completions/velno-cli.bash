# bash completion for velno-cli: methods, their options, --sort keys and
# paths. The words come from "velno-cli --help", read by velno-cli-words.awk
# beside the program's other files (share/velno next to its bin/).

_velno_cli_words()
{
    local program words_awk
    program=$(type -P "$1") || return
    words_awk=${program%/*}/../share/velno/velno-cli-words.awk
    [[ -r $words_awk ]] || words_awk=/usr/share/velno/velno-cli-words.awk
    "$program" --help 2>/dev/null | awk -f "$words_awk"
}

_velno_cli()
{
    local cur prev words cword
    _init_completion || return

    local table method="" i
    table=$(_velno_cli_words "${words[0]}") || return
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir
            return
        fi
    done
    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$(awk '$1 == "method" { print $2 }
            $1 == "common" && ($2 == "--help" || $2 == "--version") { print $2 }' <<<"$table")" -- "$cur"))
        return
    fi
    method=${words[1]}
    # The method's own arguments (FIND, TEXT, COUNT …) are free text.
    local arguments
    arguments=$(awk -v m="$method" '$1 == "arguments" && $2 == m { print $3 }' <<<"$table")
    ((cword <= 1 + ${arguments:-0})) && return

    local keys
    keys=$(awk -v o="$prev" '$1 == "key" && $2 == o { print $3 }' <<<"$table")
    if [[ -n $keys ]]; then
        COMPREPLY=($(compgen -W "$keys" -- "$cur"))
        return
    fi
    if grep -qx "value $prev" <<<"$table"; then
        return
    fi
    local own=""
    grep -qx "own $method" <<<"$table" && own=1
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(awk -v m="$method" -v own="$own" '$1 == "for" && $2 == m { print $3 }
            $1 == "common" && own == "" { print $2 }' <<<"$table")" -- "$cur"))
        return
    fi
    [[ -n $own ]] || _filedir
}
complete -F _velno_cli velno-cli
