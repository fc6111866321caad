#include "tests/support/png_read.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <png.h>

namespace {

// Pictures larger than this are refused when reading: 64 M pixels.
constexpr uint64_t kMaxReadPixels = uint64_t(1) << 26;

// libpng reports an error by calling this, which must not return: the message
// is kept and control goes back to the setjmp of the operation.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
    std::string* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr) *error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The header's pixel shape.
PixelDensity ReadDensity(png_structp png, png_infop info) {
    png_uint_32 x = 0;
    png_uint_32 y = 0;
    int unit = 0;
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER) return {0, 0};
    return PixelDensity{x, y};
}

// The steps of a read between libpng's setjmp and the end of the image.
int ReadRows(png_structp png, png_infop info, std::FILE* stream, IndexedPng* out,
             std::string* error) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_init_io(png, stream);
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        *error = "not an indexed PNG";
        return 0;
    }
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->bitDepth = png_get_bit_depth(png, info);
    out->density = ReadDensity(png, info);
    if (uint64_t(out->width) * out->height > kMaxReadPixels) {
        *error = "picture too large";
        return 0;
    }
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    out->palette.resize(size_t(colours));
    for (int i = 0; i < colours; ++i)
        out->palette[size_t(i)] = PngColour{palette[i].red, palette[i].green, palette[i].blue};
    png_bytep alpha = nullptr;
    int alphas = 0;
    if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) && alpha != nullptr)
        out->alpha.assign(alpha, alpha + alphas);
    png_set_packing(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->pixels.assign(size_t(out->width) * out->height, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < out->height; ++y)
            png_read_row(png, out->pixels.data() + size_t(y) * out->width, nullptr);
    }
    png_read_end(png, nullptr);
    return 1;
}

// The steps of an RGB read between libpng's setjmp and the end of the image.
int ReadRgbRows(png_structp png, png_infop info, std::FILE* stream, RgbPng* out,
                std::string* error) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_init_io(png, stream);
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    out->colourType = png_get_color_type(png, info);
    out->density = ReadDensity(png, info);
    if (uint64_t(out->width) * out->height > kMaxReadPixels) {
        *error = "picture too large";
        return 0;
    }
    png_set_expand(png);  // palette and grey to RGB, depths below 8 to 8
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out->pixels.assign(size_t(out->width) * out->height * 3, 0);
    for (int pass = 0; pass < passes; ++pass) {
        for (uint32_t y = 0; y < out->height; ++y)
            png_read_row(png, out->pixels.data() + size_t(y) * out->width * 3, nullptr);
    }
    png_read_end(png, nullptr);
    return 1;
}

// Opens `path` and reads it with `rows`, libpng's errors as a reason.
template <typename Picture, typename Rows>
int ReadPng(const char* path, Picture* picture, Rows rows, std::string* error) {
    *picture = Picture{};
    std::FILE* stream = std::fopen(path, "rb");
    if (stream == nullptr) {
        *error = std::strerror(errno);
        return 0;
    }
    png_structp reader =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    png_infop info = reader != nullptr ? png_create_info_struct(reader) : nullptr;
    int ok = 0;
    if (info == nullptr)
        *error = "out of memory";
    else
        ok = rows(reader, info, stream, picture, error);
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(stream);
    return ok;
}

}  // namespace

int ReadIndexedPng(const char* path, IndexedPng* png, std::string* error) {
    return ReadPng(path, png, ReadRows, error);
}

int ReadRgbPng(const char* path, RgbPng* png, std::string* error) {
    return ReadPng(path, png, ReadRgbRows, error);
}
