#include "render_command/thumbnail_check.h"

#include "picture/picture_check.h"
#include "render_command/file_system.h"
#include "render_command/input_picture.h"

std::string ThumbnailRefusal(const RenderInput& input, const uint8_t* data, int32_t size,
                             int64_t fileSize) {
    if (input.disk == nullptr &&
        IsDiskImageFileName(PathText(FileSystemPath(input.path).filename())))
        return "not a disk image";
    if (IsProgramFile(data, size)) return "a program, not a CPC screen file";
    // A window is drawn only when its trailer fits its bytes.
    if (InputKind(input) == kWindowPicture) return "";
    if (!IsCpcScreenFile(data, size, fileSize)) return "not a CPC screen file";
    return "";
}
