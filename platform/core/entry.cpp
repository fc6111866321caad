// The program's entry: the runtime's start-up hands over to WinMain with the
// module instance, as on the platform. The viewer reads no command line, so it
// gets an empty one.
#include <windows.h>

int main() {
    char commandLine[] = "";
    int status = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    // A process's exit status keeps only its low 8 bits here, where the
    // platform keeps 32: a WinMain that failed to start returns the instance
    // handle's value (0x400000), which cut to 8 bits would read as success.
    // Any status that 8 bits cannot carry is a failure.
    return status >= 0 && status <= 255 ? status : 1;
}
