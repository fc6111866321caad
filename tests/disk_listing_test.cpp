// The JSON lines of a disk image's listing: the members of each file, of an
// unreadable one and of an image that cannot be read, and names that JSON must
// escape.
#include "render_command/disk_listing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/disk_writer.h"
#include "tests/support/test_files.h"

namespace {

typedef nlohmann::json Json;

struct Listed {
    Bytes bytes;
    DiskImage image;
};

Listed ReadSample(DiskLayout layout) {
    Listed listed{WriteDiskImage(layout), {}};
    std::string error;
    EXPECT_TRUE(ReadDiskImage(listed.bytes, &listed.image, &error)) << error;
    return listed;
}

DiskLayout SampleLayout() {
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1);
    WriteFiles(&layout, TestFormat::kData, SampleDiskFiles());
    return layout;
}

TEST(DiskListing, OneObjectPerFileInCatalogueOrder) {
    Listed disk = ReadSample(SampleLayout());
    std::vector<std::string> lines = DiskListing("games/game.dsk", disk.image, disk.bytes);
    ASSERT_EQ(lines.size(), disk.image.files.size());
    EXPECT_EQ(lines[0],
              "{\"image\":\"games/game.dsk\",\"user\":0,\"name\":\"PICTURE.SCR\",\"size\":16512,"
              "\"header\":{\"type\":2,\"load\":49152,\"length\":16384,\"exec\":49152},"
              "\"screen\":true,\"window\":false,\"kind\":\"screen\",\"version\":1}");
    struct Expected {
        int user;
        const char* name;
        int size;
        bool header;
        bool screen;
    };
    // PACKED.SCR's compressed bytes in whole records.
    int packed = int((SampleDiskFiles()[5].bytes.size() + 127) / 128 * 128);
    const Expected expected[] = {
        {0, "PICTURE.SCR", 16512, true, true},  {0, "PICTURE.PAL", 384, true, false},
        {0, "RAW.SCR", 16384, false, true},     {3, "RAW.PAL", 256, false, false},
        {0, "PACKED.SCR", packed, false, true}, {0, "PLAN1.BIN", 16384, false, false},
        {0, "README.TXT", 128, false, false},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find('\n'), std::string::npos);
        Json object = Json::parse(lines[i]);
        const Expected& e = expected[i];
        EXPECT_EQ(object["image"], "games/game.dsk");
        EXPECT_EQ(object["user"], e.user);
        EXPECT_EQ(object["name"], e.name);
        EXPECT_EQ(object["size"], e.size) << e.name;
        EXPECT_EQ(object["header"].is_object(), e.header) << e.name;
        EXPECT_EQ(object["header"].is_null(), !e.header) << e.name;
        EXPECT_EQ(object["screen"], e.screen) << e.name;
        EXPECT_FALSE(object.contains("error"));
    }
}

TEST(DiskListing, UnreadableFileGivesItsError) {
    DiskLayout layout = SampleLayout();
    WriteDirectoryEntry(&layout, TestFormat::kData, 40, DirectoryEntry(4, "FAR.BIN", 0, 1, {200}));
    Listed disk = ReadSample(layout);
    std::vector<std::string> lines = DiskListing("game.dsk", disk.image, disk.bytes);
    EXPECT_EQ(lines.back(),
              "{\"image\":\"game.dsk\",\"user\":4,\"name\":\"FAR.BIN\","
              "\"error\":\"block 200 is beyond the disk\",\"version\":1}");
}

TEST(DiskListing, ImageThatCannotBeRead) {
    EXPECT_EQ(DiskImageErrorListing("notes.dsk", "not a disk image"),
              "{\"image\":\"notes.dsk\",\"error\":\"not a disk image\",\"version\":1}");
}

// Quotes, backslashes and control characters in a file's name, and an image
// name that is not UTF-8: every line is JSON, the file's name comes back as
// it was, and each byte of the image's name that is no text is the escape
// \udcXX of that byte, so that two names never list alike.
TEST(DiskListing, NamesAreEscaped) {
    DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1);
    WriteDirectoryEntry(&layout, TestFormat::kData, 0,
                        DirectoryEntry(0, "A\"B\\C\x01.X", 0, 1, {2}));
    Listed disk = ReadSample(layout);
    std::vector<std::string> lines = DiskListing("pics/\xC3\xA9.dsk", disk.image, disk.bytes);
    ASSERT_EQ(lines.size(), 1u);
    Json object = Json::parse(lines[0]);
    EXPECT_EQ(object["name"], "A\"B\\C\x01.X");
    EXPECT_EQ(object["image"], "pics/\xC3\xA9.dsk");
    const struct {
        std::string image;
        std::string shown;
    } kBytes[] = {
        {"bad\xFF.dsk", "\"bad\\udcff.dsk\""},
        {"bad\xFE.dsk", "\"bad\\udcfe.dsk\""},
        {"cut\xC3", "\"cut\\udcc3\""},
    };
    for (const auto& b : kBytes) {
        SCOPED_TRACE(b.shown);
        std::string listed = DiskListing(b.image, disk.image, disk.bytes)[0];
        EXPECT_EQ(listed.rfind("{\"image\":" + b.shown + ",", 0), 0u) << listed;
        std::string error = DiskImageErrorListing(b.image, "empty file");
        EXPECT_EQ(error, "{\"image\":" + b.shown + ",\"error\":\"empty file\",\"version\":1}");
    }
}

}  // namespace
