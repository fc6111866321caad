#!/usr/bin/env bash
# The cross-built Windows viewer is a 64-bit GUI program that needs no DLL
# beyond the system's, and carries its menu resource. With LIST_TOOL
# (list_pe_resources) it also prints the program's resources.
#
#   windows_exe_test.sh VIEWER_EXE [LIST_TOOL]
set -euo pipefail

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

(($# == 1 || $# == 2)) || fail "usage: $0 VIEWER_EXE [LIST_TOOL]"
exe=$1
[[ -f "$exe" ]] || fail "$exe does not exist: build the Windows viewer first"
objdump=x86_64-w64-mingw32-objdump
windres=x86_64-w64-mingw32-windres
if ! command -v "$objdump" >/dev/null || ! command -v "$windres" >/dev/null; then
    fail "the MinGW-w64 binutils are not installed"
fi

headers=$("$objdump" -p "$exe")
grep -q 'file format pei-x86-64' <<<"$headers" || fail "$exe is not a 64-bit Windows program"
grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' <<<"$headers" || fail "$exe is not a GUI-subsystem program"

# The system's own DLLs; a runtime DLL of the compiler (libstdc++, libgcc,
# libwinpthread) would have to be shipped beside the program.
system_dlls=' kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll msvcrt.dll '
imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers")
[[ -n "$imports" ]] || fail "$exe imports nothing"
for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || fail "$exe needs $dll, which Windows does not provide"
done
echo "imports: $(tr '\n' ' ' <<<"$imports")"

# The menu MENU_MAIN (101) in English (United Kingdom), with the command
# identifiers the window procedure handles.
menu=$("$windres" -J coff -i "$exe" -O rc 2>/dev/null) || fail "cannot read the resources of $exe"
grep -q '^LANGUAGE 9, 2' <<<"$menu" || fail "the menu is not in English (United Kingdom)"
grep -q '^101 MENU' <<<"$menu" || fail "no menu resource 101"
for item in '"Open...", 57601' '"Exit", 40002' '"Mode 0", 40004' '"Mode 1", 40005' '"Mode 2", 40006'; do
    grep -qF "MENUITEM $item" <<<"$menu" || fail "the menu lacks the item $item"
done
echo "menu resource 101 with File > Open..., Exit and View > Mode > Mode 0, 1, 2"

if (($# == 2)); then
    echo "resources:"
    "$2" "$exe" || fail "cannot list the resources of $exe"
fi
