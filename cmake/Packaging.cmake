# The Windows packages, made by CPack from the install rules of the MinGW
# build: `cpack -G NSIS` gives the installer and `cpack -G ZIP` the same files
# in an archive. (The Debian packages are built from debian/ by
# dpkg-buildpackage.) Both carry the licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_PACKAGE_NAME ${QPV_PACKAGE})
set(CPACK_PACKAGE_VENDOR ${QPV_AUTHORS})
set(CPACK_PACKAGE_CONTACT ${QPV_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# The long description, in lines for 80-column terminals.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "A small desktop viewer for screen pictures of the Amstrad CPC: the computer's"
    "16 KB of video memory as a paint program saved it, raw or compressed, with or"
    "without the disk header in front. It shows a screen file with the palette"
    "file beside it or its built-in palette, in screen mode 0, 1 or 2."
    "The command quorvel-render writes the same pictures as PNG files, and those"
    "of window files and of the screen files on disk images too; it makes the"
    "file manager's thumbnails of them all.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quorvel Picture Viewer")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The programs are stripped when linked; stripping them again would only stamp
# a new time in them, and the installer's files would differ from the ZIP's.
set(CPACK_GENERATOR NSIS ZIP)

# Windows: a 64-bit program under Program Files, a Start-menu shortcut to it,
# an uninstaller registered with Add/Remove Programs. No file type is
# associated: on Windows .scr is the screen saver's, which the system runs as
# a program. The programs of bin/ are those the targets install there: the
# viewer, the render command and the Explorer thumbnail provider.
set(CPACK_NSIS_PACKAGE_NAME "Quorvel Picture Viewer")
set(CPACK_NSIS_DISPLAY_NAME "Quorvel Picture Viewer")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\quorvel-viewer.exe")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/quorvel-picture-viewer.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A page that offers to put bin\ on PATH, for everyone or for the installing
# user; not done unless chosen, and undone by the uninstaller. A silent install
# leaves PATH alone unless given /PATH=all or /PATH=user (qpv_path_choice).
set(CPACK_NSIS_MODIFY_PATH ON)

# The Start-menu shortcut starts the viewer in the Pictures folder of whoever
# opens it (the shortcut expands the variable), so that File > Open shows
# pictures, not the program's folder. NSIS takes a shortcut's working folder
# from $OUTDIR.
# The commands that make the shortcut `link` to the viewer, in `out_var`.
function(qpv_viewer_shortcut out_var link)
    set(${out_var}
        "  StrCpy $OUTDIR '%USERPROFILE%\\\\Pictures'"
        "  CreateShortCut '${link}' '$INSTDIR\\\\bin\\\\quorvel-viewer.exe'"
        "  SetOutPath '$INSTDIR'"
        PARENT_SCOPE)
endfunction()
qpv_viewer_shortcut(qpv_start_menu_shortcut
    "$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Quorvel Picture Viewer.lnk")
string(JOIN "\n" CPACK_NSIS_CREATE_ICONS_EXTRA ${qpv_start_menu_shortcut})

# The thumbnail provider's keys, the same as its DllRegisterServer writes, in
# the 64-bit view of the classes (the installer itself is a 32-bit program):
# for everyone when installed by an administrator, else for the user. For each
# file type only the thumbnail handler key: .scr keeps what it opens with.
set(qpv_provider "{741DD913-6938-44BF-B48C-189ACEB75AC5}")
set(qpv_classes "Software\\\\Classes")
set(qpv_handler "shellex\\\\{e357fccd-a995-4576-b01f-234630154e96}")
set(qpv_uninstall_key
    "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\${CPACK_PACKAGE_INSTALL_DIRECTORY}")
# /PATH=all or /PATH=user on the command line chooses as the page does; the
# choice is kept in the Uninstall entry, where the uninstaller reads it.
set(qpv_path_choice)
foreach(choice "all;1;0" "user;0;1")
    list(GET choice 0 name)
    list(GET choice 1 all_users)
    list(GET choice 2 current_user)
    list(APPEND qpv_path_choice
        "  Push $CMDLINE"
        "  Push '/PATH=${name}'"
        "  Call StrStr"
        "  Pop $0"
        "  StrCmp $0 '' +4"
        "  StrCpy $DO_NOT_ADD_TO_PATH 0"
        "  StrCpy $ADD_TO_PATH_ALL_USERS ${all_users}"
        "  StrCpy $ADD_TO_PATH_CURRENT_USER ${current_user}")
endforeach()
foreach(value "DoNotAddToPath;DO_NOT_ADD_TO_PATH" "AddToPathAllUsers;ADD_TO_PATH_ALL_USERS"
        "AddToPathCurrentUser;ADD_TO_PATH_CURRENT_USER")
    list(GET value 0 name)
    list(GET value 1 variable)
    list(APPEND qpv_path_choice "  WriteRegStr SHCTX '${qpv_uninstall_key}' '${name}' $${variable}")
endforeach()
set(qpv_register ${qpv_path_choice}
    "  SetRegView 64"
    "  WriteRegStr SHCTX '${qpv_classes}\\\\CLSID\\\\${qpv_provider}' '' 'Quorvel Picture Viewer thumbnails'"
    "  WriteRegStr SHCTX '${qpv_classes}\\\\CLSID\\\\${qpv_provider}\\\\InprocServer32' '' '$INSTDIR\\\\bin\\\\quorvel-thumbnails.dll'"
    "  WriteRegStr SHCTX '${qpv_classes}\\\\CLSID\\\\${qpv_provider}\\\\InprocServer32' 'ThreadingModel' 'Apartment'")
set(qpv_unregister
    "  SetRegView 64"
    "  DeleteRegKey SHCTX '${qpv_classes}\\\\CLSID\\\\${qpv_provider}'")
foreach(type .dsk .scr .win .go1 .spr)
    set(key "${qpv_classes}\\\\${type}")
    list(APPEND qpv_register "  WriteRegStr SHCTX '${key}\\\\${qpv_handler}' '' '${qpv_provider}'")
    # Only a handler key that names the provider goes, and the keys above it
    # only when nothing else is left in them.
    list(APPEND qpv_unregister
        "  ReadRegStr $0 SHCTX '${key}\\\\${qpv_handler}' ''"
        "  StrCmp $0 '${qpv_provider}' 0 +2"
        "  DeleteRegKey SHCTX '${key}\\\\${qpv_handler}'"
        "  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX '${key}\\\\shellex'"
        "  DeleteRegKey /ifnosubkeys /ifnovalues SHCTX '${key}'")
endforeach()
# Explorer reads the types' handlers again. (SHCNE_ASSOCCHANGED)
set(qpv_notify "  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'")
list(APPEND qpv_register "  SetRegView default" ${qpv_notify}
    # The size of the installed files in KB, for Add/Remove Programs.
    "  SectionGetSize 0 $0"
    "  WriteRegDWORD SHCTX '${qpv_uninstall_key}' 'EstimatedSize' $0")
list(APPEND qpv_unregister "  SetRegView default" ${qpv_notify})
# The Install Options page's box for a desktop shortcut (or /DESKTOP on the
# command line, as a silent install has no page) gives the same shortcut on
# the desktop; the choice is kept in the Uninstall entry.
set(qpv_desktop_shortcut "$DESKTOP\\\\Quorvel Picture Viewer.lnk")
qpv_viewer_shortcut(qpv_desktop_commands ${qpv_desktop_shortcut})
list(APPEND qpv_register
    "  Push $CMDLINE"
    "  Push '/DESKTOP'"
    "  Call StrStr"
    "  Pop $0"
    "  StrCmp $0 '' +2"
    "  StrCpy $INSTALL_DESKTOP 1"
    "  WriteRegStr SHCTX '${qpv_uninstall_key}' 'InstallToDesktop' $INSTALL_DESKTOP"
    "  StrCmp $INSTALL_DESKTOP 1 0 +4"
    ${qpv_desktop_commands})
# The installer's own PATH made again from the registry, as a process started
# now would have it, before bin is put on PATH: the step that does so looks
# there for bin and leaves PATH alone when it finds it. Installed over an old
# version, whose uninstaller has just taken bin off PATH, the installer still
# holds the PATH it started with, bin on it.
list(APPEND qpv_register
    "  ReadRegStr $0 HKLM 'SYSTEM\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment' 'Path'"
    "  ReadRegStr $1 HKCU 'Environment' 'PATH'"
    # The two joined by a semicolon, made as a character: one in these lines
    # would part them as a CMake list.
    "  IntFmt $2 '%c' 59"
    "  StrCmp $1 '' +2"
    "  StrCpy $0 '$0$2$1'"
    "  ExpandEnvStrings $0 $0"
    "  StrCpy $1 PATH"
    "  System::Call 'kernel32::SetEnvironmentVariable(t r1, t r0)'")
string(JOIN "\n" CPACK_NSIS_EXTRA_INSTALL_COMMANDS ${qpv_register})
string(JOIN "\n" CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS ${qpv_unregister})

# The uninstaller removes the program's registry key under the maker's; these
# commands, which it runs after that, remove the shortcut, and the maker's key
# too once it is empty.
string(JOIN "\n" CPACK_NSIS_DELETE_ICONS_EXTRA
    "  Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Quorvel Picture Viewer.lnk'"
    "  Delete '${qpv_desktop_shortcut}'"
    "  DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'")

include(CPack)
