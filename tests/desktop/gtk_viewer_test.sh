#!/usr/bin/env bash
# The Linux viewer on its GTK back end end to end under Xvfb, as a user would:
# start quorvel-viewer, see its black window, open the fixture pictures
# through File > Open... and the file chooser, check the screen's pixels,
# switch modes, leave through File > Exit and check that the process ended with
# status 0.
#
#   gtk_viewer_test.sh VIEWER FIXTURE_TOOL ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR.
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

(($# == 3)) || fail "usage: $0 VIEWER FIXTURE_TOOL ARTIFACTS_DIR"
viewer=$(realpath "$1")
[[ -x "$viewer" ]] || fail "$1 is not a program: build quorvel-viewer first"

desktop_init gtk_viewer "$3" 180
start_xvfb

gtk_environment
# The pictures lie in the home folder, the path typed is ~/NAME: the location
# field completes names inline, and in a folder holding only these pictures
# every completion is of one name and is selected, so typing goes over it. (In
# /tmp, where many names share a prefix, it inserts the shared part unselected
# and what is typed after it doubles the text.)
make_pictures "$2" "$HOME"

dialog_title() { echo Open; }

dialog_image() { import -window "$1" "$QPV_TMP/dialog-$2.png" 2>/dev/null; }
# Drawn: more than a blank background.
dialog_drawn() {
    dialog_image "$1" before &&
        (($(convert "$QPV_TMP/dialog-before.png" -format %k info: 2>/dev/null) > 2))
}
dialog_changed() {
    dialog_image "$1" now &&
        ! compare -metric AE "$QPV_TMP/dialog-before.png" "$QPV_TMP/dialog-now.png" null: 2>/dev/null
}

# The file chooser takes a typed path in its location field (Ctrl+L), slowly:
# under load a fast key can be lost.
type_path_in_dialog() {
    geometry_of "$1"
    xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2))
    wait_until 10 "the file chooser to be drawn" dialog_drawn "$1" || return 0
    xdotool key ctrl+l
    # The location field shows; if it was there already, nothing changes.
    wait_until 3 "the location field" dialog_changed "$1" || true
    xdotool key ctrl+a
    # shellcheck disable=SC2088 # the tilde is typed, for the file chooser
    xdotool type --delay 120 "~/$2"
}

"$viewer" >"$QPV_TMP/viewer.log" 2>&1 &
QPV_VIEWER_PID=$!
track_pid "$QPV_VIEWER_PID"
run_viewer_scenario
log "PASS"
