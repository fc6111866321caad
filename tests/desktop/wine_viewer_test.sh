#!/usr/bin/env bash
# The Windows viewer end to end under Wine and Xvfb, as a user would: start
# quorvel-viewer.exe with a fresh Wine prefix, see its black window, open the
# fixture pictures through File > Open... and the Open dialog, check the
# screen's pixels, switch modes, leave through File > Exit and check that the
# process ended with status 0.
#
#   wine_viewer_test.sh VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR
#
# Screenshots of every step land in ARTIFACTS_DIR. The scenario is
# desktop_lib.sh's; what is Wine's own is the Open dialog's steps here.
#
# QPV_WINE_DPI set to a number (192 for a display scaled by two) sets the
# display's resolution in the prefix before the viewer starts.
#
# QPV_WINE_STEPS may name a file of steps that a test built on this one
# sources once the prefix is ready (WINEPREFIX and the rest exported, wineserver
# up): `before_viewer PROGRAM`, run then, prints the program for the scenario
# to start (the installer's test is given its installer as VIEWER_EXE, installs
# it, and prints the program it installed); `after_viewer` runs once the viewer
# has ended. Both may use this library's helpers and QPV[tmp].
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

# Wine's Open dialog starts with the file name field focused; Wine shows the
# Linux root as drive Z:.
type_path_in_dialog() {
    local path="Z:${QPV[pictures]//\//\\}\\$2"
    pointer_over "$1" 3
    # Slowly enough that Wine keeps up under load.
    xdotool type --delay 50 "$path"
}

wine_viewer_test "$@"
