// Writing a thumbnail into the output file itself: only into the very empty
// file that was checked, never through a link or into another file put in its
// place since, and never leaving part of a picture behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "system/output_file.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

const Bytes kOld = {'o', 'l', 'd'};

int WriteNew(std::FILE* stream, std::string*) { return std::fputs("new", stream) >= 0; }

int FailHalfway(std::FILE* stream, std::string* reason) {
    std::fputs("half", stream);
    *reason = "no room";
    return 0;
}

TEST(WriteFileInPlace, WritesOnlyTheFileThatWasChecked) {
    struct Case {
        const char* name;
        // What happens to the output between the check and the write;
        // `other` is a file that exists all the while.
        void (*change)(const std::string& output, const std::string& other);
    };
    const Case cases[] = {
        {"ReplacedByAnotherFile",
         [](const std::string& output, const std::string& other) {
             fs::remove(output);
             fs::create_hard_link(other, output);
         }},
        {"ReplacedByALink",
         [](const std::string& output, const std::string& other) {
             fs::remove(output);
             fs::create_symlink(other, output);
         }},
        {"GivenAnotherName",
         [](const std::string& output, const std::string&) {
             fs::create_hard_link(output, output + ".2");
         }},
        {"Removed", [](const std::string& output, const std::string&) { fs::remove(output); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string output = dir.Write("thumb.png", Bytes{});
        std::string other = dir.Write("other", kOld);
        OutputTarget target;
        std::string error;
        ASSERT_EQ(CheckOutput(output, InputFiles{}, &target, &error), 1) << error;
        c.change(output, other);
        EXPECT_EQ(WriteFileInPlace(target, WriteNew, &error), 0);
        EXPECT_EQ(ReadFileBytes(other), kOld);
        if (fs::is_regular_file(fs::symlink_status(output))) {
            EXPECT_EQ(ReadFileBytes(output), fs::equivalent(output, other) ? kOld : Bytes{});
        }
    }
}

TEST(WriteFileInPlace, KeepsTheFileAndLeavesNoPartOfAFailedPicture) {
    TempDir dir;
    std::string output = dir.Write("thumb.png", Bytes{});
    OutputTarget target;
    std::string error;
    ASSERT_EQ(CheckOutput(output, InputFiles{}, &target, &error), 1) << error;
    ASSERT_EQ(WriteFileInPlace(target, WriteNew, &error), 1) << error;
    EXPECT_EQ(ReadFileBytes(output), (Bytes{'n', 'e', 'w'}));
    ASSERT_TRUE(WriteFileBytes(output, Bytes{}));
    ASSERT_EQ(CheckOutput(output, InputFiles{}, &target, &error), 1) << error;
    EXPECT_EQ(WriteFileInPlace(target, FailHalfway, &error), 0);
    EXPECT_EQ(error, "cannot write: no room");
    EXPECT_EQ(fs::file_size(output), 0u);
}

// A file that is not empty is replaced whole, as any output is: a failure
// keeps it as it was.
TEST(WriteFileInPlace, AFileThatIsNotEmptyIsReplacedWhole) {
    TempDir dir;
    std::string output = dir.Write("thumb.png", kOld);
    OutputTarget target;
    std::string error;
    ASSERT_EQ(CheckOutput(output, InputFiles{}, &target, &error), 1) << error;
    EXPECT_EQ(WriteFileInPlace(target, FailHalfway, &error), 0);
    EXPECT_EQ(ReadFileBytes(output), kOld);
    EXPECT_EQ(WriteFileInPlace(target, WriteNew, &error), 1) << error;
    EXPECT_EQ(ReadFileBytes(output), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);  // no temporary file left
}

}  // namespace
