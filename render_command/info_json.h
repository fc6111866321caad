// What --info says about a screen or window file, as one line of JSON.
#ifndef QPV_RENDER_COMMAND_INFO_JSON_H
#define QPV_RENDER_COMMAND_INFO_JSON_H

#include <cstdint>
#include <string>

struct PictureInfo {
    std::string file;                      // the path as found
    int64_t size;                          // the file's bytes
    bool header;                           // the disk header is recognised
    bool compressed;                       // the body is decoded as blocks
    std::string palette;                   // the palette file in use, or "" for the built-in one
    std::string paletteError;              // why a palette file that exists was not read, or ""
    int mode;                              // -1: none (a sprite bank has no screen mode)
    const char* kind = "screen";           // "screen", "window", "overscan" or "sprites"
    int32_t width = 0;                     // the picture's, in pixels (of the 640-wide grid
    int32_t height = 0;                    // but for a sprite bank's) and lines
    std::string plusPalette = "";          // the Plus palette file in use, or ""
    std::string plusPaletteError = "";     // why a Plus palette file there was not read, or ""
    const char* modeFrom = nullptr;        // "palette", "file", "guess" or "built-in"; null: none
    const char* coloursFrom = "built-in";  // "palette", "plus_palette", "file" or "built-in"
};

// One JSON object, without the line's end: file, size, header, body ("compressed"
// or "raw"), palette (a path or null), mode (null for none), and palette_error
// when there is one; then kind, width and height, plus_palette (a path or
// null), plus_palette_error when there is one, mode_from (null for no mode)
// and colours_from.
std::string InfoJson(const PictureInfo& info);

// {"file": ..., "error": ...} for a file that could not be read.
std::string InfoErrorJson(const std::string& file, const std::string& error);

#endif
