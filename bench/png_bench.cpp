// The render command's PNG writer on picture-like screens in every mode,
// native (640 x 200, 16 colours in 4 bits) and as 256 thumbnails (RGB), beside
// libpng as the command used it before (zlib's level 6, its adaptive filters
// on RGB), and beside libdeflate and zlib at each level on the same unfiltered
// rows. Each shows its bytes a picture, the figures beside which the writer's
// levels were chosen.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include "picture/palette_file.h"
#include "render/picture_scale.h"
#include "render/screen_render.h"
#include "png/png_file.h"
#include "tests/support/screen_samples.h"

namespace {

constexpr PixelDensity kDensity{5670, 2835};

// A picture as the command writes it: its rows and, for a palette picture,
// its colours; beside them the rows as they go into the zlib stream (a filter
// byte of 0, then the pixels, packed).
struct Picture {
    uint32_t width;
    uint32_t height;
    int channels;  // 1: palette indices, 3: RGB
    std::vector<uint8_t> pixels;
    std::vector<PngColour> palette;
    std::vector<uint8_t> filtered;

    std::vector<const uint8_t*> Rows() const {
        std::vector<const uint8_t*> rows;
        for (uint32_t y = 0; y < height; ++y)
            rows.push_back(pixels.data() + size_t(y) * width * size_t(channels));
        return rows;
    }
};

// Eight scenes in each mode, drawn in the built-in palette: native pictures,
// or their thumbnails 256 wide.
std::vector<Picture> MakePictures(bool thumbnails) {
    std::vector<Picture> pictures;
    IndexedBitmap bitmap;
    CreateIndexedBitmap(&bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel);
    for (int mode = 0; mode < 3; ++mode) {
        for (unsigned seed = 0; seed < 8; ++seed) {
            Bytes image = RealScreenImage(mode, seed);
            RenderScreen(&bitmap, image.data(), mode, BuiltInPaletteRecord());
            Picture picture{kPictureWidth, kPictureHeight, 1, {}, {}, {}};
            if (thumbnails) {
                RgbPicture thumbnail = MakeThumbnail(&bitmap, 256);
                picture = Picture{uint32_t(thumbnail.width),
                                  uint32_t(thumbnail.height),
                                  3,
                                  thumbnail.pixels,
                                  {},
                                  {}};
                for (uint32_t y = 0; y < picture.height; ++y) {
                    const uint8_t* row = picture.Rows()[y];
                    picture.filtered.push_back(0);
                    picture.filtered.insert(picture.filtered.end(), row, row + picture.width * 3);
                }
            } else {
                for (int i = 0; i < 16; ++i) {
                    RGBQUAD c = BitmapColours(&bitmap)[i];
                    picture.palette.push_back(PngColour{c.rgbRed, c.rgbGreen, c.rgbBlue});
                }
                for (int32_t y = 0; y < kPictureHeight; ++y) {
                    const uint8_t* row = BitmapRow(&bitmap, unsigned(y));
                    picture.pixels.insert(picture.pixels.end(), row, row + kPictureWidth);
                    picture.filtered.push_back(0);
                    for (int32_t x = 0; x < kPictureWidth; x += 2)
                        picture.filtered.push_back(uint8_t(row[x] << 4 | row[x + 1]));
                }
            }
            pictures.push_back(picture);
        }
    }
    ReleaseIndexedBitmap(&bitmap);
    return pictures;
}

const std::vector<Picture>& Pictures(bool thumbnails) {
    static const std::vector<Picture> native = MakePictures(false);
    static const std::vector<Picture> small = MakePictures(true);
    return thumbnails ? small : native;
}

void SetBytes(benchmark::State& state, size_t total, size_t pictures) {
    state.counters["bytes"] = double(total) / double(pictures);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pictures));
}

