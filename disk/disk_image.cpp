#include "disk/disk_image.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "picture/screen_file.h"

namespace {

constexpr char kStandardSignature[] = "MV - CPC";
constexpr char kExtendedSignature[] = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";
constexpr size_t kStandardSignatureLength = sizeof(kStandardSignature) - 1;
constexpr size_t kExtendedSignatureLength = sizeof(kExtendedSignature) - 1;

// The disk information block: the counts of tracks and sides, the standard
// format's one track size, the extended format's table of track sizes (in
// units of 256 bytes, one byte per track and side).
constexpr size_t kTrackCountOffset = 0x30;
constexpr size_t kSideCountOffset = 0x31;
constexpr size_t kTrackSizeOffset = 0x32;
constexpr size_t kTrackSizeTableOffset = 0x34;
constexpr size_t kTrackSizeTableLength = kDiskInfoSize - kTrackSizeTableOffset;

// The Track-Info block: its signature, the sector size code, the number of
// sectors and the list of 8-byte sector IDs, which the block has room for 29
// of. An ID is track, side, sector ID, size code, two status bytes and the
// extended format's stored length.
constexpr char kTrackSignature[] = "Track-Info";
constexpr size_t kTrackSignatureLength = sizeof(kTrackSignature) - 1;
constexpr size_t kSectorSizeCodeOffset = 0x14;
constexpr size_t kSectorCountOffset = 0x15;
constexpr size_t kSectorListOffset = 0x18;
constexpr size_t kSectorIdSize = 8;
constexpr size_t kMaxSectors = (kTrackInfoSize - kSectorListOffset) / kSectorIdSize;
constexpr size_t kSectorIdOffset = 2;
constexpr size_t kStoredLengthOffset = 6;

// The file system: nine 512-byte sectors a track, 1 KB blocks of two sectors,
// 128-byte records, and a directory of 64 32-byte entries in blocks 0 and 1.
constexpr size_t kSectorsPerTrack = 9;
constexpr size_t kSectorSize = 512;
constexpr size_t kSectorsPerBlock = 2;
constexpr size_t kRecordSize = 128;
constexpr int kRecordsPerBlock = 8;
constexpr int kDirectoryBlocks = 2;
constexpr size_t kDirectoryEntries = 64;
constexpr size_t kEntrySize = 32;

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

// The disk header's fields.
constexpr size_t kHeaderTypeOffset = 18;
constexpr size_t kHeaderLoadOffset = 21;
constexpr size_t kHeaderExecOffset = 26;
constexpr size_t kHeaderLengthOffset = 64;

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

uint32_t ReadU16le(const uint8_t* bytes) { return uint32_t(bytes[0] | (bytes[1] << 8)); }

// "&C5": a byte as the computer writes hexadecimal numbers.
std::string Hex(uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "&%02X", value);
    return text;
}

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

bool IsExtended(const uint8_t* data, size_t size) {
    return size >= kExtendedSignatureLength &&
           std::memcmp(data, kExtendedSignature, kExtendedSignatureLength) == 0;
}

// What the disk information block declares: the format, the counts and the
// size of every track.
struct DiskInfo {
    bool extended;
    int trackCount;
    int sides;
    std::vector<size_t> trackSizes;
};

