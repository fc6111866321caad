// The computer's file system on a disk: its format, the directory's entries
// and the files they make, each with the file-system sectors its records lie
// in. A file is refused here only for what its own entries say (a record
// count over 128, an extent missing or repeated, a block of the directory or
// beyond the disk); what another entry says never changes it, and two files
// may share blocks.
#ifndef QPV_DISK_CATALOGUE_H
#define QPV_DISK_CATALOGUE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DiskFormat { kData, kSystem };

// The file system: 512-byte sectors of nine to a track, 1 KB blocks, a
// directory of 64 entries of 32 bytes in blocks 0 and 1.
constexpr size_t kFileSystemSectorSize = 512;
constexpr size_t kDirectorySectors = 4;
constexpr size_t kDirectorySize = kDirectorySectors * kFileSystemSectorSize;

// The format that the ID of the first track's first sector tells: &C1-&C9 the
// DATA format, &41-&49 the SYSTEM format. False for any other ID.
bool FormatOfFirstSector(uint8_t id, DiskFormat* format);

// Where the file system's sector `sector` (0 being block 0's first) lies on
// the first side: its track (after the format's reserved tracks) and its ID.
struct SectorPlace {
    size_t track;
    uint8_t id;
};
SectorPlace PlaceOfSector(DiskFormat format, size_t sector);

// A run of a file's bytes inside the image.
struct DiskSpan {
    size_t offset;
    size_t length;

    bool operator==(const DiskSpan&) const = default;
};

// The fields of a file's valid 128-byte disk header.
struct DiskFileHeader {
    int type;               // byte 18
    uint32_t load;          // bytes 21-22
    uint32_t length;        // bytes 64-66
    uint32_t exec;          // bytes 26-27
    std::string extension;  // bytes 9-11, bit 7 masked, trailing spaces dropped

    bool operator==(const DiskFileHeader&) const = default;
};

// A file of the catalogue, with the parts of the image that hold its bytes.
struct DiskFile {
    int user;                     // 0 to 15
    std::string name;             // "NAME.EXT", "NAME" without an extension
    std::string extension;        // "EXT", trailing spaces dropped
    uint32_t size;                // the records of its extents x 128
    std::string error;            // why it cannot be read; empty when it can
    std::vector<DiskSpan> spans;  // its bytes in order, when it can be read
    int entry = 0;                // its first directory entry's number, from 0
    // The disk header its first record holds, read with the catalogue: none
    // for a file without one, or that cannot be read.
    std::optional<DiskFileHeader> header = std::nullopt;

    bool operator==(const DiskFile&) const = default;
};

// A disk's catalogue: how its image is laid out, its file system's format and
// its files, in the order of their first directory entries.
struct DiskImage {
    bool extended;
    int trackCount;
    int sides;
    DiskFormat format;
    std::vector<DiskFile> files;
};

// A file of the directory before its sectors are found: the file, and the
// file-system sectors its records lie in, in order, each with the bytes of it
// that are the file's (512, or fewer in its extents' last sector). No runs
// when the file is refused.
struct SectorRun {
    size_t sector;
    size_t length;
};
struct CatalogueFile {
    DiskFile file;
    std::vector<SectorRun> runs;
};

// The files of the kDirectorySize bytes of the directory of a disk in
// `format`.
std::vector<CatalogueFile> ReadCatalogue(const uint8_t* directory, DiskFormat format);

#endif
