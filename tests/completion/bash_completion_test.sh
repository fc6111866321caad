#!/usr/bin/env bash
# The render command's bash completion in a non-interactive bash, as
# bash-completion runs it: `complete -p` names its function, which is called
# with the words of a command line as bash gives them (COMP_WORDS, COMP_CWORD,
# COMP_LINE, COMP_POINT), and what it offers (COMPREPLY) is compared with
# what `compgen` makes of the same files. Every option that --help lists is
# offered, and every one that takes a value completes its value, not the
# inputs.
#
#   bash_completion_test.sh RENDER_PROGRAM COMPLETION FIXTURE_TOOL
#
# COMPLETION is the completion file, or "installed" for the one that
# bash-completion loads on demand for quorvel-render (the package test).
# FIXTURE_TOOL (make_desktop_fixture) writes the disk image whose files are
# completed.
set -euo pipefail
shopt -s extglob
(($# == 3)) || { echo "usage: $0 RENDER_PROGRAM COMPLETION FIXTURE_TOOL" >&2; exit 2; }
program=$(realpath "$1")
completion=$2
[[ "$completion" == installed ]] || completion=$(realpath "$completion")
fixture_tool=$(realpath "$3")

log() { printf 'completion: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}
tmp=$(mktemp -d /tmp/qpv-completion.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# The files that are completed: the fixture's pictures and disk images (the
# disk image game.dsk holds PALETTE.SCR, PALETTE.PAL and README.TXT), a folder,
# names in capitals as the CPC writes them, and files the command does not
# read.
"$fixture_tool" "$tmp" >/dev/null || fail "the fixture writer failed"
mkdir "$tmp/pictures"
touch "$tmp/GAME2.DSK" "$tmp/TITLE.SCR" "$tmp/colours.kit" "$tmp/out.png" "$tmp/notes.txt"

# The completion of the words "$@" in the fixture's folder, one candidate a
# line, sorted, from a fresh non-interactive bash with bash-completion and the
# completion loaded (by bash-completion itself for the installed one).
in_bash() {
    (cd "$tmp" && PATH=$(dirname "$program"):$PATH bash --norc --noprofile -c '
        source /usr/share/bash-completion/bash_completion
        if [[ $0 == installed ]]; then __load_completion quorvel-render; else source "$0"; fi
        '"$1" "$completion" "${@:2}")
}
complete_words() {
    in_bash '
        registration=$(complete -p quorvel-render) || exit 3
        [[ $registration =~ -F\ ([^ ]+)\ quorvel-render$ ]] || exit 4
        COMP_WORDS=(quorvel-render "$@")
        COMP_CWORD=$#
        COMP_LINE="quorvel-render $*"
        COMP_POINT=${#COMP_LINE}
        COMPREPLY=()
        "${BASH_REMATCH[1]}" quorvel-render "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' "$@" | sed '/^$/d' | sort
}
# compgen's own list of the fixture's files for a glob, with the folders, as
# the completion must give it.
files_like() { (cd "$tmp" && { compgen -G "$1" || true; compgen -d; }) | sort; }

registration=$(in_bash 'complete -p quorvel-render') || fail "no completion is registered for quorvel-render"
log "registered: $registration"

# Each case: the words, then what must be offered (a file of expected lines).
expect() {
    local expected=$1
    shift
    local got
    got=$(complete_words "$@") || fail "completing \"$*\" failed"
    if ! diff <(printf '%s\n' "$expected" | sed '/^$/d' | sort) <(sed '/^$/d' <<<"$got") >"$tmp/diff"; then
        cat "$tmp/diff"
        fail "completing \"quorvel-render $*\" offers otherwise (< expected, > offered)"
    fi
    log "quorvel-render $*<TAB>: $(printf '%s' "$got" | tr '\n' ' ')"
}

# The options, as --help lists them (short and long), and "-".
options=$("$program" --help | grep -oE '^ +(-[[:alnum:]], )?--[[:alnum:]-]+' | tr -d ',' | tr ' ' '\n' |
    sed '/^$/d')
[[ -n "$options" ]] || fail "--help lists no options"
expect "$options"$'\n'- -
expect "$(grep -- '^--mo' <<<"$options")" --mo

# The values of the options that take one.
expect $'0\n1\n2\nauto' --mode ''
expect $'0\n1\n2\nauto' --mode=''
expect 'auto' --mode a
expect "$(files_like '*.pal')" --palette ''
expect "$(files_like '*.kit')" --plus-palette ''
expect "$(cd "$tmp" && compgen -d | sort)" --out-dir ''
expect '' --jobs ''
expect '' -qj ''
expect '' --thumbnail ''
expect '' --size ''
# Every option that --help shows with a value (an upper-case word after it)
# completes something else than the inputs, so that an option added to the
# command without its value here shows.
inputs=$(files_like '*.@(scr|win|dsk|SCR|WIN|DSK)')
"$program" --help | grep -oE '^ +(-[[:alnum:]], )?--[[:alnum:]-]+ [A-Z][A-Za-z0-9]*' |
    grep -oE -- '--[[:alnum:]-]+' >"$tmp/valued"
[[ -s "$tmp/valued" ]] || fail "--help shows no option with a value"
while read -r option; do
    [[ "$(complete_words "$option" '')" != "$inputs" ]] ||
        fail "$option takes a value, but the inputs are offered after it"
done <"$tmp/valued"
log "every option with a value completes its value: $(tr '\n' ' ' <"$tmp/valued")"

# The inputs: the files the command reads, in either case, and folders; a
# picture file and the other files are not offered. With one input and no
# --out-dir the next word is the PNG output.
expect "$inputs" ''
expect "$inputs" --mode 1 ''
expect "$(files_like '*.png')" blocks.scr ''
expect "$inputs" --out-dir pictures blocks.scr ''
expect "$inputs" --info blocks.scr ''
expect TITLE.SCR T
# The picture files of a disk image, as --list names them.
expect game.dsk/PALETTE.SCR game.dsk/
expect game.dsk/PALETTE.SCR game.dsk/P
expect '' game.dsk/X
expect disk.img/PALETTE.SCR --out-dir pictures disk.img/
log "PASS"