// Reads and checks the disk information block, the first kDiskInfoSize bytes
// of `data` (fewer when the file is shorter).
int ReadDiskInfo(const uint8_t* data, size_t size, DiskInfo* info, std::string* error) {
    if (size == 0) {
        *error = "empty file";
        return 0;
    }
    if (!IsDiskImageSignature(data, size)) {
        *error = "not a disk image";
        return 0;
    }
    if (size < kDiskInfoSize) {
        *error = "the disk information block is cut short";
        return 0;
    }
    info->extended = IsExtended(data, size);
    info->trackCount = data[kTrackCountOffset];
    info->sides = data[kSideCountOffset];
    if (info->trackCount == 0) {
        *error = "the image has no tracks";
        return 0;
    }
    if (info->sides != 1 && info->sides != 2) {
        *error = "the image has " + std::to_string(info->sides) + " sides, not 1 or 2";
        return 0;
    }
    size_t count = size_t(info->trackCount) * size_t(info->sides);
    info->trackSizes.clear();
    if (info->extended) {
        if (count > kTrackSizeTableLength) {
            *error = std::to_string(count) + " tracks are more than the track-size table holds";
            return 0;
        }
        for (size_t i = 0; i < count; ++i)
            info->trackSizes.push_back(size_t(data[kTrackSizeTableOffset + i]) * 256);
        return 1;
    }
    size_t trackSize = ReadU16le(data + kTrackSizeOffset);
    if (trackSize < kTrackInfoSize) {
        *error =
            "the track size " + std::to_string(trackSize) + " is smaller than a Track-Info block";
        return 0;
    }
    info->trackSizes.assign(count, trackSize);
    return 1;
}

// The bytes from the image's start to the end of its last track. At most
// 256 + 255 x 2 x 65,535 bytes.
size_t DeclaredSize(const DiskInfo& info) {
    size_t size = kDiskInfoSize;
    for (size_t trackSize : info.trackSizes) size += trackSize;
    return size;
}

// How many bytes of a file beginning with `head` to read: to the end of its
// declared tracks, or its first block alone when that is no disk information
// block (the reading of the image then says why).
int64_t DeclaredBytes(const uint8_t* head, int32_t size) {
    DiskInfo info;
    std::string ignored;
    if (!ReadDiskInfo(head, size_t(size), &info, &ignored)) return size;
    return int64_t(DeclaredSize(info));
}

// The stored bytes of a sector of size code `code` in the standard format;
// codes beyond 8 give more than any track holds.
size_t StandardSectorLength(uint8_t code) { return size_t(128) << std::min<uint8_t>(code, 17); }

// Reads the track block of `size` bytes at `offset`: its sector IDs and where
// each sector's bytes lie. A track that cannot be read says why.
DiskTrack ReadTrack(std::span<const uint8_t> bytes, bool extended, size_t offset, size_t size) {
    DiskTrack track;
    if (size == 0) {
        track.error = "is not on the image";
        return track;
    }
    if (offset > bytes.size() || size > bytes.size() - offset) {
        track.error = "runs past the end of the image";
        return track;
    }
    const uint8_t* block = bytes.data() + offset;
    if (std::memcmp(block, kTrackSignature, kTrackSignatureLength) != 0) {
        track.error = "has no Track-Info block";
        return track;
    }
    size_t count = block[kSectorCountOffset];
    if (count > kMaxSectors) {
        track.error =
            "lists " + std::to_string(count) + " sectors, more than its block can describe";
        return track;
    }
    size_t data = offset + kTrackInfoSize;
    size_t end = offset + size;
    track.sectors.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* id = block + kSectorListOffset + k * kSectorIdSize;
        size_t length = extended ? ReadU16le(id + kStoredLengthOffset)
                                 : StandardSectorLength(block[kSectorSizeCodeOffset]);
        if (length > end - data) {
            track.sectors.clear();
            track.error = "has sectors running past its end";
            return track;
        }
        track.sectors.push_back(DiskSector{id[kSectorIdOffset], data, length});
        data += length;
    }
    return track;
}

// The format that the first track's first sector ID tells.
int DetectFormat(const DiskImage& image, DiskFormat* format, std::string* error) {
    const DiskTrack& first = image.tracks[0];
    const char* prefix = "the file system is not recognised: ";
    if (!first.error.empty()) {
        *error = prefix + std::string("track 0 ") + first.error;
        return 0;
    }
    if (first.sectors.empty()) {
        *error = prefix + std::string("track 0 has no sectors");
        return 0;
    }
    uint8_t id = first.sectors[0].id;
    for (DiskFormat candidate : {DiskFormat::kData, DiskFormat::kSystem}) {
        uint8_t low = FormatGeometry(candidate).firstSector;
        if (id >= low && id < low + kSectorsPerTrack) {
            *format = candidate;
            return 1;
        }
    }
    *error = prefix + std::string("the first sector ID is ") + Hex(id);
    return 0;
}

