// The GTK viewer on a real X server (run under Xvfb, for instance
// `xvfb-run -s '-screen 0 3840x2400x24' gtk_window_bench`):
//
// - InvalidationToFrame: a window of the GTK back end whose window procedure
//   stretches the viewer's 640 x 200 picture over its client area, as the
//   viewer paints; each iteration invalidates it and waits until the frame
//   has been drawn and the X server has taken all of it.
// - StartToBlackFrame: the time from starting a program to its first frame
//   with the client area black, and its resident memory then, for the viewer
//   and beside it a minimal GTK 3 program with one window and a menu bar;
//   for both also the resident memory once a file chosen through File >
//   Open... is shown (driven with xdotool): the viewer's picture, the minimal
//   program's white client area, after the same file chooser.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "render/indexed_bitmap.h"
#include "picture/screen_file.h"
#include "tests/support/test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// --- Invalidation to frame --------------------------------------------------

struct PaintedWindow {
    IndexedBitmap bitmap;
    HWND window;
    int paints;
};

PaintedWindow gPainted;

LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        RECT client;
        GetClientRect(window, &client);
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(window, &paint)) {
            const IndexedBitmap& b = gPainted.bitmap;
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, kPictureWidth,
                          kPictureHeight, b.bits, reinterpret_cast<const BITMAPINFO*>(b.info),
                          DIB_RGB_COLORS, SRCCOPY);
            EndPaint(window, &paint);
            ++gPainted.paints;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Runs GTK until the window has painted once more, then waits for the X
// server to have done all it was asked. False when it did not within 5 s.
bool WaitForFrame(int paintsBefore) {
    Clock::time_point start = Clock::now();
    while (gPainted.paints == paintsBefore) {
        if (Seconds(start) > 5) return false;
        gtk_main_iteration_do(FALSE) || (g_usleep(100), true);
    }
    gdk_display_sync(gdk_display_get_default());
    return true;
}

bool MakePaintedWindow(int width, int height) {
    CreateIndexedBitmap(&gPainted.bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel);
    for (unsigned pen = 0; pen < 16; ++pen) {
        SetColourSlot(&gPainted.bitmap, pen, uint8_t(pen * 17), uint8_t(255 - pen * 13),
                      uint8_t(pen * 5));
    }
    for (int y = 0; y < kPictureHeight; ++y) {
        uint8_t* row = BitmapRow(&gPainted.bitmap, unsigned(y));
        for (int x = 0; x < kPictureWidth; ++x) row[x] = uint8_t((x / 3 + y) % 16);
    }
    static ATOM windowClass = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = PaintProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "FrameBenchClass";
        return RegisterClassA(&windowClass);
    }();
    if (windowClass == 0) return false;
    int before = gPainted.paints;
    gPainted.window =
        CreateWindowExA(0, "FrameBenchClass", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                        width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    return gPainted.window != nullptr && WaitForFrame(before);
}

void ReleasePaintedWindow() {
    if (gPainted.window != nullptr) DestroyWindow(gPainted.window);
    gPainted.window = nullptr;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    ReleaseIndexedBitmap(&gPainted.bitmap);
}

void BM_InvalidationToFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X server (DISPLAY)");
        return;
    }
    if (!MakePaintedWindow(int(state.range(0)), int(state.range(1)))) {
        ReleasePaintedWindow();
        state.SkipWithError("the window did not paint");
        return;
    }
    for (auto _ : state) {
        // Past GTK's pacing of frames to the screen's refresh, so that the
        // frame is drawn at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Clock::time_point start = Clock::now();
        int before = gPainted.paints;
        InvalidateRect(gPainted.window, nullptr, FALSE);
        if (!WaitForFrame(before)) {
            state.SkipWithError("no frame within 5 s");
            break;
        }
        state.SetIterationTime(Seconds(start));
    }
    ReleasePaintedWindow();
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * state.range(1) * 4);
}
BENCHMARK(BM_InvalidationToFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

// --- Start-up ----------------------------------------------------------------

// `program` started in `folder`, which is also its home, with the same quiet
// GTK surroundings as the desktop tests.
pid_t Start(const char* program, const char* folder) {
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder) != 0) _exit(127);
        setenv("HOME", folder, 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The viewable top-level window of process `pid`, or 0.
Window WindowOf(Display* display, pid_t pid) {
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) return 0;
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &value) == Success &&
            value != nullptr && items == 1 &&
            *reinterpret_cast<unsigned long*>(value) == (unsigned long)pid) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (value != nullptr) XFree(value);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// The colour at (x, y) of `window`, as 0xRRGGBB; -1 when it cannot be read.
