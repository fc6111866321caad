#!/usr/bin/env bash
# The Debian package as a user meets it: built by CPack from a release build
# with Debian's hardened build flags, checked by lintian, installed with apt,
# its files in place and valid, the file types known to the desktop as GIO and
# xdg-mime type them, thumbnails made of screens, windows and disk images as
# the file managers' thumbnailers make them, the version shown, then removed
# with every file gone. Runs as root on a machine where the package is not
# installed, and leaves the machine as it found it.
#
#   deb_package_test.sh BUILD_DIR FIXTURE_TOOL
#
# BUILD_DIR is configured and built here; FIXTURE_TOOL (make_desktop_fixture)
# writes the test pictures.
set -euo pipefail
(($# == 2)) || { echo "usage: $0 BUILD_DIR FIXTURE_TOOL" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
fixture_tool=$(realpath "$2")
package=quorvel-picture-viewer
screen_type=image/x-amstrad-cpc-screen
window_type=image/x-amstrad-cpc-window
overscan_type=image/x-amstrad-cpc-overscan
sprites_type=image/x-amstrad-cpc-sprites
disk_type=application/x-amstrad-cpc-disk-image

log() { printf 'deb: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}
((EUID == 0)) || fail "installing the package needs root"
# One run at a time on a machine: another checkout's run installs and removes
# the same package.
exec 9>/run/lock/quorvel-picture-viewer-package-test.lock
flock -w 900 9 || fail "another run of this test holds the lock for more than 900 s"
installed() { [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" == "install ok installed" ]]; }
installed && fail "$package is already installed; this test installs and removes it itself"

tmp=$(mktemp -d /tmp/qpv-deb.XXXXXX)
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >"$tmp/apt.log" 2>&1 ||
        { tail -n 20 "$tmp/apt.log"; return 1; }
}
cleanup() {
    local status=$?
    if installed; then
        log "removing $package"
        apt_get purge "$package" || true
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT

# --- the package ------------------------------------------------------------

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQPV_BUILD_TESTS=OFF \
    -DQPV_DEBIAN_BUILD_FLAGS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in $build/CMakeCache.txt"
deb=$build/${package}_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB failed"; }
[[ -f "$deb" ]] || fail "cpack made no $deb"
log "built $(basename "$deb")"

[[ "$(dpkg-deb -f "$deb" Package)" == "$package" ]] || fail "the package is not named $package"
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libgtk-3-0 libdeflate0; do
    [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
done

# lintian: errors and warnings fail; of its notes, those of a program built
# without a hardening feature do too.
if ! lintian --display-info --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1; then
    cat "$tmp/lintian.log"
    fail "lintian reports errors or warnings"
fi
grep -v 'running with root privileges' "$tmp/lintian.log" || true
! grep ' hardening-' "$tmp/lintian.log" || fail "a program lacks a hardening feature"
log "lintian: no errors, no warnings, every program hardened"

# --- installed --------------------------------------------------------------

apt_get install --no-install-recommends "$(realpath "$deb")" || fail "apt-get install failed"
installed || fail "$package is not installed after apt-get install"
log "installed"

expected_files=(
    /usr/bin/quorvel-render
    /usr/bin/quorvel-viewer
    /usr/share/applications/org.quorvel.PictureViewer.desktop
    "/usr/share/doc/$package/changelog.gz"
    "/usr/share/doc/$package/copyright"
    "/usr/share/icons/hicolor/scalable/apps/$package.svg"
    /usr/share/man/man1/quorvel-render.1.gz
    /usr/share/man/man1/quorvel-viewer.1.gz
    /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml
    "/usr/share/mime/packages/$package.xml"
    "/usr/share/thumbnailers/$package.thumbnailer"
)
for size in 16 24 32 48 64 128 256; do
    expected_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/$package.png")
done
dpkg -L "$package" | while read -r path; do [[ -d "$path" ]] || echo "$path"; done |
    sort >"$tmp/files"
if ! diff <(printf '%s\n' "${expected_files[@]}" | sort) "$tmp/files"; then
    fail "the package's files differ from the list above (< expected, > installed)"
fi
for path in "${expected_files[@]}"; do
    [[ -f "$path" ]] || fail "$path is not installed"
done
for program in /usr/bin/quorvel-viewer /usr/bin/quorvel-render; do
    [[ -x "$program" ]] || fail "$program is not executable"
    ! ldd "$program" | grep 'not found' || fail "$program needs a library the package does not depend on"
done
for size in 16 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/$package.png
    [[ "$(identify -format '%wx%h' "$icon")" == "${size}x${size}" ]] || fail "$icon is not $size x $size"
done
grep -q '^Copyright: 2026 the Quorvel Picture Viewer authors$' "/usr/share/doc/$package/copyright" ||
    fail "the copyright file lacks the copyright line"
grep -q '^License: Expat$' "/usr/share/doc/$package/copyright" || fail "the copyright file names no licence"
zcat "/usr/share/doc/$package/changelog.gz" | head -n 1 | grep -qF "$package ($version)" ||
    fail "the changelog does not start with version $version"
for page in quorvel-render quorvel-viewer; do
    man --warnings -l "/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null | grep . &&
        fail "the man page of $page has mistakes"
    zcat "/usr/share/man/man1/$page.1.gz" | head -n 1 | grep -qF "$version" ||
        fail "the man page of $page does not give version $version"
done
# The pages' footers, the page's own name left out, are the same: one source,
# one version and one date.
footer() { MANWIDTH=80 man -l "/usr/share/man/man1/$1.1.gz" 2>/dev/null | tail -n 1 | tr -s ' ' | sed 's/ [A-Z-]*(1)$//'; }
[[ "$(footer quorvel-render)" == "$(footer quorvel-viewer)" ]] ||
    fail "the man pages' footers differ: \"$(footer quorvel-render)\", \"$(footer quorvel-viewer)\""
log "files in place: ${#expected_files[@]}"

desktop-file-validate /usr/share/applications/org.quorvel.PictureViewer.desktop ||
    fail "desktop-file-validate rejects the desktop entry"
entry=/usr/share/applications/org.quorvel.PictureViewer.desktop
grep -qx 'Exec=quorvel-viewer' "$entry" || fail "the desktop entry's Exec is not the bare viewer"
grep -qx 'Categories=Graphics;Viewer;' "$entry" || fail "the desktop entry is not in Graphics and Viewer"
grep -qx "Icon=$package" "$entry" || fail "the desktop entry does not show the installed icon $package"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims MIME types, but the viewer reads no command line"
appstreamcli validate --no-net /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml ||
    fail "appstreamcli rejects the metainfo file"
grep -qF "<release version=\"$version\"" /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml ||
    fail "the metainfo file has no release entry for $version"
log "desktop entry and metainfo valid"

# --- the desktop's view of the files ----------------------------------------

"$fixture_tool" "$tmp" >/dev/null || fail "the fixture writer failed"
update-mime-database /usr/share/mime
# A file's type as GIO gives it (the file managers), and as xdg-mime does
# without a desktop session (through File::MimeInfo, which weighs names and
# contents in another order).
gio_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
xdg_type() { XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$1"; }
expect_type() {
    local file=$tmp/$1 reader type
    [[ -f "$file" ]] || fail "the fixture writer made no $1"
    for reader in gio xdg; do
        type=$("${reader}_type" "$file")
        [[ "$type" == "$2" ]] || fail "$reader gives $type for $1, not $2"
    done
    log "gio and xdg-mime: $1 is $2"
}
expect_type blocks.scr "$screen_type"
expect_type title.win "$window_type"
expect_type pair.go1 "$overscan_type"
expect_type sprites.spr "$sprites_type"
expect_type game.dsk "$disk_type"
expect_type disk.img "$disk_type" # by its signature alone
# What other types claim too stays theirs: a Windows program named as a
# screen saver is, and a PC's disk image.
expect_type saver.scr application/x-ms-dos-executable
expect_type raw.img application/x-raw-disk-image
# Each of our types has a generic icon that icon themes have.
expect_icon() {
    local icons
    icons=$(gio info -a standard::icon "$tmp/$1" | sed -n 's/^ *standard::icon: //p')
    [[ ", $icons, " == *", $2, "* ]] || fail "gio gives $1 the icons $icons, without $2"
}
expect_icon blocks.scr image-x-generic
expect_icon title.win image-x-generic
expect_icon pair.go1 image-x-generic
expect_icon sprites.spr image-x-generic
expect_icon game.dsk package-x-generic
log "gio: every type has its generic icon"

# shellcheck source=tests/desktop/thumbnailer_lib.sh
source "$root/tests/desktop/thumbnailer_lib.sh"
[[ -f "$thumbnailer" ]] || fail "no thumbnailer entry $thumbnailer"
for type in "$screen_type" "$window_type" "$disk_type"; do
    grep -qx "MimeType=.*$type;.*" "$thumbnailer" || fail "the thumbnailer does not serve $type"
done
# Runs the thumbnailer's command on `$1` writing `$2`: a new file, or with `$3`
# "existing" a file that exists already, read afterwards through a descriptor
# opened before the command, as tumbler makes and reads it.
make_thumbnail() {
    local words held=
    thumbnail_command "$1" "$2"
    if [[ "${3:-}" == existing ]]; then
        : >"$2"
        exec {held}<"$2"
    fi
    (cd "$tmp" && PATH=/usr/bin:/bin "${words[@]}") || fail "the thumbnailer's command failed: ${words[*]}"
    if [[ -n "$held" ]]; then
        cat <&"$held" >"$2.read"
        exec {held}<&-
        cmp -s "$2.read" "$2" ||
            fail "the thumbnail read through the descriptor held open is not the file: the file was replaced"
    fi
    [[ "$(file -b "$2")" == "PNG image data, "*", 8-bit/color RGB, "* ]] ||
        fail "the thumbnail is not an 8-bit RGB PNG: $(file -b "$2")"
    local size width height
    size=$(identify -format '%w %h' "$2")
    read -r width height <<<"$size"
    ((width <= 128 && height <= 128)) || fail "the thumbnail is $width x $height, larger than 128 x 128"
    ((width == 128 || height == 128)) || fail "the thumbnail is $width x $height: no side is 128"
    log "thumbnailer: $exec_line made a $width x $height PNG of $(basename "$1")${3:+ into an $3 file}"
}
picture=$tmp/blocks.scr
make_thumbnail "$picture" "$tmp/thumbnail.png"
make_thumbnail "$picture" "$tmp/held-thumbnail.png" existing
cmp -s "$tmp/thumbnail.png" "$tmp/held-thumbnail.png" ||
    fail "the thumbnail written into an existing file differs from a new one"
# A disk image's thumbnail is that of its first screen file, palette.scr's
# bytes with its palette file on the disk.
make_thumbnail "$tmp/game.dsk" "$tmp/disk-thumbnail.png" existing
make_thumbnail "$tmp/palette.scr" "$tmp/palette-thumbnail.png"
cmp -s "$tmp/disk-thumbnail.png" "$tmp/palette-thumbnail.png" ||
    fail "the disk image's thumbnail is not that of its first screen file"
# A window file's thumbnail is in its own shape: 32 x 2 is 128 x 16.
make_thumbnail "$tmp/title.win" "$tmp/window-thumbnail.png"
# A program gets none, so that the file manager shows its icon.
thumbnail_command "$tmp/saver.scr" "$tmp/saver.png"
(cd "$tmp" && PATH=/usr/bin:/bin "${words[@]}" 2>/dev/null) && fail "the thumbnailer drew a program"
[[ ! -e "$tmp/saver.png" ]] || fail "the thumbnailer left a file of a program"
log "thumbnailer: no thumbnail of a program"

# The file managers' own thumbnailers.
"$root/tests/desktop/thumbnail_clients_test.sh" "$tmp" || fail "a file manager's thumbnailer failed"

shown=$(/usr/bin/quorvel-render --version) || fail "quorvel-render --version failed"
[[ " $shown " =~ [^0-9.]${version//./\\.}[^0-9.] ]] ||
    fail "quorvel-render --version shows \"$shown\", not version $version"
log "quorvel-render --version: $shown"

# --- removed ----------------------------------------------------------------

apt_get purge "$package" || fail "apt-get purge failed"
installed && fail "$package is still installed"
for path in "${expected_files[@]}"; do
    [[ ! -e "$path" ]] || fail "$path is left after removing the package"
done
for reader in gio xdg; do
    for file in blocks.scr title.win game.dsk disk.img; do
        type=$("${reader}_type" "$tmp/$file")
        [[ "$type" != "$screen_type" && "$type" != "$window_type" && "$type" != "$disk_type" ]] ||
            fail "$reader still gives $type for $file after removing the package"
    done
done
log "removed: no file left, no file of ours typed by gio or xdg-mime"
log "PASS"
