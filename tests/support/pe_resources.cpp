#include "tests/support/pe_resources.h"

#include <cstddef>

#include "tests/support/test_files.h"

namespace {

// The offset of the PE header's own offset in the DOS header.
constexpr size_t kPeOffsetField = 0x3C;
// "PE\0\0", then the file header of 20 bytes.
constexpr size_t kSignatureSize = 4;
constexpr size_t kFileHeaderSize = 20;
// The optional header's magic numbers and where its data directories start.
constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr size_t kDirectoriesPe32 = 96;
constexpr size_t kDirectoriesPe32Plus = 112;
// The resource directory is data directory 2; each is an address and a size.
constexpr uint32_t kResourceDirectory = 2;
constexpr size_t kSectionHeaderSize = 40;
// A directory table: 12 bytes, then the counts of named and numbered entries;
// each entry is 8 bytes.
constexpr size_t kTableSize = 16;
constexpr size_t kEntrySize = 8;
// The high bit of an entry's name marks a string; of its offset, a table.
constexpr uint32_t kHighBit = 0x80000000u;
// The levels below the root: type, name, language.
constexpr int kLevels = 3;
// Tables may share subtables; more entries than this in all is taken as a
// malformed directory rather than read for ever.
constexpr size_t kMaxEntries = 1 << 16;

struct File {
    const uint8_t* data;
    size_t size;
};

struct Image {
    File file;
    size_t resourceStart;  // file offset of the resource section's data
    size_t resourceSize;
    uint32_t resourceAddress;  // its address once loaded (RVA)
    size_t entriesRead;
};

bool Has(const File& file, size_t offset, size_t count) {
    return offset <= file.size && file.size - offset >= count;
}

uint16_t U16(const File& file, size_t offset) { return U16le(file.data + offset); }

uint32_t U32(const File& file, size_t offset) { return U32le(file.data + offset); }

// Finds the section holding the resource directory's address; sets the
// image's resource fields.
bool FindResourceSection(const File& file, Image* image) {
    if (!Has(file, 0, kPeOffsetField + 4) || file.data[0] != 'M' || file.data[1] != 'Z')
        return false;
    size_t pe = U32(file, kPeOffsetField);
    if (!Has(file, pe, kSignatureSize + kFileHeaderSize)) return false;
    const uint8_t* signature = file.data + pe;
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] != 0 || signature[3] != 0) {
        return false;
    }
    size_t header = pe + kSignatureSize;
    uint16_t sections = U16(file, header + 2);
    uint16_t optionalSize = U16(file, header + 16);
    size_t optional = header + kFileHeaderSize;
    if (!Has(file, optional, optionalSize) || optionalSize < 2) return false;
    uint16_t magic = U16(file, optional);
    size_t directories;
    if (magic == kMagicPe32) {
        directories = kDirectoriesPe32;
    } else if (magic == kMagicPe32Plus) {
        directories = kDirectoriesPe32Plus;
    } else {
        return false;
    }
    if (optionalSize < directories) return false;
    uint32_t directoryCount = U32(file, optional + directories - 4);
    size_t entry = optional + directories + kResourceDirectory * 8;
    if (directoryCount <= kResourceDirectory || entry + 8 > optional + optionalSize) {
        image->resourceSize = 0;  // no resources
        return true;
    }
    uint32_t address = U32(file, entry);
    uint32_t size = U32(file, entry + 4);
    if (address == 0 || size == 0) {
        image->resourceSize = 0;
        return true;
    }
    size_t table = optional + optionalSize;
    if (!Has(file, table, size_t(sections) * kSectionHeaderSize)) return false;
    for (size_t i = 0; i < sections; ++i) {
        size_t section = table + i * kSectionHeaderSize;
        uint32_t start = U32(file, section + 12);
        uint32_t rawSize = U32(file, section + 16);
        uint32_t rawStart = U32(file, section + 20);
        if (address < start || address - start >= rawSize) continue;
        if (!Has(file, rawStart, rawSize)) return false;
        image->resourceStart = size_t(rawStart) + (address - start);
        image->resourceSize = rawSize - (address - start);
        image->resourceAddress = address;
        return true;
    }
    return false;
}

bool HasInResources(const Image& image, size_t offset, size_t count) {
    return offset <= image.resourceSize && image.resourceSize - offset >= count;
}

// Reads the directory table at `offset` (from the section's start) of
// `level`: 0 types, 1 names, 2 languages. `path` holds the type and name
// above it.
bool ReadTable(Image* image, size_t offset, int level, int32_t path[2],
               std::vector<PeResource>* resources) {
    if (!HasInResources(*image, offset, kTableSize)) return false;
    const File& file = image->file;
    size_t at = image->resourceStart + offset;
    size_t count = size_t(U16(file, at + 12)) + U16(file, at + 14);
    if (!HasInResources(*image, offset + kTableSize, count * kEntrySize)) return false;
    image->entriesRead += count;
    if (image->entriesRead > kMaxEntries) return false;
    for (size_t i = 0; i < count; ++i) {
        size_t entry = at + kTableSize + i * kEntrySize;
        uint32_t name = U32(file, entry);
        uint32_t target = U32(file, entry + 4);
        int32_t number = name & kHighBit ? -1 : int32_t(name & 0xFFFF);
        bool isTable = target & kHighBit;
        target &= ~kHighBit;
        // Tables above the languages, data entries at the languages.
        if (isTable != (level < kLevels - 1)) return false;
        if (isTable) {
            path[level] = number;
            if (!ReadTable(image, target, level + 1, path, resources)) return false;
            continue;
        }
        if (!HasInResources(*image, target, 16)) return false;
        uint32_t dataAddress = U32(file, image->resourceStart + target);
        uint32_t dataSize = U32(file, image->resourceStart + target + 4);
        if (dataAddress < image->resourceAddress) return false;
        size_t dataOffset = dataAddress - image->resourceAddress;
        if (!HasInResources(*image, dataOffset, dataSize)) return false;
        const uint8_t* data = file.data + image->resourceStart + dataOffset;
        resources->push_back(PeResource{path[0], path[1], uint16_t(number), data, dataSize});
    }
    return true;
}

}  // namespace

bool ReadPeResources(const uint8_t* data, size_t size, std::vector<PeResource>* resources) {
    resources->clear();
    Image image{{data, size}, 0, 0, 0, 0};
    const File& file = image.file;
    if (!FindResourceSection(file, &image)) return false;
    if (image.resourceSize == 0) return true;
    int32_t path[2] = {0, 0};
    if (ReadTable(&image, 0, 0, path, resources)) return true;
    resources->clear();
    return false;
}

const PeResource* FindPeResource(const std::vector<PeResource>& resources, int32_t type, int32_t id,
                                 int32_t language) {
    const PeResource* found = nullptr;
    for (const PeResource& resource : resources) {
        if (resource.type != type || resource.id != id) continue;
        if (language >= 0 && resource.language != language) continue;
        if (found != nullptr) return nullptr;
        found = &resource;
    }
    return found;
}

std::string ResourceTypeName(int32_t type) {
    switch (type) {
        case kIconType:
            return "RT_ICON";
        case kMenuType:
            return "RT_MENU";
        case kGroupIconType:
            return "RT_GROUP_ICON";
        case kVersionType:
            return "RT_VERSION";
        case kManifestType:
            return "RT_MANIFEST";
        default:
            return type < 0 ? "(named)" : std::to_string(type);
    }
}
