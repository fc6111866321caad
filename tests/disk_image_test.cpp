// Disk images: both formats, both file-system formats, one or two sides; the
// catalogue and the bytes of every file; hostile images; and screens on a disk
// drawn exactly as the same bytes in loose files.
#include "disk/disk_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "picture/palette_file.h"
#include "tests/support/disk_cases.h"
#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_files.h"
#include "viewer/picture_state.h"

namespace {

// An image's bytes with what the reader makes of them.
struct Disk : DiskImage {
    Bytes bytes;
};

Disk Read(Bytes bytes) {
    Disk disk;
    disk.bytes = std::move(bytes);
    std::string error;
    EXPECT_TRUE(ReadDiskImage(disk.bytes, &disk, &error)) << error;
    return disk;
}

// The bytes of the file `name` of `user`, or why it cannot be had.
std::string Extract(const Disk& image, int user, const std::string& name, Bytes* bytes) {
    int index = FindDiskFile(image, user, name);
    if (index < 0) return "not in the catalogue";
    std::string error;
    if (!ExtractDiskFile(image.bytes, image.files[size_t(index)], bytes, &error)) return error;
    return "";
}

// Every span of a file that the reader found lies inside the `size` bytes of
// the image.
void ExpectInside(const DiskImage& image, size_t size) {
    for (const DiskFile& file : image.files)
        for (const DiskSpan& span : file.spans) EXPECT_LE(span.offset + span.length, size);
}

// An image whose writing the test changes first.
using Fixture = SampleLayout;

TEST(DiskImage, ReadsTheCatalogueAndFilesOfEveryFormat) {
    const std::vector<TestFile> files = SampleDiskFiles();
    for (const DiskVariant& v : kDiskVariants) {
        SCOPED_TRACE(v.name);
        Disk image = Read(SampleDiskImage(v.format, v.extended, v.sides));
        EXPECT_EQ(image.format,
                  v.format == TestFormat::kData ? DiskFormat::kData : DiskFormat::kSystem);
        EXPECT_EQ(image.extended, v.extended);
        EXPECT_EQ(image.sides, v.sides);
        // Every file that is not deleted, in the order of its first entry.
        std::vector<const TestFile*> expected;
        for (const TestFile& file : files)
            if (!file.deleted) expected.push_back(&file);
        ASSERT_EQ(image.files.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const DiskFile& file = image.files[i];
            EXPECT_EQ(file.user, expected[i]->user);
            EXPECT_EQ(file.name, expected[i]->name);
            EXPECT_EQ(file.size, StoredBytes(expected[i]->bytes).size()) << file.name;
            EXPECT_EQ(file.error, "") << file.name;
            Bytes bytes;
            std::string error;
            ASSERT_TRUE(ExtractDiskFile(image.bytes, file, &bytes, &error)) << error;
            EXPECT_EQ(bytes, StoredBytes(expected[i]->bytes)) << file.name;
        }
    }
}

TEST(DiskImage, TwoExtentScreenWithItsHeader) {
    Disk image = Read(SampleDiskImage(TestFormat::kData, false, 1));
    Bytes bytes;
    ASSERT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "");
    EXPECT_EQ(bytes.size(), 16512u);
    DiskFileHeader header;
    ASSERT_TRUE(ReadDiskFileHeader(bytes, &header));
    EXPECT_EQ(header.type, 2);
    EXPECT_EQ(header.load, 0xC000u);
    EXPECT_EQ(header.length, 0x4000u);
    EXPECT_EQ(header.exec, 0xC000u);
    EXPECT_EQ(header.extension, "SCR");
    ASSERT_EQ(Extract(image, 0, "RAW.SCR", &bytes), "");
    EXPECT_FALSE(ReadDiskFileHeader(bytes, &header));
}

TEST(DiskImage, EachFilesHeaderIsReadWithTheCatalogue) {
    // A header of a file cut short still counts; a first record that passes
    // the checksum by chance, with a length past the file's end and a '.' in
    // its name field, does not.
    Bytes shortScreen =
        Concat(DiskHeaderFor("SHORT   BAK", 2, 0xC000, 0x4000, 0xC000), Bytes(0x4000 - 128, 0x11));
    Bytes falseHeader = WithFirstRecord(Bytes(0x4000, 0x22), "PIC.1   \x13\x01\x01", 0xC04000);
    Bytes marked = DiskHeaderFor("MARKED  \xD3\xC3\xD2", 2, 0x4000, 300, 0);
    Disk image = Read(DiskImageOf({{0, "SHORT.BAK", shortScreen},
                                   {0, "FALSE.BIN", falseHeader},
                                   {0, "RAW.SCR", Bytes(0x4000, 0x33)},
                                   {0, "MARKED.BIN", Concat(marked, Bytes(300, 0))}}));
    ASSERT_EQ(image.files.size(), 4u);
    ASSERT_TRUE(image.files[0].header);
    EXPECT_EQ(*image.files[0].header, (DiskFileHeader{2, 0xC000, 0x4000, 0xC000, "BAK"}));
    EXPECT_FALSE(image.files[1].header);
    EXPECT_FALSE(image.files[2].header);
    // The extension's attribute bits are masked.
    ASSERT_TRUE(image.files[3].header);
    EXPECT_EQ(*image.files[3].header, (DiskFileHeader{2, 0x4000, 300, 0, "SCR"}));
}

