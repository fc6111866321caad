// Resource and command identifiers, shared by the resource script and the code.
#ifndef QPV_WIN32_RESOURCES_H
#define QPV_WIN32_RESOURCES_H

#define MENU_MAIN 101
// The program's icon, which Explorer shows (Windows only; the window class has
// none).
#define ICON_PROGRAM 1

#define CMD_OPEN 57601
#define CMD_EXIT 40002
#define CMD_MODE0 40004
#define CMD_MODE1 40005
#define CMD_MODE2 40006

#endif