// Where the file system's sector `sector` (0 being block 0's first) lies: on
// the first side, after the reserved tracks; the first of its ID on the track.
int LocateSector(const DiskImage& image, size_t sector, DiskSpan* span, std::string* error) {
    const Geometry& geometry = FormatGeometry(image.format);
    size_t logical = geometry.reservedTracks * kSectorsPerTrack + sector;
    size_t trackNumber = logical / kSectorsPerTrack;
    uint8_t id = uint8_t(geometry.firstSector + logical % kSectorsPerTrack);
    size_t index = trackNumber * size_t(image.sides);
    auto track = [&] { return "track " + std::to_string(trackNumber); };
    if (index >= image.tracks.size()) {
        *error = track() + " is not on the image";
        return 0;
    }
    const DiskTrack& found = image.tracks[index];
    if (!found.error.empty()) {
        *error = track() + " " + found.error;
        return 0;
    }
    for (const DiskSector& s : found.sectors) {
        if (s.id != id) continue;
        // A sector stored longer (several copies of a weak sector) gives its
        // first 512 bytes.
        if (s.length < kSectorSize) {
            *error = "sector " + Hex(id) + " of " + track() + " holds " + std::to_string(s.length) +
                     " bytes, not 512";
            return 0;
        }
        *span = DiskSpan{s.offset, kSectorSize};
        return 1;
    }
    *error = "sector " + Hex(id) + " of " + track() + " is missing";
    return 0;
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
std::string CheckExtents(const std::vector<Extent>& extents, int blockCount,
                         const std::vector<int>& claims) {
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
            if (claims[size_t(block)] > 1)
                return "block " + std::to_string(block) + " is used more than once";
        }
    }
    return std::string();
}

// The sectors that hold the extents' bytes, each extent cut to its records.
std::string LocateFile(const DiskImage& image, const std::vector<Extent>& extents,
                       std::vector<DiskSpan>* spans) {
    std::string error;
    size_t sectors = 0;
    for (const Extent& e : extents) sectors += size_t(BlocksUsed(e)) * kSectorsPerBlock;
    spans->reserve(sectors);
    for (const Extent& e : extents) {
        size_t remaining = size_t(e.records) * kRecordSize;
        for (int j = 0; j < BlocksUsed(e); ++j) {
            for (size_t k = 0; k < kSectorsPerBlock && remaining > 0; ++k) {
                DiskSpan span;
                if (!LocateSector(image, size_t(e.blocks[j]) * kSectorsPerBlock + k, &span, &error))
                    return error;
                span.length = std::min(span.length, remaining);
                remaining -= span.length;
                spans->push_back(span);
            }
        }
    }
    return error;
}

// The catalogue from the 2,048 bytes of the directory.
void ReadCatalogue(const uint8_t* directory, DiskImage* image) {
    struct Group {
        int user;
        std::array<uint8_t, kNameLength + kExtensionLength> key;  // without attribute bits
        std::vector<Extent> extents;
    };
    std::vector<Group> groups;
    std::vector<int> claims(256, 0);
    for (size_t i = 0; i < kDirectoryEntries; ++i) {
        const uint8_t* entry = directory + i * kEntrySize;
        int user = entry[0];
        if (user > kMaxUser) continue;  // a free entry (&E5), or no file
        std::array<uint8_t, kNameLength + kExtensionLength> key;
        for (size_t c = 0; c < key.size(); ++c) key[c] = entry[kNameOffset + c] & 0x7F;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.user == user && g.key == key; });
        if (group == groups.end()) group = groups.insert(groups.end(), Group{user, key, {}});
        Extent extent{entry[kExtentLowOffset] + kExtentsPerHighStep * entry[kExtentHighOffset],
                      entry[kRecordCountOffset], entry + kBlockListOffset};
        group->extents.push_back(extent);
        for (int j = 0; j < BlocksUsed(extent); ++j) ++claims[extent.blocks[j]];
    }
    const Geometry& geometry = FormatGeometry(image->format);
    for (Group& group : groups) {
        std::stable_sort(group.extents.begin(), group.extents.end(),
                         [](const Extent& a, const Extent& b) { return a.number < b.number; });
        DiskFile file;
        file.user = group.user;
        const uint8_t* name = group.key.data();
        std::string stem = EntryText(name, kNameLength);
        file.extension = EntryText(name + kNameLength, kExtensionLength);
        file.name = file.extension.empty() ? stem : stem + "." + file.extension;
        file.size = 0;
        for (const Extent& e : group.extents) file.size += uint32_t(e.records) * kRecordSize;
        file.error = CheckExtents(group.extents, geometry.blockCount, claims);
        if (file.error.empty()) file.error = LocateFile(*image, group.extents, &file.spans);
        if (!file.error.empty()) file.spans.clear();
        image->files.push_back(std::move(file));
    }
}