TEST(DiskImage, NamesDropAttributeBitsAndTrailingSpaces) {
    Fixture f;
    // One file whose two entries carry different attributes (read-only and
    // system on the first, archive on the second), and a name of two letters.
    std::vector<int> blocks;
    for (int b = 0; b < 16; ++b) blocks.push_back(100 + b);
    Bytes first = DirectoryEntry(0, "AB.C", 0, 128, blocks);
    first[9] |= 0x80;
    first[10] |= 0x80;
    first[1] |= 0x80;  // some programs mark the name's letters too
    Bytes second = DirectoryEntry(0, "AB.C", 1, 3, {116});
    second[11] |= 0x80;
    WriteDirectoryEntry(&f.layout, f.format, 40, first);
    WriteDirectoryEntry(&f.layout, f.format, 41, second);
    Disk image = Read(WriteDiskImage(f.layout));
    ASSERT_GE(FindDiskFile(image, 0, "AB.C"), 0);
    const DiskFile& file = image.files[size_t(FindDiskFile(image, 0, "AB.C"))];
    EXPECT_EQ(file.extension, "C");
    EXPECT_EQ(file.size, (128u + 3u) * 128u);
    EXPECT_EQ(file.error, "");
    // Found in any case; no extension gives no dot.
    EXPECT_EQ(FindDiskFile(image, 0, "ab.c"), FindDiskFile(image, 0, "AB.C"));
    WriteDirectoryEntry(&f.layout, f.format, 42, DirectoryEntry(5, "NOEXT", 0, 1, {117}));
    image = Read(WriteDiskImage(f.layout));
    EXPECT_GE(FindDiskFile(image, 5, "NOEXT"), 0);
    EXPECT_LT(FindDiskFile(image, 0, "NOEXT"), 0);
}

TEST(DiskImage, ExtentsJoinInExtentOrderAndFilesInFirstEntryOrder) {
    TestFormat format = TestFormat::kData;
    DiskLayout layout = FormattedDisk(format, false, 1);
    for (int b = 0; b < 16; ++b) WriteBlock(&layout, format, 10 + b, Bytes(1024, uint8_t(b)));
    WriteBlock(&layout, format, 30, Bytes(1024, 0x22));
    WriteBlock(&layout, format, 31, Bytes(1024, 0x33));
    // Extent 1 of LONG.BIN comes first in the directory; its extent 0 last.
    WriteDirectoryEntry(&layout, format, 0, DirectoryEntry(0, "LONG.BIN", 1, 2, {30}));
    WriteDirectoryEntry(&layout, format, 1, DirectoryEntry(0, "OTHER.BIN", 0, 8, {31}));
    std::vector<int> blocks;
    for (int b = 0; b < 16; ++b) blocks.push_back(10 + b);
    WriteDirectoryEntry(&layout, format, 2, DirectoryEntry(0, "LONG.BIN", 0, 128, blocks));
    Disk image = Read(WriteDiskImage(layout));
    ASSERT_EQ(image.files.size(), 2u);
    EXPECT_EQ(image.files[0].name, "LONG.BIN");
    EXPECT_EQ(image.files[1].name, "OTHER.BIN");
    Bytes expected;
    for (int b = 0; b < 16; ++b) expected.insert(expected.end(), 1024, uint8_t(b));
    expected.insert(expected.end(), 256, 0x22);  // extent 1 cut to its two records
    Bytes bytes;
    ASSERT_EQ(Extract(image, 0, "LONG.BIN", &bytes), "");
    EXPECT_EQ(bytes, expected);
}

// A block whose sectors are not where the format puts them, and a track that
// keeps sectors in sizes other than 512: the image's own sizes place them.
TEST(DiskImage, SectorSizesComeFromTheImage) {
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "standard");
        Fixture f;
        f.layout.extended = extended;
        // Track 5: every sector stored as 1,024 bytes (size code 3), of which
        // the file system reads the first 512.
        for (SectorLayout& s : f.layout.tracks[5].sectors) {
            s.sizeCode = 3;
            s.data.resize(1024, 0x00);
        }
        // And on the extended image, track 6 stores its sectors at their
        // lengths, whatever their size code says.
        if (extended)
            for (SectorLayout& s : f.layout.tracks[6].sectors) s.sizeCode = 6;
        Disk image = Read(WriteDiskImage(f.layout));
        for (const TestFile& file : SampleDiskFiles()) {
            if (file.deleted) continue;
            Bytes bytes;
            EXPECT_EQ(Extract(image, file.user, file.name, &bytes), "") << file.name;
            EXPECT_EQ(bytes, StoredBytes(file.bytes)) << file.name;
        }
    }
}

TEST(DiskImage, FirstOfDuplicateSectorIdsIsTaken) {
    Fixture f;
    // Sector &C1 of track 0 (the directory's first) again at the end of the
    // track, holding an entry of its own.
    SectorLayout copy = *FileSystemSector(&f.layout, f.format, 0);
    Bytes entry = DirectoryEntry(0, "GHOST.BIN", 0, 1, {100});
    std::copy(entry.begin(), entry.end(), copy.data.begin());
    f.layout.tracks[0].sectors.push_back(copy);
    Disk image = Read(WriteDiskImage(f.layout));
    EXPECT_LT(FindDiskFile(image, 0, "GHOST.BIN"), 0);
    EXPECT_GE(FindDiskFile(image, 0, "PICTURE.SCR"), 0);
}

// Block `block`'s sector `half` (0 or 1) taken out of its track.
void RemoveSector(Fixture* f, int block, int half) {
    ASSERT_TRUE(RemoveFileSystemSector(&f->layout, f->format, size_t(block) * 2 + size_t(half)));
}

