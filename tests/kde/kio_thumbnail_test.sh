#!/usr/bin/env bash
# The KIO thumbnail plugin as KDE's file manager runs it: kio_preview_client
# asks KIO::PreviewJob for previews with the plugin alone enabled, under the
# offscreen Qt platform in a private session bus, and KIO's thumbnail worker
# loads the plugin from a Qt plugin folder made here. The file types come from
# a MIME database made here of our MIME file. A PLUGIN and MIME_FILE of
# "installed" take the installed ones, where KIO finds them itself (the
# package test). The previews must be the render command's --thumbnail of the
# same files, pixel for pixel, drawn with the files beside them: a screen
# alone, a screen with its palette file beside it under a name in capitals
# (TITRE.SCR and TITRE.PAL, found whatever their case), a window, an overscan
# pair's first half with its second, a sprite bank with its sprite palette and
# two disk images (one named .img, known by its signature). A program named
# as a screen, a file named as a disk image without its signature, one named
# as a window whose trailer does not fit (a screen's bytes), and a pair's
# first half and a sprite bank with nothing beside them get none.
#
#   kio_thumbnail_test.sh PREVIEW_CLIENT PLUGIN MIME_FILE RENDER_PROGRAM FIXTURE_TOOL
set -euo pipefail
(($# == 5)) || { echo "usage: $0 PREVIEW_CLIENT PLUGIN MIME_FILE RENDER_PROGRAM FIXTURE_TOOL" >&2; exit 2; }
client=$(realpath "$1")
plugin=$2
mime_file=$3
program=$(realpath "$4")
fixture_tool=$(realpath "$5")

log() { printf 'kio: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}
compgen -G '/usr/lib/*/qt5/plugins/kf5/kio/thumbnail.so' >/dev/null ||
    fail "KIO's thumbnail worker is not installed (kio-extras; scripts/install-packages test installs it)"
tmp=$(mktemp -d /tmp/qpv-kio.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/files" "$tmp/plugins/kf5/thumbcreator" "$tmp/data/mime/packages" "$tmp/home" \
    "$tmp/cache" "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp/runtime"
"$fixture_tool" "$tmp/files" >/dev/null || fail "the fixture writer failed"
files=$tmp/files
cp "$files/blocks.scr" "$files/unsigned.dsk"
cp "$files/blocks.scr" "$files/unfit.win"
cp "$files/palette.scr" "$files/TITRE.SCR"
cp "$files/palette.pal" "$files/TITRE.PAL"
mkdir "$files/alone"
cp "$files/palette.scr" "$files/alone/titre.scr"
cp "$files/pair.go1" "$files/alone/pair.go1"
cp "$files/sprites.spr" "$files/alone/sprites.spr"
# The palette file must show: the screen without it is another thumbnail.
"$program" --thumbnail 128 "$files/TITRE.SCR" "$tmp/with.png" &&
    "$program" --thumbnail 128 "$files/alone/titre.scr" "$tmp/without.png" ||
    fail "--thumbnail made no picture of TITRE.SCR"
! cmp -s "$tmp/with.png" "$tmp/without.png" || fail "TITRE.PAL changes nothing of TITRE.SCR"
plugin_path=()
if [[ "$plugin" != installed ]]; then
    ln -s "$(realpath "$plugin")" "$tmp/plugins/kf5/thumbcreator/quorvel-thumbnail.so"
    plugin_path=(QT_PLUGIN_PATH="$tmp/plugins")
fi
if [[ "$mime_file" != installed ]]; then
    cp "$mime_file" "$tmp/data/mime/packages/quorvel-picture-viewer.xml"
    update-mime-database "$tmp/data/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
fi

env HOME="$tmp/home" XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" \
    XDG_RUNTIME_DIR="$tmp/runtime" XDG_DATA_HOME="$tmp/data" XDG_DATA_DIRS=/usr/share \
    "${plugin_path[@]}" QT_QPA_PLATFORM=offscreen KDE_FORK_SLAVES=1 \
    timeout 120 dbus-run-session -- "$client" "$program" 128 \
    "$files/blocks.scr" "$files/TITRE.SCR" "$files/title.win" "$files/pair.go1" \
    "$files/sprites.spr" "$files/game.dsk" "$files/disk.img" -- \
    "$files/saver.scr" "$files/unsigned.dsk" "$files/unfit.win" "$files/alone/pair.go1" \
    "$files/alone/sprites.spr" 2>"$tmp/client.log" || {
    cat "$tmp/client.log"
    fail "the previews are not the command's thumbnails"
}
grep '^kio: ' "$tmp/client.log" || true
log "PASS"
