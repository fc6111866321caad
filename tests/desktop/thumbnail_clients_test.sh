#!/usr/bin/env bash
# The installed thumbnailer as the file managers run it, on the pictures that
# make_desktop_fixture wrote into DIR:
# - tumbler's (Thunar's): its D-Bus queue, with tumblerd alone in a private
#   session bus, and the PNGs it keeps in $XDG_CACHE_HOME/thumbnails/normal/,
#   each named by the MD5 of its file's URI. tumbler makes the output file
#   first and reads it through a descriptor it keeps open.
# - GNOME's: the thumbnailer's command under bubblewrap as the desktop runs it,
#   with only the file (under a name of its own) and the output folder
#   visible, so that a palette file beside a screen is not. (GNOME adds a
#   seccomp filter of system calls, which the render command does not make.)
# Each thumbnail must be the one the command makes of the same file outside.
#
#   thumbnail_clients_test.sh DIR
set -euo pipefail
(($# == 1)) || { echo "usage: $0 DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
dir=$(realpath "$1")
# shellcheck source=tests/desktop/thumbnailer_lib.sh
source "$here/thumbnailer_lib.sh"
screen_type=image/x-amstrad-cpc-screen
disk_type=application/x-amstrad-cpc-disk-image

log() { printf 'thumbnailers: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}
tmp=$(mktemp -d /tmp/qpv-thumbnailers.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

# The thumbnail that the command makes of `$1` outside any file manager, in
# `$2`, as its pixels in 8-bit RGB (tumbler keeps them with an alpha channel).
expected_pixels() {
    quorvel-render --thumbnail 128 "$1" "$tmp/expected.png" || fail "quorvel-render failed on $1"
    convert "$tmp/expected.png" -alpha off rgb:"$2"
}
same_pixels() { convert "$1" -alpha off rgb:- | cmp -s - "$2"; }

# --- tumbler ----------------------------------------------------------------

tumblerd=$(compgen -G '/usr/lib/*/tumbler-1/tumblerd' | head -n 1) || fail "tumblerd is not installed"
# Inside the private bus: tumblerd, a monitor of its signals, the queue of the
# files, then the wait for its Finished signal (at most 30 s).
if [[ "${QPV_IN_SESSION:-}" == 1 ]]; then
    "$tumblerd" 2>"$tmp/tumblerd.log" &
    tumbler=$!
    gdbus wait --session --timeout 20 org.freedesktop.thumbnails.Thumbnailer1 ||
        fail "tumblerd did not start: $(cat "$tmp/tumblerd.log")"
    # tumbler sends its signals to the caller alone: only a monitor of the
    # whole bus sees them. It starts with the signal of its own name.
    stdbuf -oL dbus-monitor --session >"$QPV_SIGNALS" 2>&1 &
    monitor=$!
    for ((i = 0; i < 100; ++i)); do
        [[ -s "$QPV_SIGNALS" ]] && break
        sleep 0.1
    done
    gdbus call --session --dest org.freedesktop.thumbnails.Thumbnailer1 \
        --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
        --method org.freedesktop.thumbnails.Thumbnailer1.Queue \
        "$QPV_URIS" "$QPV_TYPES" normal default 0 >/dev/null
    for ((i = 0; i < 300; ++i)); do
        grep -q 'member=Finished' "$QPV_SIGNALS" && break
        sleep 0.1
    done
    kill "$monitor" "$tumbler"
    wait || true
    exit 0
fi

# The files, each with the type the file manager asks for. A program named
# .scr is typed as one, but is asked for here as a screen to see it refused.
queued=("palette.scr $screen_type" "game.dsk $disk_type" "saver.scr $screen_type")
uris=() types=()
for entry in "${queued[@]}"; do
    read -r name type <<<"$entry"
    uris+=("'file://$dir/$name'")
    types+=("'$type'")
done
mkdir -p "$tmp/home" "$tmp/cache"
signals=$tmp/signals
(IFS=,; HOME=$tmp/home XDG_CACHE_HOME=$tmp/cache QPV_IN_SESSION=1 QPV_SIGNALS=$signals \
    QPV_URIS="[${uris[*]}]" QPV_TYPES="[${types[*]}]" \
    timeout 60 dbus-run-session -- "$0" "$dir" 2>"$tmp/session.log") ||
    fail "the private session failed: $(cat "$tmp/session.log")"
grep -q 'member=Finished' "$signals" ||
    fail "tumbler did not finish within 30 s; its signals: $(cat "$signals")"
cached() { echo "$tmp/cache/thumbnails/normal/$(printf '%s' "file://$dir/$1" | md5sum | cut -d' ' -f1).png"; }
for name in palette.scr game.dsk; do
    [[ -f "$(cached "$name")" ]] || fail "tumbler made no thumbnail of $name; its signals: $(cat "$signals")"
    expected_pixels "$dir/$name" "$tmp/expected.rgb"
    same_pixels "$(cached "$name")" "$tmp/expected.rgb" ||
        fail "tumbler's thumbnail of $name is not the command's"
    log "tumbler: the thumbnail of $name is the command's"
done
[[ ! -e "$(cached saver.scr)" ]] || fail "tumbler made a thumbnail of a program"
grep -A 8 'member=Error' "$signals" | grep -qF "saver.scr" ||
    fail "tumbler reported no error for the program; its signals: $(cat "$signals")"
log "tumbler: no thumbnail of a program, and an error for it"

# --- GNOME's sandbox ---------------------------------------------------------

# Runs the thumbnailer on `$1` in the sandbox, its thumbnail left in
# $tmp/sandbox/gnome-desktop-thumbnailer.png; returns the thumbnailer's status.
sandbox_run() {
    local out=$tmp/sandbox inside=/tmp/gnome-desktop-file-to-thumbnail.${1##*.}
    rm -rf "$out" && mkdir "$out"
    local sandbox=(bwrap --ro-bind /usr /usr --ro-bind-try /etc/ld.so.cache /etc/ld.so.cache
        --ro-bind-try /etc/alternatives /etc/alternatives)
    local top
    for top in /bin /lib /lib64 /sbin; do
        if [[ -L "$top" ]]; then
            sandbox+=(--symlink "$(readlink "$top")" "$top")
        elif [[ -d "$top" ]]; then
            sandbox+=(--ro-bind "$top" "$top")
        fi
    done
    sandbox+=(--proc /proc --dev /dev --chdir / --setenv GIO_USE_VFS local --unshare-all
        --die-with-parent --bind "$out" /tmp --ro-bind "$1" "$inside")
    thumbnail_command "$inside" /tmp/gnome-desktop-thumbnailer.png
    "${sandbox[@]}" "${words[@]}"
}
# Runs the thumbnailer on `$1` in the sandbox, the thumbnail going to `$2`.
sandboxed_thumbnail() {
    sandbox_run "$1" || fail "the sandboxed thumbnailer failed on $1: ${words[*]}"
    mv "$tmp/sandbox/gnome-desktop-thumbnailer.png" "$2"
}
# A disk image holds its palette file, and is thumbnailed with it; beside a
# loose screen, the palette file cannot be seen, and the built-in palette is
# used.
mkdir "$tmp/alone"
cp "$dir/palette.scr" "$tmp/alone/palette.scr"
for pair in "game.dsk $dir/game.dsk" "blocks.scr $dir/blocks.scr" "palette.scr $tmp/alone/palette.scr"; do
    read -r name expected_of <<<"$pair"
    sandboxed_thumbnail "$dir/$name" "$tmp/sandboxed.png"
    expected_pixels "$expected_of" "$tmp/expected.rgb"
    same_pixels "$tmp/sandboxed.png" "$tmp/expected.rgb" ||
        fail "the sandboxed thumbnail of $name is not the command's of $expected_of"
    log "sandbox: the thumbnail of $name is the command's of $expected_of"
done
# A pair's first half and a sprite bank need the file beside them, which the
# sandbox hides: no thumbnail rather than a wrong one. Outside it they get one.
for name in pair.go1 sprites.spr; do
    sandbox_run "$dir/$name" 2>/dev/null && fail "the sandboxed thumbnailer drew $name"
    [[ ! -s "$tmp/sandbox/gnome-desktop-thumbnailer.png" ]] ||
        fail "the sandboxed thumbnailer left a thumbnail of $name"
    thumbnail_command "$dir/$name" "$tmp/outside.png"
    "${words[@]}" || fail "the thumbnailer failed on $name outside the sandbox"
    log "sandbox: no thumbnail of $name, which needs the file beside it"
done
log "PASS"
