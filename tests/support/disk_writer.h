// Disk images made in code for tests, fuzz seeds and benchmarks: the tracks
// and sectors of an image in either format, and the AMSDOS file system's
// directory and blocks on them.
#ifndef QPV_TESTS_SUPPORT_DISK_WRITER_H
#define QPV_TESTS_SUPPORT_DISK_WRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

// A sector as it is written: its ID, size code and stored bytes, and the
// cylinder its ID field names (-1: its track's own).
struct SectorLayout {
    uint8_t id;
    uint8_t sizeCode;
    Bytes data;
    int cylinder = -1;
};

// A track of one side: its sectors in the order of its ID list. A track that
// is not present is left out of an extended image (size 0 in its table) and
// written as a block of zero bytes, without its "Track-Info", in a standard one.
struct TrackLayout {
    bool present;
    std::vector<SectorLayout> sectors;
};

struct DiskLayout {
    bool extended;
    int trackCount;
    int sides;
    std::vector<TrackLayout> tracks;  // trackCount x sides, track 0 side 0 first
};

// The image's bytes. In the standard format every track takes the size of the
// largest, and a sector's stored bytes are cut or padded to 128 << its size
// code; in the extended format each track takes its own size, rounded up to
// 256 bytes. `trackOffsets`, when given, receives where each track starts.
Bytes WriteDiskImage(const DiskLayout& layout, std::vector<size_t>* trackOffsets = nullptr);

enum class TestFormat { kData, kSystem };

// The kinds of image the tests write every file system on: each format, each
// image format, one side and two.
struct DiskVariant {
    const char* name;
    TestFormat format;
    bool extended;
    int sides;
};
inline const DiskVariant kDiskVariants[] = {
    {"DataStandard", TestFormat::kData, false, 1},
    {"DataExtended", TestFormat::kData, true, 1},
    {"SystemStandard", TestFormat::kSystem, false, 1},
    {"SystemExtended", TestFormat::kSystem, true, 1},
    {"DataStandardDoubleSided", TestFormat::kData, false, 2},
    {"SystemExtendedDoubleSided", TestFormat::kSystem, true, 2},
};

// A file's bytes as the file system stores them: whole records of 128 bytes,
// the last padded with the filler the writer formats with.
Bytes StoredBytes(const Bytes& bytes);

// An empty disk: `trackCount` tracks of nine 512-byte sectors with the
// format's IDs, listed interleaved (first, sixth, second, seventh...), every
// byte &E5, a free directory.
DiskLayout FormattedDisk(TestFormat format, bool extended, int sides, int trackCount = 40);

// The file system's sector `sector` (block b's sectors are 2b and 2b + 1) on
// the first side, or null when its track or sector is not there.
SectorLayout* FileSystemSector(DiskLayout* layout, TestFormat format, size_t sector);

// Takes the file system's sector `sector` out of its track; false when it is
// not there.
bool RemoveFileSystemSector(DiskLayout* layout, TestFormat format, size_t sector);

// A file to write: "NAME.EXT" of `user`. A deleted file keeps its blocks and
// entries, with &E5 in place of the user number.
struct TestFile {
    int user;
    std::string name;
    Bytes bytes;
    bool deleted = false;
};

// A 32-byte directory entry: user, "NAME.EXT" padded with spaces to 8 + 3
// characters, the extent number (low part, and high part from 32), the record
// count and up to 16 block numbers.
Bytes DirectoryEntry(int user, const std::string& name, int extent, int records,
                     const std::vector<int>& blocks);

// Writes directory entry `index` (0 to 63).
void WriteDirectoryEntry(DiskLayout* layout, TestFormat format, size_t index, const Bytes& entry);

// Writes the 1,024 bytes of block `block` (shorter bytes are padded with &E5).
void WriteBlock(DiskLayout* layout, TestFormat format, int block, const Bytes& bytes);

// Writes the files: their directory entries from entry 0, one for every 16 KB,
// and their bytes in blocks from block 2 on, each file from a fresh block.
// Returns the first block of each file.
std::vector<int> WriteFiles(DiskLayout* layout, TestFormat format,
                            const std::vector<TestFile>& files);

// A screen of 16,384 bytes behind a valid disk header that says what the
// computer's SAVE "name.scr",B,&C000,&4000 writes: 16,512 bytes, two extents.
Bytes HeaderedScreen(const std::string& headerName, const Bytes& screen);

// The files of the sample disk: PICTURE.SCR (a two-extent screen with its
// header) and its PICTURE.PAL; RAW.SCR (headerless) with no palette of its
// user, though user 3 has a RAW.PAL; PACKED.SCR (compressed); PLAN1.BIN (a
// screen under another name); a deleted OLD.SCR; and README.TXT.
std::vector<TestFile> SampleDiskFiles();

// The image of a fresh disk (FormattedDisk) with `files` written on it.
Bytes DiskImageOf(const std::vector<TestFile>& files, TestFormat format = TestFormat::kData,
                  bool extended = true, int sides = 1);

// The sample disk's image.
Bytes SampleDiskImage(TestFormat format, bool extended, int sides);

#endif
