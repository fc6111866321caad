/*
 * Turns a list of files into the bytes of a disk image in three stages. FormattedDisk makes a
 * layout of tracks and sectors filled with &E5, WriteFiles puts directory entries and blocks into
 * that layout, and WriteDiskImage serialises it. File system writes find their place through
 * FileSystemSector, which maps a logical sector to a track and a sector ID, so the order in which
 * a track lists its sectors doesn't matter to them. Between the stages a test may edit the layout,
 * for example to drop a sector or a track.
 */
#include "tests/support/disk_writer.h"

#include <algorithm>
#include <cstring>

#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"

namespace {

constexpr size_t kInfoSize = 256;
constexpr size_t kSectorsPerTrack = 9;
constexpr size_t kSectorSize = 512;
constexpr size_t kBlockSize = 1024;
constexpr size_t kRecordSize = 128;
constexpr size_t kExtentBytes = 16 * kBlockSize;
constexpr size_t kEntrySize = 32;
// One value does several jobs: it pads sectors and records, and as the first byte of a directory
// entry it marks the entry free. That is why a freshly formatted disk has an empty directory, and
// why deleted files get it as their user.
constexpr uint8_t kFiller = 0xE5;

const char kStandardSignature[] = "MV - CPC Disk-File\r\nDisk-Info\r\n";
// Its 34 characters end exactly where the creator's name starts, at 0x22.
const char kExtendedSignature[] = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";
const char kCreator[] = "qpv tests";

// Copies the text without its terminating zero and doesn't grow the buffer, so the text must fit
// behind `offset`.
void Put(Bytes* bytes, size_t offset, const char* text) {
    std::memcpy(bytes->data() + offset, text, std::strlen(text));
}

size_t SectorLength(const SectorLayout& sector, bool extended) {
    return extended ? sector.data.size() : size_t(128) << sector.sizeCode;
}

// 256 bytes of Track-Info and the sectors' bytes.
Bytes TrackBlock(const TrackLayout& track, bool extended, int number, int side) {
    Bytes block(kInfoSize, 0);
    Put(&block, 0, "Track-Info\r\n");
    block[0x10] = uint8_t(number);
    block[0x11] = uint8_t(side);
    block[0x14] = track.sectors.empty() ? 2 : track.sectors[0].sizeCode;
    block[0x15] = uint8_t(track.sectors.size());
    block[0x16] = 0x4E;  // gap
    block[0x17] = kFiller;
    // 29 entries of 8 bytes from 0x18 end exactly at byte 256. Sectors beyond them get no entry,
    // though they are counted and their bytes still follow.
    for (size_t k = 0; k < track.sectors.size() && k < 29; ++k) {
        const SectorLayout& sector = track.sectors[k];
        uint8_t* id = block.data() + 0x18 + 8 * k;
        id[0] = uint8_t(sector.cylinder < 0 ? number : sector.cylinder);
        id[1] = uint8_t(side);
        id[2] = sector.id;
        id[3] = sector.sizeCode;
        // The stored length, low byte first. In a standard image these two bytes stay zero and the
        // length follows from the size code alone.
        if (extended) {
            id[6] = uint8_t(sector.data.size());
            id[7] = uint8_t(sector.data.size() >> 8);
        }
    }
    for (const SectorLayout& sector : track.sectors) {
        Bytes data = sector.data;
        data.resize(SectorLength(sector, extended), kFiller);
        block.insert(block.end(), data.begin(), data.end());
    }
    return block;
}

// The file system's geometry of a format: first sector ID, reserved tracks.
uint8_t FirstSector(TestFormat format) { return format == TestFormat::kData ? 0xC1 : 0x41; }
// Tracks ahead of the file system: sector 0 of a system disk is logical sector 18, the first of
// track 2.
size_t ReservedTracks(TestFormat format) { return format == TestFormat::kData ? 0 : 2; }

// "NAME.EXT" as 8 + 3 characters padded with spaces.
void PutName(uint8_t* bytes, const std::string& name) {
    // Without a dot the whole name is the stem and the extension is blank. Parts longer than 8 and
    // 3 characters are cut.
    size_t dot = name.find('.');
    std::string stem = name.substr(0, dot);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (size_t i = 0; i < 8; ++i) bytes[i] = i < stem.size() ? uint8_t(stem[i]) : ' ';
    for (size_t i = 0; i < 3; ++i)
        bytes[8 + i] = i < extension.size() ? uint8_t(extension[i]) : ' ';
}

}  // namespace

