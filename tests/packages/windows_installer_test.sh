#!/usr/bin/env bash
# The Windows packages: the NSIS installer and the ZIP of the same files, made
# by CPack in the MinGW build; then, under Wine with a fresh prefix, the
# installer run silently, the installed viewer through the Wine end-to-end
# scenario, and the silent uninstall (wine_install_steps.sh).
#
#   windows_installer_test.sh BUILD_DIR FIXTURE_TOOL ARTIFACTS_DIR
#
# BUILD_DIR is the MinGW build, already built.
set -euo pipefail
(($# == 3)) || { echo "usage: $0 BUILD_DIR FIXTURE_TOOL ARTIFACTS_DIR" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
build=$1

log() { printf 'windows packages: %s\n' "$*"; }
fail() {
    log "FAIL: $*"
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in $build/CMakeCache.txt"
name=quorvel-picture-viewer-$version-win64
rm -f "$build/$name.exe" "$build/$name.zip"
tmp=$(mktemp -d /tmp/qpv-windows-packages.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G "NSIS;ZIP" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log"; fail "cpack -G \"NSIS;ZIP\" failed"; }
[[ -f "$build/$name.exe" && -f "$build/$name.zip" ]] || fail "cpack made no $name.exe and $name.zip"
log "built $name.exe and $name.zip"

unzip -q "$build/$name.zip" -d "$tmp"
files=$(cd "$tmp/$name" && find . -type f | sort | tr '\n' ' ')
# The render command, the thumbnail provider and the viewer.
expected="./LICENSE.txt ./bin/quorvel-render.exe ./bin/quorvel-thumbnails.dll ./bin/quorvel-viewer.exe "
[[ "$files" == "$expected" ]] || fail "the ZIP package holds $files, not $expected"
grep -q '^Copyright (c) 2026 the Quorvel Picture Viewer authors$' "$tmp/$name/LICENSE.txt" ||
    fail "the ZIP package's LICENSE.txt lacks the copyright line"

QPV_WINE_STEPS=$here/wine_install_steps.sh QPV_ZIP_DIR=$tmp/$name QPV_VERSION=$version \
    "$here/../desktop/wine_viewer_test.sh" "$build/$name.exe" "$2" "$3"
log "PASS"
