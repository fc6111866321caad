#include "render_command/disk_listing.h"

#include <nlohmann/json.hpp>

#include "file_picture/picture_files.h"
#include "render_command/json_text.h"

namespace {

// Members keep the order they are set in. The strings go through MarkBytes:
// a byte of an image's path that is no part of UTF-8 (a name from the command
// line) keeps its value, as in the --info lines.
typedef nlohmann::ordered_json Json;

// The object of one file of the image named `imageName`, whose bytes are
// `bytes`: "image", "user", "name", "size", "header" (null, or "type", "load",
// "length" and "exec" of a valid disk header), "screen" and "window" (whether
// it counts as a screen file or a window file), and "kind": the picture's
// ("screen", "window", "overscan" or "sprites", as --info names it), or null
// for a file that is no picture. A file that cannot be read gives "image",
// "user", "name" and "error" instead.
std::string DiskFileListing(const std::string& imageName, std::span<const uint8_t> bytes,
                            const DiskFile& file) {
    Json object;
    object["image"] = MarkBytes(imageName);
    object["user"] = file.user;
    object["name"] = MarkBytes(file.name);
    std::vector<uint8_t> data;
    std::string error;
    if (!ExtractDiskFile(bytes, file, &data, &error)) {
        object["error"] = MarkBytes(error);
        return JsonLine(object);
    }
    object["size"] = file.size;
    if (file.header) {
        const DiskFileHeader& header = *file.header;
        object["header"] = Json{{"type", header.type},
                                {"load", header.load},
                                {"length", header.length},
                                {"exec", header.exec}};
    } else {
        object["header"] = nullptr;
    }
    object["screen"] = IsDiskScreenFile(file);
    object["window"] = IsDiskWindowFile(file);
    PictureKind kind;
    object["kind"] = DiskFileKind(file, data, &kind) ? Json(PictureKindName(kind)) : Json(nullptr);
    return JsonLine(object);
}

}  // namespace

std::vector<std::string> DiskListing(const std::string& imageName, const DiskImage& image,
                                     std::span<const uint8_t> bytes) {
    std::vector<std::string> lines;
    for (const DiskFile& file : image.files)
        lines.push_back(DiskFileListing(imageName, bytes, file));
    return lines;
}

std::string DiskImageErrorListing(const std::string& imageName, const std::string& error) {
    Json object;
    object["image"] = MarkBytes(imageName);
    object["error"] = MarkBytes(error);
    return JsonLine(object);
}
