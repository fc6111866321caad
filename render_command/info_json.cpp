#include "render_command/info_json.h"

#include <nlohmann/json.hpp>

#include "render_command/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Dump(const Json& object) { return EscapeMarks(object.dump()); }

}  // namespace

std::string InfoJson(const PictureInfo& info) {
    Json object;
    object["file"] = MarkBytes(info.file);
    object["size"] = info.size;
    object["header"] = info.header;
    object["body"] = info.compressed ? "compressed" : "raw";
    object["palette"] = info.palette.empty() ? Json(nullptr) : Json(MarkBytes(info.palette));
    object["mode"] = info.mode;
    if (!info.paletteError.empty()) object["palette_error"] = MarkBytes(info.paletteError);
    object["kind"] = info.window ? "window" : "screen";
    if (info.window) {
        object["width"] = info.width;
        object["height"] = info.height;
    }
    object["plus_palette"] =
        info.plusPalette.empty() ? Json(nullptr) : Json(MarkBytes(info.plusPalette));
    if (!info.plusPaletteError.empty())
        object["plus_palette_error"] = MarkBytes(info.plusPaletteError);
    object["mode_from"] = info.modeFrom;
    return Dump(object);
}

std::string InfoErrorJson(const std::string& file, const std::string& error) {
    Json object;
    object["file"] = MarkBytes(file);
    object["error"] = MarkBytes(error);
    return Dump(object);
}
