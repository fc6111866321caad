#!/usr/bin/env bash
# The Linux viewer on its GTK back end end to end under Xvfb, as a user would:
# start quorvel-viewer, see its black window, open the fixture pictures
# through File > Open... and the file chooser, check the screen's pixels,
# switch modes, leave through File > Exit and check that the process ended with
# status 0.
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
# under load a fast key can be lost. The pictures lie in the home folder, the
# path typed is ~/NAME: the location field completes names inline, and in a
# folder holding only these pictures every completion is of one name and is
# selected, so typing goes over it. (In /tmp, where many names share a prefix,
# it inserts the shared part unselected and what is typed after it doubles the
# text.)
type_path_in_dialog() {
    pointer_over "$1"
    wait_until 10 "the file chooser to be drawn" dialog_drawn "$1" || return 0
    xdotool key ctrl+l
    # The location field shows; if it was there already, nothing changes.
    wait_until 3 "the location field" dialog_changed "$1" || true
    xdotool key ctrl+a
    # shellcheck disable=SC2088 # the tilde is typed, for the file chooser
    xdotool type --delay 120 "~/$2"
}

gtk_viewer_test "$@"
