// The inputs of the render command on a disk image: only the catalogue is
// kept while they are gathered, and the image's bytes are read again when its
// first file is made ready. An image that changed in between must give its
// files one clear failure, never bytes from outside what was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "tests/support/disk_writer.h"
#include "tests/support/test_files.h"
#include "render_command/render_inputs.h"

namespace fs = std::filesystem;

namespace {

Bytes ImageOf(const std::vector<TestFile>& files) {
    DiskLayout layout = FormattedDisk(TestFormat::kData, false, 1);
    WriteFiles(&layout, TestFormat::kData, files);
    return WriteDiskImage(layout);
}

// The inputs of the image at `path`, none of which failed to be found.
std::vector<RenderInput> InputsOf(const std::string& path) {
    std::vector<RenderInput> inputs = FindInputs({path.c_str()}, false, 1);
    for (const RenderInput& input : inputs) EXPECT_EQ(input.error, "") << input.shown;
    EXPECT_FALSE(inputs.empty());
    return inputs;
}

// The bytes of the file `input` names on the image `image`.
Bytes FileOnImage(const Bytes& image, const RenderInput& input) {
    DiskImage catalogue;
    std::string error;
    Bytes bytes;
    EXPECT_TRUE(ReadDiskImage(image, &catalogue, &error)) << error;
    EXPECT_TRUE(ExtractDiskFile(image, catalogue.files[size_t(input.file)], &bytes, &error))
        << error;
    return bytes;
}

TEST(RenderInputsTest, AnImageChangedAfterItsFilesWereFoundFailsThemAll) {
    const Bytes sample = ImageOf(SampleDiskFiles());
    std::vector<TestFile> fewer = SampleDiskFiles();
    fewer.erase(fewer.begin());
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::string error;  // empty when every file is read from the image as it is
    };
    const std::string kChanged = "the disk image changed while it was read";
    const Case kCases[] = {
        {"Unchanged", [](const std::string&) {}, ""},
        {"AFileLess",
         [&](const std::string& path) { ASSERT_TRUE(WriteFileBytes(path, ImageOf(fewer))); },
         kChanged},
        // Its files' blocks now lie past the end of what can be read.
        {"CutShort",
         [&](const std::string& path) {
             ASSERT_TRUE(WriteFileBytes(path, sample.data(), sample.size() / 8));
         },
         kChanged},
        {"NoLongerAnImage",
         [](const std::string& path) { ASSERT_TRUE(WriteFileBytes(path, Bytes(512, 0))); },
         kChanged},
        {"Removed", [](const std::string& path) { fs::remove(path); },
         "the disk image cannot be read again: No such file or directory"},
        {"ReplacedByAFolder",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         },
         "the disk image cannot be read again: not a regular file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.Write("game.dsk", sample);
        std::vector<RenderInput> inputs = InputsOf(path);
        c.change(path);
        for (const RenderInput& input : inputs) {
            SCOPED_TRACE(input.shown);
            PictureFiles held;
            std::string error;
            int prepared = ReadInputFiles(input, &held, &error);
            EXPECT_EQ(prepared, c.error.empty() ? 1 : 0);
            EXPECT_EQ(error, c.error);
            if (prepared) {
                EXPECT_EQ(held.bytes, FileOnImage(sample, input));
            }
        }
    }
}

// The image is read once for all its files, so they agree with each other
// whichever of them is made ready first.
TEST(RenderInputsTest, AnImagesFilesShareOneReadOfIt) {
    const Bytes sample = ImageOf(SampleDiskFiles());
    TempDir dir;
    std::string path = dir.Write("game.dsk", sample);
    std::vector<RenderInput> inputs = InputsOf(path);
    ASSERT_GE(inputs.size(), 2u);
    PictureFiles held;
    std::string error;
    ASSERT_TRUE(ReadInputFiles(inputs[0], &held, &error)) << error;
    fs::remove(path);
    for (const RenderInput& input : inputs) {
        SCOPED_TRACE(input.shown);
        ASSERT_TRUE(ReadInputFiles(input, &held, &error)) << error;
        EXPECT_EQ(held.bytes, FileOnImage(sample, input));
    }
}

}  // namespace
