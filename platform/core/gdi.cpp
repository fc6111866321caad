// The graphics calls: solid brushes, filling and stretching a bitmap into a
// window's client area.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/core/pixel_surface.h"
#include "platform/core/window_manager.h"

struct PlatformBrush {
    COLORREF colour;
};

namespace {

PlatformBrush gWhiteBrush = {RGB(255, 255, 255)};
PlatformBrush gBlackBrush = {RGB(0, 0, 0)};

// The brushes CreateSolidBrush made and DeleteObject has not yet freed.
std::vector<PlatformBrush*> gLiveBrushes;

bool IsStockBrush(const PlatformBrush* brush) {
    return brush == &gWhiteBrush || brush == &gBlackBrush;
}

bool IsLiveBrush(const PlatformBrush* brush) {
    return std::find(gLiveBrushes.begin(), gLiveBrushes.end(), brush) != gLiveBrushes.end();
}

}  // namespace

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    PlatformBrush* brush = new PlatformBrush{colour & 0x00FFFFFF};
    gLiveBrushes.push_back(brush);
    return brush;
}

HGDIOBJ WINAPI GetStockObject(int object) {
    switch (object) {
        case WHITE_BRUSH:
            return &gWhiteBrush;
        case BLACK_BRUSH:
            return &gBlackBrush;
    }
    return nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
    PlatformBrush* brush = static_cast<PlatformBrush*>(object);
    if (IsStockBrush(brush)) return TRUE;  // stock objects stay
    auto it = std::find(gLiveBrushes.begin(), gLiveBrushes.end(), brush);
    if (it == gLiveBrushes.end()) return FALSE;
    gLiveBrushes.erase(it);
    delete brush;
    return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    WindowRecord* window = FindDcWindow(dc);
    if (window == nullptr || rect == nullptr) return 0;
    // System colour numbers (COLOR_WINDOW + 1...) are not brushes here.
    if (!IsStockBrush(brush) && !IsLiveBrush(brush)) return 0;
    FillSurfaceRect(&window->surface, DcClip(*window), *rect, ColourToPixel(brush->colour));
    return 1;
}

int WINAPI StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                         int ySrc, int srcWidth, int srcHeight, const VOID* bits,
                         const BITMAPINFO* info, UINT usage, DWORD rop) {
    WindowRecord* window = FindDcWindow(dc);
    if (window == nullptr) return 0;
    // Colour tables of RGB values, copied as they are.
    if (usage != DIB_RGB_COLORS || rop != SRCCOPY) return 0;
    return StretchDibToSurface(&window->surface, DcClip(*window), xDest, yDest, destWidth,
                               destHeight, xSrc, ySrc, srcWidth, srcHeight, bits, info);
}
