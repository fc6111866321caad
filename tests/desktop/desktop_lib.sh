# shellcheck shell=bash
# Shared steps of the desktop tests, which source this file: a private Xvfb,
# bounded waits, finding windows, reading screenshots, clicking through the
# viewer's menus, and the scenario that the GTK and the Windows viewer both
# play as a user would. gtk_viewer_test.sh and wine_viewer_test.sh define only
# their Open dialog's steps and call gtk_viewer_test or wine_viewer_test, at
# the end of this file.
#
# The X server is private to the test, so every window on it is the viewer's
# (or, under Wine, Wine's helper windows of 1 x 1 pixel). There is no window
# manager: keyboard input goes to the window under the pointer.
#
# Every wait polls a condition with a bound; a watchdog ends the whole test when
# it runs out of time, and everything the test started is stopped on exit.
#
# Helpers, in the order of this file. "needs" names what must have run first;
# what a helper prints goes to stdout, its messages to stderr. A helper that
# prints a result returns non-zero, and prints why, where there is none; `fail`
# ends the test only when called outside a command substitution, so helpers
# that print leave failing to their caller.
#
#   log, fail, require_commands          needs nothing
#   wait_until SECONDS WHAT COMMAND...   needs nothing; prints what COMMAND's
#                                        last run printed
#
#   set-up, in the test's own shell (never inside $(...)):
#   desktop_init NAME ARTIFACTS SECONDS  needs nothing; sets QPV[name],
#                                        QPV[artifacts], QPV[tmp],
#                                        QPV[watchdog]
#   start_xvfb                           needs desktop_init; exports DISPLAY
#   gtk_environment                      needs desktop_init; exports HOME, ...
#   wine_environment [DPI]               needs start_xvfb; exports WINEPREFIX,
#                                        HOME, ...; a ready prefix, wineserver up
#   wine_loader                          needs nothing; prints the Wine loader
#   make_pictures FIXTURE_TOOL DIR       needs desktop_init; sets QPV[pictures],
#                                        QPV[probes], QPV[blocks], QPV[palette]
#   start_viewer DIR COMMAND...          needs start_xvfb; sets QPV[pid]
#   wait_main_window SECONDS             needs start_viewer; sets QPV[main],
#                                        QPV[client], QPV[bar]
#   wait_viewer_exit WHAT                needs start_viewer; fails unless the
#                                        viewer ends with status 0
#   no_gtk_criticals LOG                 needs start_viewer; fails when the
#                                        viewer's log holds a GTK warning of ours
#
#   observations, anywhere once start_xvfb has run:
#   geometry_of WIN                      prints "X Y WIDTH HEIGHT"
#   visible_windows                      prints window ids, one a line
#   find_window PID TITLE                prints a window id
#   new_window "IDS"                     prints a window id not among IDS
#   windows_closed "IDS"                 status only
#   pointer_over WIN [N]                 moves the pointer, prints nothing
#   screenshot FILE                      writes a PNG, prints nothing
#   keep_screenshot NAME                 the same into QPV[artifacts]
#   pixels FILE X Y [X Y...]             prints RRGGBB, one a line
#   dark_bands FILE X Y W H rows|columns GAP  prints offsets, one a line
#   client_area FILE "X Y W H"           prints the client area "X Y W H"
#   region_is_black FILE X Y W H         status only
#   black_client_area WIN                prints "X Y W H" once it is all black
#   menu_bar FILE X Y W H                prints "Y X_FILE X_VIEW"
#   click_at X Y                         clicks, prints nothing
#   click_bar_item N                     needs wait_main_window (QPV[bar]);
#                                        clicks, prints nothing
#   popup_rows WIN COUNT                 prints "LEFT WIDTH Y..." (Y a line)
#   open_popup COUNT COMMAND...          prints "WIN LEFT WIDTH Y..."
#   choose_menu ITEM ROWS ROW [SUB_ROWS SUB_ROW]  needs wait_main_window;
#                                        prints nothing
#   picture_point X Y                    needs wait_main_window (QPV[client]);
#                                        prints the screen point "X Y"
#   picture_matches FILE VIEW            needs wait_main_window and
#                                        make_pictures (QPV[probes]); prints
#                                        the differences where there are any
#   picture_is_sharp FILE VIEW           the same
#   wait_picture SECONDS VIEW            the same
#
#   the scenario, last, in the test's own shell:
#   open_picture NAME VIEW, confirm_dialog DIALOG, dismiss_dialog DIALOG,
#   choose_mode MODE                     its steps; need wait_main_window and
#                                        make_pictures; fail the test
#   viewer_scenario                      the whole of it, from the main window
#                                        to File > Exit; needs start_viewer,
#                                        make_pictures and the test's
#                                        type_path_in_dialog
#   gtk_viewer_test ARGS...              the GTK viewer test, whole
#   wine_viewer_test ARGS...             the Wine viewer test, whole
#
# The record: the one associative array QPV, each key set by one helper, as
# listed above: QPV[name] the test's name, QPV[tmp] its temporary folder,
# QPV[artifacts] the folder for screenshots, QPV[watchdog] the watchdog's
# process, QPV[pictures] the pictures' folder, QPV[probes] their table of
# probes (view, picture x and y, RRGGBB a line), QPV[blocks] and QPV[palette]
# the names of the two pictures the scenario opens, QPV[pid] the viewer's
# process, QPV[main] its main window, QPV[client] its client area ("X Y W H"
# on the screen), QPV[bar] its menu bar ("Y X_FILE X_VIEW"). Besides it, the
# lists of what to stop at the end (QPV_STARTED_PIDS, QPV_CLEANUP_HOOKS), and
# read from the environment: QPV_SCREEN, QPV_KEEP_TMP, and the Wine test's
# QPV_WINE_DPI and QPV_WINE_STEPS.

