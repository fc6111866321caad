#!/usr/bin/env bash
# The Wine prefix that the Windows render command's tests share, and the
# wineserver kept up across them so that each run starts in a fraction of a
# second.
#
#   wine_prefix.sh start PREFIX    makes the prefix (once) and starts wineserver
#   wine_prefix.sh stop PREFIX     stops wineserver
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 start|stop PREFIX" >&2; exit 2; }
export WINEPREFIX=$2 WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree=d;mshtml=d;winemenubuilder.exe=d'
case $1 in
start)
    command -v wineboot >/dev/null || { echo "wineboot is missing" >&2; exit 1; }
    mkdir -p "$WINEPREFIX"
    # It ends by itself five minutes after the last program, should stop not
    # run; one already up (of an earlier run) serves as well.
    wineserver -p300 </dev/null >/dev/null 2>&1 || true
    if [[ ! -d $WINEPREFIX/drive_c/windows/system32 ]]; then
        timeout 150 wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 ||
            { tail -n 5 "$WINEPREFIX.wineboot.log" >&2; exit 1; }
    fi
    [[ -d $WINEPREFIX/drive_c/windows/system32 ]] || { echo "wineboot made no prefix" >&2; exit 1; }
    # Wine's services start with the prefix's first program and stay with the
    # server: started here, they hold none of a test's pipes or terminals open.
    loader=$(command -v /usr/lib/wine/wine64 || command -v wine)
    timeout 60 "$loader" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
    ;;
stop)
    wineserver -k 2>/dev/null || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
