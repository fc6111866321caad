/*
 * Builds variations of the sample disk and gathers them as named images. Each variation starts
 * from a SampleLayout, which already holds the sample files, and edits its sectors or directory in
 * place. The layouts become bytes only in DiskReadingCases, through WriteDiskImage, so edits must
 * come before that call. Added directory entries start at index 40, past those of the sample
 * files.
 */
#include "tests/support/disk_cases.h"

#include <algorithm>

// An unknown name gives the number of files, which is no valid index into firstBlocks, so callers
// must pass a name from the list.
size_t SampleIndex(const std::string& name) {
    std::vector<TestFile> files = SampleDiskFiles();
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].name == name) return i;
    return files.size();
}

DiskLayout SharedBlocksDisk() {
    SampleLayout f;
    for (int b = 0; b < 3; ++b)
        WriteBlock(&f.layout, f.format, 150 + b, Bytes(1024, uint8_t(0xA0 + b)));
    WriteDirectoryEntry(&f.layout, f.format, 40,
                        DirectoryEntry(0, "LAP", 0, 128, std::vector<int>(16, 150)));
    WriteDirectoryEntry(&f.layout, f.format, 41, DirectoryEntry(0, "A", 0, 16, {150, 151}));
    WriteDirectoryEntry(&f.layout, f.format, 42, DirectoryEntry(0, "B", 0, 16, {151, 152}));
    WriteDirectoryEntry(
        &f.layout, f.format, 43,
        DirectoryEntry(0, "THIEF", 0, 1, {f.firstBlocks[SampleIndex("PICTURE.SCR")]}));
    return f.layout;
}

DiskLayout InvalidEntryDisk() {
    SampleLayout f;
    // Entry e names blocks 16e to 16e + 15, so the last reaches 255, while a 40-track DATA disk
    // ends at block 179.
    for (int e = 0; e < 16; ++e) {
        std::vector<int> blocks;
        for (int b = 0; b < 16; ++b) blocks.push_back(e * 16 + b);
        WriteDirectoryEntry(&f.layout, f.format, size_t(40 + e),
                            DirectoryEntry(13, "", e + 1, 0x80, blocks));
    }
    return f.layout;
}

DiskLayout OtherCylinderDisk() {
    SampleLayout f;
    // Block 13 is sectors 26 and 27; with nine to a track, these are track 2's ninth and track 3's
    // first.
    WriteBlock(&f.layout, f.format, 13, Bytes(1024, 0x3D));
    for (SectorLayout& s : f.layout.tracks[3].sectors) s.cylinder = 41;
    WriteDirectoryEntry(&f.layout, f.format, 40, DirectoryEntry(0, "HALF.BIN", 0, 4, {13}));
    WriteDirectoryEntry(&f.layout, f.format, 41, DirectoryEntry(0, "WHOLE.BIN", 0, 8, {13}));
    return f.layout;
}

std::vector<DiskCase> DiskReadingCases() {
    std::vector<DiskCase> cases;
    for (const DiskVariant& v : kDiskVariants)
        cases.push_back({v.name, v.format, SampleDiskImage(v.format, v.extended, v.sides)});
    cases.push_back({"SharedBlocks", TestFormat::kData, WriteDiskImage(SharedBlocksDisk())});
    cases.push_back({"InvalidEntry", TestFormat::kData, WriteDiskImage(InvalidEntryDisk())});
    cases.push_back({"OtherCylinder", TestFormat::kData, WriteDiskImage(OtherCylinderDisk())});
    SampleLayout missing;
    // RAW.SCR's fourth block's second sector.
    int raw = missing.firstBlocks[SampleIndex("RAW.SCR")];
    RemoveFileSystemSector(&missing.layout, missing.format, size_t(raw + 3) * 2 + 1);
    cases.push_back({"MissingSector", TestFormat::kData, WriteDiskImage(missing.layout)});
    SampleLayout noTrack;
    // Two sectors to a block and nine to a track, with none reserved: a first block of 13 would
    // give track 26 / 9 = 2.
    noTrack.layout.tracks[size_t(noTrack.firstBlocks[SampleIndex("README.TXT")] * 2 / 9)].present =
        false;
    cases.push_back({"MissingTrack", TestFormat::kData, WriteDiskImage(noTrack.layout)});
    return cases;
}
