# fish completion for velno-cli: the words come from "velno-cli --help", read
# by velno-cli-words.awk beside the program's other files, as for bash.

function __velno_cli_complete
    set -l program (command -s velno-cli); or return
    set -l words_awk (path dirname $program)/../share/velno/velno-cli-words.awk
    test -r $words_awk; or set words_awk /usr/share/velno/velno-cli-words.awk
    set -l table ($program --help 2>/dev/null | awk -f $words_awk)
    set -l tokens (commandline -opc)
    set -l current (commandline -ct)
    if contains -- -- $tokens[2..-1]
        __fish_complete_path $current
        return
    end
    if test (count $tokens) -eq 1
        string replace -rf '^method ' '' -- $table
        string replace -rf '^common (--help|--version)$' '$1' -- $table
        return
    end
    set -l method $tokens[2]
    set -l prev $tokens[-1]
    # The method's own arguments (FIND, TEXT, COUNT …) are free text.
    set -l arguments (string replace -rf "^arguments "(string escape --style=regex -- $method)" " '' -- $table)
    set -q arguments[1]; or set arguments 0
    test (count $tokens) -le (math 1 + $arguments); and return
    set -l keys (string replace -rf "^key "(string escape --style=regex -- $prev)" " '' -- $table)
    if set -q keys[1]
        printf '%s\n' $keys
        return
    end
    contains -- "value $prev" $table; and return
    set -l own (contains -- "own $method" $table; and echo 1)
    if string match -q -- '-*' $current
        string replace -rf "^for "(string escape --style=regex -- $method)" " '' -- $table
        test -n "$own"; or string replace -rf '^common ' '' -- $table
        return
    end
    test -n "$own"; or __fish_complete_path $current
end

complete -c velno-cli -f -a '(__velno_cli_complete)'
