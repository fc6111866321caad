#!/usr/bin/env bash
# The Debian package as a user meets it: built by CPack from a release build,
# checked by lintian, installed with apt, its files in place and valid, the
# screen file's and the disk image's types known to the desktop, thumbnails
# made of both, the version shown, then removed with every file gone. Runs as root on a machine where the
# package is not installed, and leaves the machine as it found it.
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQPV_BUILD_TESTS=OFF >/dev/null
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

# lintian: warnings are shown, errors fail.
if ! lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1; then
    cat "$tmp/lintian.log"
    fail "lintian reports errors"
fi
grep -v 'running with root privileges' "$tmp/lintian.log" || true
log "lintian: no errors"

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

# --- the desktop's view of screen files and disk images ----------------------

"$fixture_tool" "$tmp" >/dev/null || fail "the fixture writer failed"
picture=$tmp/blocks.scr
disk=$tmp/game.dsk
unnamed_disk=$tmp/disk.img
for made in "$picture" "$disk" "$unnamed_disk"; do
    [[ -f "$made" ]] || fail "the fixture writer made no $(basename "$made")"
done
update-mime-database /usr/share/mime
file_type() { XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$1"; }
expect_type() {
    local type
    type=$(file_type "$1")
    [[ "$type" == "$2" ]] || fail "xdg-mime gives $type for $(basename "$1"), not $2"
    log "xdg-mime: $(basename "$1") is $type"
}
expect_type "$picture" "$screen_type"
expect_type "$disk" "$disk_type"
expect_type "$unnamed_disk" "$disk_type"  # by its signature alone

thumbnailer=/usr/share/thumbnailers/$package.thumbnailer
for type in "$screen_type" "$disk_type"; do
    grep -qx "MimeType=.*$type;.*" "$thumbnailer" || fail "the thumbnailer does not serve $type"
done
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
# Runs the thumbnailer's command on `$1` as the file manager does, writing `$2`.
make_thumbnail() {
    # The file manager's codes: %s the size, %i the input file, %o the output
    # file, %u the input's URI.
    local words=() word
    for word in $exec_line; do
        case "$word" in
            %s) words+=(128) ;;
            %i) words+=("$1") ;;
            %u) words+=("file://$1") ;;
            %o) words+=("$2") ;;
            *) words+=("$word") ;;
        esac
    done
    (cd "$tmp" && PATH=/usr/bin:/bin "${words[@]}") || fail "the thumbnailer's command failed: ${words[*]}"
    [[ "$(file -b "$2")" == "PNG image data, "*", 8-bit/color RGB, "* ]] ||
        fail "the thumbnail is not an 8-bit RGB PNG: $(file -b "$2")"
    local size width height
    size=$(identify -format '%w %h' "$2")
    read -r width height <<<"$size"
    ((width <= 128 && height <= 128)) || fail "the thumbnail is $width x $height, larger than 128 x 128"
    ((width == 128 || height == 128)) || fail "the thumbnail is $width x $height: no side is 128"
    log "thumbnailer: $exec_line made a $width x $height PNG of $(basename "$1")"
}
make_thumbnail "$picture" "$tmp/thumbnail.png"
# A disk image's thumbnail is that of its first screen file, palette.scr's
# bytes with its palette file on the disk.
make_thumbnail "$disk" "$tmp/disk-thumbnail.png"
make_thumbnail "$tmp/palette.scr" "$tmp/palette-thumbnail.png"
cmp -s "$tmp/disk-thumbnail.png" "$tmp/palette-thumbnail.png" ||
    fail "the disk image's thumbnail is not that of its first screen file"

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
type=$(file_type "$picture")
[[ "$type" != "$screen_type" ]] || fail "the desktop still knows $screen_type after removing the package"
disk_now=$(file_type "$disk")
[[ "$disk_now" != "$disk_type" ]] || fail "the desktop still knows $disk_type after removing the package"
log "removed: no file left, .scr files are $type again, .dsk files $disk_now"
log "PASS"