Bytes WriteDiskImage(const DiskLayout& layout, std::vector<size_t>* trackOffsets) {
    // All tracks are built before any is placed, because a standard image's header needs the size
    // of the largest.
    std::vector<Bytes> blocks;
    for (size_t i = 0; i < layout.tracks.size(); ++i) {
        const TrackLayout& track = layout.tracks[i];
        // Sides alternate within a track: on two sides, entry 3 is track 1, side 1.
        int number = int(i) / layout.sides;
        int side = int(i) % layout.sides;
        blocks.push_back(track.present ? TrackBlock(track, layout.extended, number, side)
                                       : Bytes());
    }
    size_t standardSize = kInfoSize;
    for (const Bytes& block : blocks) standardSize = std::max(standardSize, block.size());
    // Nine 512-byte sectors and the 256 bytes of information make 4,864, already a multiple of
    // 256.
    standardSize = (standardSize + 255) / 256 * 256;

    Bytes image(kInfoSize, 0);
    Put(&image, 0, layout.extended ? kExtendedSignature : kStandardSignature);
    Put(&image, 0x22, kCreator);
    image[0x30] = uint8_t(layout.trackCount);
    image[0x31] = uint8_t(layout.sides);
    if (!layout.extended) {
        image[0x32] = uint8_t(standardSize);
        image[0x33] = uint8_t(standardSize >> 8);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        Bytes block = blocks[i];
        size_t size = layout.extended ? (block.size() + 255) / 256 * 256 : standardSize;
        block.resize(size, 0);
        // The table counts in units of 256 bytes, so 4,864 is stored as 19. It has room for 204
        // tracks, up to the end of the header. An absent track has size 0 and adds no bytes.
        if (layout.extended && 0x34 + i < kInfoSize) image[0x34 + i] = uint8_t(size / 256);
        // Taken before the track is appended, so it is the track's start; an absent track in an
        // extended image shares its offset with the next one.
        if (trackOffsets != nullptr) trackOffsets->push_back(image.size());
        image.insert(image.end(), block.begin(), block.end());
    }
    return image;
}

Bytes StoredBytes(const Bytes& bytes) {
    Bytes stored = bytes;
    // Rounds up to whole records: 8 bytes become 128, 128 stay 128, and an empty file stays empty.
    stored.resize((bytes.size() + kRecordSize - 1) / kRecordSize * kRecordSize, kFiller);
    return stored;
}

DiskLayout FormattedDisk(TestFormat format, bool extended, int sides, int trackCount) {
    static const int kInterleave[kSectorsPerTrack] = {0, 5, 1, 6, 2, 7, 3, 8, 4};
    DiskLayout layout{extended, trackCount, sides, {}};
    for (int i = 0; i < trackCount * sides; ++i) {
        TrackLayout track{true, {}};
        for (int k : kInterleave)
            track.sectors.push_back(
                SectorLayout{uint8_t(FirstSector(format) + k), 2, Bytes(kSectorSize, kFiller)});
        layout.tracks.push_back(track);
    }
    return layout;
}

SectorLayout* FileSystemSector(DiskLayout* layout, TestFormat format, size_t sector) {
    size_t logical = ReservedTracks(format) * kSectorsPerTrack + sector;
    // Multiplying by the sides after the division skips every second side: logical sector 18 is
    // track 2, at index 4 on a two-sided disk. The pointer returned points into the layout and
    // lasts only until that track's sectors are added to or removed.
    size_t index = logical / kSectorsPerTrack * size_t(layout->sides);
    uint8_t id = uint8_t(FirstSector(format) + logical % kSectorsPerTrack);
    if (index >= layout->tracks.size() || !layout->tracks[index].present) return nullptr;
    for (SectorLayout& s : layout->tracks[index].sectors)
        if (s.id == id) return &s;
    return nullptr;
}

bool RemoveFileSystemSector(DiskLayout* layout, TestFormat format, size_t sector) {
    const SectorLayout* gone = FileSystemSector(layout, format, sector);
    for (TrackLayout& track : layout->tracks) {
        for (size_t k = 0; k < track.sectors.size(); ++k) {
            // The sector is matched by address to get the index that erase needs. A null `gone`
            // matches nothing, so the result is false.
            if (&track.sectors[k] == gone) {
                track.sectors.erase(track.sectors.begin() + long(k));
                return true;
            }
        }
    }
    return false;
}

Bytes DirectoryEntry(int user, const std::string& name, int extent, int records,
                     const std::vector<int>& blocks) {
    Bytes entry(kEntrySize, 0);
    entry[0] = uint8_t(user);
    PutName(entry.data() + 1, name);
    // Extent 35 is stored as 3 here and 1 in byte 14.
    entry[12] = uint8_t(extent % 32);
    entry[14] = uint8_t(extent / 32);
    entry[15] = uint8_t(records);
    for (size_t i = 0; i < blocks.size() && i < 16; ++i) entry[16 + i] = uint8_t(blocks[i]);
    return entry;
}

