// What counts as a CPC screen file for a thumbnail: the bytes of screen a
// file holds, raw or in blocks, behind a disk header or not, and programs.
#include "picture/picture_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

namespace {

// The first `count` bytes of the sample screen.
Bytes ScreenStart(size_t count) {
    Bytes image = SampleScreenImage();
    // A count below the sample's size cuts the image short, while a larger one pads it with zero
    // bytes, as the 16384 + 127 case may need.
    image.resize(count);
    return image;
}

TEST(IsCpcScreenFile, HoldsAlmostAWholeScreenRawOrInBlocks) {
    struct Case {
        const char* name;
        Bytes file;
        bool screen;
    };
    // Apart from its first two bytes this equals the accepted WholeRawScreen, so only the
    // signature can explain the different answer.
    Bytes program = ScreenStart(16384);
    program[0] = 'M';
    program[1] = 'Z';
    Bytes blocks = EncodeScreenBlocks(SampleScreenImage(), 16384);
    // The encoded sample must be at least 2000 bytes long, or this range runs past its end.
    Bytes cut(blocks.begin(), blocks.begin() + 2000);
    // Pairs at kLeastScreenBytes and one byte less pin the limit for raw and block files. With the
    // 128-byte header, the short body makes a file of kLeastScreenBytes + 127 bytes, which must
    // still fail. ProgramBehindAHeader is accepted because the signature is then no longer at the
    // file's start.
    const std::vector<Case> cases = {
        {"WholeRawScreen", ScreenStart(16384), true},
        {"ShortRawDump", ScreenStart(kLeastScreenBytes), true},
        {"RawDumpOneByteShort", ScreenStart(kLeastScreenBytes - 1), false},
        {"RawBehindAHeader", Concat(DiskHeader(), ScreenStart(kLeastScreenBytes)), true},
        {"HeaderIsNoPartOfTheBody", Concat(DiskHeader(), ScreenStart(kLeastScreenBytes - 1)),
         false},
        {"RawWithPaddingRecords", ScreenStart(16384 + 127), true},
        {"WholeScreenInBlocks", EncodeScreenBlocks(SampleScreenImage(), 2048), true},
        {"BlocksBehindAHeader", Concat(DiskHeader(), EncodeScreenBlocks(SampleScreenImage(), 4096)),
         true},
        {"BlocksOfAShortDump", EncodeScreenBlocks(ScreenStart(kLeastScreenBytes), 4096), true},
        {"BlocksOneByteShort", EncodeScreenBlocks(ScreenStart(kLeastScreenBytes - 1), 4096), false},
        {"BlocksCutShort", cut, false},
        {"SignatureAlone", Bytes{'M', 'J', 'H'}, false},
        {"Empty", Bytes{}, false},
        {"ShortText", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, false},
        {"ScreenOfAnotherComputer", ScreenStart(6912), false},
        {"Program", program, false},
        {"ProgramBehindAHeader", Concat(DiskHeader(), program), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the Empty case data() may be null, so a size of 0 has to be answered without reading
        // a byte.
        EXPECT_EQ(IsCpcScreenFile(c.file.data(), int32_t(c.file.size())), c.screen);
    }
}

TEST(IsProgramFile, StartsWithTheProgramSignature) {
    const Bytes program = {'M', 'Z', 0x90, 0x00};
    EXPECT_TRUE(IsProgramFile(program.data(), 4));
    EXPECT_TRUE(IsProgramFile(program.data(), 2));
    EXPECT_FALSE(IsProgramFile(program.data(), 1));  // the one byte is all there is
    // The first letter matches a program's, so the second byte has to decide.
    const Bytes other = {'M', 'J', 'H'};
    EXPECT_FALSE(IsProgramFile(other.data(), 3));
}

}  // namespace
