#!/usr/bin/env bash
# The Linux viewer on its GTK back end end to end under Xvfb, as a user would:
# start quorvel-viewer in the pictures' folder, see its black window, open the
# fixture pictures through File > Open... and the file chooser by typing only
# their names, check the screen's pixels, switch modes, leave through
# File > Exit and check that the process ended with status 0, having printed
# no GTK warning of ours.
#
#   gtk_viewer_test.sh VIEWER FIXTURE_TOOL ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR. The scenario is
# desktop_lib.sh's; what is GTK's own is the file chooser's steps here.
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

dialog_image() { import -window "$1" "${QPV[tmp]}/dialog-$2.png" 2>/dev/null; }
# Drawn: more than a blank background.
dialog_drawn() {
    dialog_image "$1" before &&
        (($(convert "${QPV[tmp]}/dialog-before.png" -format %k info: 2>/dev/null) > 2))
}
dialog_changed() {
    dialog_image "$1" now &&
        ! compare -metric AE "${QPV[tmp]}/dialog-before.png" "${QPV[tmp]}/dialog-now.png" null: 2>/dev/null
}

# The file chooser takes a typed path in its location field (Ctrl+L), slowly:
# under load a fast key can be lost. The viewer starts in the folder of the
# pictures, and the Open dialog must start there, so that a bare NAME typed in
# the location field names the picture. (The field completes names inline: in
# a folder holding only these pictures every completion is of one name and is
# selected, so typing goes over it; a long path through /tmp, where many names
# share a prefix, would come out mangled.)
type_path_in_dialog() {
    pointer_over "$1"
    wait_until 10 "the file chooser to be drawn" dialog_drawn "$1" || return 0
    xdotool key ctrl+l
    # The location field shows; if it was there already, nothing changes.
    wait_until 3 "the location field" dialog_changed "$1" || true
    xdotool key ctrl+a
    xdotool type --delay 120 "$2"
}

gtk_viewer_test "$@"