// The command's writer, to a file in memory.
void BM_Writer(benchmark::State& state, bool thumbnails) {
    const std::vector<Picture>& pictures = Pictures(thumbnails);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const Picture& picture : pictures) {
            char* data = nullptr;
            size_t size = 0;
            std::FILE* stream = open_memstream(&data, &size);
            std::vector<const uint8_t*> rows = picture.Rows();
            std::string error;
            int ok =
                thumbnails
                    ? WriteRgbPng(stream, {picture.width, picture.height, rows.data(), kDensity},
                                  &error)
                    : WriteIndexedPng(stream,
                                      {picture.width, picture.height, rows.data(),
                                       picture.palette.data(), 16, kDensity},
                                      &error);
            std::fclose(stream);
            std::free(data);
            if (!ok) state.SkipWithError(error.c_str());
            total += size;
        }
    }
    SetBytes(state, total, pictures.size());
}
BENCHMARK_CAPTURE(BM_Writer, native, false);
BENCHMARK_CAPTURE(BM_Writer, thumbnail256, true);

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng with its defaults, as the command wrote its files before.
void BM_Libpng(benchmark::State& state, bool thumbnails) {
    const std::vector<Picture>& pictures = Pictures(thumbnails);
    size_t total = 0;
    std::vector<uint8_t> out;
    for (auto _ : state) {
        total = 0;
        for (const Picture& picture : pictures) {
            out.clear();
            png_structp png =
                png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
            png_infop info = png_create_info_struct(png);
            if (setjmp(png_jmpbuf(png))) {
                state.SkipWithError("libpng failed");
                png_destroy_write_struct(&png, &info);
                return;
            }
            png_set_write_fn(png, &out, AppendToVector, nullptr);
            png_set_IHDR(png, info, picture.width, picture.height, thumbnails ? 8 : 4,
                         thumbnails ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_color colours[16];
            for (size_t i = 0; i < picture.palette.size(); ++i)
                colours[i] = png_color{picture.palette[i].red, picture.palette[i].green,
                                       picture.palette[i].blue};
            if (!thumbnails) png_set_PLTE(png, info, colours, 16);
            png_set_pHYs(png, info, kDensity.x, kDensity.y, PNG_RESOLUTION_METER);
            png_write_info(png, info);
            png_set_packing(png);
            for (const uint8_t* row : picture.Rows()) png_write_row(png, row);
            png_write_end(png, nullptr);
            png_destroy_write_struct(&png, &info);
            total += out.size();
        }
    }
    SetBytes(state, total, pictures.size());
}
BENCHMARK_CAPTURE(BM_Libpng, native, false);
BENCHMARK_CAPTURE(BM_Libpng, thumbnail256, true);

// The zlib stream alone, by libdeflate at the level of the argument.
void BM_Libdeflate(benchmark::State& state, bool thumbnails) {
    const std::vector<Picture>& pictures = Pictures(thumbnails);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(int(state.range(0)));
    std::vector<uint8_t> out(1 << 20);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const Picture& picture : pictures)
            total += libdeflate_zlib_compress(compressor, picture.filtered.data(),
                                              picture.filtered.size(), out.data(), out.size());
    }
    libdeflate_free_compressor(compressor);
    SetBytes(state, total, pictures.size());
}
BENCHMARK_CAPTURE(BM_Libdeflate, native, false)->ArgName("level")->DenseRange(1, 9);
BENCHMARK_CAPTURE(BM_Libdeflate, thumbnail256, true)->ArgName("level")->DenseRange(1, 9);

// The zlib stream alone, by zlib at the level of the argument.
void BM_Zlib(benchmark::State& state, bool thumbnails) {
    const std::vector<Picture>& pictures = Pictures(thumbnails);
    std::vector<uint8_t> out(1 << 20);
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (const Picture& picture : pictures) {
            uLongf size = uLongf(out.size());
            compress2(out.data(), &size, picture.filtered.data(), uLong(picture.filtered.size()),
                      int(state.range(0)));
            total += size;
        }
    }
    SetBytes(state, total, pictures.size());
}
BENCHMARK_CAPTURE(BM_Zlib, native, false)->ArgName("level")->DenseRange(1, 9);
BENCHMARK_CAPTURE(BM_Zlib, thumbnail256, true)->ArgName("level")->DenseRange(1, 9);

}  // namespace