void WriteDirectoryEntry(DiskLayout* layout, TestFormat format, size_t index, const Bytes& entry) {
    // Sixteen entries fill a sector, so none crosses a boundary: entry 40 is at offset 1,280, byte
    // 256 of sector 2. If the sector is absent, nothing is written.
    size_t offset = index * kEntrySize;
    SectorLayout* sector = FileSystemSector(layout, format, offset / kSectorSize);
    if (sector == nullptr) return;
    std::copy(entry.begin(), entry.end(), sector->data.begin() + long(offset % kSectorSize));
}

void WriteBlock(DiskLayout* layout, TestFormat format, int block, const Bytes& bytes) {
    Bytes padded = bytes;
    padded.resize(kBlockSize, kFiller);
    for (size_t k = 0; k < 2; ++k) {
        SectorLayout* sector = FileSystemSector(layout, format, size_t(block) * 2 + k);
        // A missing half is skipped without a report, and the other half is still written.
        if (sector == nullptr) continue;
        std::copy(padded.begin() + long(k * kSectorSize),
                  padded.begin() + long((k + 1) * kSectorSize), sector->data.begin());
    }
}

std::vector<int> WriteFiles(DiskLayout* layout, TestFormat format,
                            const std::vector<TestFile>& files) {
    std::vector<int> firstBlocks;
    // The directory's 64 entries of 32 bytes fill blocks 0 and 1. Files must not need more entries
    // than that, since entry 64 would land in block 2.
    int nextBlock = 2;
    size_t nextEntry = 0;
    for (const TestFile& file : files) {
        firstBlocks.push_back(nextBlock);
        // An empty file still gets one entry, with no records and no blocks. A file of 16,512
        // bytes needs two: the second holds 128 bytes, in one block and one record.
        size_t extents = std::max<size_t>(1, (file.bytes.size() + kExtentBytes - 1) / kExtentBytes);
        for (size_t e = 0; e < extents; ++e) {
            size_t start = e * kExtentBytes;
            size_t length = std::min(kExtentBytes, file.bytes.size() - start);
            std::vector<int> blocks;
            for (size_t b = 0; b < length; b += kBlockSize) {
                Bytes piece(file.bytes.begin() + long(start + b),
                            file.bytes.begin() + long(start + std::min(length, b + kBlockSize)));
                WriteBlock(layout, format, nextBlock, piece);
                blocks.push_back(nextBlock++);
            }
            int records = int((length + kRecordSize - 1) / kRecordSize);
            int user = file.deleted ? kFiller : file.user;
            WriteDirectoryEntry(layout, format, nextEntry++,
                                DirectoryEntry(user, file.name, int(e), records, blocks));
        }
    }
    return firstBlocks;
}

Bytes HeaderedScreen(const std::string& headerName, const Bytes& screen) {
    // The name is given in the header's own form, 8 + 3 characters without a dot, as in "PICTURE
    // SCR".
    return Concat(DiskHeaderFor(headerName, 2, 0xC000, 0x4000, 0xC000), screen);
}

// The order and sizes of the files decide which blocks each one gets, so a change here moves the
// files after it. Other code should look up first blocks by name through SampleIndex.
std::vector<TestFile> SampleDiskFiles() {
    Bytes picture = SampleScreenImage();
    Bytes marked = MarkedScreen();
    Bytes plan = picture;
    std::reverse(plan.begin(), plan.end());
    Bytes oldScreen(kExtentBytes, 0x77);
    return {
        {0, "PICTURE.SCR", HeaderedScreen("PICTURE SCR", picture)},
        {0, "PICTURE.PAL", Concat(DiskHeader("PICTURE PAL"), FixturePalette(0))},
        {0, "OLD.SCR", oldScreen, true},
        {0, "RAW.SCR", marked},
        {3, "RAW.PAL", FixturePalette(2)},
        {0, "PACKED.SCR", EncodeScreenBlocks(picture, 4096)},
        {0, "PLAN1.BIN", plan},
        {0, "README.TXT", Bytes{'H', 'E', 'L', 'L', 'O', '\r', '\n', 0x1A}},
    };
}

Bytes DiskImageOf(const std::vector<TestFile>& files, TestFormat format, bool extended, int sides) {
    DiskLayout layout = FormattedDisk(format, extended, sides);
    WriteFiles(&layout, format, files);
    return WriteDiskImage(layout);
}

Bytes SampleDiskImage(TestFormat format, bool extended, int sides) {
    return DiskImageOf(SampleDiskFiles(), format, extended, sides);
}
