#!/usr/bin/env bash
# The Debian packages as a maintainer and a user meet them: built from the
# source's debian/ folder by dpkg-buildpackage, twice, in two folders of
# other names, giving the same bytes (reproducible, dated by the changelog);
# checked by lintian; the render command installed alone in a clean Debian
# made by debootstrap, pulling in no graphical toolkit; then all three
# installed on this machine with apt, their files in place and valid, the file
# types known to the desktop as GIO and xdg-mime type them and no other type
# changed, thumbnails made of screens, windows and disk images as the file
# managers' thumbnailers (and KDE's, through KIO) make them, the command's
# bash completion loaded by bash-completion, the version shown, then removed
# with every file gone. Runs as root on a machine where the packages are not
# installed, and leaves the machine as it found it.
#
#   deb_package_test.sh BUILD_DIR FIXTURE_TOOL
#
# BUILD_DIR is where the packages are built; FIXTURE_TOOL (make_desktop_fixture)
# writes the test pictures. The KIO preview client beside it
# (kio_preview_client), when it was built, checks KDE's thumbnails.
set -euo pipefail
(($# == 2)) || { echo "usage: $0 BUILD_DIR FIXTURE_TOOL" >&2; exit 2; }
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
build=$(realpath "$1")
fixture_tool=$(realpath "$2")
kio_client=$(dirname "$fixture_tool")/kio_preview_client
packages=(quorvel-render quorvel-picture-viewer quorvel-thumbnails-kde)
screen_type=image/x-amstrad-cpc-screen
window_type=image/x-amstrad-cpc-window
overscan_type=image/x-amstrad-cpc-overscan
sprites_type=image/x-amstrad-cpc-sprites
disk_type=application/x-amstrad-cpc-disk-image
our_types=("$screen_type" "$window_type" "$overscan_type" "$sprites_type" "$disk_type")

log() { printf 'deb: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}
((EUID == 0)) || fail "installing the packages needs root"
# One run at a time on a machine: another checkout's run installs and removes
# the same packages.
exec 9>/run/lock/quorvel-picture-viewer-package-test.lock
flock -w 1800 9 || fail "another run of this test holds the lock for more than 1800 s"
installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" == "install ok installed" ]]; }
for package in "${packages[@]}"; do
    installed "$package" && fail "$package is already installed; this test installs and removes it itself"
done

tmp=$(mktemp -d /tmp/qpv-deb.XXXXXX)
chroot_dir=
apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -qq "$@" >"$tmp/apt.log" 2>&1 ||
        { tail -n 20 "$tmp/apt.log"; return 1; }
}
cleanup() {
    local status=$? package
    for package in "${packages[@]}"; do
        if installed "$package"; then
            log "removing $package"
            apt_get purge "$package" || true
        fi
    done
    if [[ -n "$chroot_dir" ]]; then
        umount "$chroot_dir/proc" 2>/dev/null || true
        rm -rf --one-file-system "$chroot_dir"
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT

# --- the packages, built twice ----------------------------------------------

# The source as it is in the working tree (its files that git knows or would
# add; files deleted but still in git's index are left out), taken once, and
# the packages built from a copy of it in `$1`. The two copies have folders of
# different names, as two builders' would.
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
epoch=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [[ -e "$file" ]] && printf '%s\0' "$file"; done |
    tar -c --null -T -) >"$tmp/source.tar" || fail "the source could not be taken"
# The second build also runs in another time zone and language, with another
# umask and fewer jobs at once.
build_packages() {
    local dir=$1 jobs=$2
    rm -rf "$dir" && mkdir -p "$dir/source"
    tar -x -C "$dir/source" <"$tmp/source.tar"
    (cd "$dir/source" && umask "$3" && env "${@:4}" DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -us -uc -b >"$dir/build.log" 2>&1) ||
        { tail -n 40 "$dir/build.log"; fail "dpkg-buildpackage failed in $dir"; }
}
first=$build/first
second=$build/second-build
build_packages "$first" "$(nproc)" 022 TZ=UTC LC_ALL=C.UTF-8
log "built in $first: $(cd "$first" && ls ./*.deb | tr '\n' ' ')"
build_packages "$second" 3 002 TZ=Pacific/Kiritimati LC_ALL=C
log "built again in $second, in another time zone and language, umask and number of jobs"
arch=$(dpkg --print-architecture)
for package in "${packages[@]}"; do
    for deb in "${package}_${version}_$arch.deb" "${package}-dbgsym_${version}_$arch.deb"; do
        [[ -f "$first/$deb" ]] || fail "dpkg-buildpackage made no $deb"
        cmp -s "$first/$deb" "$second/$deb" || fail "the two builds of $deb differ: the build is not reproducible"
        log "reproducible: $deb $(sha256sum <"$first/$deb" | cut -c1-16)... in both builds"
    done
done
# The build's date is the changelog's, and no file in a package is newer.
grep -q "^ SOURCE_DATE_EPOCH=\"$epoch\"$" "$first"/*.buildinfo ||
    fail "the build's SOURCE_DATE_EPOCH is not the changelog's date, $epoch"
for package in "${packages[@]}"; do
    deb=$first/${package}_${version}_$arch.deb
    newest=$(dpkg-deb --fsys-tarfile "$deb" | tar -t --full-time -v | awk '{print $4 " " $5}' | sort | tail -n 1)
    (($(date -u -d "$newest" +%s) <= epoch)) || fail "$package holds a file dated $newest, after the changelog's date"
done
log "SOURCE_DATE_EPOCH $epoch ($(date -u -d "@$epoch" +%F)), from the changelog"
# Debian's hardened flags, with the fortified functions at level 3, on every
# compiler command.
grep -E '^\[[0-9]+/[0-9]+\] /usr/bin/c\+\+ ' "$first/build.log" >"$tmp/compiles"
[[ -s "$tmp/compiles" ]] || fail "the build log shows no compiler command"
for flag in -D_FORTIFY_SOURCE=3 -fstack-protector-strong -Wformat -Werror=format-security; do
    ! grep -vqF -- " $flag " "$tmp/compiles" || fail "a compiler command lacks $flag"
done
! grep -qF -- -D_FORTIFY_SOURCE=2 "$tmp/compiles" || fail "a compiler command has -D_FORTIFY_SOURCE=2"
log "every compiler command hardened, fortified at level 3"

for package in "${packages[@]}"; do
    deb=$first/${package}_${version}_$arch.deb
    [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the version of $package is not $version"
    [[ "$(dpkg-deb -f "$deb" Maintainer)" != *example* ]] || fail "$package has a placeholder Maintainer"
    [[ "$(dpkg-deb -f "$deb" Homepage)" == https://* ]] || fail "$package has no Homepage"
done
depends_of() { dpkg-deb -f "$first/${1}_${version}_$arch.deb" Depends; }
for library in libc6 libdeflate0 libstdc++6; do
    [[ "$(depends_of quorvel-render)" == *"$library "* ]] ||
        fail "quorvel-render's Depends lacks $library: $(depends_of quorvel-render)"
done
[[ "$(depends_of quorvel-render)" != *gtk* && "$(depends_of quorvel-render)" != *qt* ]] ||
    fail "quorvel-render depends on a graphical toolkit: $(depends_of quorvel-render)"
for library in "quorvel-render (= $version)" libgtk-3-0; do
    [[ "$(depends_of quorvel-picture-viewer)" == *"$library"* ]] ||
        fail "quorvel-picture-viewer's Depends lacks $library: $(depends_of quorvel-picture-viewer)"
done
for library in "quorvel-render (= $version)" libkf5kiogui5 libqt5gui5; do
    [[ "$(depends_of quorvel-thumbnails-kde)" == *"$library"* ]] ||
        fail "quorvel-thumbnails-kde's Depends lacks $library: $(depends_of quorvel-thumbnails-kde)"
done
[[ "$(depends_of quorvel-picture-viewer)" != *qt* ]] || fail "quorvel-picture-viewer depends on Qt"
[[ "$(depends_of quorvel-thumbnails-kde)" != *gtk* ]] || fail "quorvel-thumbnails-kde depends on GTK"
log "dependencies: the command on no toolkit, the viewer on GTK, the KIO plugin on Qt and KIO"

# lintian on the upload, every tag shown: errors and warnings fail; of its
# notes, those of a program built without a hardening feature do too.
if ! lintian --display-info --pedantic --fail-on error,warning "$first"/*.changes >"$tmp/lintian.log" 2>&1; then
    cat "$tmp/lintian.log"
    fail "lintian reports errors or warnings"
fi
grep -v 'running with root privileges' "$tmp/lintian.log" || true
! grep ' hardening-' "$tmp/lintian.log" || fail "a program lacks a hardening feature"
log "lintian: no errors, no warnings, every program hardened"

# --- the command alone, in a clean Debian -----------------------------------

# A minimal Debian of this machine's release from the mirror that apt here
# uses, debootstrap's downloads kept in BUILD_DIR for the next run.
mirror=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
    awk '$3 == "main" && $1 ~ /\/debian\/$/ && $2 !~ /-/ {print $1 " " $2; exit}')
read -r mirror_uri suite <<<"$mirror"
[[ -n "$mirror_uri" && -n "$suite" ]] || fail "apt here uses no Debian mirror of a release"
chroot_dir=$build/chroot
rm -rf --one-file-system "$chroot_dir"
mkdir -p "$build/debootstrap-cache"
debootstrap --variant=minbase --cache-dir="$build/debootstrap-cache" "$suite" "$chroot_dir" "$mirror_uri" \
    >"$tmp/debootstrap.log" 2>&1 || { tail -n 20 "$tmp/debootstrap.log"; fail "debootstrap failed"; }
log "debootstrap: a minimal $suite from $mirror_uri"
cp "$first/quorvel-render_${version}_$arch.deb" "$chroot_dir/tmp/"
in_chroot() { chroot "$chroot_dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
dpkg-query --admindir="$chroot_dir/var/lib/dpkg" -W -f='${Package}\n' | sort >"$tmp/before"
{ in_chroot apt-get -qq update && in_chroot apt-get -y -qq --no-install-recommends install \
    "/tmp/quorvel-render_${version}_$arch.deb"; } >"$tmp/chroot-apt.log" 2>&1 ||
    { tail -n 20 "$tmp/chroot-apt.log"; fail "apt-get install quorvel-render failed in the chroot"; }
in_chroot dpkg -s quorvel-render | grep -qx 'Status: install ok installed' ||
    fail "quorvel-render is not installed in the chroot"
dpkg-query --admindir="$chroot_dir/var/lib/dpkg" -W -f='${Package}\n' | sort >"$tmp/after"
added=$(comm -13 "$tmp/before" "$tmp/after" | tr '\n' ' ')
log "chroot: quorvel-render brought in: $added"
for toolkit in libgtk-3-0 libgtk-4-1 libgtk2.0-0 libcairo2 libglib2.0-0 libqt5core5a libqt5gui5 \
    libqt6core6 libkf5kiogui5 libx11-6; do
    ! in_chroot dpkg -s "$toolkit" >/dev/null 2>&1 || fail "installing quorvel-render brought in $toolkit"
done
! grep -Ei 'gtk|qt|kf5|x11|wayland' <<<"$added" || fail "installing quorvel-render brought in a toolkit: $added"
"$fixture_tool" "$chroot_dir/tmp" >/dev/null || fail "the fixture writer failed"
in_chroot quorvel-render --thumbnail 128 /tmp/game.dsk /tmp/game.png ||
    fail "quorvel-render fails in the chroot"
quorvel_chroot_png=$(file -b "$chroot_dir/tmp/game.png")
[[ "$quorvel_chroot_png" == "PNG image data, 128 x 80, 8-bit/color RGB"* ]] ||
    fail "the chroot's thumbnail is $quorvel_chroot_png"
log "chroot: no GTK, Qt or X library; quorvel-render draws a disk image's thumbnail there"
rm -rf --one-file-system "$chroot_dir"
chroot_dir=

# --- the file types before -------------------------------------------------

"$fixture_tool" "$tmp" >/dev/null || fail "the fixture writer failed"
# A file's type as GIO gives it (the file managers), and as xdg-mime does
# without a desktop session (through File::MimeInfo, which weighs names and
# contents in another order).
gio_type() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
xdg_type() { XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$1"; }
# The files of other types, as both readers type them before the packages
# are installed.
others=(program.exe notes.txt raw.img)
for file in "${others[@]}"; do
    for reader in gio xdg; do
        printf '%s %s %s\n' "$file" "$reader" "$("${reader}_type" "$tmp/$file")"
    done
done >"$tmp/types-before"

# --- installed --------------------------------------------------------------

debs=()
for package in "${packages[@]}"; do
    debs+=("$first/${package}_${version}_$arch.deb")
done
apt_get install --no-install-recommends "${debs[@]}" || fail "apt-get install failed"
for package in "${packages[@]}"; do
    installed "$package" || fail "$package is not installed after apt-get install"
done
log "installed: ${packages[*]}"

# Each package's files, one a line after its name.
completions=$(pkg-config --variable=completionsdir bash-completion)
plugins=$(qtpaths --plugin-dir 2>/dev/null || echo "/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/qt5/plugins")
declare -A package_files
package_files[quorvel-render]="/usr/bin/quorvel-render
$completions/quorvel-render
/usr/share/man/man1/quorvel-render.1.gz
/usr/share/mime/packages/quorvel-picture-viewer.xml
/usr/share/thumbnailers/quorvel-picture-viewer.thumbnailer"
package_files[quorvel-picture-viewer]="/usr/bin/quorvel-viewer
/usr/share/applications/org.quorvel.PictureViewer.desktop
/usr/share/icons/hicolor/scalable/apps/quorvel-picture-viewer.svg
$(for size in 16 24 32 48 64 128 256; do
    echo "/usr/share/icons/hicolor/${size}x${size}/apps/quorvel-picture-viewer.png"
done)
/usr/share/man/man1/quorvel-viewer.1.gz
/usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml"
package_files[quorvel-thumbnails-kde]="$plugins/kf5/thumbcreator/quorvel-thumbnail.so"
expected_files=()
for package in "${packages[@]}"; do
    package_files[$package]+=$'\n'"/usr/share/doc/$package/changelog.gz"$'\n'"/usr/share/doc/$package/copyright"
    dpkg -L "$package" | while read -r path; do [[ -d "$path" ]] || echo "$path"; done |
        sort >"$tmp/files"
    if ! diff <(sort <<<"${package_files[$package]}") "$tmp/files"; then
        fail "the files of $package differ from the list above (< expected, > installed)"
    fi
    while read -r path; do
        [[ -f "$path" ]] || fail "$path is not installed"
        expected_files+=("$path")
    done <<<"${package_files[$package]}"
    grep -q '^Copyright: 2026 the Quorvel Picture Viewer authors$' "/usr/share/doc/$package/copyright" ||
        fail "the copyright file of $package lacks the copyright line"
    grep -q '^License: Expat$' "/usr/share/doc/$package/copyright" ||
        fail "the copyright file of $package names no licence"
    zcat "/usr/share/doc/$package/changelog.gz" | head -n 1 | grep -qF "quorvel-picture-viewer ($version)" ||
        fail "the changelog of $package does not start with version $version"
done
for program in /usr/bin/quorvel-viewer /usr/bin/quorvel-render "$plugins/kf5/thumbcreator/quorvel-thumbnail.so"; do
    [[ "$program" == *.so || -x "$program" ]] || fail "$program is not executable"
    ! ldd "$program" | grep 'not found' || fail "$program needs a library its package does not depend on"
done
for size in 16 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/quorvel-picture-viewer.png
    [[ "$(identify -format '%wx%h' "$icon")" == "${size}x${size}" ]] || fail "$icon is not $size x $size"
done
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
grep -qx "Icon=quorvel-picture-viewer" "$entry" || fail "the desktop entry does not show the installed icon"
! grep -q '^MimeType=' "$entry" || fail "the desktop entry claims MIME types, but the viewer reads no command line"
appstreamcli validate --no-net /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml ||
    fail "appstreamcli rejects the metainfo file"
# One maintainer and one homepage: the packages', the changelog's and the
# AppStream data's.
homepage=$(xmllint --xpath 'string(//url[@type="homepage"])' /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml)
maintainer=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Maintainer)
for package in "${packages[@]}"; do
    [[ "$(dpkg-query -W -f='${Homepage}' "$package")" == "$homepage" ]] ||
        fail "the Homepage of $package is not the AppStream data's, $homepage"
    [[ "$(dpkg-query -W -f='${Maintainer}' "$package")" == "$maintainer" ]] ||
        fail "the Maintainer of $package is not the changelog's, $maintainer"
done
grep -qF "<release version=\"$version\"" /usr/share/metainfo/org.quorvel.PictureViewer.metainfo.xml ||
    fail "the metainfo file has no release entry for $version"
log "desktop entry and metainfo valid"

# --- the desktop's view of the files ----------------------------------------

update-mime-database /usr/share/mime
# The MIME file defines our types alone: it adds no glob or magic to a type
# of another package.
mime_file=/usr/share/mime/packages/quorvel-picture-viewer.xml
defined=$(xmllint --xpath '//*[local-name()="mime-type"]/@type' "$mime_file" | sed 's/ type="\([^"]*\)"/\1\n/g' |
    sed '/^$/d' | sort)
[[ "$defined" == "$(printf '%s\n' "${our_types[@]}" | sort)" ]] ||
    fail "the MIME file defines other types than ours: $(tr '\n' ' ' <<<"$defined")"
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
# A Windows screen saver is typed a screen by its name (the thumbnailer
# refuses it); what other types claim stays theirs, as it was before the
# packages came: a Windows program, a text file that begins with "MZ", a PC's
# disk image named .img.
expect_type saver.scr "$screen_type"
expect_type notes.txt text/plain
expect_type program.exe application/x-ms-dos-executable
expect_type raw.img application/x-raw-disk-image
for file in "${others[@]}"; do
    for reader in gio xdg; do
        printf '%s %s %s\n' "$file" "$reader" "$("${reader}_type" "$tmp/$file")"
    done
done >"$tmp/types-after"
diff "$tmp/types-before" "$tmp/types-after" || fail "a type that is not ours changed with the packages (< before, > after)"
log "gio and xdg-mime: ${others[*]} are typed as before the packages"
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

# KDE's: KIO's preview job with the installed plugin and file types.
if [[ -x "$kio_client" ]]; then
    "$root/tests/kde/kio_thumbnail_test.sh" "$kio_client" installed installed /usr/bin/quorvel-render \
        "$fixture_tool" || fail "KIO's previews through the installed plugin failed"
else
    log "no $kio_client: KIO's previews not checked"
fi

# The command's bash completion, loaded by bash-completion on demand.
"$root/tests/completion/bash_completion_test.sh" /usr/bin/quorvel-render installed "$fixture_tool" ||
    fail "the installed bash completion failed"

shown=$(/usr/bin/quorvel-render --version) || fail "quorvel-render --version failed"
[[ " $shown " =~ [^0-9.]${version//./\\.}[^0-9.] ]] ||
    fail "quorvel-render --version shows \"$shown\", not version $version"
log "quorvel-render --version: $shown"

# --- removed ----------------------------------------------------------------

apt_get purge "${packages[@]}" || fail "apt-get purge failed"
for package in "${packages[@]}"; do
    installed "$package" && fail "$package is still installed"
done
for path in "${expected_files[@]}"; do
    [[ ! -e "$path" ]] || fail "$path is left after removing the packages"
done
for reader in gio xdg; do
    for file in blocks.scr title.win game.dsk disk.img; do
        type=$("${reader}_type" "$tmp/$file")
        [[ "$type" != "$screen_type" && "$type" != "$window_type" && "$type" != "$disk_type" ]] ||
            fail "$reader still gives $type for $file after removing the packages"
    done
done
log "removed: no file left, no file of ours typed by gio or xdg-mime"
log "PASS"