TEST(DiskImage, MissingSectorMakesOnlyItsFileUnreadable) {
    Fixture f;
    int raw = f.firstBlocks[SampleIndex("RAW.SCR")];
    RemoveSector(&f, raw + 3, 1);
    // README.TXT's one record lies in its block's first sector: the second is
    // not needed.
    RemoveSector(&f, f.firstBlocks[SampleIndex("README.TXT")], 1);
    Disk image = Read(WriteDiskImage(f.layout));
    Bytes bytes;
    std::string error = Extract(image, 0, "RAW.SCR", &bytes);
    EXPECT_NE(error.find("is missing"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    // Listed all the same, with its size and its reason.
    const DiskFile& listed = image.files[size_t(FindDiskFile(image, 0, "RAW.SCR"))];
    EXPECT_EQ(listed.size, 16384u);
    EXPECT_EQ(listed.error, error);
    for (const char* name : {"PICTURE.SCR", "PICTURE.PAL", "PACKED.SCR", "README.TXT"})
        EXPECT_EQ(Extract(image, 0, name, &bytes), "") << name;
}

TEST(DiskImage, MissingTrackMakesOnlyItsFilesUnreadable) {
    Fixture f;
    int raw = f.firstBlocks[SampleIndex("RAW.SCR")];
    f.layout.tracks[size_t(raw * 2 / 9)].present = false;  // not on the extended image
    Disk image = Read(WriteDiskImage(f.layout));
    Bytes bytes;
    std::string error = Extract(image, 0, "RAW.SCR", &bytes);
    EXPECT_EQ(error, "track " + std::to_string(raw * 2 / 9) + " is not on the image");
    EXPECT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "");
    // A disk of fewer tracks than the format's blocks reach.
    Fixture shortDisk;
    shortDisk.layout.tracks.resize(10);
    shortDisk.layout.trackCount = 10;
    image = Read(WriteDiskImage(shortDisk.layout));
    EXPECT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "");
    error = Extract(image, 0, "README.TXT", &bytes);
    EXPECT_NE(error.find("is not on the image"), std::string::npos) << error;
}

TEST(DiskImage, DoubleSidedImageKeepsItsFilesOnTheFirstSide) {
    TestFormat format = TestFormat::kSystem;
    DiskLayout layout = FormattedDisk(format, false, 2);
    WriteFiles(&layout, format, SampleDiskFiles());
    // The second side holds a directory of its own, which is not this disk's.
    for (size_t t = 1; t < layout.tracks.size(); t += 2)
        for (SectorLayout& s : layout.tracks[t].sectors) s.data.assign(512, 0x00);
    Disk image = Read(WriteDiskImage(layout));
    EXPECT_EQ(image.trackCount, 40);
    Bytes bytes;
    EXPECT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "");
    EXPECT_EQ(bytes, StoredBytes(SampleDiskFiles()[SampleIndex("PICTURE.SCR")].bytes));
}

// A malformed image: what the reader says of the image, or of one of its
// files when the image itself is read.
struct BadImage {
    const char* name;
    Bytes bytes;
    std::string imageError;  // empty: the image reads
    std::string file;        // a file of user 0 that cannot be read
    std::string fileError;   // the start of its reason
};

// The bytes of the sample image with `change` made to its layout.
template <typename Change>
Bytes Changed(Change change, bool extended = true) {
    Fixture f;
    f.layout.extended = extended;
    change(&f);
    return WriteDiskImage(f.layout);
}

// The sample image's bytes with `patch` applied to them and its track offsets.
template <typename Patch>
Bytes Patched(Patch patch, bool extended = true) {
    Fixture f;
    f.layout.extended = extended;
    std::vector<size_t> offsets;
    Bytes bytes = WriteDiskImage(f.layout, &offsets);
    patch(&bytes, offsets);
    return bytes;
}

// The standard sample image with its one track size set to `size`.
Bytes StandardTrackSize(unsigned size) {
    return Patched(
        [=](Bytes* b, const std::vector<size_t>&) {
            (*b)[0x32] = uint8_t(size);
            (*b)[0x33] = uint8_t(size >> 8);
        },
        false);
}

// A sample image with one more directory entry, number `index`.
Bytes WithEntry(size_t index, const Bytes& entry) {
    return Changed([&](Fixture* f) { WriteDirectoryEntry(&f->layout, f->format, index, entry); });
}

