#!/usr/bin/env bash
# The Linux viewer on its GTK back end end to end under Xvfb, as a user would:
# start quorvel-viewer in the pictures' folder, see its black window, open the
# fixture pictures through File > Open... and the file chooser by typing only
# their names, check the screen's pixels,
# switch modes, leave through File > Exit and check that the process ended with
# status 0, having printed no GTK warning of ours.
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
# The viewer starts in the folder of the pictures, as after
# `cd ~/pictures && quorvel-viewer`, and the Open dialog must start there, so
# that a bare NAME typed in the location field names the picture. (The field
# completes names inline: in a folder holding only these pictures every
# completion is of one name and is selected, so typing goes over it; a long
# path through /tmp, where many names share a prefix, would come out mangled.)
make_pictures "$2" "$HOME/pictures"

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
    xdotool type --delay 120 "$2"
}

(cd "$QPV_PICTURES" && exec "$viewer") >"$QPV_TMP/viewer.log" 2>&1 &
QPV_VIEWER_PID=$!
track_pid "$QPV_VIEWER_PID"
run_viewer_scenario
no_gtk_criticals "$QPV_TMP/viewer.log"
log "PASS"
