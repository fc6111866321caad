// The resources of a Windows program: a reader of the resource directory of a
// PE file (an .exe or .dll), for the tests of the cross-built viewer.
#ifndef QPV_TESTS_SUPPORT_PE_RESOURCES_H
#define QPV_TESTS_SUPPORT_PE_RESOURCES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Resource types as Windows numbers them.
constexpr int32_t kIconType = 3;
constexpr int32_t kMenuType = 4;
constexpr int32_t kGroupIconType = 14;
constexpr int32_t kVersionType = 16;
constexpr int32_t kManifestType = 24;

// One resource: its type, name and language, and where its bytes lie in the
// file that was read. A type or name given as a string rather than a number
// is -1.
struct PeResource {
    int32_t type;
    int32_t id;
    uint16_t language;
    const uint8_t* data;
    size_t size;
};

// The resources of the PE file of `size` bytes at `file`, in the directory's
// order (types, then names, then languages). Returns false for a file that is
// not a PE image or whose resource directory does not lie whole inside it; a
// file without resources gives none.
bool ReadPeResources(const uint8_t* file, size_t size, std::vector<PeResource>* resources);

// The resource of `type`, `id` and `language`, or of any language when
// `language` is -1; none when there is no such resource or more than one.
const PeResource* FindPeResource(const std::vector<PeResource>& resources, int32_t type, int32_t id,
                                 int32_t language = -1);

// The usual name of a numbered resource type ("RT_MENU"), or its number.
std::string ResourceTypeName(int32_t type);

#endif
