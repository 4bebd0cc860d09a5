#!/bin/bash
# The bash completion of velno-cli against the built program: methods, each
# method's options, --sort keys, option values and paths.
# Usage: bash_completion_test.sh COMPLETION_FILE BIN_DIR
. /usr/share/bash-completion/bash_completion
PATH=$(cd "$2" && pwd):$PATH
. "$1"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" && touch -- photo.jpg --keep && mkdir album

failed=0
# Each case: the words so far (the last is being completed), then after "=>"
# the offers, in any order.
while IFS= read -r line; do
    [[ -z $line ]] && continue
    read -ra words <<<"${line%%=>*}"
    # '' stands for an empty word being completed.
    [[ ${words[-1]} == "''" ]] && words[-1]=""
    read -ra expected <<<"${line#*=>}"
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE="${words[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _velno_cli velno-cli "${words[-1]}" "${words[-2]}"
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
    want=$(printf '%s\n' "${expected[@]}" | sort | paste -sd ' ')
    if [[ $got != "$want" ]]; then
        echo "completing '${words[*]}': got '$got', expected '$want'"
        failed=1
    fi
done <<'CASES'
velno-cli rep => replace
velno-cli remove- => remove-start remove-end remove-range remove-extension
velno-cli --v => --version
velno-cli un => undo
velno-cli replace a b --i => --ignore-case
velno-cli replace --i =>
velno-cli remove-range 1 - =>
velno-cli remove-range 1 2 --f => --folders --from-end
velno-cli number --i =>
velno-cli number --s => --suffix --start --step --same-width --sort --strict --save-preset
velno-cli pre => prepend presets
velno-cli run spaces --j => --json
velno-cli upper --k => --keep-extension
velno-cli number --sort mod => modified modified-desc
velno-cli number --sort '' => name name-ci name-desc name-ci-desc size size-desc modified modified-desc created created-desc taken taken-desc
velno-cli number --prefix '' =>
velno-cli undo -- => --json --list
velno-cli undo a =>
velno-cli presets -- => --json
velno-cli presets ph =>
velno-cli upper ph => photo.jpg
velno-cli upper al => album
velno-cli upper -- --k => --keep
CASES
exit $failed
