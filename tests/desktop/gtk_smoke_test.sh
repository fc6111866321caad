#!/usr/bin/env bash
# The platform layer's GTK back end under Xvfb, in what the viewer's scenario
# (gtk_viewer) does not do: the window comes up at the default 960 x 600
# client area, follows a resize with the client area black all over, and ends
# with status 0 when the window manager's close button is used
# (WM_DELETE_WINDOW, which becomes WM_CLOSE), having printed no GTK warning of
# ours.
#
#   gtk_smoke_test.sh VIEWER ARTIFACTS_DIR
set -euo pipefail
source "$(dirname "$0")/desktop_lib.sh"

(($# == 2)) || fail "usage: $0 VIEWER ARTIFACTS_DIR"
viewer=$(realpath "$1")
[[ -x "$viewer" ]] || fail "$1 is not a program: build quorvel-viewer first"
require_commands python3

desktop_init gtk_smoke "$2" 120
start_xvfb
gtk_environment

# What a window manager sends when the user clicks a window's close button.
send_delete_window() {
    python3 - "$1" <<'PYTHON'
import ctypes, sys
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
x11.XCloseDisplay(display)
PYTHON
}

# The client area follows the window, and the whole of it is painted again:
# prints the client area once the window is 700 x 420 and all black.
resized_client_area() {
    local geometry client
    geometry=$(geometry_of "${QPV[main]}") && [[ "$geometry" == *" 700 420" ]] &&
        client=$(black_client_area "${QPV[main]}") && [[ "$client" == *" 700 "* ]] &&
        echo "$client"
}

start_viewer . "$viewer"
wait_main_window 30
read -r _ _ width height <<<"${QPV[client]}"
((width == 960 && height == 600)) || fail "the client area is $width x $height, not the default 960 x 600"

xdotool windowsize "${QPV[main]}" 700 420
client=$(wait_until 10 "the resized window, black all over" resized_client_area) ||
    { keep_screenshot failed-resize; fail "after a resize the client area is not all black"; }
keep_screenshot 2-resized
read -r _ _ width height <<<"$client"
log "resized: client area $width x $height"

send_delete_window "${QPV[main]}"
wait_viewer_exit "the close button"
no_gtk_criticals "${QPV[tmp]}/viewer.log"