std::vector<BadImage> BadImages() {
    Bytes good = SampleDiskImage(TestFormat::kData, true, 1);
    // The track where PLAN1.BIN starts, and where each track starts.
    Fixture sample;
    size_t planTrack = size_t(sample.firstBlocks[SampleIndex("PLAN1.BIN")]) * 2 / 9;
    std::vector<size_t> offsets;
    WriteDiskImage(sample.layout, &offsets);
    std::vector<BadImage> cases = {
        {"EmptyFile", {}, "empty file", "", ""},
        {"NotADiskImage", MarkedScreen(), "not a disk image", "", ""},
        {"SignatureOnly", Bytes(good.begin(), good.begin() + 34),
         "the disk information block is cut short", "", ""},
        {"TruncatedInFirstTrack", Bytes(good.begin(), good.begin() + 1000),
         "the file system is not recognised: track 0 runs past the end of the image", "", ""},
        {"TruncatedImage", Bytes(good.begin(), good.begin() + long(offsets[planTrack] + 100)), "",
         "PLAN1.BIN", "track " + std::to_string(planTrack) + " runs past the end of the image"},
        {"NoTracks", Patched([](Bytes* b, const std::vector<size_t>&) { (*b)[0x30] = 0; }),
         "the image has no tracks", "", ""},
        {"ThreeSides", Patched([](Bytes* b, const std::vector<size_t>&) { (*b)[0x31] = 3; }),
         "the image has 3 sides, not 1 or 2", "", ""},
        {"MoreTracksThanTheTableHolds", Patched([](Bytes* b, const std::vector<size_t>&) {
             (*b)[0x30] = 103;
             (*b)[0x31] = 2;
         }),
         "206 tracks are more than the track-size table holds", "", ""},
        {"StandardTrackSizeBelowItsBlock", StandardTrackSize(255),
         "the track size 255 is smaller than a Track-Info block", "", ""},
        // Tracks of 65,535 bytes: the first holds the directory, the second
        // starts inside the data of later ones, and the rest lie beyond the
        // file.
        {"StandardTrackSizeBeyondTheFile", StandardTrackSize(0xFFFF), "", "PLAN1.BIN",
         "track " + std::to_string(planTrack) + " runs past the end of the image"},
        // Every track but the first 255 x 256 bytes: the second starts inside
        // the data of later ones, and the rest run past the end of the file.
        {"TrackSizesBeyondTheFile", Patched([](Bytes* b, const std::vector<size_t>&) {
             for (size_t i = 1; i < 40; ++i) (*b)[0x34 + i] = 0xFF;
         }),
         "", "PLAN1.BIN", "track "},
        {"NoTrackInfoBlock",
         Patched([](Bytes* b, const std::vector<size_t>& o) { (*b)[o[0]] = 'X'; }),
         "the file system is not recognised: track 0 has no Track-Info block", "", ""},
        {"SectorCountBeyondTheBlock",
         Patched([](Bytes* b, const std::vector<size_t>& o) { (*b)[o[0] + 0x15] = 30; }),
         "the file system is not recognised: track 0 lists 30 sectors, more than its block can "
         "describe",
         "", ""},
        {"SectorCountOfZeroLengthSectors", Patched([](Bytes* b, const std::vector<size_t>& o) {
             (*b)[o[0] + 0x15] = 29;  // the extra IDs are zero, stored length 0
         }),
         "", "", ""},
        {"StandardSectorCountBeyondTheTrack",
         Patched(
             [](Bytes* b, const std::vector<size_t>& o) {
                 (*b)[o[0] + 0x15] = 29;  // 29 x 512 bytes in a track of 9
             },
             false),
         "the file system is not recognised: track 0 has sectors running past its end", "", ""},
        {"SectorLengthBeyondTheTrack", Patched([](Bytes* b, const std::vector<size_t>& o) {
             (*b)[o[0] + 0x18 + 6] = 0xFF;
             (*b)[o[0] + 0x18 + 7] = 0xFF;
         }),
         "the file system is not recognised: track 0 has sectors running past its end", "", ""},
        {"SectorLengthBeyondALaterTrack", Patched([=](Bytes* b, const std::vector<size_t>& o) {
             (*b)[o[planTrack] + 0x18 + 8 * 8 + 7] = 0x20;  // its last sector: 8 KB
         }),
         "", "PLAN1.BIN",
         "track " + std::to_string(planTrack) + " has sectors running past its end"},
        {"SizeCodeBeyondAnyTrack",
         Patched(
             [](Bytes* b, const std::vector<size_t>& o) {
                 (*b)[o[0] + 0x14] = 0xFF;  // 128 << 255 bytes a sector
             },
             false),
         "the file system is not recognised: track 0 has sectors running past its end", "", ""},
        {"UnknownSectorIds", Changed([](Fixture* f) {
             for (SectorLayout& s : f->layout.tracks[0].sectors) s.id = uint8_t(s.id - 0xC0);
         }),
         "the file system is not recognised: the first sector ID is &01", "", ""},
        {"FirstTrackWithoutSectors",
         Changed([](Fixture* f) { f->layout.tracks[0].sectors.clear(); }),
         "the file system is not recognised: track 0 has no sectors", "", ""},
        {"DirectorySectorMissing", Changed([](Fixture* f) {
             auto& sectors = f->layout.tracks[0].sectors;
             sectors.erase(std::find_if(sectors.begin(), sectors.end(),
                                        [](const SectorLayout& s) { return s.id == 0xC3; }));
         }),
         "the directory cannot be read: sector &C3 of track 0 is missing", "", ""},
        {"DirectorySectorShort",
         Changed([](Fixture* f) { FileSystemSector(&f->layout, f->format, 1)->data.resize(256); }),
         "the directory cannot be read: sector &C2 of track 0 holds 256 bytes, not 512", "", ""},
        {"BlockBeyondTheDisk", WithEntry(40, DirectoryEntry(0, "FAR.BIN", 0, 16, {150, 180})), "",
         "FAR.BIN", "block 180 is beyond the disk"},
        {"BlockNumber255", WithEntry(40, DirectoryEntry(0, "FAR.BIN", 0, 1, {255})), "", "FAR.BIN",
         "block 255 is beyond the disk"},
        {"BlockOfTheDirectory", WithEntry(40, DirectoryEntry(0, "DIR.BIN", 0, 9, {150, 1})), "",
         "DIR.BIN", "block 1 belongs to the directory"},
        {"NoBlockForItsRecords", WithEntry(40, DirectoryEntry(0, "HOLE.BIN", 0, 16, {150})), "",
         "HOLE.BIN", "block 0 belongs to the directory"},
        {"RecordCountOver128", WithEntry(40, DirectoryEntry(0, "BIG.BIN", 0, 129, {150})), "",
         "BIG.BIN", "extent 0 has 129 records, more than 128"},
        {"RecordCount255", WithEntry(40, DirectoryEntry(0, "BIG.BIN", 0, 255, {150})), "",
         "BIG.BIN", "extent 0 has 255 records, more than 128"},
        {"ExtentRepeats", Changed([](Fixture* f) {
             WriteDirectoryEntry(&f->layout, f->format, 40,
                                 DirectoryEntry(0, "TWICE", 0, 1, {150}));
             WriteDirectoryEntry(&f->layout, f->format, 41,
                                 DirectoryEntry(0, "TWICE", 0, 1, {151}));
         }),
         "", "TWICE", "extent 0 appears twice"},
        {"ExtentMissing", Changed([](Fixture* f) {
             std::vector<int> blocks(16);
             for (int i = 0; i < 16; ++i) blocks[size_t(i)] = 150 + i;
             WriteDirectoryEntry(&f->layout, f->format, 40,
                                 DirectoryEntry(0, "GAP", 0, 128, blocks));
             WriteDirectoryEntry(&f->layout, f->format, 41, DirectoryEntry(0, "GAP", 2, 1, {170}));
         }),
         "", "GAP", "extent 1 is missing"},
        {"FirstExtentMissing", WithEntry(40, DirectoryEntry(0, "TAIL", 1, 1, {150})), "", "TAIL",
         "extent 0 is missing"},
    };
    return cases;
}

