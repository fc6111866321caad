// The program's entry: the runtime's start-up hands over to WinMain with the
// module instance, as on the platform. The viewer reads no command line, so it
// gets an empty one.
#include <windows.h>

int main() {
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
}
