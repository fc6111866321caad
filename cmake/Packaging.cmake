# The packages, made by CPack from the install rules: in a Linux release build
# `cpack -G DEB` gives the Debian package; in the MinGW build `cpack -G NSIS`
# gives the Windows installer and `cpack -G ZIP` the same files in an archive.

# Every package carries the licence; on Linux it is the Debian copyright file
# (data/CMakeLists.txt).
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()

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
    "The command quorvel-render writes the same pictures as PNG files and makes"
    "the file manager's thumbnails of screen files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Quorvel Picture Viewer")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
    set(CPACK_GENERATOR NSIS ZIP)
else()
    set(CPACK_GENERATOR DEB)
    # The programs stripped of their symbols. (The Windows program is
    # stripped when linked; stripping it again would only stamp a new time in
    # it, and the installer's files would differ from the ZIP's.)
    set(CPACK_STRIP_FILES ON)
endif()

# Debian: quorvel-picture-viewer_VERSION_ARCH.deb, its library dependencies
# found by dpkg-shlibdeps.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# Windows: a 64-bit program under Program Files, a Start-menu shortcut to it,
# an uninstaller registered with Add/Remove Programs. No file type is
# associated: on Windows .scr is the screen saver's, which the system runs as
# a program.
set(CPACK_NSIS_PACKAGE_NAME "Quorvel Picture Viewer")
set(CPACK_NSIS_DISPLAY_NAME "Quorvel Picture Viewer")
set(CPACK_PACKAGE_EXECUTABLES quorvel-viewer "Quorvel Picture Viewer")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\quorvel-viewer.exe")
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/icons/quorvel-picture-viewer.ico)
set(CPACK_NSIS_MUI_UNIICON ${CPACK_NSIS_MUI_ICON})
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The uninstaller removes the program's registry key under the maker's; these
# commands, which it runs after that, remove the maker's key too once it is
# empty.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "DeleteRegKey /ifempty SHCTX 'Software\\\\${CPACK_PACKAGE_VENDOR}'")

include(CPack)
