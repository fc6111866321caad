// The in-memory back end: windows as plain records, for tests.
#include "platform/memory/memory_window.h"

#include <deque>

#include "platform/core/window_manager.h"

struct NativeWindow {
    int paints;
};

namespace {

static_assert(kMemoryUnpaintedPixel == kUnpaintedPixel);

struct OpenAnswer {
    bool chosen;
    std::string path;
};

struct MemoryBackend {
    std::deque<std::function<void()>> idleSteps;
    std::deque<OpenAnswer> openAnswers;
    int openCalls;
    OpenRequest lastOpen;
};

MemoryBackend gMemory;

}  // namespace

bool BackendCreateWindow(WindowRecord* window, int, int) {
    window->native = new NativeWindow{0};
    return true;
}

void BackendDestroyWindow(WindowRecord* window) {
    delete window->native;
    window->native = nullptr;
}

void BackendShowWindow(WindowRecord*, bool) {}

void BackendInvalidate(WindowRecord*) {}

bool BackendPaintsFromQueue() { return true; }

bool BackendWaitForEvents() {
    if (gMemory.idleSteps.empty()) return false;
    std::function<void()> step = std::move(gMemory.idleSteps.front());
    gMemory.idleSteps.pop_front();
    step();
    return true;
}

void BackendPresent(WindowRecord* window) { ++window->native->paints; }

bool BackendAskOpenPath(const OpenRequest& request, std::string* path, size_t*) {
    ++gMemory.openCalls;
    gMemory.lastOpen = request;
    if (gMemory.openAnswers.empty()) return false;
    OpenAnswer answer = gMemory.openAnswers.front();
    gMemory.openAnswers.pop_front();
    if (!answer.chosen) return false;
    *path = answer.path;
    return true;
}

void MemoryOnIdle(std::function<void()> step) { gMemory.idleSteps.push_back(std::move(step)); }

void MemoryClearIdleSteps() { gMemory.idleSteps.clear(); }

size_t MemoryIdleStepsLeft() { return gMemory.idleSteps.size(); }

BOOL MemoryResize(HWND window, int width, int height) {
    if (!IsWindow(window)) return FALSE;
    ResizeClient(window, width, height);
    return TRUE;
}

BOOL MemoryChooseMenuItem(HWND window, UINT id) {
    UINT state = GetMenuState(GetMenu(window), id, MF_BYCOMMAND);
    if (state == UINT(-1) || (state & (MF_GRAYED | MF_DISABLED))) return FALSE;
    return PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

BOOL MemoryClickClose(HWND window) {
    if (!IsWindow(window)) return FALSE;
    SendMessageA(window, WM_CLOSE, 0, 0);
    return TRUE;
}

uint32_t MemoryPixel(HWND handle, int x, int y) {
    WindowRecord* window = FindWindowRecord(handle);
    if (window == nullptr) return kMemoryNoPixel;
    const PixelSurface& surface = window->surface;
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return kMemoryNoPixel;
    return surface.pixels[size_t(y) * size_t(surface.width) + size_t(x)];
}

int MemoryPaintCount(HWND handle) {
    WindowRecord* window = FindWindowRecord(handle);
    return window != nullptr ? window->native->paints : 0;
}

void MemoryAnswerOpen(const std::string& path) {
    gMemory.openAnswers.push_back(OpenAnswer{true, path});
}

void MemoryCancelOpen() { gMemory.openAnswers.push_back(OpenAnswer{false, std::string()}); }

int MemoryOpenCalls() { return gMemory.openCalls; }

const OpenRequest& MemoryLastOpen() { return gMemory.lastOpen; }

void MemoryReset() {
    ReleaseWindowManager();
    gMemory.idleSteps.clear();
    gMemory.openAnswers.clear();
    gMemory.openCalls = 0;
    gMemory.lastOpen = OpenRequest();
    ForgetLastOpenFolder();
}
