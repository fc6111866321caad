#include "disk/catalogue.h"

#include <algorithm>
#include <array>

namespace {

// Nine sectors a track, 1 KB blocks of two sectors, 128-byte records, and the
// directory's blocks.
constexpr size_t kSectorsPerTrack = 9;
constexpr size_t kSectorsPerBlock = 2;
constexpr size_t kRecordSize = 128;
constexpr int kRecordsPerBlock = 8;
constexpr int kDirectoryBlocks = 2;
constexpr size_t kDirectoryEntries = 64;
constexpr size_t kEntrySize = 32;
static_assert(kDirectoryEntries * kEntrySize == kDirectorySize);

// A directory entry: the user number (&E5 a free entry), 8 + 3 characters of
// name whose top bits carry attributes, the extent number's low part (0 to 31),
// two bytes of which the second is its high part, the record count of the
// extent (at most 128) and 16 block numbers.
constexpr int kMaxUser = 15;
constexpr size_t kNameOffset = 1;
constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;
constexpr size_t kExtentLowOffset = 12;
constexpr size_t kExtentHighOffset = 14;
constexpr int kExtentsPerHighStep = 32;
constexpr size_t kRecordCountOffset = 15;
constexpr int kMaxRecords = 128;
constexpr size_t kBlockListOffset = 16;
constexpr size_t kBlocksPerEntry = 16;
// A full extent's records fill exactly its 16 blocks.
static_assert(kMaxRecords / kRecordsPerBlock == kBlocksPerEntry);

// Where a format's blocks lie: the ID of a track's first sector, the tracks
// reserved before block 0, and the number of blocks.
struct Geometry {
    uint8_t firstSector;
    size_t reservedTracks;
    int blockCount;
};
constexpr Geometry kDataGeometry = {0xC1, 0, 180};
constexpr Geometry kSystemGeometry = {0x41, 2, 171};

const Geometry& FormatGeometry(DiskFormat format) {
    return format == DiskFormat::kData ? kDataGeometry : kSystemGeometry;
}

// One directory entry of a file.
struct Extent {
    int number;
    int records;
    const uint8_t* blocks;  // 16 block numbers inside the directory
};

// The blocks an extent's records fill: one for every 8 records.
int BlocksUsed(const Extent& extent) {
    return (std::min(extent.records, kMaxRecords) + kRecordsPerBlock - 1) / kRecordsPerBlock;
}

// Name characters without attribute bits, trailing spaces dropped.
std::string EntryText(const uint8_t* bytes, size_t length) {
    while (length > 0 && bytes[length - 1] == ' ') --length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Why the extents, sorted by number, do not make a file; empty when they do.
// Only the file's own entries count: a block another file names too is read
// for both.
std::string CheckExtents(const std::vector<Extent>& extents, int blockCount) {
    for (size_t i = 0; i < extents.size(); ++i) {
        const Extent& e = extents[i];
        if (e.records > kMaxRecords)
            return "extent " + std::to_string(e.number) + " has " + std::to_string(e.records) +
                   " records, more than 128";
        if (i > 0 && e.number == extents[i - 1].number)
            return "extent " + std::to_string(e.number) + " appears twice";
        if (e.number != int(i)) return "extent " + std::to_string(i) + " is missing";
    }
    for (const Extent& e : extents) {
        for (int j = 0; j < BlocksUsed(e); ++j) {
            int block = e.blocks[j];
            if (block < kDirectoryBlocks)
                return "block " + std::to_string(block) + " belongs to the directory";
            if (block >= blockCount)
                return "block " + std::to_string(block) + " is beyond the disk";
        }
    }
    return std::string();
}

// The sectors of the extents' records, each extent cut to its records.
std::vector<SectorRun> FileRuns(const std::vector<Extent>& extents) {
    std::vector<SectorRun> runs;
    for (const Extent& e : extents) {
        size_t remaining = size_t(e.records) * kRecordSize;
        for (int j = 0; j < BlocksUsed(e); ++j) {
            for (size_t k = 0; k < kSectorsPerBlock && remaining > 0; ++k) {
                size_t length = std::min(kFileSystemSectorSize, remaining);
                runs.push_back(SectorRun{size_t(e.blocks[j]) * kSectorsPerBlock + k, length});
                remaining -= length;
            }
        }
    }
    return runs;
}

}  // namespace

bool FormatOfFirstSector(uint8_t id, DiskFormat* format) {
    for (DiskFormat candidate : {DiskFormat::kData, DiskFormat::kSystem}) {
        uint8_t low = FormatGeometry(candidate).firstSector;
        if (id >= low && id < low + kSectorsPerTrack) {
            *format = candidate;
            return true;
        }
    }
    return false;
}

SectorPlace PlaceOfSector(DiskFormat format, size_t sector) {
    const Geometry& geometry = FormatGeometry(format);
    size_t logical = geometry.reservedTracks * kSectorsPerTrack + sector;
    return SectorPlace{logical / kSectorsPerTrack,
                       uint8_t(geometry.firstSector + logical % kSectorsPerTrack)};
}

std::vector<CatalogueFile> ReadCatalogue(const uint8_t* directory, DiskFormat format) {
    struct Group {
        int user;
        std::array<uint8_t, kNameLength + kExtensionLength> key;  // without attribute bits
        std::vector<Extent> extents;
        int entry;  // the number of its first directory entry
    };
    std::vector<Group> groups;
    for (size_t i = 0; i < kDirectoryEntries; ++i) {
        const uint8_t* entry = directory + i * kEntrySize;
        int user = entry[0];
        if (user > kMaxUser) continue;  // a free entry (&E5), or no file
        std::array<uint8_t, kNameLength + kExtensionLength> key;
        for (size_t c = 0; c < key.size(); ++c) key[c] = entry[kNameOffset + c] & 0x7F;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.user == user && g.key == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), Group{user, key, {}, int(i)});
        group->extents.push_back(
            Extent{entry[kExtentLowOffset] + kExtentsPerHighStep * entry[kExtentHighOffset],
                   entry[kRecordCountOffset], entry + kBlockListOffset});
    }
    std::vector<CatalogueFile> files;
    for (Group& group : groups) {
        std::stable_sort(group.extents.begin(), group.extents.end(),
                         [](const Extent& a, const Extent& b) { return a.number < b.number; });
        CatalogueFile found;
        DiskFile& file = found.file;
        file.user = group.user;
        file.entry = group.entry;
        const uint8_t* name = group.key.data();
        std::string stem = EntryText(name, kNameLength);
        file.extension = EntryText(name + kNameLength, kExtensionLength);
        file.name = file.extension.empty() ? stem : stem + "." + file.extension;
        file.size = 0;
        for (const Extent& e : group.extents) file.size += uint32_t(e.records) * kRecordSize;
        file.error = CheckExtents(group.extents, FormatGeometry(format).blockCount);
        if (file.error.empty()) found.runs = FileRuns(group.extents);
        files.push_back(std::move(found));
    }
    return files;
}
