// Painting the viewer's 640 x 200 picture over a full-HD and a 4K client area
// in the GTK back end: StretchDIBits from the indexed bits into the pixels a
// draw gives, then the hand-over of those pixels to a cairo context as
// EndPaint does on a draw. Beside it, in the same run: the same through the
// spare image (a target it cannot paint straight into), the old way (the
// window's own surface, then a copy), the surface alone, a memset of one
// destination frame (the floor any full repaint pays: it only writes the
// frame, as a stretch must), a memcpy of one (which also reads a frame, so no
// floor of a stretch from a small picture), and cairo's own
// nearest-neighbour scaling of the same picture into the same target
// (CAIRO_FILTER_NEAREST on an image surface), from the indexed bits.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/pixel_surface.h"
#include "platform/gtk/gtk_backend.h"
#include "render/indexed_bitmap.h"

namespace {

// The picture as the viewer paints it: 16 colours, pens in stripes and steps
// so that neighbouring pixels differ.
struct Picture {
    IndexedBitmap bitmap;
    Picture() {
        CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel);
        for (unsigned pen = 0; pen < 16; ++pen) {
            SetColourSlot(&bitmap, pen, uint8_t(pen * 17), uint8_t(255 - pen * 13),
                          uint8_t(pen * 5));
        }
        for (int y = 0; y < kPictureHeight; ++y) {
            uint8_t* row = BitmapRow(&bitmap, unsigned(y));
            for (int x = 0; x < kPictureWidth; ++x) row[x] = uint8_t((x / 3 + y) % 16);
        }
    }
    ~Picture() { ReleaseIndexedBitmap(&bitmap); }
};

// What the screen is handed the pixels in: an image surface of the frame size.
struct Target {
    cairo_surface_t* surface;
    cairo_t* cr;
    Target(int width, int height, cairo_format_t format = CAIRO_FORMAT_RGB24)
        : surface(cairo_image_surface_create(format, width, height)), cr(cairo_create(surface)) {}
    ~Target() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

int Width(const benchmark::State& state) { return int(state.range(0)); }
int Height(const benchmark::State& state) { return int(state.range(1)); }

void SetFrameBytes(benchmark::State& state) {
    state.SetBytesProcessed(int64_t(state.iterations()) * Width(state) * Height(state) * 4);
}

// One draw as the GTK back end does it: StretchDIBits into the pixels the
// draw gives, then EndPaint's hand-over, onto a target of `format`. An RGB24
// target is painted straight into; an ARGB32 one (a window with an alpha
// channel) through the spare image, which is then copied over.
void StretchToScreen(benchmark::State& state, cairo_format_t format) {
    Picture picture;
    Target target(Width(state), Height(state), format);
    cairo_surface_t* spare = nullptr;
    RECT clip{0, 0, Width(state), Height(state)};
    for (auto _ : state) {
        DrawPixels draw;
        if (!BeginDraw(target.cr, nullptr, Width(state), Height(state), &spare, &draw)) {
            state.SkipWithError("no pixels to draw into");
            break;
        }
        StretchDibToSurface(&draw.surface, clip, 0, 0, Width(state), Height(state), 0, 0,
                            kPictureWidth, kPictureHeight, picture.bitmap.bits,
                            picture.bitmap.info);
        EndDraw(target.cr, draw);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
    ReleaseSpareImage(&spare);
}

void BM_StretchDIBitsToScreen(benchmark::State& state) {
    StretchToScreen(state, CAIRO_FORMAT_RGB24);
}

void BM_StretchDIBitsToScreenThroughSpare(benchmark::State& state) {
    StretchToScreen(state, CAIRO_FORMAT_ARGB32);
}

// What the hand-over did before: StretchDIBits into the window's own surface,
// then a copy of it onto the target.
void BM_StretchDIBitsThenCopy(benchmark::State& state) {
    Picture picture;
    PixelSurface surface{nullptr, 0, 0};
    ResizePixelSurface(&surface, Width(state), Height(state), 0);
    Target target(Width(state), Height(state));
    RECT clip{0, 0, Width(state), Height(state)};
    for (auto _ : state) {
        StretchDibToSurface(&surface, clip, 0, 0, Width(state), Height(state), 0, 0, kPictureWidth,
                            kPictureHeight, picture.bitmap.bits, picture.bitmap.info);
        PresentSurface(target.cr, surface);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
    ReleasePixelSurface(&surface);
}

// StretchDIBits alone, into the surface.
void BM_StretchDIBitsToSurface(benchmark::State& state) {
    Picture picture;
    PixelSurface surface{nullptr, 0, 0};
    ResizePixelSurface(&surface, Width(state), Height(state), 0);
    RECT clip{0, 0, Width(state), Height(state)};
    for (auto _ : state) {
        StretchDibToSurface(&surface, clip, 0, 0, Width(state), Height(state), 0, 0, kPictureWidth,
                            kPictureHeight, picture.bitmap.bits, picture.bitmap.info);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
    ReleasePixelSurface(&surface);
}

void BM_FrameMemset(benchmark::State& state) {
    size_t bytes = size_t(Width(state)) * size_t(Height(state)) * 4;
    std::vector<uint8_t> to(bytes, 0);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(to.data(), ++value, bytes);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
}

void BM_FrameMemcpy(benchmark::State& state) {
    size_t bytes = size_t(Width(state)) * size_t(Height(state)) * 4;
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
}

// The indexed bits through the colour table into a 640 x 200 image, then
// cairo scales that image over the target.
void BM_CairoNearestScaling(benchmark::State& state) {
    Picture picture;
    Target target(Width(state), Height(state));
    cairo_surface_t* source =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight);
    const RGBQUAD* table = BitmapColours(&picture.bitmap);
    uint32_t colours[256] = {};
    for (int i = 0; i < 16; ++i) {
        colours[i] =
            uint32_t(table[i].rgbRed) << 16 | uint32_t(table[i].rgbGreen) << 8 | table[i].rgbBlue;
    }
    for (auto _ : state) {
        cairo_surface_flush(source);
        uint8_t* data = cairo_image_surface_get_data(source);
        int stride = cairo_image_surface_get_stride(source);
        for (int y = 0; y < kPictureHeight; ++y) {
            const uint8_t* pens = BitmapRow(&picture.bitmap, unsigned(y));
            uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < kPictureWidth; ++x) row[x] = colours[pens[x]];
        }
        cairo_surface_mark_dirty(source);
        cairo_save(target.cr);
        cairo_scale(target.cr, double(Width(state)) / kPictureWidth,
                    double(Height(state)) / kPictureHeight);
        cairo_set_source_surface(target.cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(target.cr), CAIRO_FILTER_NEAREST);
        cairo_set_operator(target.cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(target.cr);
        cairo_restore(target.cr);
        cairo_surface_flush(target.surface);
        benchmark::ClobberMemory();
    }
    SetFrameBytes(state);
    cairo_surface_destroy(source);
}

void FrameSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_StretchDIBitsToScreen)->Apply(FrameSizes);
BENCHMARK(BM_StretchDIBitsToScreenThroughSpare)->Apply(FrameSizes);
BENCHMARK(BM_StretchDIBitsThenCopy)->Apply(FrameSizes);
BENCHMARK(BM_StretchDIBitsToSurface)->Apply(FrameSizes);
BENCHMARK(BM_FrameMemset)->Apply(FrameSizes);
BENCHMARK(BM_FrameMemcpy)->Apply(FrameSizes);
BENCHMARK(BM_CairoNearestScaling)->Apply(FrameSizes);

}  // namespace
