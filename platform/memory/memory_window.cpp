// The in-memory back end: windows as plain records, for tests.
#include "platform/memory/memory_window.h"

#include <deque>

#include "platform/core/backend.h"

// Stands in for a display and a user by feeding the message loop from queues held in gMemory. When
// the loop has nothing to return, BackendWaitForEvents draws one window with a due request, or
// else runs one queued step, and returns false once neither is left. Draw requests are recorded by
// RequestDraw, on invalidation and on present, and only on the kDrawRequests path. Open dialogs
// take their answers from a queue of their own.
struct NativeWindow {
    int paints;
    bool drawRequested;  // with kDrawRequests: a draw is due
    bool drawing;        // inside its draw
};

namespace {

struct OpenAnswer {
    bool chosen;
    std::string path;
};

struct MemoryBackend {
    MemoryPaintPath paintPath;
    std::deque<std::function<void()>> idleSteps;
    std::deque<OpenAnswer> openAnswers;
    int openCalls;
    OpenRequest lastOpen;
};

MemoryBackend gMemory;

// Draws the first visible window (in creation order) that has a draw request,
// as GTK's draw signal would; false when none has.
bool DrawRequestedWindow() {
    for (auto& record : gWindowManager.windows) {
        // A hidden window keeps its request, so it is drawn once it becomes visible.
        if (!record->visible || !record->native->drawRequested) continue;
        HWND handle = record->handle;
        // Cleared before the draw, with drawing set, so that invalidation or EndPaint inside it
        // records no new request; otherwise each draw would cause another and the idle steps would
        // never get their turn.
        record->native->drawRequested = false;
        record->native->drawing = true;
        DrawWindow(handle);
        // Looked up again because the window's own code runs during the draw and may destroy the
        // window, which frees its native part.
        if (WindowRecord* window = FindWindowRecord(handle)) window->native->drawing = false;
        return true;
    }
    return false;
}

void RequestDraw(WindowRecord* window) {
    if (gMemory.paintPath == MemoryPaintPath::kDrawRequests && !window->native->drawing) {
        window->native->drawRequested = true;
    }
}

}  // namespace

bool BackendCreateWindow(WindowRecord* window, int, int) {
    window->native = new NativeWindow{0, false, false};
    return true;
}

void BackendDestroyWindow(WindowRecord* window) {
    delete window->native;
    window->native = nullptr;
}

void BackendShowWindow(WindowRecord*, bool) {}

void BackendInvalidate(WindowRecord* window) { RequestDraw(window); }

bool BackendPaintsFromQueue() { return gMemory.paintPath == MemoryPaintPath::kQueue; }

bool BackendWaitForEvents() {
    if (DrawRequestedWindow()) return true;
    if (gMemory.idleSteps.empty()) return false;
    // Taken off the queue before it runs, so a step may itself queue or clear steps.
    std::function<void()> step = std::move(gMemory.idleSteps.front());
    gMemory.idleSteps.pop_front();
    step();
    return true;
}

void BackendPresent(WindowRecord* window) {
    ++window->native->paints;
    // Painted outside a draw: the screen catches up on the next one.
    RequestDraw(window);
}

// Counts the call and keeps the request even when the answer is a cancel, which leaves path
// untouched.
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

void MemorySetPaintPath(MemoryPaintPath path) { gMemory.paintPath = path; }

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
    // Posted, so the command is handled only when the loop fetches it, whereas MemoryClickClose
    // has its message handled before it returns.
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
    // Rows lie end to end without padding: in a surface 4 wide, (1, 2) is pixel 2 * 4 + 1 = 9.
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

// Refers to the live record, which the next Open dialog or MemoryReset overwrites; copy it to
// compare two requests.
const OpenRequest& MemoryLastOpen() { return gMemory.lastOpen; }

void MemoryReset() {
    ReleaseWindowManager();
    gMemory.paintPath = MemoryPaintPath::kQueue;
    gMemory.idleSteps.clear();
    gMemory.openAnswers.clear();
    gMemory.openCalls = 0;
    gMemory.lastOpen = OpenRequest();
    ForgetLastOpenFolder();
}
