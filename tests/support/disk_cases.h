// Disks that show how a file is read beside others, each the sample disk
// (SampleDiskFiles in the DATA format on a one-sided extended image) with
// more on it. The disk tests check what the project reads of them, and the
// comparison with cpmtools that a real reader reads the same.
#ifndef QPV_TESTS_SUPPORT_DISK_CASES_H
#define QPV_TESTS_SUPPORT_DISK_CASES_H

#include <string>
#include <vector>

#include "tests/support/disk_writer.h"

// The index of the sample file `name` in SampleDiskFiles().
size_t SampleIndex(const std::string& name);

// The sample disk's layout and the first block of each of its files.
struct SampleLayout {
    TestFormat format = TestFormat::kData;
    DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1);
    std::vector<int> firstBlocks = WriteFiles(&layout, format, SampleDiskFiles());
};

// Blocks 150 to 152 filled with &A0, &A1 and &A2, and files that share them:
// LAP names block 150 in all 16 places of its one full extent, A blocks 150
// and 151, B blocks 151 and 152; THIEF's one record is PICTURE.SCR's first.
DiskLayout SharedBlocksDisk();

// A group that is no file, as real disks have them: user 13, a blank name,
// extents 1 to 16 of 128 records each (no extent 0), naming every block from
// 0 to 255 between them.
DiskLayout InvalidEntryDisk();

// Track 3's sectors all with ID fields that name cylinder 41, their bytes the
// filler; block 13 (filled with &3D) begins in the last sector of track 2 and
// ends in the first of track 3: HALF.BIN is its first 4 records, WHOLE.BIN
// all 8.
DiskLayout OtherCylinderDisk();

// A disk of the cases, by its name.
struct DiskCase {
    const char* name;
    TestFormat format;
    Bytes image;
};

// The sample disk on every kind of image (kDiskVariants), then the disks
// above, then the sample disk with a sector taken out of RAW.SCR and one with
// README.TXT's track not on the image.
std::vector<DiskCase> DiskReadingCases();

#endif
