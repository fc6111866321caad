#include "render_command/thumbnail_check.h"

#include <filesystem>

#include "picture/picture_check.h"
#include "render_command/input_picture.h"

namespace {

// Whether the file name of `path` ends in ".dsk" in any case, after at least
// one other character.
bool IsNamedAsDiskImage(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension == ".dsk";
}

}  // namespace

std::string ThumbnailRefusal(const RenderInput& input, const uint8_t* data, int32_t size) {
    if (input.disk == nullptr && IsNamedAsDiskImage(input.path)) return "not a disk image";
    if (IsProgramFile(data, size)) return "a program, not a CPC screen file";
    // A window is drawn only when its trailer fits its bytes.
    if (InputKind(input) == kWindowPicture) return "";
    if (!IsCpcScreenFile(data, size)) return "not a CPC screen file";
    return "";
}
