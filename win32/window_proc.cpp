#include "win32/window_proc.h"

#include <commdlg.h>

#include "viewer/picture_state.h"
#include "win32/resources.h"

namespace {

// Invalidates the whole client area without erasing, so the next paint draws
// the whole picture again.
void RefreshWindow(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    InvalidateRect(window, &client, FALSE);
}

// One character more than MAX_PATH (260), which already counts the
// terminating NUL: room for a path of 260 characters and its NUL.
constexpr DWORD kPathBufferSize = 261;

// Pairs of display name and pattern, each NUL-terminated; the list ends with an
// empty name.
constexpr char kOpenFilter[] =
    "Quorvel Screen File (*.scr)\0*.scr\0"
    "All files (*.*)\0*.*\0";

// Stretches the current picture over the whole client area, or fills it black
// when there is none.
void PaintPicture(HDC dc, const RECT& client) {
    const IndexedBitmap* bitmap = gPictureState.bitmap;
    if (bitmap != nullptr) {
        const BITMAPINFOHEADER& header = bitmap->info->bmiHeader;
        LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
        StretchDIBits(dc, client.left, client.top, client.right - client.left,
                      client.bottom - client.top, 0, 0, header.biWidth, height, bitmap->bits,
                      bitmap->info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &client, black);
    DeleteObject(black);
}

// Draws the whole client area, not only the invalid part.
void OnPaint(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) return;
    PaintPicture(dc, client);
    EndPaint(window, &paint);
}

// File > Open: asks for a screen file and shows it, or keeps what was shown.
void OnOpen(HWND window) {
    char path[kPathBufferSize] = "";
    OPENFILENAMEA dialog = {};
    // The structure without the Windows 2000 fields, at this build's pointer size.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = window;
    dialog.lpstrFilter = kOpenFilter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = kPathBufferSize;
    dialog.lpstrTitle = "Open";
    dialog.Flags = OFN_EXPLORER;
    if (!GetOpenFileNameA(&dialog)) return;
    OpenPicture(path);
    RefreshWindow(window);
}

// View > Mode: draws the picture again in `mode`, as the palette allows.
void OnMode(HWND window, int mode) {
    SetViewMode(mode);
    RefreshWindow(window);
}

// The menu commands.
void OnCommand(HWND window, WORD command) {
    switch (command) {
        case CMD_OPEN:
            OnOpen(window);
            break;
        case CMD_EXIT:
            DestroyWindow(window);
            break;
        case CMD_MODE0:
            OnMode(window, 0);
            break;
        case CMD_MODE1:
            OnMode(window, 1);
            break;
        case CMD_MODE2:
            OnMode(window, 2);
            break;
    }
}

}  // namespace

LRESULT CALLBACK ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // painting covers the whole client area
        case WM_PAINT:
            OnPaint(window);
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            break;
        case WM_COMMAND:
            OnCommand(window, LOWORD(wParam));
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
