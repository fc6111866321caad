# shellcheck shell=bash
# Shared steps of the desktop tests, which source this file: a private Xvfb,
# bounded waits, finding windows, reading screenshots, clicking through the
# viewer's menus, and the one scenario that wine_viewer_test.sh and
# gtk_viewer_test.sh both play as a user would.
#
# The X server is private to the test, so every window on it is the viewer's
# (or, under Wine, Wine's helper windows of 1 x 1 pixel). There is no window
# manager: keyboard input goes to the window under the pointer.
#
# Every wait polls a condition with a bound; a watchdog ends the whole test when
# it runs out of time, and everything the test started is stopped on exit.

QPV_POLL=0.1
QPV_STARTED_PIDS=()
QPV_CLEANUP_HOOKS=()
PICTURE_REPORT=

log() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

fail() {
    log "FAIL: $*"
    exit 1
}

# desktop_init NAME ARTIFACTS_DIR LIMIT_SECONDS: a fresh temporary folder in
# QPV_TMP, screenshots in ARTIFACTS_DIR (emptied first), a watchdog of
# LIMIT_SECONDS, and the clean-up on exit.
desktop_init() {
    QPV_NAME=$1
    QPV_ARTIFACTS=$2
    QPV_TMP=$(mktemp -d /tmp/qpv-desktop.XXXXXX)
    rm -rf "$QPV_ARTIFACTS"
    mkdir -p "$QPV_ARTIFACTS"
    trap desktop_cleanup EXIT
    trap 'log "interrupted"; exit 1' INT TERM
    local self=$$
    (
        sleep "$3" &
        echo $! >"$QPV_TMP/watchdog.pid"
        wait $!
        log "FAIL: $QPV_NAME did not finish within $3 s"
        kill -TERM "$self"
    ) &
    QPV_WATCHDOG=$!
}

# Remembers a process to stop at the end.
track_pid() { QPV_STARTED_PIDS+=("$1"); }