declare -A QPV=()
QPV_POLL=0.1
QPV_STARTED_PIDS=()
QPV_CLEANUP_HOOKS=()

log() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*" >&2; }

fail() {
    log "FAIL: $*"
    exit 1
}

require_commands() {
    local command
    for command in "$@"; do
        command -v "$command" >/dev/null || fail "$command is not installed"
    done
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds and prints
# what that run printed; when SECONDS have passed, says so and fails (status 1),
# printing what the last run printed (for a check, why it failed).
wait_until() {
    local limit=$1 what=$2 out
    shift 2
    local deadline=$((SECONDS + limit))
    # SECONDS counts whole seconds: one more round makes the bound at least
    # `limit` seconds.
    until out=$("$@"); do
        if ((SECONDS > deadline)); then
            log "gave up after ${limit} s waiting for $what"
            [[ -z "$out" ]] || printf '%s\n' "$out"
            return 1
        fi
        sleep "$QPV_POLL"
    done
    [[ -z "$out" ]] || printf '%s\n' "$out"
}

process_gone() { ! kill -0 "$1" 2>/dev/null; }

# --- set-up ----------------------------------------------------------------

# desktop_init NAME ARTIFACTS_DIR LIMIT_SECONDS: a fresh temporary folder
# (QPV[tmp]), screenshots in ARTIFACTS_DIR (QPV[artifacts], emptied first), a
# watchdog of LIMIT_SECONDS, and the clean-up on exit.
desktop_init() {
    QPV[name]=$1
    QPV[artifacts]=$2
    QPV[tmp]=$(mktemp -d /tmp/qpv-desktop.XXXXXX)
    rm -rf "${QPV[artifacts]}"
    mkdir -p "${QPV[artifacts]}"
    trap desktop_cleanup EXIT
    trap 'log "interrupted"; exit 1' INT TERM
    local self=$$
    (
        sleep "$3" &
        echo $! >"${QPV[tmp]}/watchdog.pid"
        wait $!
        log "FAIL: ${QPV[name]} did not finish within $3 s"
        kill -TERM "$self"
    ) &
    QPV[watchdog]=$!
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
    if [[ -n "${QPV[watchdog]:-}" ]]; then
        kill -TERM "${QPV[watchdog]}" 2>/dev/null || true
        kill -TERM "$(cat "${QPV[tmp]}/watchdog.pid" 2>/dev/null)" 2>/dev/null || true
        wait "${QPV[watchdog]}" 2>/dev/null || true
    fi
    if ((status != 0)); then
        log "screenshots and logs: ${QPV[artifacts]}"
        cp "${QPV[tmp]}"/*.log "${QPV[artifacts]}"/ 2>/dev/null || true
    fi
    [[ -n "${QPV_KEEP_TMP:-}" ]] || rm -rf "${QPV[tmp]}"
    exit "$status"
}

# Starts Xvfb on a display it finds free and exports DISPLAY. The root window
# is white, so a window that does not cover what it should shows up in the
# screenshots. QPV_SCREEN sets the screen size (1280x1024).
start_xvfb() {
    require_commands Xvfb xdotool import convert
    local number_file=${QPV[tmp]}/display
    Xvfb -displayfd 3 -screen 0 "${QPV_SCREEN:-1280x1024}x24" -nolisten tcp -noreset -wr \
        3>"$number_file" >"${QPV[tmp]}/xvfb.log" 2>&1 &
    track_pid $!
    wait_until 20 "Xvfb to choose a display" test -s "$number_file" ||
        fail "Xvfb did not start: $(tail -n 5 "${QPV[tmp]}/xvfb.log")"
    DISPLAY=:$(head -n 1 "$number_file")
    export DISPLAY
    wait_until 10 "the display to answer" xdotool getmouselocation >/dev/null 2>&1 ||
        fail "display $DISPLAY does not answer"
    log "Xvfb on $DISPLAY"
}

# A GTK program's surroundings: settings in memory, no accessibility bus, no
# session bus to start, and a home of its own for what GTK writes (recently
# used files). Under LeakSanitizer, what the libraries below GTK keep to the
# end is not the viewer's leak.
gtk_environment() {
    export HOME=${QPV[tmp]}/home XDG_RUNTIME_DIR=${QPV[tmp]}/runtime GDK_BACKEND=x11
    export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    export DBUS_SESSION_BUS_ADDRESS=unix:path=${QPV[tmp]}/no-session-bus
    local here
    here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
    export LSAN_OPTIONS="suppressions=$here/leak_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    mkdir -p "$HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# wine_environment [DPI]: a Wine prefix of its own, quiet, without Mono, Gecko
# or desktop menu entries, made by wineboot, and with DPI (192 for a display
# scaled by two) as the display's resolution. The server stays up from here
# until the end, so the viewer starts at once.
wine_environment() {
    local dpi=${1:-}
    require_commands wine wineboot wineserver
    export WINEPREFIX=${QPV[tmp]}/prefix HOME=${QPV[tmp]}/home WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES='mscoree=d;mshtml=d;winemenubuilder.exe=d'
    mkdir -p "$HOME" "$WINEPREFIX"
    QPV_CLEANUP_HOOKS+=(stop_wine)
    wineserver -p || fail "wineserver does not start"
    log "setting up the Wine prefix"
    timeout 150 wineboot -i >"${QPV[tmp]}/wineboot.log" 2>&1 ||
        fail "wineboot failed: $(tail -n 5 "${QPV[tmp]}/wineboot.log")"
    [[ -d "$WINEPREFIX/drive_c/windows/system32" ]] || fail "wineboot made no prefix"
    if [[ -n "$dpi" ]]; then
        # What Windows' display scaling sets: 96 is 100 %, 192 is 200 %.
        timeout 60 "$(wine_loader)" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d "$dpi" /f >"${QPV[tmp]}/reg.log" 2>&1 || fail "cannot set the display to $dpi dpi"
    fi
    log "prefix ready${dpi:+, display at $dpi dpi}"
}
stop_wine() { wineserver -k 2>/dev/null; }

# Prints the Wine loader to start a 64-bit program with. The 64-bit loader runs
# it in the process it starts. `wine` does so only where Wine has no 32-bit
# half: with it, `wine` hands the program to another process, whose windows
# carry another pid.
wine_loader() {
    if [[ -x /usr/lib/wine/wine64 ]]; then echo /usr/lib/wine/wine64; else command -v wine; fi
}

# make_pictures FIXTURE_TOOL DIR: writes the pictures into DIR (QPV[pictures])
# and their probes into QPV[probes]. The scenario opens copies whose names hold
# letters that no one ANSI code page has (Cyrillic and Japanese, Greek and
# Chinese), QPV[blocks] and QPV[palette] with its palette file beside it: a
# program that hands names on in such a code page cannot open them.
make_pictures() {
    QPV[pictures]=$2
    QPV[probes]=${QPV[tmp]}/probes.txt
    QPV[blocks]=жук_日本.scr
    QPV[palette]=παλέτα_色.scr
    mkdir -p "${QPV[pictures]}"
    "$1" "${QPV[pictures]}" >"${QPV[probes]}" || fail "the fixture writer failed"
    cp "${QPV[pictures]}/blocks.scr" "${QPV[pictures]}/${QPV[blocks]}"
    cp "${QPV[pictures]}/palette.scr" "${QPV[pictures]}/${QPV[palette]}"
    cp "${QPV[pictures]}/palette.pal" "${QPV[pictures]}/${QPV[palette]%.scr}.pal"
}

# start_viewer DIR COMMAND...: starts COMMAND in the folder DIR, its output in
# viewer.log of QPV[tmp], and keeps its process in QPV[pid].
start_viewer() {
    local dir=$1
    shift
    (cd "$dir" && exec "$@") >"${QPV[tmp]}/viewer.log" 2>&1 &
    QPV[pid]=$!
    track_pid "${QPV[pid]}"
}

# wait_main_window SECONDS: waits SECONDS for the viewer's main window, then
# for it to come up black below its menu bar (kept as 1-start.png), and records
# the window (QPV[main]), its client area (QPV[client]) and its menu bar with
# the two titles File and View (QPV[bar]).
wait_main_window() {
    local shot=${QPV[tmp]}/start.png geometry x y w h client_x client_y client_w client_h
    QPV[main]=$(wait_until "$1" 'the window "Quorvel Picture Viewer"' \
        find_window "${QPV[pid]}" "Quorvel Picture Viewer") || fail "the main window did not appear"
    QPV[client]=$(wait_until 10 "a black client area" black_client_area "${QPV[main]}") ||
        { keep_screenshot start; fail "the window below the menu bar is not black"; }
    cp "$shot" "${QPV[artifacts]}/1-start.png"
    geometry=$(geometry_of "${QPV[main]}") || fail "the main window went away"
    read -r x y w h <<<"$geometry"
    read -r client_x client_y client_w client_h <<<"${QPV[client]}"
    log "main window ${QPV[main]} at $x,$y, $w x $h"
    log "client area at $client_x,$client_y, $client_w x $client_h, all black"
    QPV[bar]=$(menu_bar "$shot" "$x" "$y" "$w" $((client_y - y))) ||
        fail "cannot find File and View on the menu bar"
}

# wait_viewer_exit WHAT: the viewer ends within 20 s, after WHAT (the user's
# step that ends it), with status 0.
wait_viewer_exit() {
    local status=0
    wait_until 20 "the viewer to end" process_gone "${QPV[pid]}" || fail "$1 did not end the viewer"
    wait "${QPV[pid]}" || status=$?
    ((status == 0)) || fail "the viewer ended with status $status"
    log "$1: the viewer ended with status 0"
}

# GTK messages that are not ours, since a plain GTK 3 program of a window, a
# menu bar and a modal dialog prints them as well on this X server: with no
# window manager to map a modal dialog first, GTK may hand it an event before
# its widget is realized (gtk_widget_event's WIDGET_REALIZED_FOR_EVENT). Ours
# would be any other: the file chooser's "Recent" view, for one, which the
# Open dialog no longer starts in, complained in gtk_tree_model_get_iter_first
# when a path was typed into it.
QPV_GTK_NOT_OURS='gtk_widget_event: assertion .WIDGET_REALIZED_FOR_EVENT'

# no_gtk_criticals LOG: fails when LOG (the viewer's, viewer.log in QPV[tmp])
# holds a GLib or GTK critical or warning other than those not ours.
no_gtk_criticals() {
    local ours
    ours=$(grep -E -- '-(CRITICAL|WARNING) \*\*' "$1" | grep -Ev -- "$QPV_GTK_NOT_OURS" || true)
    [[ -z "$ours" ]] || fail "GTK complained:"$'\n'"$ours"
}

# --- windows ---------------------------------------------------------------

# geometry_of WIN: prints "X Y WIDTH HEIGHT", the window's place on the screen.
geometry_of() {
    xdotool getwindowgeometry --shell "$1" 2>/dev/null | awk -F= '
        { value[$1] = $2 }
        END { if (!("WIDTH" in value)) exit 1; print value["X"], value["Y"], value["WIDTH"], value["HEIGHT"] }'
}

# The visible top-level windows larger than one pixel, one id a line.
visible_windows() {
    local root id geometry w h
    root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n 1)
    xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | while read -r id; do
        [[ "$id" == "$root" ]] && continue
        geometry=$(geometry_of "$id") || continue
        read -r _ _ w h <<<"$geometry"
        ((w > 1 && h > 1)) && echo "$id"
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

# new_window "BEFORE": prints a visible window that is not among the ids
# BEFORE; fails when there is none.
new_window() {
    local id
    for id in $(visible_windows); do
        [[ " $1 " == *" $id "* ]] && continue
        echo "$id"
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

# pointer_over WIN [N]: moves the pointer to the middle of WIN's width, 1/N of
# its height down (N is 2 unless given), so that keys go to WIN.
pointer_over() {
    local geometry x y w h
    geometry=$(geometry_of "$1") || return 1
    read -r x y w h <<<"$geometry"
    xdotool mousemove $((x + w / 2)) $((y + h / ${2:-2}))
}

# --- screenshots -----------------------------------------------------------

# screenshot FILE: the whole screen as the user sees it.
screenshot() { import -window root "$1" 2>/dev/null; }

# keep_screenshot NAME: saves the current screen as NAME.png in the artifacts.
keep_screenshot() { screenshot "${QPV[artifacts]}/$1.png"; }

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

# client_area FILE "X Y W H": prints the client area of the window at X, Y of
# W x H, found in a screenshot of it before any picture is open: the black
# rectangle below the menu bar, which reaches the window's bottom, left and
# right edges. Fails where there is no such rectangle.
client_area() {
    local shot=$1 x y w h top column
    read -r x y w h <<<"$2"
    # The black run at the bottom of the window's middle column.
    top=$(convert "$shot" -crop "1x${h}+$((x + w / 2))+${y}" +repage -depth 8 gray:- 2>/dev/null |
        od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
        awk '$1 != 0 { top = NR } END { print top + 0 }')
    ((h - top >= 100 && w >= 200)) || return 1
    # The menu bar lies above it; nothing else may.
    ((top >= 10 && top <= 60)) || return 1
    column=$(pixels "$shot" "$x" $((y + top + (h - top) / 2)) $((x + w - 1)) $((y + top + (h - top) / 2)) |
        sort -u)
    [[ "$column" == 000000 ]] || return 1
    echo "$x $((y + top)) $w $((h - top))"
}

# region_is_black FILE X Y W H: every pixel of the region is black.
region_is_black() {
    local result
    result=$(convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 \
        -format '%k %[hex:p{0,0}]' info: 2>/dev/null)
    [[ "$result" == "1 000000" ]]
}

# black_client_area WIN: takes a screenshot (start.png in QPV[tmp]) and prints
# the client area of the window WIN, "X Y W H", when the whole of it is black.
black_client_area() {
    local shot=${QPV[tmp]}/start.png geometry client x y w h
    geometry=$(geometry_of "$1") && screenshot "$shot" &&
        client=$(client_area "$shot" "$geometry") || return 1
    read -r x y w h <<<"$client"
    region_is_black "$shot" "$x" "$y" "$w" "$h" && echo "$client"
}

# menu_bar FILE X Y W H: prints "Y X_FILE X_VIEW", the centres of the two
# words File and View, found in the menu bar at X, Y of W x H in a screenshot
# of the black window; fails unless there are two.
menu_bar() {
    local offset items=()
    # Letters of a word lie closer than a fifth of the bar's height.
    for offset in $(dark_bands "$1" $(($2 + 2)) "$3" $(($4 - 4)) "$5" columns $(($5 / 5))); do
        items+=("$(($2 + 2 + offset))")
    done
    ((${#items[@]} == 2)) && echo "$(($3 + $5 / 2)) ${items[*]}"
}

# --- menus -----------------------------------------------------------------

click_at() { xdotool mousemove "$1" "$2" click 1; }

# click_bar_item N: clicks item N of the main window's menu bar (0 = File).
click_bar_item() {
    local bar
    read -ra bar <<<"${QPV[bar]}"
    click_at "${bar[$1 + 1]}" "${bar[0]}"
}

# popup_rows WIN COUNT: when the popup menu WIN shows COUNT lines of text,
# prints its left edge and width, then the screen y of each line.
popup_rows() {
    local win=$1 count=$2 geometry x y w h offset rows=() inset=3 shot=${QPV[tmp]}/popup.png
    geometry=$(geometry_of "$win") || return 1
    read -r x y w h <<<"$geometry"
    screenshot "$shot" || return 1
    # The strokes of a line of text lie closer than a quarter of a line.
    for offset in $(dark_bands "$shot" $((x + inset)) $((y + inset)) \
        $((w - 2 * inset)) $((h - 2 * inset)) rows $((h / count / 4))); do
        rows+=("$((y + inset + offset))")
    done
    ((${#rows[@]} == count)) && echo "$x $w ${rows[*]}"
}

# open_popup COUNT COMMAND...: runs COMMAND (a click) and waits for a new
# popup with COUNT lines of text; prints "WIN LEFT WIDTH Y..." as popup_rows.
open_popup() {
    local count=$1 before popup rows
    shift
    before=$(visible_windows | tr '\n' ' ')
    "$@"
    popup=$(wait_until 10 "a menu to open" new_window "$before") || return 1
    rows=$(wait_until 10 "the menu's $count lines" popup_rows "$popup" "$count") || return 1
    echo "$popup $rows"
}

# choose_menu BAR_ITEM ROWS ROW [SUB_ROWS SUB_ROW]: clicks menu bar item
# BAR_ITEM (0 = File), then line ROW of its popup of ROWS lines, and, for a
# submenu, line SUB_ROW of the submenu of SUB_ROWS lines; then waits until all
# the menus have closed.
choose_menu() {
    local out menu popups y
    out=$(open_popup "$2" click_bar_item "$1") || return 1
    read -ra menu <<<"$out"
    popups=${menu[0]}
    y=${menu[$3 + 3]}
    if (($# == 5)); then
        out=$(open_popup "$4" click_at $((menu[1] + menu[2] / 2)) "$y") || return 1
        read -ra menu <<<"$out"
        popups+=" ${menu[0]}"
        # Across into the submenu along the item's own line, then down.
        xdotool mousemove $((menu[1] + menu[2] / 3)) "$y"
        y=${menu[$5 + 3]}
    fi
    click_at $((menu[1] + menu[2] / 3)) "$y"
    wait_until 10 "the menus to close" windows_closed "$popups"
}

# --- the picture in the window ---------------------------------------------

# picture_point X Y: prints the screen point "X Y" that shows picture pixel
# (X, Y) of the 640 x 200 picture stretched over the client area.
picture_point() {
    local x y w h
    read -r x y w h <<<"${QPV[client]}"
    echo "$((x + (2 * $1 + 1) * w / 1280)) $((y + (2 * $2 + 1) * h / 400))"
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
# (QPV[probes]) shows its colour; prints the differences otherwise.
picture_matches() {
    local shot=$1 view=$2 points=() wanted=() point seen i=0 name x y rgb ok=0
    while read -r name x y rgb; do
        [[ "$name" == "$view" ]] || continue
        read -ra point <<<"$(picture_point "$x" "$y")"
        points+=("${point[@]}")
        wanted+=("$x,$y:$rgb")
    done <"${QPV[probes]}"
    ((${#wanted[@]} > 0)) || { echo " no probes for $view"; return 1; }
    while read -r seen; do
        rgb=${wanted[$i]#*:}
        if ! colours_match "$seen" "$rgb"; then
            printf '%s' " picture ${wanted[$i]%:*} (screen ${points[$((2 * i))]},${points[$((2 * i + 1))]}) shows $seen, not $rgb;"
            ok=1
        fi
        i=$((i + 1))
    done < <(pixels "$shot" "${points[@]}")
    ((i == ${#wanted[@]})) || { echo " cannot read $shot"; return 1; }
    return $ok
}

# picture_is_sharp FILE VIEW: the client area shows no colour but those of
# VIEW's probes, for a view of solid blocks whose every colour is probed; prints
# the others otherwise. A picture stretched with a blur, on a scaled screen for
# instance, shows colours between those of neighbouring pixels.
picture_is_sharp() {
    local allowed seen x y w h
    read -r x y w h <<<"${QPV[client]}"
    allowed=$(awk -v view="$2" '$1 == view { print toupper($4) }' "${QPV[probes]}" | sort -u)
    seen=$(convert "$1" -crop "${w}x${h}+${x}+${y}" +repage -depth 8 -unique-colors txt:- \
        2>/dev/null | awk 'NR > 1 { print toupper(substr($3, 2, 6)) }' | sort -u)
    [[ -n "$seen" && "$seen" == "$allowed" ]] && return 0
    echo " colours $(comm -13 <(echo "$allowed") <(echo "$seen") | head -n 5 | tr '\n' ' ')beyond the picture's"
    return 1
}

screen_shows() {
    screenshot "${QPV[tmp]}/now.png" && picture_matches "${QPV[tmp]}/now.png" "$1"
}

# wait_picture SECONDS VIEW: the window shows VIEW within SECONDS; prints the
# differences it last saw otherwise.
wait_picture() {
    wait_until "$1" "the picture $2" screen_shows "$2"
}

# --- the scenario ----------------------------------------------------------

# The dialog steps differ between the platforms: the test script defines
#   type_path_in_dialog    DIALOG NAME: enters the path of the picture NAME
#                          (in QPV[pictures]) into the Open dialog DIALOG,
#                          leaving the pointer over it

# open_picture NAME VIEW: File > Open..., the picture NAME through the Open
# dialog, and waits for VIEW. Tries the whole open three times while what was
# typed did not arrive whole (a key lost or mangled on the way): the dialog
# refuses the path, or takes it and the picture does not come. (Wine's dialog
# takes any name, and a letter that no key of the keyboard carries is now and
# then lost under load.) Every failed attempt leaves its screenshot.
open_picture() {
    local name=$1 view=$2 attempt dialog report
    for attempt in 1 2 3; do
        choose_menu 0 2 0 || fail "File > Open... did not work"
        dialog=$(wait_until 20 "the Open dialog" find_window "${QPV[pid]}" Open) ||
            fail "no Open dialog"
        type_path_in_dialog "$dialog" "$name"
        keep_screenshot "open-dialog-$name-$attempt"
        if confirm_dialog "$dialog"; then
            if report=$(wait_picture 10 "$view"); then
                log "opened $name: shows $view"
                return 0
            fi
            log "attempt $attempt: the Open dialog took a path, but $name did not show:$report"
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
        pointer_over "${newest:-$1}" || pointer_over "$1" || true
        xdotool key Escape
        wait_until 3 "a window to close" windows_closed "${newest:-$1}" || true
    done
    windows_closed "$1" || fail "the Open dialog does not close"
}

# choose_mode MODE: View > Mode > Mode MODE.
choose_mode() {
    choose_menu 1 1 0 3 "$1" || fail "View > Mode > Mode $1 did not work"
}

# The viewer as a user meets it, the process start_viewer started: its window
# comes up black; the picture without a palette file shows in mode 1 with the
# built-in colours, Mode 2 draws it again in mode 2; the picture with a palette
# file shows in that file's mode 0 and colours; File > Exit ends the process
# with status 0.
viewer_scenario() {
    local report
    wait_main_window 60

    open_picture "${QPV[blocks]}" blocks-mode1
    keep_screenshot 2-blocks-mode1
    report=$(picture_is_sharp "${QPV[artifacts]}/2-blocks-mode1.png" blocks-mode1) ||
        fail "the picture is not sharp:$report"
    choose_mode 2
    report=$(wait_picture 10 blocks-mode2) || { keep_screenshot failed-mode2; fail "Mode 2:$report"; }
    log "Mode 2: shows blocks-mode2"
    keep_screenshot 3-blocks-mode2

    open_picture "${QPV[palette]}" palette-mode0
    keep_screenshot 4-palette-mode0
    report=$(picture_is_sharp "${QPV[artifacts]}/4-palette-mode0.png" palette-mode0) ||
        fail "the picture is not sharp:$report"

    choose_menu 0 2 1 || fail "File > Exit did not work"
    wait_viewer_exit "File > Exit"
}

# check_dialog_steps: the test script has defined the Open dialog's steps.
check_dialog_steps() {
    declare -F type_path_in_dialog >/dev/null || fail "$0 defines no type_path_in_dialog"
}

# gtk_viewer_test VIEWER FIXTURE_TOOL ARTIFACTS_DIR: the scenario with the
# viewer on its GTK back end, started in the pictures' folder, as after
# `cd ~/pictures && quorvel-viewer` (the Open dialog must start there: the
# dialog steps type bare names), printing no GTK warning of ours.
gtk_viewer_test() {
    (($# == 3)) || fail "usage: $0 VIEWER FIXTURE_TOOL ARTIFACTS_DIR"
    local viewer
    viewer=$(realpath "$1")
    [[ -x "$viewer" ]] || fail "$1 is not a program: build quorvel-viewer first"
    check_dialog_steps

    desktop_init gtk_viewer "$3" 180
    start_xvfb
    gtk_environment
    make_pictures "$2" "$HOME/pictures"
    start_viewer "${QPV[pictures]}" "$viewer"
    viewer_scenario
    no_gtk_criticals "${QPV[tmp]}/viewer.log"
    log "PASS"
}

# wine_viewer_test VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR: the scenario with the
# Windows viewer under Wine, on a display of QPV_WINE_DPI dots per inch if set,
# with the steps of the file QPV_WINE_STEPS around it if set (see
# wine_viewer_test.sh).
wine_viewer_test() {
    (($# == 3)) || fail "usage: $0 VIEWER_EXE FIXTURE_TOOL ARTIFACTS_DIR"
    local viewer dpi=${QPV_WINE_DPI:-}
    viewer=$(realpath "$1")
    [[ -f "$viewer" ]] || fail "$1 does not exist: build the Windows viewer first"
    [[ -z "$dpi" || "$dpi" =~ ^[1-9][0-9]*$ ]] || fail "QPV_WINE_DPI must be a number, not $dpi"
    [[ -z "${QPV_WINE_STEPS:-}" || -f "$QPV_WINE_STEPS" ]] || fail "no file $QPV_WINE_STEPS"
    check_dialog_steps

    desktop_init "wine_viewer${dpi:+_${dpi}dpi}" "$3" 240
    start_xvfb
    make_pictures "$2" "${QPV[tmp]}/pictures"
    wine_environment "$dpi"
    before_viewer() { echo "$1"; }
    after_viewer() { :; }
    # shellcheck source=/dev/null
    [[ -z "${QPV_WINE_STEPS:-}" ]] || source "$QPV_WINE_STEPS"
    viewer=$(before_viewer "$viewer") || fail "the steps before the viewer failed"
    start_viewer . "$(wine_loader)" "$viewer"
    viewer_scenario
    after_viewer
    log "PASS"
}