TEST(DiskImage, BadInputIsACleanError) {
    for (const BadImage& c : BadImages()) {
        SCOPED_TRACE(c.name);
        Disk image;
        image.bytes = c.bytes;
        std::string error;
        int ok = ReadDiskImage(image.bytes, &image, &error);
        if (!c.imageError.empty()) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(error, c.imageError);
            EXPECT_TRUE(image.files.empty());
            continue;
        }
        ASSERT_EQ(ok, 1) << error;
        ExpectInside(image, image.bytes.size());
        // Nothing of the image is outside its bytes, and every file either
        // gives its size in bytes or says why not.
        for (const DiskFile& file : image.files) {
            Bytes bytes;
            if (ExtractDiskFile(image.bytes, file, &bytes, &error)) {
                EXPECT_EQ(bytes.size(), file.size) << file.name;
            } else {
                EXPECT_FALSE(error.empty()) << file.name;
                EXPECT_EQ(error, file.error);
            }
        }
        if (c.file.empty()) continue;
        Bytes bytes;
        EXPECT_EQ(Extract(image, 0, c.file, &bytes).rfind(c.fileError, 0), 0u)
            << Extract(image, 0, c.file, &bytes);
    }
}

TEST(DiskImage, OtherFilesStayReadableBesideABadOne) {
    Bytes bytes;
    const std::vector<BadImage> cases = BadImages();
    for (const char* name : {"BlockBeyondTheDisk", "RecordCountOver128", "ExtentRepeats",
                             "SectorLengthBeyondALaterTrack"}) {
        for (const BadImage& c : cases) {
            if (c.name != std::string(name)) continue;
            Disk image = Read(c.bytes);
            EXPECT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "") << name;
            EXPECT_EQ(bytes.size(), 16512u) << name;
        }
    }
}

// Blocks named more than once, by one file or by several, as real disks have
// them: each file reads its own records, shared or not.
TEST(DiskImage, SharedBlocksAreReadForEveryFileThatNamesThem) {
    Disk image = Read(WriteDiskImage(SharedBlocksDisk()));
    auto blocks = [](std::initializer_list<uint8_t> fills) {
        Bytes bytes;
        for (uint8_t fill : fills) bytes.insert(bytes.end(), 1024, fill);
        return bytes;
    };
    const Bytes pictureBytes = StoredBytes(SampleDiskFiles()[SampleIndex("PICTURE.SCR")].bytes);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"LAP", Bytes(16384, 0xA0)},
        {"A", blocks({0xA0, 0xA1})},
        {"B", blocks({0xA1, 0xA2})},
        {"THIEF", Bytes(pictureBytes.begin(), pictureBytes.begin() + 128)},
        {"PICTURE.SCR", pictureBytes},
    };
    for (const Case& c : cases) {
        Bytes bytes;
        EXPECT_EQ(Extract(image, 0, c.name, &bytes), "") << c.name;
        EXPECT_TRUE(bytes == c.bytes) << c.name;
    }
}

// 64 entries, each a file of its own, all in one block; and 64 extents of one
// file in one block: every file reads, whatever else names its block.
TEST(DiskImage, SixtyFourEntriesInOneBlock) {
    TestFormat format = TestFormat::kData;
    DiskLayout files = FormattedDisk(format, false, 1);
    DiskLayout extents = FormattedDisk(format, false, 1);
    for (DiskLayout* layout : {&files, &extents}) WriteBlock(layout, format, 2, Bytes(1024, 0x5A));
    for (size_t i = 0; i < 64; ++i) {
        WriteDirectoryEntry(
            &files, format, i,
            DirectoryEntry(0, std::to_string(100 + i), 0, 128, std::vector<int>(16, 2)));
        WriteDirectoryEntry(&extents, format, i,
                            DirectoryEntry(0, "ONE", int(i), 128, std::vector<int>(16, 2)));
    }
    Disk image = Read(WriteDiskImage(files));
    ASSERT_EQ(image.files.size(), 64u);
    Bytes bytes;
    for (const DiskFile& file : image.files) {
        EXPECT_EQ(Extract(image, 0, file.name, &bytes), "") << file.name;
        EXPECT_TRUE(bytes == Bytes(16384, 0x5A)) << file.name;
    }
    image = Read(WriteDiskImage(extents));
    ASSERT_EQ(image.files.size(), 1u);
    EXPECT_EQ(Extract(image, 0, "ONE", &bytes), "");
    EXPECT_TRUE(bytes == Bytes(64 * 16384, 0x5A));
}

// A group that is no file naming every block, the directory's and those past
// the disk's end among them: the files beside it read as before.
TEST(DiskImage, AnInvalidEntryChangesNoOtherFile) {
    Disk image = Read(WriteDiskImage(InvalidEntryDisk()));
    Bytes bytes;
    EXPECT_EQ(Extract(image, 13, "", &bytes), "extent 0 is missing");
    for (const TestFile& file : SampleDiskFiles()) {
        if (file.deleted) continue;
        EXPECT_EQ(Extract(image, file.user, file.name, &bytes), "") << file.name;
        EXPECT_EQ(bytes, StoredBytes(file.bytes)) << file.name;
    }
}

// A track whose sectors' ID fields all name another cylinder: a read of that
// track does not find them.
TEST(DiskImage, SectorsOfAnotherCylinderAreMissing) {
    Fixture f;
    Disk image = Read(WriteDiskImage(OtherCylinderDisk()));
    Bytes bytes;
    EXPECT_EQ(Extract(image, 0, "WHOLE.BIN", &bytes), "sector &C1 of track 3 is missing");
    // Only the records a file has are read: these lie on track 2.
    EXPECT_EQ(Extract(image, 0, "HALF.BIN", &bytes), "");
    EXPECT_EQ(bytes, Bytes(512, 0x3D));
    // Of the sample files, those with records on track 3 (PICTURE.SCR among
    // them) are unreadable, the others read.
    for (const TestFile& file : SampleDiskFiles()) {
        if (file.deleted) continue;
        int first = f.firstBlocks[SampleIndex(file.name)];
        int last = first + int((file.bytes.size() + 1023) / 1024) - 1;
        bool onTrack3 = first * 2 / 9 <= 3 && (last * 2 + 1) / 9 >= 3;
        EXPECT_EQ(Extract(image, file.user, file.name, &bytes).empty(), !onTrack3) << file.name;
    }
}

