#include "render_command/disk_listing.h"

#include <nlohmann/json.hpp>

namespace {

// Members keep the order they are set in.
typedef nlohmann::ordered_json Json;

// One line of compact JSON. Text that is not UTF-8 (a file name from the
// command line) has its bad bytes replaced instead of failing.
std::string Line(const Json& object) {
    return object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string DiskFileListing(const std::string& imageName, std::span<const uint8_t> bytes,
                            const DiskFile& file) {
    Json object;
    object["image"] = imageName;
    object["user"] = file.user;
    object["name"] = file.name;
    std::vector<uint8_t> data;
    std::string error;
    if (!ExtractDiskFile(bytes, file, &data, &error)) {
        object["error"] = error;
        return Line(object);
    }
    object["size"] = file.size;
    DiskFileHeader header;
    if (ReadDiskFileHeader(data, &header)) {
        object["header"] = Json{{"type", header.type},
                                {"load", header.load},
                                {"length", header.length},
                                {"exec", header.exec}};
    } else {
        object["header"] = nullptr;
    }
    object["screen"] = IsDiskScreenFile(file);
    return Line(object);
}

std::vector<std::string> DiskListing(const std::string& imageName, const DiskImage& image,
                                     std::span<const uint8_t> bytes) {
    std::vector<std::string> lines;
    for (const DiskFile& file : image.files)
        lines.push_back(DiskFileListing(imageName, bytes, file));
    return lines;
}

std::string DiskImageErrorListing(const std::string& imageName, const std::string& error) {
    Json object;
    object["image"] = imageName;
    object["error"] = error;
    return Line(object);
}
