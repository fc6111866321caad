#!/usr/bin/env bash
# The Linux viewer started with no display to show its window on: it must end
# at once with status 1, a failure, not 0.
#
#   no_display_test.sh VIEWER
set -uo pipefail
status=0
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$1" 2>/dev/null || status=$?
if ((status != 1)); then
    echo "the viewer without a display ended with status $status; 1 was wanted"
    exit 1
fi