TEST(DiskImage, BlocksBeyondTheRecordsAreNotRead) {
    // 8 records fill one block: the numbers after it are not the file's.
    Bytes bytes;
    Disk image = Read(WithEntry(40, DirectoryEntry(0, "ONE.BIN", 0, 8, {150, 250, 1, 2})));
    EXPECT_EQ(Extract(image, 0, "ONE.BIN", &bytes), "");
    EXPECT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(Extract(image, 0, "PICTURE.SCR", &bytes), "");
    // An empty file: one extent of no records.
    image = Read(WithEntry(40, DirectoryEntry(2, "EMPTY", 0, 0, {})));
    EXPECT_EQ(Extract(image, 2, "EMPTY", &bytes), "");
    EXPECT_TRUE(bytes.empty());
}

// Every byte of the disk information block, the first Track-Info block and
// the directory set to 0x00 and 0xFF and each of its bits flipped, and the
// image cut at every 16 bytes: the reader never reads outside the image and
// every file it lists either extracts to its size or says why not.
TEST(DiskImage, MutatedImagesNeverReadOutside) {
    for (bool extended : {false, true}) {
        TestFormat format = TestFormat::kData;
        DiskLayout layout = FormattedDisk(format, extended, 1, 3);
        WriteFiles(&layout, format,
                   {{0, "A.SCR", Bytes(3000, 0x41)},
                    {1, "B.PAL", Bytes(300, 0x42)},
                    {0, "C.BIN", Bytes(5000, 0x43)}});
        std::vector<size_t> offsets;
        const Bytes good = WriteDiskImage(layout, &offsets);
        std::vector<size_t> positions;
        for (size_t i = 0; i < 512; ++i) positions.push_back(i);
        for (size_t i = 0; i < 4 * 512 + 512; ++i) positions.push_back(offsets[0] + 256 + i);
        auto check = [](const Bytes& bytes) {
            DiskImage image;
            std::string error;
            if (!ReadDiskImage(bytes, &image, &error)) {
                EXPECT_FALSE(error.empty());
                return;
            }
            ExpectInside(image, bytes.size());
            for (const DiskFile& file : image.files) {
                Bytes out;
                if (ExtractDiskFile(bytes, file, &out, &error))
                    EXPECT_EQ(out.size(), file.size);
                else
                    EXPECT_FALSE(error.empty());
            }
        };
        for (size_t p : positions) {
            if (p >= good.size()) continue;
            Bytes bytes = good;
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
                bytes[p] = value;
                check(bytes);
            }
            for (int bit = 0; bit < 8; ++bit) {
                bytes[p] = uint8_t(good[p] ^ (1 << bit));
                check(bytes);
            }
        }
        for (size_t length = 0; length < good.size(); length += 16)
            check(Bytes(good.begin(), good.begin() + long(length)));
    }
}

TEST(DiskImageFile, ReadsNoFurtherThanItsTracks) {
    TempDir dir;
    Bytes image = SampleDiskImage(TestFormat::kSystem, true, 2);
    std::string path = dir.Write("game.dsk", image);
    // The same image followed by a hole of almost 3 GB that the file system
    // keeps without storing it.
    constexpr off_t kHuge = off_t(3) << 30;
    ASSERT_EQ(truncate(path.c_str(), kHuge), 0);
    Disk fromFile;
    std::string error;
    ASSERT_TRUE(ReadDiskImageFile(path.c_str(), &fromFile.bytes, &fromFile, &error)) << error;
    // What is held is the files' bytes, not the image's.
    size_t filesSize = 0;
    for (const DiskFile& file : fromFile.files) filesSize += file.size;
    EXPECT_EQ(fromFile.bytes.size(), filesSize);
    Disk fromMemory = Read(image);
    ASSERT_EQ(fromFile.files.size(), fromMemory.files.size());
    for (size_t i = 0; i < fromFile.files.size(); ++i) {
        EXPECT_EQ(fromFile.files[i].name, fromMemory.files[i].name);
        Bytes a, b;
        EXPECT_TRUE(ExtractDiskFile(fromFile.bytes, fromFile.files[i], &a, &error));
        EXPECT_TRUE(ExtractDiskFile(fromMemory.bytes, fromMemory.files[i], &b, &error));
        EXPECT_EQ(a, b);
    }
}

