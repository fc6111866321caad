#!/usr/bin/env bash
# The Windows viewer end to end under Wine and Xvfb, as a user would: start
# quorvel-viewer.exe with a fresh Wine prefix, see its black window, open the
# fixture pictures through File > Open... and the Open dialog, check the
# screen's pixels, switch modes, leave through File > Exit and check that the
# process ended with status 0.
#
#   wine_viewer_test.sh VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR. QPV_WINE_DPI set to a
# number (192 for a display scaled by two) sets the display's resolution in
# the prefix before the viewer starts.
# QPV_WINE_STEPS may name a
# file of steps that a test built on this one sources: before_viewer, once the
# prefix is ready, may set `viewer` to another program (the installer's test
# installs VIEWER_EXE, the installer, and runs the program it installed);
# after_viewer runs once the viewer has ended.
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

(($# == 3)) || fail "usage: $0 VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR"
viewer=$(realpath "$1")
[[ -f "$viewer" ]] || fail "$1 does not exist: build the Windows viewer first"
require_commands wine wineboot wineserver
# The 64-bit loader runs a 64-bit program in the process it starts. `wine`
# does so only where Wine has no 32-bit half: with it, `wine` hands the
# program to another process, whose windows carry another pid.
wine_loader=/usr/lib/wine/wine64
[[ -x "$wine_loader" ]] || wine_loader=$(command -v wine)
dpi=${QPV_WINE_DPI:-}
[[ -z "$dpi" || "$dpi" =~ ^[1-9][0-9]*$ ]] || fail "QPV_WINE_DPI must be a number, not $dpi"
before_viewer() { :; }
after_viewer() { :; }
# shellcheck source=/dev/null
[[ -z "${QPV_WINE_STEPS:-}" ]] || source "$QPV_WINE_STEPS"

desktop_init "wine_viewer${dpi:+_${dpi}dpi}" "$3" 240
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
if [[ -n "$dpi" ]]; then
    # What Windows' display scaling sets: 96 is 100 %, 192 is 200 %.
    timeout 60 "$wine_loader" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$dpi" /f >"$QPV_TMP/reg.log" 2>&1 || fail "cannot set the display to $dpi dpi"
fi
log "prefix ready${dpi:+, display at $dpi dpi}"

dialog_title() { echo Open; }

# Wine's Open dialog starts with the file name field focused; Wine shows the
# Linux root as drive Z:.
type_path_in_dialog() {
    local path="Z:${QPV_PICTURES//\//\\}\\$2"
    geometry_of "$1"
    xdotool mousemove $((GX + GW / 2)) $((GY + GH / 3))
    # Slowly enough that Wine keeps up under load.
    xdotool type --delay 50 "$path"
}

before_viewer
"$wine_loader" "$viewer" >"$QPV_TMP/viewer.log" 2>&1 &
QPV_VIEWER_PID=$!
track_pid "$QPV_VIEWER_PID"
run_viewer_scenario
after_viewer
log "PASS"
