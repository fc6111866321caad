#include "render_command/existing_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "disk/disk_container.h"
#include "disk/disk_image.h"
#include "picture/file_read.h"
#include "picture/picture_check.h"
#include "picture/screen_file.h"
#include "picture/window_file.h"

namespace {

// The signature that begins every PNG file.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

const char* ForeignOutputKind(const uint8_t* data, int32_t size, int64_t fileSize) {
    if (size == 0 || (size_t(size) >= sizeof kPngSignature &&
                      std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0))
        return nullptr;
    WindowFile window;
    if (IsDiskImageSignature(data, size_t(size))) return "a CPC disk image";
    if (LoadWindow(data, size, &window, fileSize)) return "a CPC window file";
    if (IsCpcScreenFile(data, size, fileSize)) return "a CPC screen file";
    return "";
}

std::string ForeignOutputRefusal(const std::string& path) {
    const std::string kept = "not replaced (use --force to replace it)";
    FileBytes file;
    FileFacts facts;
    // Its first bytes tell a picture; only what is none is read further.
    for (int64_t limit : {int64_t(sizeof kPngSignature),
                          int64_t(std::max(kWindowFileReadLimit, kScreenFileReadLimit))}) {
        if (!ReadFileStart(path.c_str(), limit, &file, &facts))
            return FileReadFailure(facts.error) + ": " + kept;
        const char* kind = ForeignOutputKind(file.data, file.size, facts.size);
        bool whole = int64_t(file.size) == facts.size;
        std::free(file.data);
        if (kind == nullptr) return "";
        if (whole || limit > int64_t(sizeof kPngSignature))
            return std::string(kind) + (*kind != '\0' ? ", " : "") + "not a PNG: " + kept;
    }
    return "";
}