TEST(DiskImageFile, FilesThatAreNoImage) {
    TempDir dir;
    Bytes image = SampleDiskImage(TestFormat::kData, false, 1);
    // A named pipe without a writer: opening it must not wait for one.
    std::string pipe = dir.File("pipe.dsk");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {"NoSuchFile", dir.File("none.dsk"), "No such file or directory"},
        {"Folder", dir.path().string(), "not a regular file"},
        {"NamedPipe", pipe, "not a regular file"},
        {"Empty", dir.Write("empty.dsk", {}), "empty file"},
        {"ScreenFile", dir.Write("pic.dsk", MarkedScreen()), "not a disk image"},
        {"CutInItsInformationBlock",
         dir.Write("cut.dsk", Bytes(image.begin(), image.begin() + 200)),
         "the disk information block is cut short"},
        {"CutInItsFirstTrack", dir.Write("short.dsk", Bytes(image.begin(), image.begin() + 400)),
         "the file system is not recognised: track 0 runs past the end of the image"},
    };
    for (const Case& c : cases) {
        DiskImage read;
        std::string error;
        Bytes bytes = {1};
        EXPECT_EQ(ReadDiskImageFile(c.path.c_str(), &bytes, &read, &error), 0) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(DiskImage, SignatureOfEitherFormat) {
    Bytes standard = SampleDiskImage(TestFormat::kData, false, 1);
    Bytes extended = SampleDiskImage(TestFormat::kData, true, 1);
    EXPECT_TRUE(IsDiskImageSignature(standard.data(), 8));
    EXPECT_FALSE(IsDiskImageSignature(standard.data(), 7));
    EXPECT_TRUE(IsDiskImageSignature(extended.data(), 34));
    EXPECT_FALSE(IsDiskImageSignature(extended.data(), 33));
    Bytes text = {'M', 'V', ' ', '-', ' ', 'C', 'P', 'X'};
    EXPECT_FALSE(IsDiskImageSignature(text.data(), text.size()));
}

TEST(DiskFileName, UserAndName) {
    struct Case {
        const char* text;
        bool ok;
        int user;
        const char* name;
    };
    const Case cases[] = {
        {"PIC.SCR", true, 0, "PIC.SCR"},
        {"3/PIC.SCR", true, 3, "PIC.SCR"},
        {"15/A", true, 15, "A"},
        {"0/A", true, 0, "A"},
        {"16/A", false, 0, ""},
        {"/A", false, 0, ""},
        {"3/", false, 0, ""},
        {"", false, 0, ""},
        {"x/A", false, 0, ""},
        {"3/4/A", false, 0, ""},
        {"003/A", false, 0, ""},
        {"-1/A", false, 0, ""},
    };
    for (const Case& c : cases) {
        int user = -1;
        std::string name;
        EXPECT_EQ(ParseDiskFileName(c.text, &user, &name), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(user, c.user) << c.text;
        EXPECT_EQ(name, c.name) << c.text;
    }
}

TEST(DiskFileName, OutputNamesAreSafePaths) {
    struct Case {
        int user;
        const char* name;
        const char* extension;
        const char* output;
    };
    const Case cases[] = {
        {0, "PIC.SCR", "SCR", "PIC"},        {3, "PIC.SCR", "SCR", "3/PIC"},
        {0, "NOEXT", "", "NOEXT"},           {0, "A/B.SCR", "SCR", "A_B"},
        {12, "..\\X.SCR", "SCR", "12/.._X"}, {0, "A\x01:B.SCR", "SCR", "A__B"},
    };
    for (const Case& c : cases) {
        DiskFile file{c.user, c.name, c.extension, 0, "", {}, 0};
        EXPECT_EQ(DiskFileOutputName(file), c.output) << c.name;
    }
}

TEST(DiskScreenFile, ExtensionScrInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"SCR", true}, {"scr", true}, {"Scr", true}, {"SC", false}, {"BIN", false}, {"", false},
    };
    for (const auto& [extension, screen] : cases) {
        DiskFile file{0, std::string("X.") + extension, extension, 0, "", {}, 0};
        EXPECT_EQ(IsDiskScreenFile(file), screen) << extension;
    }
}

// Under another name, a file is a screen by its header: one that names the
// extension SCR, or loads it at &C000 with a length of &3F00 to &4000. Its
// output keeps its own name, so that it never meets NAME.SCR's.
TEST(DiskScreenFile, ScreensUnderOtherNamesByTheirHeader) {
    struct Case {
        const char* name;
        const char* file;
        std::optional<DiskFileHeader> header;
        bool screen;
        const char* output;
    };
    const Case cases[] = {
        {"BackupThatSaysScr", "SHOT.BAK", DiskFileHeader{2, 0x4000, 100, 0, "SCR"}, true,
         "SHOT.BAK"},
        {"ScrInAnyCase", "SHOT.BAK", DiskFileHeader{2, 0, 0, 0, "scr"}, true, "SHOT.BAK"},
        {"VideoMemory", "SHOT.BIN", DiskFileHeader{2, 0xC000, 0x4000, 0, "BIN"}, true, "SHOT.BIN"},
        {"VideoMemoryLessItsLast256Bytes", "SHOT.1", DiskFileHeader{2, 0xC000, 0x3F00, 0, "1"},
         true, "SHOT.1"},
        {"NoExtension", "SHOT", DiskFileHeader{0, 0xC000, 0x3F80, 0, ""}, true, "SHOT"},
        {"ShorterThanTheScreen", "SHOT.BIN", DiskFileHeader{2, 0xC000, 0x3EFF, 0, "BIN"}, false,
         "SHOT"},
        {"LongerThanTheScreen", "SHOT.BIN", DiskFileHeader{2, 0xC000, 0x4001, 0, "BIN"}, false,
         "SHOT"},
        {"LoadedElsewhere", "SHOT.BIN", DiskFileHeader{2, 0xC001, 0x4000, 0, "BIN"}, false, "SHOT"},
        {"NoHeader", "SHOT.BIN", std::nullopt, false, "SHOT"},
        {"NamedScr", "SHOT.SCR", DiskFileHeader{2, 0, 0, 0, "BIN"}, true, "SHOT"},
        {"AWindowStaysAWindow", "SHOT.WIN", DiskFileHeader{2, 0xC000, 0x4000, 0, "SCR"}, false,
         "SHOT.WIN"},
    };
    for (const Case& c : cases) {
        std::string name = c.file;
        size_t dot = name.find('.');
        DiskFile file{0, name,    dot == std::string::npos ? "" : name.substr(dot + 1), 0, "", {},
                      0, c.header};
        EXPECT_EQ(IsDiskScreenFile(file), c.screen) << c.name;
        EXPECT_EQ(DiskPictureOutputName(file), c.output) << c.name;
    }
}

// Window files are named WIN in any case; their outputs keep the extension,
// so that they never meet the screen of the same name.
TEST(DiskWindowFile, ExtensionWinInAnyCaseKeptInTheOutputName) {
    struct Case {
        int user;
        const char* name;
        const char* extension;
        bool window;
        const char* output;
    };
    const Case cases[] = {
        {0, "T.WIN", "WIN", true, "T.WIN"},     {4, "T.win", "win", true, "4/T.win"},
        {0, "A:B.Win", "Win", true, "A_B.Win"}, {0, "T.SCR", "SCR", false, "T"},
        {0, "T.WI", "WI", false, "T"},          {0, "NOEXT", "", false, "NOEXT"},
    };
    for (const Case& c : cases) {
        DiskFile file{c.user, c.name, c.extension, 0, "", {}, 0};
        EXPECT_EQ(IsDiskWindowFile(file), c.window) << c.name;
        EXPECT_EQ(DiskPictureOutputName(file), c.output) << c.name;
    }
}