// Reads the tracks, the format and the catalogue of the image in `bytes`,
// whose disk information block `info` describes.
int ReadImage(std::span<const uint8_t> bytes, const DiskInfo& info, DiskImage* image,
              std::string* error) {
    image->extended = info.extended;
    image->trackCount = info.trackCount;
    image->sides = info.sides;
    size_t offset = kDiskInfoSize;
    for (size_t trackSize : info.trackSizes) {
        image->tracks.push_back(ReadTrack(bytes, info.extended, offset, trackSize));
        offset += trackSize;
    }
    if (!DetectFormat(*image, &image->format, error)) return 0;
    std::vector<uint8_t> directory;
    for (size_t sector = 0; sector < size_t(kDirectoryBlocks) * kSectorsPerBlock; ++sector) {
        DiskSpan span;
        std::string reason;
        if (!LocateSector(*image, sector, &span, &reason)) {
            *error = "the directory cannot be read: " + reason;
            return 0;
        }
        const uint8_t* start = bytes.data() + span.offset;
        directory.insert(directory.end(), start, start + span.length);
    }
    ReadCatalogue(directory.data(), image);
    return 1;
}

// Leaves `image` empty after a failure.
int Fail(DiskImage* image) {
    *image = DiskImage{};
    return 0;
}

// Whether `c` may stand in a file name on the systems the tools run on.
bool IsFileNameCharacter(char c) {
    return uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F && std::strchr("/\\:*?\"<>|", c) == nullptr;
}

std::string Stem(const DiskFile& file) {
    if (file.extension.empty()) return file.name;
    return file.name.substr(0, file.name.size() - file.extension.size() - 1);
}

}  // namespace

bool IsDiskImageSignature(const uint8_t* data, size_t size) {
    return IsExtended(data, size) ||
           (size >= kStandardSignatureLength &&
            std::memcmp(data, kStandardSignature, kStandardSignatureLength) == 0);
}

int ReadDiskImage(std::span<const uint8_t> bytes, DiskImage* image, std::string* error) {
    *image = DiskImage{};
    DiskInfo info;
    if (!ReadDiskInfo(bytes.data(), std::min(bytes.size(), kDiskInfoSize), &info, error)) return 0;
    if (!ReadImage(bytes.first(std::min(bytes.size(), DeclaredSize(info))), info, image, error))
        return Fail(image);
    return 1;
}

int64_t DiskImageReadLimit(const uint8_t* head, int32_t size) { return DeclaredBytes(head, size); }

std::string FileReadFailure(int error) {
    if (error == ENOENT) return "no such file";
    if (error == kNotRegularFile) return "not a regular file";
    return std::string("cannot be read: ") + std::strerror(error);
}

