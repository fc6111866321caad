// Overscan files: a pair, the BASIC program and the self-displaying file, each
// made through the display walk, give back the known picture, its layout, mode
// and colours.
#include "picture/overscan_file.h"

#include <gtest/gtest.h>

#include "render/screen_render.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/test_files.h"

namespace {

const uint16_t kPlus[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                            0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
const uint8_t kHardwareInks[16] = {0x54, 0x4B, 0x4C, 0x52, 0x55, 0x4A, 0x53, 0x4D,
                                   0x40, 0x46, 0x56, 0x5C, 0x57, 0x4E, 0x5B, 0x58};
const uint8_t kFirmwareInks[16] = {0, 26, 6, 18, 2, 24, 20, 8, 13, 10, 9, 3, 11, 15, 23, 4};

// The picture shows the known picture line by line, all `lines` of it.
void ExpectKnownPicture(const OverscanPicture& picture, const char* name) {
    const CrtcLayout& layout = picture.layout;
    Bytes line(size_t(2 * layout.wordsPerLine));
    for (int32_t y = 0; y < CrtcPictureHeight(layout); ++y) {
        CrtcLineBytes(layout, picture.memory.data(), y, line.data());
        for (int32_t b = 0; b < 2 * layout.wordsPerLine; ++b)
            ASSERT_EQ(line[size_t(b)],
                      Mode0Byte(KnownOverscanPen(y, 2 * b), KnownOverscanPen(y, 2 * b + 1)))
                << name << " line " << y << " byte " << b;
    }
}

// The pens' colour numbers of the picture's own palette.
std::vector<int> ColourNumbers(const OverscanPicture& picture) {
    int numbers[kPaletteGroups];
    PaletteColourNumbers(OwnPaletteRecord(picture.palette), numbers);
    std::vector<int> pens;
    for (int pen = 0; pen < 16; ++pen) pens.push_back(numbers[pen] & 0xFF);
    return pens;
}

std::vector<int> Numbers(const uint8_t* bytes) { return std::vector<int>(bytes, bytes + 16); }

TEST(LoadOverscanPair, KnownPictureModeAndColours) {
    struct Case {
        const char* name;
        int mode;
        const uint16_t* plus;
    };
    const Case cases[] = {
        {"Mode0Plus", 0, kPlus}, {"Mode1Plus", 1, kPlus}, {"Mode0Inks", 0, nullptr}};
    for (const Case& c : cases) {
        Bytes memory = PairMemory(c.mode, c.plus, kHardwareInks);
        Bytes first = PairFirstHalf(memory), second = PairSecondHalf(memory);
        OverscanPicture picture;
        LoadOverscanPair(first.data(), int32_t(first.size()), second.data(), int32_t(second.size()),
                         &picture);
        EXPECT_EQ(CrtcPictureWidth(picture.layout), 768) << c.name;
        EXPECT_EQ(CrtcPictureHeight(picture.layout), 272) << c.name;
        ExpectKnownPicture(picture, c.name);
        EXPECT_EQ(OverscanMode(picture), c.mode) << c.name;
        EXPECT_EQ(picture.plusColours, c.plus != nullptr) << c.name;
        if (c.plus != nullptr) {
            for (int pen = 0; pen < 16; ++pen)
                EXPECT_EQ(picture.plus.pens[pen].green, PlusColourOf(kPlus[pen]).green) << pen;
        } else {
            EXPECT_EQ(ColourNumbers(picture), Numbers(kHardwareInks)) << c.name;
        }
    }
}

// The record padding after a half's 16 KB is not loaded; a half cut short or
// missing leaves zero where it does not reach.
TEST(LoadOverscanPair, HalvesAreTheirOwnBytes) {
    Bytes memory = PairMemory(1, kPlus, kHardwareInks);
    Bytes first = PairFirstHalf(memory), second = PairSecondHalf(memory);
    Bytes padded = first;
    padded.insert(padded.end(), 128, 0xAA);  // a record more than the header gives
    OverscanPicture picture;
    LoadOverscanPair(padded.data(), int32_t(padded.size()), second.data(), int32_t(second.size()),
                     &picture);
    ExpectKnownPicture(picture, "Padded");

    Bytes cut(first.begin(), first.end() - 128);
    LoadOverscanPair(cut.data(), int32_t(cut.size()), nullptr, 0, &picture);
    EXPECT_EQ(picture.memory[0x0020], memory[0x0020]);
    EXPECT_EQ(picture.memory[0x401F - 128], memory[0x401F - 128]);
    EXPECT_EQ(picture.memory[0x401F - 127], 0);
    // Without the second half, its mode and colours are zero: mode 0, the
    // hardware inks of zero.
    EXPECT_EQ(OverscanMode(picture), 0);
    EXPECT_FALSE(picture.plusColours);
}

TEST(LoadBasicOverscan, KnownPictureAndTheColoursTheFlagChooses) {
    for (const uint16_t* plus : {kPlus, static_cast<const uint16_t*>(nullptr)}) {
        Bytes file = BasicOverscanFile(plus, kHardwareInks);
        ASSERT_TRUE(IsBasicProgram(file.data(), int32_t(file.size())));
        OverscanPicture picture;
        LoadBasicOverscan(file.data(), int32_t(file.size()), &picture);
        EXPECT_EQ(CrtcPictureWidth(picture.layout), 768);
        EXPECT_EQ(CrtcPictureHeight(picture.layout), 272);
        ExpectKnownPicture(picture, plus ? "Plus" : "Inks");
        EXPECT_EQ(OverscanMode(picture), 0);
        EXPECT_EQ(picture.plusColours, plus != nullptr);
        if (plus != nullptr)
            EXPECT_EQ(picture.plus.pens[15].red, PlusColourOf(kPlus[15]).red);
        else
            EXPECT_EQ(ColourNumbers(picture), Numbers(kHardwareInks));
    }
}

// The registers of the list place the picture, whatever its size; the pair
// of register 0 ends the list.
TEST(LoadSelfDisplayingOverscan, LayoutModeAndInksFromTheFile) {
    const CrtcLayout layouts[] = {kSelfDisplayingLayout, {32, 20, 0x0D00}, {40, 25, 0x1000}};
    for (const CrtcLayout& layout : layouts) {
        Bytes file = SelfDisplayingFile(layout, 1, kFirmwareInks);
        ASSERT_TRUE(IsSelfDisplayingOverscan(file.data(), int32_t(file.size())));
        OverscanPicture picture;
        ASSERT_TRUE(LoadSelfDisplayingOverscan(file.data(), int32_t(file.size()), &picture));
        EXPECT_EQ(picture.layout.wordsPerLine, layout.wordsPerLine);
        EXPECT_EQ(picture.layout.rows, layout.rows);
        EXPECT_EQ(picture.layout.start, layout.start);
        ExpectKnownPicture(picture, "SelfDisplaying");
        EXPECT_EQ(OverscanMode(picture), 1);
        std::vector<int> expected;
        for (uint8_t ink : kFirmwareInks) expected.push_back(FirmwareInkColour(ink));
        EXPECT_EQ(ColourNumbers(picture), expected);
    }
}

// Registers the list leaves alone keep the standard screen's values; a list
// that shows no picture is refused.
TEST(LoadSelfDisplayingOverscan, RegistersBeyondTheList) {
    Bytes file = SelfDisplayingFile(kSelfDisplayingLayout, 0, kFirmwareInks);
    const size_t list = kDiskHeaderSize + 0x0847 - 0x0200;
    struct Case {
        const char* name;
        Bytes pairs;
        bool loads;
        CrtcLayout layout;
    };
    const Case cases[] = {
        {"Empty", {0, 0}, true, {40, 25, 0x3000}},
        {"R1Only", {1, 20, 0, 0}, true, {20, 25, 0x3000}},
        {"R6Masked", {6, 0x85, 0, 0}, true, {40, 5, 0x3000}},
        {"R12Masked", {12, 0xFF, 13, 0x12, 0, 0}, true, {40, 25, 0x3F12}},
        {"NoWords", {1, 0, 0, 0}, false, {}},
        {"NoRows", {6, 0x80, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        Bytes changed = file;
        std::copy(c.pairs.begin(), c.pairs.end(), changed.begin() + long(list));
        OverscanPicture picture;
        ASSERT_EQ(LoadSelfDisplayingOverscan(changed.data(), int32_t(changed.size()), &picture),
                  c.loads)
            << c.name;
        if (!c.loads) continue;
        EXPECT_EQ(picture.layout.wordsPerLine, c.layout.wordsPerLine) << c.name;
        EXPECT_EQ(picture.layout.rows, c.layout.rows) << c.name;
        EXPECT_EQ(picture.layout.start, c.layout.start) << c.name;
    }
}

// The headers that mark the layouts: a self-displaying file loads at &0200 and
// runs from &0811; a BASIC program is type 0 loaded at &0170.
TEST(OverscanHeaders, WhatEachHeaderIs) {
    struct Case {
        const char* name;
        Bytes file;
        bool selfDisplaying, basic;
    };
    Bytes body(64, 0x11);
    const Case cases[] = {
        {"SelfDisplaying", Concat(DiskHeaderFor("PICTURE GO1", 2, 0x0200, 64, 0x0811), body), true,
         false},
        {"OtherEntry", Concat(DiskHeaderFor("PICTURE GO1", 2, 0x0200, 64, 0x0200), body), false,
         false},
        {"Basic", Concat(DiskHeaderFor("PICTURE SCR", 0, 0x0170, 64, 0), body), false, true},
        {"BinaryAt0170", Concat(DiskHeaderFor("PICTURE SCR", 2, 0x0170, 64, 0), body), false,
         false},
        {"NoHeader", body, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSelfDisplayingOverscan(c.file.data(), int32_t(c.file.size())), c.selfDisplaying)
            << c.name;
        EXPECT_EQ(IsBasicProgram(c.file.data(), int32_t(c.file.size())), c.basic) << c.name;
    }
}

}  // namespace
