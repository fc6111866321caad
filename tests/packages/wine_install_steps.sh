# shellcheck shell=bash
# The Windows installer's steps around the Wine scenario: wine_viewer_test.sh
# sources this file (QPV_WINE_STEPS) once the prefix is ready, its VIEWER_EXE
# being the installer.
# Before the viewer: a silent install into the fresh prefix, checked as Windows
# shows it (the files under Program Files, the same as the ZIP package's in
# QPV_ZIP_DIR, a Start-menu shortcut, the entry in Add/Remove Programs for
# version QPV_VERSION, no file type taken over), then installed again over
# itself with a desktop shortcut; the scenario then runs the installed
# program. After it: a silent uninstall that leaves nothing behind.
# Besides the program, the installer registers the Explorer thumbnail provider
# (bin/quorvel-thumbnails.dll) for .dsk, .scr, .win, .go1 and .spr files,
# writing no key but its class and their thumbnail handler keys, and makes the shortcut start
# in the user's Pictures folder; the installed render command
# (bin/quorvel-render.exe) must run.

install_dir="$WINEPREFIX/drive_c/Program Files/Quorvel Picture Viewer"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel Picture Viewer"
desktop_shortcut="$WINEPREFIX/drive_c/users/Public/Desktop/Quorvel Picture Viewer.lnk"
# The installer is a 32-bit program, so its registry entries are in the 32-bit
# view.
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel Picture Viewer'
maker_key='HKLM\Software\the Quorvel Picture Viewer authors'
# The thumbnail provider's keys are in the 64-bit view, which the 64-bit DLL
# is read from.
provider='{741DD913-6938-44BF-B48C-189ACEB75AC5}'
class_key="HKLM\\Software\\Classes\\CLSID\\$provider"
handler='shellex\{e357fccd-a995-4576-b01f-234630154e96}'
types=(.dsk .scr .win .go1 .spr)

# The user's environment, whose PATH /PATH=user adds the program's bin to.
user_environment='HKCU\Environment'
user_path_has_bin() {
    key_value "$user_environment" PATH 64 | tr ';' '\n' |
        grep -qx 'C:\\Program Files\\Quorvel Picture Viewer\\bin'
}

# check_shortcut LINK WHAT: fails unless LINK starts quorvel-viewer.exe in
# the user's Pictures folder (its working folder, stored as UTF-16).
check_shortcut() {
    [[ -f "$1" ]] || fail "no $2"
    grep -aq 'quorvel-viewer\.exe' "$1" || fail "the $2 does not lead to quorvel-viewer.exe"
    strings -el "$1" | grep -qx '%USERPROFILE%\\Pictures' ||
        fail "the $2 does not start in %USERPROFILE%\\Pictures: $(strings -el "$1" | tr '\n' ' ')"
}

# file_classes FILE: the classes that Windows finds file types in, as text.
file_classes() {
    timeout 60 wine reg export HKCR "$(winepath -w "$1.utf16")" /y >/dev/null 2>&1 &&
        iconv -f UTF-16 -t UTF-8 "$1.utf16" | tr -d '\r' >"$1"
}

# key_gone KEY [VIEW]: whether KEY is not in the registry's VIEW (32 or 64;
# 32 unless given). A `wine reg` that does not run, or answers otherwise than
# with the key or its absence, is no answer: it says so and the key counts as
# there, so a wait for it to go fails.
key_gone() {
    local out status=0
    out=$(timeout 60 wine reg query "$1" "/reg:${2:-32}" 2>&1) || status=$?
    ((status != 0)) || return 1
    if ((status == 1)) && [[ "$out" == *"Unable to find the specified registry key"* ]]; then
        return 0
    fi
    echo "wine reg query $1 failed with status $status: $out"
    return 1
}

# key_value KEY NAME VIEW: prints the value NAME ("" for the default) of KEY.
key_value() {
    local name_option=(/ve)
    [[ -z "$2" ]] || name_option=(/v "$2")
    timeout 60 wine reg query "$1" "${name_option[@]}" "/reg:$3" 2>&1 | tr -d '\r' |
        sed -n 's/^    [^ ].*    REG_[A-Z_]*    //p'
}

# without_provider FILE: the classes of FILE (as file_classes wrote them)
# without the provider's own keys, as they were installed.
without_provider() {
    QPV_PROVIDER=$provider QPV_DLL='C:\\Program Files\\Quorvel Picture Viewer\\bin\\quorvel-thumbnails.dll' awk '
        BEGIN {
            RS = ""; ORS = "\n\n"; root = "[HKEY_CLASSES_ROOT\\"
            provider = ENVIRON["QPV_PROVIDER"]; dll = ENVIRON["QPV_DLL"]
        }
        function ours(r,   t) {
            if (r == root "CLSID\\" provider "]\n@=\"Quorvel Picture Viewer thumbnails\"") return 1
            if (r == root "CLSID\\" provider "\\InprocServer32]\n@=\"" dll "\"\n\"ThreadingModel\"=\"Apartment\"") return 1
            split(".dsk .scr .win .go1 .spr", types, " ")
            for (t in types) {
                if (r == root types[t] "]" || r == root types[t] "\\shellex]") return 1
                if (r == root types[t] "\\shellex\\{e357fccd-a995-4576-b01f-234630154e96}]\n@=\"" provider "\"") return 1
            }
            return 0
        }
        !ours($0) { print }' "$1"
}

