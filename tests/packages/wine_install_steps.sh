# shellcheck shell=bash
# The Windows installer's steps around the Wine scenario: wine_viewer_test.sh
# sources this file (QPV_WINE_STEPS) once the prefix is ready, its VIEWER_EXE
# being the installer.
# Before the viewer: a silent install into the fresh prefix, checked as Windows
# shows it (the files under Program Files, the same as the ZIP package's in
# QPV_ZIP_DIR, a Start-menu shortcut, the entry in Add/Remove Programs for
# version QPV_VERSION, no file type taken over); the scenario then runs the
# installed program. After it: a silent uninstall that leaves nothing behind.

install_dir="$WINEPREFIX/drive_c/Program Files/Quorvel Picture Viewer"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel Picture Viewer"
# The installer is a 32-bit program, so its registry entries are in the 32-bit
# view.
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel Picture Viewer'
maker_key='HKLM\Software\the Quorvel Picture Viewer authors'

# file_classes FILE: the classes that Windows finds file types in, as text.
file_classes() {
    timeout 60 wine reg export HKCR "$(winepath -w "$1.utf16")" /y >/dev/null 2>&1 &&
        iconv -f UTF-16 -t UTF-8 "$1.utf16" >"$1"
}

key_gone() { ! timeout 60 wine reg query "$1" /reg:32 >/dev/null 2>&1; }

# before_viewer INSTALLER: installs, checks, and prints the installed program.
before_viewer() {
    local installer=$1 files value
    file_classes "${QPV[tmp]}/classes-before.reg" || fail "cannot read the registry's file types"

    log "installing $(basename "$installer") with /S"
    timeout 120 wine "$installer" /S >"${QPV[tmp]}/install.log" 2>&1 ||
        fail "the installer failed: $(tail -n 5 "${QPV[tmp]}/install.log")"
    [[ -f "$install_dir/bin/quorvel-viewer.exe" ]] ||
        fail "nothing installed under Program Files (a 32-bit installer needs Wine's wine32:i386): $(tail -n 5 "${QPV[tmp]}/install.log")"
    files=$(cd "$install_dir" && find . -type f | sort)
    [[ "$files" == "$( (cd "$QPV_ZIP_DIR" && find . -type f && echo ./Uninstall.exe) | sort)" ]] ||
        fail "the installed files are not the ZIP package's and the uninstaller: $files"
    while read -r file; do
        cmp -s "$QPV_ZIP_DIR/$file" "$install_dir/$file" || fail "$file differs from the ZIP package's"
    done < <(cd "$QPV_ZIP_DIR" && find . -type f)
    log "installed: $(echo "$files" | tr '\n' ' ')"

    [[ -f "$start_menu/Quorvel Picture Viewer.lnk" ]] || fail "no Start-menu shortcut"
    grep -aq 'quorvel-viewer\.exe' "$start_menu/Quorvel Picture Viewer.lnk" ||
        fail "the Start-menu shortcut does not lead to quorvel-viewer.exe"
    timeout 60 wine reg query "$uninstall_key" /reg:32 >"${QPV[tmp]}/uninstall-key.crlf" 2>&1 ||
        fail "not registered for Add/Remove Programs"
    tr -d '\r' <"${QPV[tmp]}/uninstall-key.crlf" >"${QPV[tmp]}/uninstall-key.txt"
    for value in "DisplayName .*Quorvel Picture Viewer\$" "DisplayVersion .*$QPV_VERSION\$" \
        'UninstallString .*\\Uninstall\.exe"$'; do
        grep -q "$value" "${QPV[tmp]}/uninstall-key.txt" ||
            fail "the Add/Remove Programs entry lacks $value: $(cat "${QPV[tmp]}/uninstall-key.txt")"
    done
    log "Start-menu shortcut and Add/Remove Programs entry in place"

    # No file type associated: on Windows .scr is the screen saver's.
    file_classes "${QPV[tmp]}/classes-after.reg" || fail "cannot read the registry's file types"
    cmp -s "${QPV[tmp]}/classes-before.reg" "${QPV[tmp]}/classes-after.reg" ||
        fail "the installer changed the file types: $(diff "${QPV[tmp]}/classes-before.reg" "${QPV[tmp]}/classes-after.reg" | head -n 10)"
    log "no file type changed"
    echo "$install_dir/bin/quorvel-viewer.exe"
}

after_viewer() {
    log "uninstalling with /S"
    timeout 60 wine "$install_dir/Uninstall.exe" /S >"${QPV[tmp]}/uninstall.log" 2>&1 ||
        fail "the uninstaller failed: $(tail -n 5 "${QPV[tmp]}/uninstall.log")"
    # The uninstaller copies itself away and goes on from there, in another
    # process: wait for what it removes, in the order it removes it.
    wait_until 60 "the program's folder to go" test ! -e "$install_dir" ||
        fail "the program's folder is left: $(find "$install_dir" | head -n 10)"
    wait_until 30 "the Add/Remove Programs entry to go" key_gone "$uninstall_key" ||
        fail "still registered for Add/Remove Programs"
    wait_until 30 "the Start-menu folder to go" test ! -e "$start_menu" ||
        fail "the Start-menu folder is left"
    wait_until 30 "the registry key $maker_key to go" key_gone "$maker_key" ||
        fail "the registry key $maker_key is left"
    log "uninstalled: the program's folder, shortcut and registration are gone"
}
