#!/usr/bin/env bash
# pavex-cli's bash completion, in bash with bash-completion loaded as a user's shell has it:
# commands, option values, and station names that hold blanks, quotes and stars.
#   completion_test.sh CLI_FOLDER NETWORK COMPLETION_SCRIPT
cli_folder=$1
network=$2
source /usr/share/bash-completion/bash_completion
source "$3"
PATH=$cli_folder:$PATH

complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _pavex_cli
    printf '%s\n' "${COMPREPLY[@]}"
}

status=0
expect() {
    local want=$1 got
    shift
    got=$(complete_line "$@")
    if [ "$got" != "$want" ]; then
        echo "completing [$*]: got [$got], expected [$want]"
        status=1
    fi
}

expect route pavex-cli ro
expect import-gtfs pavex-cli help im
expect $'text\njson' pavex-cli stations "$network" --format ''
expect $'Sat\nSun' pavex-cli route "$network" --day S
expect 'Port-Ouest' pavex-cli route "$network" Port
expect 'Gare\ Centrale' pavex-cli route "$network" Port-Ouest --day mon Ga
expect 'Stade\*' pavex-cli route "$network" Port-Ouest St
expect "Zone\\ d\\'Activités" pavex-cli route "$network" Port-Ouest Zone
expect '' pavex-cli route "$network" Port-Ouest Stade\* ''
expect '' pavex-cli route /nowhere.pdb Port
exit $status