int ReadDiskImageFile(const char* path, std::vector<uint8_t>* bytes, DiskImage* image,
                      std::string* error, DiskFileFacts* found) {
    *image = DiskImage{};
    if (bytes != nullptr) bytes->clear();
    DiskFileFacts ignored;
    if (found == nullptr) found = &ignored;
    *found = DiskFileFacts{FileFacts{0, 0}, false};
    // Opened once without waiting (a named pipe in the file's place does not
    // block), and read only as far as the declared tracks go, however long the
    // file is.
    FileBytes file;
    FileFacts facts;
    int read = ReadFileStartBy(path, int32_t(kDiskInfoSize), DeclaredBytes, &file, &facts);
    found->file = facts;
    if (!read) {
        *error = FileReadFailure(facts.error);
        return 0;
    }
    found->signature = IsDiskImageSignature(file.data, size_t(file.size));
    std::span<const uint8_t> stored(file.data, size_t(file.size));
    int parsed = ReadDiskImage(stored, image, error);
    if (parsed && bytes != nullptr) bytes->assign(stored.begin(), stored.end());
    std::free(file.data);
    return parsed;
}

int ExtractDiskFile(std::span<const uint8_t> image, const DiskFile& file,
                    std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    if (!file.error.empty()) {
        *error = file.error;
        return 0;
    }
    bytes->reserve(file.size);
    for (const DiskSpan& span : file.spans) {
        if (span.offset > image.size() || span.length > image.size() - span.offset) {
            bytes->clear();
            *error = "lies outside the image";
            return 0;
        }
        const uint8_t* start = image.data() + span.offset;
        bytes->insert(bytes->end(), start, start + span.length);
    }
    return 1;
}

int FindDiskFile(const DiskImage& image, int user, std::string_view name) {
    int caseless = -1;
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& file = image.files[i];
        if (file.user != user) continue;
        if (file.name == name) return int(i);
        if (caseless < 0 && EqualsIgnoringCase(file.name, name)) caseless = int(i);
    }
    return caseless;
}

bool ParseDiskFileName(std::string_view text, int* user, std::string* name) {
    size_t slash = text.find('/');
    int number = 0;
    if (slash != std::string_view::npos) {
        std::string_view digits = text.substr(0, slash);
        if (digits.empty() || digits.size() > 2) return false;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number > kMaxUser) return false;
        text = text.substr(slash + 1);
    }
    if (text.empty() || text.find('/') != std::string_view::npos) return false;
    *user = number;
    *name = std::string(text);
    return true;
}

std::string DiskFileName(const DiskFile& file) {
    return file.user == 0 ? file.name : std::to_string(file.user) + "/" + file.name;
}

bool IsDiskScreenFile(const DiskFile& file) { return EqualsIgnoringCase(file.extension, "SCR"); }

int FindDiskPalette(const DiskImage& image, const DiskFile& screen) {
    std::string stem = Stem(screen);
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& file = image.files[i];
        if (file.user == screen.user && EqualsIgnoringCase(file.extension, "PAL") &&
            Stem(file) == stem)
            return int(i);
    }
    return -1;
}

std::vector<uint8_t> DiskPaletteBytes(const DiskImage& image, std::span<const uint8_t> bytes,
                                      const DiskFile& screen) {
    std::vector<uint8_t> palette;
    int index = FindDiskPalette(image, screen);
    std::string error;
    // Empty when it cannot be read.
    if (index >= 0) ExtractDiskFile(bytes, image.files[size_t(index)], &palette, &error);
    return palette;
}

std::string DiskFileOutputName(const DiskFile& file) {
    std::string name = Stem(file);
    for (char& c : name)
        if (!IsFileNameCharacter(c)) c = '_';
    return file.user == 0 ? name : std::to_string(file.user) + "/" + name;
}

bool ReadDiskFileHeader(const std::vector<uint8_t>& bytes, DiskFileHeader* header) {
    if (bytes.size() < size_t(kDiskHeaderSize)) return false;
    if (!HasDiskHeader(bytes.data(), kDiskHeaderSize)) return false;
    header->type = bytes[kHeaderTypeOffset];
    header->load = ReadU16le(bytes.data() + kHeaderLoadOffset);
    header->length = ReadU16le(bytes.data() + kHeaderLengthOffset) |
                     uint32_t(bytes[kHeaderLengthOffset + 2]) << 16;
    header->exec = ReadU16le(bytes.data() + kHeaderExecOffset);
    return true;
}
