#!/usr/bin/env bash
# The Windows viewer end to end under Wine and Xvfb, as a user would: start
# quorvel-viewer.exe with a fresh Wine prefix, see its black window, open the
# fixture pictures through File > Open... and the Open dialog, check the
# screen's pixels, switch modes, leave through File > Exit and check that the
# process ended with status 0.
#
#   wine_viewer_test.sh VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR.
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

(($# == 3)) || fail "usage: $0 VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR"
viewer=$(realpath "$1")
[[ -f "$viewer" ]] || fail "$1 does not exist: build the Windows viewer first"
require_commands wine wineboot wineserver

desktop_init wine_viewer "$3" 240
start_xvfb
make_pictures "$2" "$QPV_TMP/pictures"

# A prefix of its own, quiet, without Mono, Gecko or desktop menu entries.
export WINEPREFIX=$QPV_TMP/prefix HOME=$QPV_TMP/home WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree=d;mshtml=d;winemenubuilder.exe=d'
mkdir -p "$HOME" "$WINEPREFIX"
stop_wine() { wineserver -k 2>/dev/null; }
QPV_CLEANUP_HOOKS+=(stop_wine)
# The server stays up between the prefix's set-up and the viewer, so the viewer
# starts at once.
wineserver -p || fail "wineserver does not start"
log "setting up the Wine prefix"
timeout 150 wineboot -i >"$QPV_TMP/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -n 5 "$QPV_TMP/wineboot.log")"
[[ -d "$WINEPREFIX/drive_c/windows/system32" ]] || fail "wineboot made no prefix"
log "prefix ready"

dialog_title() { echo Open; }

# Wine's Open dialog starts with the file name field focused; Wine shows the
# Linux root as drive Z:.
type_path_in_dialog() {
    local path="Z:${QPV_PICTURES//\//\\}\\$2"
    geometry_of "$1"
    xdotool mousemove $((GX + GW / 2)) $((GY + GH / 3))
    xdotool type --delay 20 "$path"
}

# Where Wine's 32-bit loader is installed too, `wine` starts a 64-bit program
# through start.exe in another process, whose windows carry another pid; the
# 64-bit loader runs it in the process started here.
wine_loader=wine
[[ -x /usr/lib/wine/wine64 ]] && wine_loader=/usr/lib/wine/wine64
"$wine_loader" "$viewer" >"$QPV_TMP/viewer.log" 2>&1 &
QPV_VIEWER_PID=$!
track_pid "$QPV_VIEWER_PID"
run_viewer_scenario
log "PASS"
