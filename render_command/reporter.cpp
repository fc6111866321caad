#include "render_command/reporter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "system/file_system.h"
#include "render_command/options.h"
#include "render_command/output_file.h"

namespace {

struct Reporter {
    std::mutex lock;
    bool progress;  // a progress line is drawn
    bool drawn;     // and is on the screen now
    bool plain;     // the terminal takes no escape sequences: lines are cleared with spaces
    size_t width;   // the characters of the line on the screen
    size_t total;
    size_t done;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point lastDraw;
    std::vector<std::vector<std::string>> lines;  // each picture's, until written
    std::vector<bool> finished;
    size_t written;  // the pictures whose lines are out
};

Reporter gReporter;

// The lines of the picture this thread renders, or null outside a picture.
thread_local std::vector<std::string>* tPictureLines = nullptr;

// Clears the progress line, if one is on the screen; the lock is held.
void ClearProgress() {
    if (!gReporter.drawn) return;
    if (gReporter.plain)
        std::fprintf(stderr, "\r%*s\r", int(gReporter.width), "");
    else
        std::fputs("\r\033[K", stderr);
    gReporter.drawn = false;
}

void DrawProgress() {
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - gReporter.start).count();
    double rate = seconds > 0 ? double(gReporter.done) / seconds : 0;
    size_t left = gReporter.total - gReporter.done;
    long remaining = rate > 0 ? long(double(left) / rate + 0.5) : 0;
    char line[128];
    int width =
        std::snprintf(line, sizeof line, "%zu/%zu files, %.0f files/s, %ld:%02ld left",
                      gReporter.done, gReporter.total, rate, remaining / 60, remaining % 60);
    size_t shown = width < 0 ? 0 : std::min(size_t(width), sizeof line - 1);
    // Without escape sequences, spaces cover what a longer line left.
    if (gReporter.plain)
        std::fprintf(stderr, "\r%s%*s", line,
                     int(gReporter.drawn && gReporter.width > shown ? gReporter.width - shown : 0),
                     "");
    else
        std::fprintf(stderr, "\r%s\033[K", line);
    gReporter.width = std::max(shown, gReporter.drawn ? gReporter.width : 0);
    gReporter.drawn = true;
}

void WriteLine(const std::string& line) {
    ClearProgress();
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

void Report(const std::string& line) {
    if (tPictureLines != nullptr) {
        tPictureLines->push_back(line);
        return;
    }
    std::lock_guard<std::mutex> hold(gReporter.lock);
    WriteLine(line);
    std::fflush(stderr);
}

void StartPictures(size_t count, bool progress) {
    gReporter.total = count;
    gReporter.done = 0;
    gReporter.progress = progress;
    gReporter.plain = progress && !TerminalTakesEscapes();
    gReporter.start = std::chrono::steady_clock::now();
    gReporter.lines.assign(count, {});
    gReporter.finished.assign(count, false);
    gReporter.written = 0;
}

void StartPicture(size_t index) { tPictureLines = &gReporter.lines[index]; }

void PictureDone(size_t index) {
    tPictureLines = nullptr;
    std::lock_guard<std::mutex> hold(gReporter.lock);
    gReporter.finished[index] = true;
    for (; gReporter.written < gReporter.total && gReporter.finished[gReporter.written];
         ++gReporter.written) {
        for (const std::string& line : gReporter.lines[gReporter.written]) WriteLine(line);
        gReporter.lines[gReporter.written].clear();
    }
    ++gReporter.done;
    if (!gReporter.progress) return;
    auto now = std::chrono::steady_clock::now();
    if (gReporter.done < gReporter.total &&
        now - gReporter.lastDraw < std::chrono::milliseconds(100))
        return;
    gReporter.lastDraw = now;
    DrawProgress();
    std::fflush(stderr);
}

void Fail(const std::string& path, const std::string& reason) {
    Report(std::string(kProgram) + ": " + Printable(path) + ": " + reason);
}

void Warn(const std::string& path, const std::string& reason) {
    Report(std::string(kProgram) + ": warning: " + Printable(path) + ": " + reason);
}

void EndPictures() {
    std::lock_guard<std::mutex> hold(gReporter.lock);
    ClearProgress();
    std::fflush(stderr);
}