long PixelAt(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return -1;
    long pixel = long(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

// The client area's bottom middle, which only the program's painting covers.
long ClientPixel(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return -1;
    return PixelAt(display, window, attributes.width / 2, attributes.height - 8);
}

// VmRSS of `pid` in bytes, or 0.
int64_t ResidentBytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
    }
    return 0;
}

// Polls `condition` every 200 us for up to `limit` seconds.
template <typename Condition>
bool PollFor(double limit, Condition condition) {
    Clock::time_point start = Clock::now();
    while (!condition()) {
        if (Seconds(start) > limit) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

// xdotool with `arguments`, on the display; true when it succeeded.
bool Xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Opens `name` through File > Open... in the viewer's window `window`: F10
// opens the first menu, Down and Return choose Open..., then the file
// chooser's location field takes the name. True once the client area is no
// longer black.
bool OpenThroughMenu(Display* display, Window window, const char* name) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    std::string centre = std::to_string(attributes.x + attributes.width / 2) + " " +
                         std::to_string(attributes.y + attributes.height / 2);
    if (!Xdotool("mousemove " + centre + " key F10 sleep 0.3 key Down Return")) return false;
    Window dialog = 0;
    auto dialogShown = [&] {
        Window root = DefaultRootWindow(display), parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, root, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            char* title = nullptr;
            XWindowAttributes a;
            if (XFetchName(display, children[i], &title) && title != nullptr &&
                std::strcmp(title, "Open") == 0 && XGetWindowAttributes(display, children[i], &a) &&
                a.map_state == IsViewable) {
                dialog = children[i];
            }
            if (title != nullptr) XFree(title);
        }
        if (children != nullptr) XFree(children);
        return dialog != 0;
    };
    if (!PollFor(10, dialogShown)) return false;
    XGetWindowAttributes(display, dialog, &attributes);
    centre = std::to_string(attributes.x + attributes.width / 2) + " " +
             std::to_string(attributes.y + attributes.height / 2);
    Xdotool("mousemove " + centre +
            " sleep 0.5 key ctrl+l sleep 0.3 key ctrl+a type --delay 100 '" + std::string(name) +
            "'");
    // Return again while the chooser is still busy with the last key typed.
    auto shown = [&] { return ClientPixel(display, window) > 0; };
    for (int attempt = 0; attempt < 3; ++attempt) {
        Xdotool("key Return");
        if (PollFor(3, shown)) return true;
    }
    return false;
}

void StartUp(benchmark::State& state, const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        state.SkipWithError("no X server (DISPLAY)");
        return;
    }
    // A raw screen of pen 0 all over: white in the built-in palette.
    TempDir pictures;
    pictures.Write("picture.scr", Bytes(kScreenImageSize, 0));
    int64_t resident = 0, residentWithPicture = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        pid_t pid = Start(program, pictures.path().c_str());
        Window window = 0;
        bool black = PollFor(20, [&] {
            if (window == 0) window = WindowOf(display, pid);
            return window != 0 && ClientPixel(display, window) == 0;
        });
        state.SetIterationTime(Seconds(start));
        resident += ResidentBytes(pid);
        if (!black) {
            Stop(pid);
            state.SkipWithError("no black frame within 20 s");
            break;
        }
        if (!OpenThroughMenu(display, window, "~/picture.scr")) {
            Stop(pid);
            state.SkipWithError("the chosen file did not show");
            break;
        }
        residentWithPicture += ResidentBytes(pid);
        Stop(pid);
    }
    XCloseDisplay(display);
    double iterations = double(state.iterations());
    state.counters["resident_MB"] = double(resident) / iterations / 1e6;
    state.counters["resident_with_picture_MB"] = residentWithPicture / iterations / 1e6;
}

// QPV_BENCH_VIEWER names another build of the viewer to measure.
void BM_StartToBlackFrame_Viewer(benchmark::State& state) {
    const char* other = std::getenv("QPV_BENCH_VIEWER");
    StartUp(state, other != nullptr ? other : QPV_VIEWER_PROGRAM);
}
BENCHMARK(BM_StartToBlackFrame_Viewer)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void BM_StartToBlackFrame_MinimalGtk(benchmark::State& state) {
    StartUp(state, QPV_MINIMAL_GTK_PROGRAM);
}
BENCHMARK(BM_StartToBlackFrame_MinimalGtk)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace
