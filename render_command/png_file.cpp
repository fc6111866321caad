#include "render_command/png_file.h"

#include <cerrno>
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

// The fewest bits per pixel that give every colour its own index.
int BitDepthFor(int colours) {
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

// What a write needs beyond the rows: the header's colour type and depth, the
// palette of an indexed picture, the pixel shape.
struct PngLayout {
    uint32_t width;
    uint32_t height;
    int colourType;
    int bitDepth;
    const PngColour* palette;  // indexed pictures only
    int colours;
    PixelDensity density;
    const uint8_t* const* rows;
};

// The steps of a write between libpng's setjmp and the end of the image. A
// libpng error comes back here as a 0; nothing in this frame needs releasing.
int WriteRows(png_structp png, png_infop info, std::FILE* stream, const PngLayout& picture) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_init_io(png, stream);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < picture.colours; ++i) {
            palette[i].red = picture.palette[i].red;
            palette[i].green = picture.palette[i].green;
            palette[i].blue = picture.palette[i].blue;
        }
        png_set_PLTE(png, info, palette, picture.colours);
    }
    if (picture.density.x != 0 && picture.density.y != 0)
        png_set_pHYs(png, info, picture.density.x, picture.density.y, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    png_set_packing(png);  // one index per byte in memory, packed in the file
    for (uint32_t y = 0; y < picture.height; ++y) png_write_row(png, picture.rows[y]);
    png_write_end(png, nullptr);
    return 1;
}

// Writes `picture` to `stream` with libpng, its errors as a reason.
int WritePng(std::FILE* stream, const PngLayout& picture, std::string* error) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, error, OnPngError, OnPngWarning);
    if (png == nullptr) {
        *error = "out of memory";
        return 0;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "out of memory";
        return 0;
    }
    errno = 0;
    int ok = WriteRows(png, info, stream, picture);
    // A failed write of the stream is the likelier cause than the encoder.
    if (!ok && errno != 0) *error = std::strerror(errno);
    png_destroy_write_struct(&png, &info);
    return ok;
}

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

int WriteIndexedPng(std::FILE* stream, const IndexedRows& picture, std::string* error) {
    if (picture.colours < 1 || picture.colours > 256) {
        *error = "a palette PNG has 1 to 256 colours";
        return 0;
    }
    return WritePng(stream,
                    PngLayout{picture.width, picture.height, PNG_COLOR_TYPE_PALETTE,
                              BitDepthFor(picture.colours), picture.palette, picture.colours,
                              picture.density, picture.rows},
                    error);
}

int WriteRgbPng(std::FILE* stream, const RgbRows& picture, std::string* error) {
    return WritePng(stream,
                    PngLayout{picture.width, picture.height, PNG_COLOR_TYPE_RGB, 8, nullptr, 0,
                              picture.density, picture.rows},
                    error);
}

int ReadIndexedPng(const char* path, IndexedPng* png, std::string* error) {
    return ReadPng(path, png, ReadRows, error);
}

int ReadRgbPng(const char* path, RgbPng* png, std::string* error) {
    return ReadPng(path, png, ReadRgbRows, error);
}