# before_viewer INSTALLER: installs, checks, and prints the installed program.
before_viewer() {
    local installer=$1 files value
    file_classes "${QPV[tmp]}/classes-before.reg" || fail "cannot read the registry's file types"

    log "installing $(basename "$installer") with /S /PATH=user"
    timeout 120 wine "$installer" /S /PATH=user >"${QPV[tmp]}/install.log" 2>&1 ||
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

    check_shortcut "$start_menu/Quorvel Picture Viewer.lnk" "Start-menu shortcut"
    [[ ! -e "$desktop_shortcut" ]] || fail "a desktop shortcut, not asked for"
    timeout 60 wine reg query "$uninstall_key" /reg:32 >"${QPV[tmp]}/uninstall-key.crlf" 2>&1 ||
        fail "not registered for Add/Remove Programs"
    tr -d '\r' <"${QPV[tmp]}/uninstall-key.crlf" >"${QPV[tmp]}/uninstall-key.txt"
    for value in "DisplayName .*Quorvel Picture Viewer\$" "DisplayVersion .*$QPV_VERSION\$" \
        'UninstallString .*\\Uninstall\.exe"$'; do
        grep -q "$value" "${QPV[tmp]}/uninstall-key.txt" ||
            fail "the Add/Remove Programs entry lacks $value: $(cat "${QPV[tmp]}/uninstall-key.txt")"
    done
    local size kilobytes
    size=$(key_value "$uninstall_key" EstimatedSize 32)
    kilobytes=$(du -sk --apparent-size "$install_dir" | cut -f1)
    [[ "$size" =~ ^0x[0-9a-f]+$ ]] || fail "the Add/Remove Programs entry has no EstimatedSize"
    ((size > 0 && size <= kilobytes)) ||
        fail "the Add/Remove Programs entry's EstimatedSize is \"$size\", for $kilobytes KB installed"
    log "Start-menu shortcut (starting in the user's Pictures) and Add/Remove Programs entry ($size KB) in place"

    local type dll
    dll=$(key_value "$class_key\\InprocServer32" "" 64)
    [[ "$dll" == 'C:\Program Files\Quorvel Picture Viewer\bin\quorvel-thumbnails.dll' ]] ||
        fail "the thumbnail provider's class names \"$dll\""
    for type in "${types[@]}"; do
        [[ "$(key_value "HKLM\\Software\\Classes\\$type\\$handler" "" 64)" == "$provider" ]] ||
            fail "no thumbnail handler for $type"
    done
    log "thumbnail provider registered for ${types[*]}"
    user_path_has_bin || fail "bin is not on the user's PATH: $(key_value "$user_environment" PATH 64)"
    log "bin on the user's PATH"
    local version
    version=$(timeout 60 wine "$install_dir/bin/quorvel-render.exe" --version 2>/dev/null | head -n 1)
    [[ "$version" == "quorvel-render $QPV_VERSION" ]] ||
        fail "the installed quorvel-render.exe --version says \"$version\""
    log "the installed render command runs: $version"

    # No file type associated: on Windows .scr is the screen saver's. Only the
    # provider's keys are new.
    file_classes "${QPV[tmp]}/classes-after.reg" || fail "cannot read the registry's file types"
    without_provider "${QPV[tmp]}/classes-after.reg" >"${QPV[tmp]}/classes-others.reg"
    without_provider "${QPV[tmp]}/classes-before.reg" >"${QPV[tmp]}/classes-before-others.reg"
    cmp -s "${QPV[tmp]}/classes-before-others.reg" "${QPV[tmp]}/classes-others.reg" ||
        fail "the installer changed the file types: $(diff "${QPV[tmp]}/classes-before-others.reg" "${QPV[tmp]}/classes-others.reg" | head -n 10)"
    log "no file type changed"

    # Installed again over itself, as a new version is: the installer runs the
    # old one's uninstaller first, which takes bin off PATH, and puts it back.
    # This time with a desktop shortcut, as the Install Options page's box asks.
    timeout 120 wine "$installer" /S /PATH=user /DESKTOP >"${QPV[tmp]}/reinstall.log" 2>&1 ||
        fail "the installer failed over an install: $(tail -n 5 "${QPV[tmp]}/reinstall.log")"
    [[ -f "$install_dir/bin/quorvel-viewer.exe" ]] || fail "nothing installed over the install"
    user_path_has_bin ||
        fail "bin is not on the user's PATH after an install over an install: $(key_value "$user_environment" PATH 64)"
    check_shortcut "$desktop_shortcut" "desktop shortcut"
    log "installed again over it with /DESKTOP: bin still on the user's PATH, a desktop shortcut"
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
    wait_until 30 "the desktop shortcut to go" test ! -e "$desktop_shortcut" ||
        fail "the desktop shortcut is left"
    wait_until 30 "the registry key $maker_key to go" key_gone "$maker_key" ||
        fail "the registry key $maker_key is left"
    wait_until 30 "the thumbnail provider's class to go" key_gone "$class_key" 64 ||
        fail "the thumbnail provider's class is left"
    # Every file type as it was before the install.
    file_classes "${QPV[tmp]}/classes-uninstalled.reg" || fail "cannot read the registry's file types"
    cmp -s "${QPV[tmp]}/classes-before.reg" "${QPV[tmp]}/classes-uninstalled.reg" ||
        fail "the uninstaller left file types changed: $(diff "${QPV[tmp]}/classes-before.reg" "${QPV[tmp]}/classes-uninstalled.reg" | head -n 10)"
    ! user_path_has_bin || fail "bin is left on the user's PATH: $(key_value "$user_environment" PATH 64)"
    log "uninstalled: the program's folder, shortcuts, thumbnail provider, PATH entry and registration are gone"
}
