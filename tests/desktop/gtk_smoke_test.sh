#!/usr/bin/env bash
# The platform layer's GTK back end under Xvfb: the viewer's window comes up
# with its title, the default 960 x 600 client area painted black below a menu
# bar built from the compiled menu resource (File with two items, View with the
# Mode submenu of three), follows a resize with the client area black all
# over, and ends with status 0 when the window manager's close button is used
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

# Escape closes one menu level at a time.
close_menus() {
    local tries
    for tries in 1 2 3 4; do
        windows_closed "$1" && return 0
        xdotool key Escape
        wait_until 2 "a menu to close" windows_closed "$1" && return 0
    done
    return 1
}

"$viewer" >"$QPV_TMP/viewer.log" 2>&1 &
QPV_VIEWER_PID=$!
track_pid "$QPV_VIEWER_PID"

wait_window 30 "$QPV_VIEWER_PID" "Quorvel Picture Viewer" || fail "the main window did not appear"
main=$WINDOW
window_geometry "$main"
wait_until 10 "a black client area" black_window_shown ||
    { keep_screenshot start; fail "the window below the menu bar is not black"; }
cp "$QPV_TMP/start.png" "$QPV_ARTIFACTS/1-start.png"
log "client area ${CW} x ${CH} at ${CX},${CY}"
((CW == 960 && CH == 600)) || fail "the client area is ${CW} x ${CH}, not the default 960 x 600"
find_menu_bar "$QPV_TMP/start.png" || fail "the menu bar does not show two titles"

open_popup 2 click_at "${BAR_X[0]}" "$BAR_Y" || fail "File does not open a menu of two items"
keep_screenshot 2-file-menu
close_menus "$POPUP" || fail "the File menu does not close"

open_popup 1 click_at "${BAR_X[1]}" "$BAR_Y" || fail "View does not open a menu of one item"
view_popup=$POPUP
open_popup 3 click_at $((POPUP_X + POPUP_W / 2)) "${ROW_Y[0]}" ||
    fail "View > Mode does not open a submenu of three items"
keep_screenshot 3-mode-menu
close_menus "$view_popup $POPUP" || fail "the View menus do not close"

# The client area follows the window, and the whole of it is painted again.
resized() {
    window_geometry "$main" && ((WW == 700 && WH == 420)) && black_window_shown &&
        ((CW == 700))
}
xdotool windowsize "$main" 700 420
wait_until 10 "the resized window, black all over" resized ||
    { keep_screenshot failed-resize; fail "after a resize the client area is not all black"; }
keep_screenshot 4-resized
log "resized: client area ${CW} x ${CH}"

send_delete_window "$main"
wait_until 20 "the viewer to end" process_gone "$QPV_VIEWER_PID" ||
    fail "the close button did not end the viewer"
status=0
wait "$QPV_VIEWER_PID" || status=$?
((status == 0)) || fail "the viewer ended with status $status"
log "close button: the viewer ended with status 0"
no_gtk_criticals "$QPV_TMP/viewer.log"