# Stops what the test started: the hooks (newest first), then the processes,
# each first asked and then made to end; the folder goes unless
# QPV_KEEP_TMP is set.
desktop_cleanup() {
    local status=$?
    local i pid
    for ((i = ${#QPV_CLEANUP_HOOKS[@]} - 1; i >= 0; i--)); do "${QPV_CLEANUP_HOOKS[$i]}" || true; done
    for ((i = ${#QPV_STARTED_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${QPV_STARTED_PIDS[$i]}
        kill -0 "$pid" 2>/dev/null || continue
        kill -TERM "$pid" 2>/dev/null || true
        wait_until 5 "process $pid to end" process_gone "$pid" 2>/dev/null ||
            kill -KILL "$pid" 2>/dev/null || true
    done
    if [[ -n "${QPV_WATCHDOG:-}" ]]; then
        kill -TERM "$QPV_WATCHDOG" 2>/dev/null || true
        kill -TERM "$(cat "$QPV_TMP/watchdog.pid" 2>/dev/null)" 2>/dev/null || true
        wait "$QPV_WATCHDOG" 2>/dev/null || true
    fi
    if ((status != 0)); then
        log "screenshots and logs: $QPV_ARTIFACTS"
        cp "$QPV_TMP"/*.log "$QPV_ARTIFACTS"/ 2>/dev/null || true
    fi
    [[ -n "${QPV_KEEP_TMP:-}" ]] || rm -rf "$QPV_TMP"
    exit "$status"
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; fails
# (status 1, with a message) when SECONDS have passed.
wait_until() {
    local limit=$1 what=$2
    shift 2
    local deadline=$((SECONDS + limit))
    # SECONDS counts whole seconds: one more round makes the bound at least
    # `limit` seconds.
    until "$@"; do
        if ((SECONDS > deadline)); then
            log "gave up after ${limit} s waiting for $what"
            return 1
        fi
        sleep "$QPV_POLL"
    done
}

# A GTK program's surroundings: settings in memory, no accessibility bus, no
# session bus to start, and a home of its own for what GTK writes (recently
# used files). Under LeakSanitizer, what the libraries below GTK keep to the
# end is not the viewer's leak.
gtk_environment() {
    export HOME=$QPV_TMP/home XDG_RUNTIME_DIR=$QPV_TMP/runtime GDK_BACKEND=x11
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$QPV_TMP/no-session-bus
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export LSAN_OPTIONS="suppressions=$here/leak_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

require_commands() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || fail "$command is not installed"
    done
}

# --- the X server ----------------------------------------------------------

# Starts Xvfb on a display it finds free and exports DISPLAY. The root window
# is white, so a window that does not cover what it should shows up in the
# screenshots. QPV_SCREEN sets the screen size (1280x1024).
start_xvfb() {
    require_commands Xvfb xdotool import convert
    local number_file=$QPV_TMP/display
    Xvfb -displayfd 3 -screen 0 "${QPV_SCREEN:-1280x1024}x24" -nolisten tcp -noreset -wr \
        3>"$number_file" >"$QPV_TMP/xvfb.log" 2>&1 &
    track_pid $!
    wait_until 20 "Xvfb to choose a display" test -s "$number_file" ||
        fail "Xvfb did not start: $(tail -n 5 "$QPV_TMP/xvfb.log")"
    DISPLAY=:$(head -n 1 "$number_file")
    export DISPLAY
    wait_until 10 "the display to answer" xdotool getmouselocation >/dev/null 2>&1 ||
        fail "display $DISPLAY does not answer"
    log "Xvfb on $DISPLAY"
}

# --- windows ---------------------------------------------------------------

# The visible top-level windows larger than one pixel, one id a line.
visible_windows() {
    local root id
    root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n 1)
    xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | while read -r id; do
        [[ "$id" == "$root" ]] && continue
        geometry_of "$id" || continue
        ((GW > 1 && GH > 1)) && echo "$id"
    done
    true
}

# find_window PID TITLE: prints the visible window of process PID titled
# exactly TITLE; fails when there is none.
find_window() {
    local found
    found=$(xdotool search --all --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)
    [[ -n "$found" ]] && echo "$found"
}

# wait_window SECONDS PID TITLE: sets WINDOW to the window once it is shown.
wait_window() {
    wait_until "$1" "the window \"$3\"" window_shown "$2" "$3"
}
window_shown() { WINDOW=$(find_window "$1" "$2"); }

# geometry_of WIN: sets GX, GY, GW, GH (the window's place on the screen).
geometry_of() {
    # shellcheck disable=SC2034 # set by the eval, kept from the caller's names
    local X Y WIDTH HEIGHT SCREEN WINDOW geometry
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    eval "$geometry"
    GX=$X GY=$Y GW=$WIDTH GH=$HEIGHT
}

# window_geometry WIN: sets WX, WY, WW, WH, the main window's place.
window_geometry() {
    geometry_of "$1" || return 1
    WX=$GX WY=$GY WW=$GW WH=$GH
}

# new_window "BEFORE": sets NEW_WINDOW to a visible window that is not among
# the ids BEFORE; fails when there is none.
new_window() {
    local id
    for id in $(visible_windows); do
        [[ " $1 " == *" $id "* ]] && continue
        NEW_WINDOW=$id
        return 0
    done
    return 1
}

# windows_closed "IDS": whether none of IDS is still visible.
windows_closed() {
    local visible id
    visible=" $(visible_windows | tr '\n' ' ') "
    for id in $1; do [[ "$visible" == *" $id "* ]] && return 1; done
    return 0
}

# --- screenshots -----------------------------------------------------------

# screenshot FILE: the whole screen as the user sees it.
screenshot() { import -window root "$1" 2>/dev/null; }

# keep_screenshot NAME: saves the current screen as NAME.png in the artifacts.
keep_screenshot() { screenshot "$QPV_ARTIFACTS/$1.png"; }

# pixels FILE X Y [X Y...]: the colours at the points, as RRGGBB, one a line.
pixels() {
    local file=$1 format=
    shift
    while (($# >= 2)); do
        format+="%[hex:p{$1,$2}]\n"
        shift 2
    done
    convert "$file" -depth 8 -format "$format" info: 2>/dev/null
}

# A region's grey levels after thresholding at half brightness, 0 where
# anything dark is and 255 where all is light, averaged along one axis:
# dark_profile FILE X Y W H rows|columns prints one value a line.
dark_profile() {
    local file=$1 x=$2 y=$3 w=$4 h=$5 scale
    [[ $6 == rows ]] && scale="1x${h}!" || scale="${w}x1!"
    convert "$file" -crop "${w}x${h}+${x}+${y}" +repage -colorspace Gray -threshold 50% \
        -scale "$scale" -depth 8 gray:- 2>/dev/null | od -An -v -tu1 |
        tr -s ' ' '\n' | sed '/^$/d'
}

# dark_bands FILE X Y W H rows|columns MIN_GAP: the centres (offsets from Y or
# X) of the runs of rows or columns that hold dark pixels, runs closer than
# MIN_GAP merged: the lines of text in a menu, the words of a menu bar.
dark_bands() {
    dark_profile "$1" "$2" "$3" "$4" "$5" "$6" | awk -v gap="$7" '
        $1 < 250 { if (start < 0 || NR - 1 - last > gap) { if (start >= 0) print int((start + last) / 2); start = NR - 1 } last = NR - 1 }
        BEGIN { start = -1 }
        END { if (start >= 0) print int((start + last) / 2) }'
}

# The client area, found in a screenshot of the window before any picture is
# open: the black rectangle below the menu bar, which reaches the window's
# bottom, left and right edges. Sets CX, CY, CW, CH.
find_client_area() {
    local shot=$1 middle top column
    middle=$((WX + WW / 2))
    # The black run at the bottom of the window's middle column.
    top=$(convert "$shot" -crop "1x${WH}+${middle}+${WY}" +repage -depth 8 gray:- 2>/dev/null |
        od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
        awk '$1 != 0 { top = NR } END { print top + 0 }')
    CX=$WX CY=$((WY + top)) CW=$WW CH=$((WH - top))
    ((CH >= 100 && CW >= 200)) || return 1
    # The menu bar lies above it; nothing else may.
    ((top >= 10 && top <= 60)) || return 1
    column=$(pixels "$shot" "$CX" $((CY + CH / 2)) $((CX + CW - 1)) $((CY + CH / 2)) | sort -u)
    [[ "$column" == 000000 ]]
}

# region_is_black FILE X Y W H: every pixel of the region is black.
region_is_black() {
    local result
    result=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 \
        -format '%k %[hex:p{0,0}]' info: 2>/dev/null)
    [[ "$result" == "1 000000" ]]
}

# --- the picture in the window ---------------------------------------------

# The screen point that shows picture pixel (X, Y) of the 640 x 200 picture
# stretched over the client area: sets SX, SY.
picture_point() {
    SX=$((CX + (2 * $1 + 1) * CW / 1280))
    SY=$((CY + (2 * $2 + 1) * CH / 400))
}

# Two colours RRGGBB within 8 levels of each other in every channel.
colours_match() {
    local a=$1 b=$2 i d
    for i in 0 2 4; do
        d=$((16#${a:$i:2} - 16#${b:$i:2}))
        ((d >= -8 && d <= 8)) || return 1
    done
}

# picture_matches FILE VIEW: every probe of VIEW in the fixture's table
# (QPV_PROBES) shows its colour. Leaves the differences in PICTURE_REPORT.
picture_matches() {
    local shot=$1 view=$2 points=() wanted=() seen i=0 name x y rgb ok=0
    while read -r name x y rgb; do
        [[ "$name" == "$view" ]] || continue
        picture_point "$x" "$y"
        points+=("$SX" "$SY")
        wanted+=("$x,$y:$rgb")
    done <"$QPV_PROBES"
    ((${#wanted[@]} > 0)) || fail "no probes for $view"
    PICTURE_REPORT=
    while read -r seen; do
        rgb=${wanted[$i]#*:}
        if ! colours_match "$seen" "$rgb"; then
            PICTURE_REPORT+=" picture ${wanted[$i]%:*} (screen ${points[$((2 * i))]},${points[$((2 * i + 1))]}) shows $seen, not $rgb;"
            ok=1
        fi
        i=$((i + 1))
    done < <(pixels "$shot" "${points[@]}")
    ((i == ${#wanted[@]})) || { PICTURE_REPORT=" cannot read $shot"; return 1; }
    return $ok
}

# picture_is_sharp FILE VIEW: the client area shows no colour but those of
# VIEW's probes, for a view of solid blocks whose every colour is probed. A
# picture stretched with a blur, on a scaled screen for instance, shows
# colours between those of neighbouring pixels.
picture_is_sharp() {
    local allowed seen
    allowed=$(awk -v view="$2" '$1 == view { print toupper($4) }' "$QPV_PROBES" | sort -u)
    seen=$(convert "$1" -crop "${CW}x${CH}+${CX}+${CY}" +repage -depth 8 -unique-colors txt:- \
        2>/dev/null | awk 'NR > 1 { print toupper(substr($3, 2, 6)) }' | sort -u)
    PICTURE_REPORT=" colours $(comm -13 <(echo "$allowed") <(echo "$seen") | head -n 5 | tr '\n' ' ')beyond the picture's"
    [[ -n "$seen" && "$seen" == "$allowed" ]]
}

screen_shows() {
    screenshot "$QPV_TMP/now.png" && picture_matches "$QPV_TMP/now.png" "$1"
}

# wait_picture SECONDS VIEW: the window shows VIEW within SECONDS.
wait_picture() {
    wait_until "$1" "the picture $2" screen_shows "$2"
}

# picture_holds SECONDS VIEW: the window keeps showing VIEW for SECONDS, for a
# command that must change nothing; checked on every screenshot meanwhile.
picture_holds() {
    local end=$((SECONDS + $1))
    while ((SECONDS <= end)); do
        screen_shows "$2" || return 1
        sleep "$QPV_POLL"
    done
}

# --- menus -----------------------------------------------------------------

click_at() { xdotool mousemove "$1" "$2" click 1; }

# The menu bar items: centres of the words between the window's top edge and
# the client area, measured once on the black window. Sets BAR_Y and BAR_X
# (array of screen x, one per item, left to right).
find_menu_bar() {
    local shot=$1 offset
    BAR_Y=$(((WY + CY) / 2))
    BAR_X=()
    # Letters of a word lie closer than a fifth of the bar's height.
    for offset in $(dark_bands "$shot" $((WX + 2)) "$WY" $((WW - 4)) $((CY - WY)) columns \
        $(((CY - WY) / 5))); do
        BAR_X+=($((WX + 2 + offset)))
    done
    ((${#BAR_X[@]} == 2))
}

# popup_rows WIN COUNT: the popup menu WIN shows COUNT lines of text; sets
# ROW_Y (their screen y) and POPUP_X, POPUP_W (its left edge and width).
popup_rows() {
    local win=$1 count=$2 offset inset=3
    geometry_of "$win" || return 1
    POPUP_X=$GX POPUP_W=$GW
    screenshot "$QPV_TMP/popup.png" || return 1
    ROW_Y=()
    # The strokes of a line of text lie closer than a quarter of a line.
    for offset in $(dark_bands "$QPV_TMP/popup.png" $((GX + inset)) $((GY + inset)) \
        $((GW - 2 * inset)) $((GH - 2 * inset)) rows $((GH / count / 4))); do
        ROW_Y+=($((GY + inset + offset)))
    done
    ((${#ROW_Y[@]} == count))
}

# open_popup COUNT COMMAND...: runs COMMAND (a click) and waits for a new
# popup with COUNT lines of text; sets POPUP, ROW_Y, POPUP_X, POPUP_W.
open_popup() {
    local count=$1 before
    shift
    before=$(visible_windows | tr '\n' ' ')
    "$@"
    wait_until 10 "a menu to open" new_window "$before" || return 1
    POPUP=$NEW_WINDOW
    wait_until 10 "the menu's $count lines" popup_rows "$POPUP" "$count"
}

# choose_menu BAR_ITEM ROWS ROW [SUB_ROWS SUB_ROW]: clicks menu bar item
# BAR_ITEM (0 = File), then line ROW of its popup of ROWS lines, and, for a
# submenu, line SUB_ROW of the submenu of SUB_ROWS lines; then waits until all
# the menus have closed.
choose_menu() {
    local popups y
    open_popup "$2" click_at "${BAR_X[$1]}" "$BAR_Y" || return 1
    popups=$POPUP
    y=${ROW_Y[$3]}
    if (($# == 5)); then
        open_popup "$4" click_at $((POPUP_X + POPUP_W / 2)) "$y" || return 1
        popups+=" $POPUP"
        # Across into the submenu along the item's own line, then down.
        xdotool mousemove $((POPUP_X + POPUP_W / 3)) "$y"
        y=${ROW_Y[$5]}
    fi
    click_at $((POPUP_X + POPUP_W / 3)) "$y"
    wait_until 10 "the menus to close" windows_closed "$popups"
}

# --- the scenario ----------------------------------------------------------

# The dialog steps differ between the platforms: the test defines
#   dialog_title           the Open dialog's title
#   type_path_in_dialog    DIALOG NAME: enters the path of the picture NAME
#                          (in QPV_PICTURES), leaving the pointer over DIALOG
# and QPV_VIEWER_PID, the process whose windows to look for.

# open_picture NAME VIEW: File > Open..., the picture NAME through the Open
# dialog, and waits for VIEW. Tries the whole open three times while what was
# typed did not arrive whole (a key lost or mangled on the way): the dialog
# refuses the path, or takes it and the picture does not come. (Wine's dialog
# takes any name, and a letter that no key of the keyboard carries is now and
# then lost under load.) Every failed attempt leaves its screenshot.
open_picture() {
    local name=$1 view=$2 attempt dialog
    for attempt in 1 2 3; do
        choose_menu 0 2 0 || fail "File > Open... did not work"
        wait_until 20 "the Open dialog" window_shown "$QPV_VIEWER_PID" "$(dialog_title)" ||
            fail "no Open dialog"
        dialog=$WINDOW
        type_path_in_dialog "$dialog" "$name"
        keep_screenshot "open-dialog-$name-$attempt"
        if confirm_dialog "$dialog"; then
            if wait_picture 10 "$view"; then
                log "opened $name: shows $view"
                return 0
            fi
            log "attempt $attempt: the Open dialog took a path, but $name did not show:$PICTURE_REPORT"
            keep_screenshot "failed-open-$name-$attempt"
            continue
        fi
        log "attempt $attempt: the Open dialog did not take the path of $name"
        keep_screenshot "failed-open-$name-$attempt"
        dismiss_dialog "$dialog"
    done
    fail "opening $name failed three times"
}

# confirm_dialog DIALOG: Return, again while DIALOG stays open (a key that
# comes while the dialog is still busy with the last one typed is lost).
confirm_dialog() {
    for _ in 1 2 3; do
        xdotool key Return
        wait_until 4 "the Open dialog to close" windows_closed "$1" && return 0
    done
    return 1
}

# dismiss_dialog DIALOG: Escape over the newest window (a message the dialog
# shows, or the dialog itself) until DIALOG has closed.
dismiss_dialog() {
    local newest
    for _ in 1 2 3 4; do
        windows_closed "$1" && return 0
        newest=$(visible_windows | tail -n 1)
        geometry_of "${newest:-$1}" || geometry_of "$1" || true
        xdotool mousemove $((GX + GW / 2)) $((GY + GH / 2)) key Escape
        wait_until 3 "a window to close" windows_closed "${newest:-$1}" || true
    done
    windows_closed "$1" || fail "the Open dialog does not close"
}

# choose_mode MODE: View > Mode > Mode MODE.
choose_mode() {
    choose_menu 1 1 0 3 "$1" || fail "View > Mode > Mode $1 did not work"
}

# The viewer as a user meets it, the process QPV_VIEWER_PID just started:
# its window comes up black; the picture without a palette file shows in
# mode 1 with the built-in colours, Mode 2 draws it again in mode 2; the
# picture with a palette file shows in that file's mode 0 and colours, and
# Mode 2 changes nothing; File > Exit ends the process with status 0.
run_viewer_scenario() {
    local status
    wait_window 60 "$QPV_VIEWER_PID" "Quorvel Picture Viewer" || fail "the main window did not appear"
    QPV_MAIN_WINDOW=$WINDOW
    window_geometry "$QPV_MAIN_WINDOW"
    log "main window $QPV_MAIN_WINDOW at ${WX},${WY}, ${WW} x ${WH}"
    wait_until 10 "a black client area" black_window_shown ||
        { keep_screenshot start; fail "the window below the menu bar is not black"; }
    cp "$QPV_TMP/start.png" "$QPV_ARTIFACTS/1-start.png"
    log "client area at ${CX},${CY}, ${CW} x ${CH}, all black"
    find_menu_bar "$QPV_TMP/start.png" || fail "cannot find File and View on the menu bar"

    open_picture "$QPV_BLOCKS_PICTURE" blocks-mode1
    keep_screenshot 2-blocks-mode1
    picture_is_sharp "$QPV_ARTIFACTS/2-blocks-mode1.png" blocks-mode1 ||
        fail "the picture is not sharp:$PICTURE_REPORT"
    choose_mode 2
    wait_picture 10 blocks-mode2 || { keep_screenshot failed-mode2; fail "Mode 2:$PICTURE_REPORT"; }
    log "Mode 2: shows blocks-mode2"
    keep_screenshot 3-blocks-mode2

    open_picture "$QPV_PALETTE_PICTURE" palette-mode0
    keep_screenshot 4-palette-mode0
    picture_is_sharp "$QPV_ARTIFACTS/4-palette-mode0.png" palette-mode0 ||
        fail "the picture is not sharp:$PICTURE_REPORT"
    choose_mode 2
    picture_holds 1 palette-mode0 ||
        { keep_screenshot failed-palette-mode2; fail "Mode 2 with a palette file:$PICTURE_REPORT"; }
    log "Mode 2 with a palette file: still shows palette-mode0"
    keep_screenshot 5-palette-mode2

    choose_menu 0 2 1 || fail "File > Exit did not work"
    wait_until 20 "the viewer to end" process_gone "$QPV_VIEWER_PID" || fail "the viewer did not end"
    status=0
    wait "$QPV_VIEWER_PID" || status=$?
    ((status == 0)) || fail "the viewer ended with status $status"
    log "File > Exit: the viewer ended with status 0"
}

black_window_shown() {
    screenshot "$QPV_TMP/start.png" &&
        find_client_area "$QPV_TMP/start.png" &&
        region_is_black "$QPV_TMP/start.png" "$CX" "$CY" "$CW" "$CH"
}

# make_pictures FIXTURE_TOOL DIR: writes the pictures into DIR (QPV_PICTURES)
# and their probes into QPV_PROBES. The scenario opens copies whose names hold
# letters that no one ANSI code page has (Cyrillic and Japanese, Greek and
# Chinese), QPV_BLOCKS_PICTURE and QPV_PALETTE_PICTURE with its palette file
# beside it: a program that hands names on in such a code page cannot open
# them.
make_pictures() {
    QPV_PICTURES=$2
    QPV_PROBES=$QPV_TMP/probes.txt
    QPV_BLOCKS_PICTURE=жук_日本.scr
    QPV_PALETTE_PICTURE=παλέτα_色.scr
    mkdir -p "$QPV_PICTURES"
    "$1" "$QPV_PICTURES" >"$QPV_PROBES" || fail "the fixture writer failed"
    cp "$QPV_PICTURES/blocks.scr" "$QPV_PICTURES/$QPV_BLOCKS_PICTURE"
    cp "$QPV_PICTURES/palette.scr" "$QPV_PICTURES/$QPV_PALETTE_PICTURE"
    cp "$QPV_PICTURES/palette.pal" "$QPV_PICTURES/${QPV_PALETTE_PICTURE%.scr}.pal"
}
