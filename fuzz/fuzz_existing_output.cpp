// Arbitrary bytes as an existing output's: a file that begins with the PNG
// signature, or is empty, may be replaced, and nothing else may; what is not
// a PNG is one of the known kinds or none, a disk image whenever it has the
// signature.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "disk/disk_container.h"
#include "render_command/existing_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const char* kind = ForeignOutputKind(data, int32_t(size), int64_t(size));
    bool picture = size == 0 || (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0);
    if ((kind == nullptr) != picture) std::abort();
    if (kind == nullptr) return 0;
    bool disk = IsDiskImageSignature(data, size);
    if (disk != (std::strcmp(kind, "a CPC disk image") == 0)) std::abort();
    if (*kind != '\0' && std::strcmp(kind, "a CPC disk image") != 0 &&
        std::strcmp(kind, "a CPC window file") != 0 && std::strcmp(kind, "a CPC screen file") != 0)
        std::abort();
    return 0;
}