// An overscan pair's first half (GO1) and a sprite bank (SPR) keep their
// extension too; the second half (GO2) is found beside the first, of its user.
TEST(DiskOverscanFile, PairsAndSpriteBanksByTheirExtension) {
    struct Case {
        const char* name;
        const char* extension;
        bool first, second, sprites;
        const char* output;
    };
    const Case cases[] = {
        {"P.GO1", "GO1", true, false, false, "P.GO1"},
        {"P.go2", "go2", false, true, false, "P"},
        {"S.Spr", "Spr", false, false, true, "S.Spr"},
        {"S.SP", "SP", false, false, false, "S"},
    };
    for (const Case& c : cases) {
        DiskFile file{0, c.name, c.extension, 0, "", {}};
        EXPECT_EQ(IsDiskOverscanFile(file), c.first) << c.name;
        EXPECT_EQ(IsDiskSecondHalf(file), c.second) << c.name;
        EXPECT_EQ(IsDiskSpriteFile(file), c.sprites) << c.name;
        EXPECT_EQ(DiskPictureOutputName(file), c.output) << c.name;
    }
    DiskImage image;
    image.files = {{0, "P.GO1", "GO1", 0, "", {}},
                   {1, "P.GO2", "GO2", 0, "", {}},
                   {0, "P.go2", "go2", 0, "", {}}};
    EXPECT_EQ(FindDiskSecondHalf(image, image.files[0]), 2);
    EXPECT_EQ(FindDiskSecondHalf(image, DiskFile{2, "P.GO1", "GO1", 0, "", {}}), -1);
}

// The bytes of the palette file of `screen`, as the render command takes
// them; empty when there is none or it cannot be read.
Bytes PaletteBytes(const Disk& image, const DiskFile& screen) {
    Bytes palette;
    std::string error;
    int index = FindDiskPalette(image, screen);
    if (index >= 0) ExtractDiskFile(image.bytes, image.files[size_t(index)], &palette, &error);
    return palette;
}

TEST(DiskScreenFile, PaletteOfTheSameUserOnly) {
    Fixture f;
    WriteDirectoryEntry(&f.layout, f.format, 40, DirectoryEntry(5, "RAW.pal", 0, 2, {150}));
    WriteBlock(&f.layout, f.format, 150, FixturePalette(1));
    Disk image = Read(WriteDiskImage(f.layout));
    auto palette = [&](int user, const char* name) {
        return PaletteBytes(image, image.files[size_t(FindDiskFile(image, user, name))]);
    };
    EXPECT_EQ(palette(0, "PICTURE.SCR"),
              StoredBytes(Concat(DiskHeader("PICTURE PAL"), FixturePalette(0))));
    // User 3's RAW.PAL is not user 0's.
    EXPECT_TRUE(palette(0, "RAW.SCR").empty());
    EXPECT_EQ(palette(3, "RAW.PAL"), StoredBytes(FixturePalette(2)));
    EXPECT_TRUE(palette(0, "PACKED.SCR").empty());
    // A screen of user 5 finds its palette in lower case.
    WriteDirectoryEntry(&f.layout, f.format, 41, DirectoryEntry(5, "RAW.SCR", 0, 1, {151}));
    image = Read(WriteDiskImage(f.layout));
    EXPECT_EQ(palette(5, "RAW.SCR"), StoredBytes(FixturePalette(1)));
}

// The picture the viewer has drawn: its mode, pens and colours.
struct Drawn {
    int mode;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> colours;
};

Drawn Picture() {
    Drawn drawn{gPictureState.mode, {}, {}};
    if (gPictureState.bitmap == nullptr) return drawn;
    for (unsigned row = 0; row < 200; ++row) {
        const uint8_t* line = BitmapRow(gPictureState.bitmap, row);
        drawn.pixels.insert(drawn.pixels.end(), line, line + 640);
    }
    const RGBQUAD* table = BitmapColours(gPictureState.bitmap);
    for (int i = 0; i < 16; ++i) {
        drawn.colours.push_back(table[i].rgbRed);
        drawn.colours.push_back(table[i].rgbGreen);
        drawn.colours.push_back(table[i].rgbBlue);
    }
    return drawn;
}

// The screen file `name` of user 0 on the disk, drawn with its palette file.
Drawn DrawFromDisk(const Disk& image, const std::string& name) {
    const DiskFile& file = image.files[size_t(FindDiskFile(image, 0, name))];
    Bytes screen;
    std::string error;
    EXPECT_TRUE(ExtractDiskFile(image.bytes, file, &screen, &error)) << error;
    Bytes palette = PaletteBytes(image, file);
    ResetPictureState();
    OpenPictureFrom(&gPictureState, PictureSource{nullptr, screen.data(), int64_t(screen.size()),
                                                  palette.empty() ? nullptr : palette.data(),
                                                  int64_t(palette.size())});
    Drawn drawn = Picture();
    ReleasePictureState();
    return drawn;
}

// The same screen file as a loose file, with the palette file beside it.
Drawn DrawLoose(const TempDir& dir, const std::string& name) {
    ResetPictureState();
    OpenPicture(dir.File(name).c_str());
    Drawn drawn = Picture();
    ReleasePictureState();
    return drawn;
}

TEST(DiskScreenFile, UnreadableScreenBesideOnesThatDraw) {
    TempDir dir;
    for (const TestFile& file : SampleDiskFiles())
        if (file.user == 0 && !file.deleted) dir.Write(file.name, file.bytes);
    Fixture f;
    RemoveSector(&f, f.firstBlocks[SampleIndex("RAW.SCR")] + 7, 0);
    Disk image = Read(WriteDiskImage(f.layout));
    EXPECT_FALSE(image.files[size_t(FindDiskFile(image, 0, "RAW.SCR"))].error.empty());
    for (const char* name : {"PACKED.SCR", "PLAN1.BIN"}) {
        Drawn disk = DrawFromDisk(image, name);
        EXPECT_TRUE(disk.pixels == DrawLoose(dir, name).pixels) << name;
    }
}

}  // namespace
