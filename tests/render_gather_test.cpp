// How the render command gathers its inputs: what cannot be had (a file that
// is not on its image, an image that is none, a link that loops) is said in
// the order of the inputs, in --info and in a run alike, whatever the number
// of jobs; a looping link is a file that cannot be read whatever its name;
// and a folder tree is walked one folder at a time, however deep it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoops = "cannot be read: Too many levels of symbolic links";

// A folder of inputs that fail in each way the gathering finds, among ones
// that do not and ones that fail only once they are opened.
class RenderGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("g.dsk", SampleDiskImage(TestFormat::kData, false, 1));
        dir.Write("a.scr", RunScreen());
        Bytes notImage = WriteDiskImage(FormattedDisk(TestFormat::kData, false, 1));
        notImage.resize(300);  // a signature, and tracks cut off
        dir.Write("cut.dsk", notImage);
        fs::create_symlink("loop.dsk", dir.path() / "loop.dsk");
        fs::create_symlink("loop.scr", dir.path() / "loop.scr");
    }
    TempDir dir;
};

// Each input and whether it fails, in the order given.
struct Named {
    std::string name;
    bool fails;
};

const std::vector<Named> kMixed = {
    {"g.dsk/PICTURE.SCR", false},
    {"g.dsk/NOPE.SCR", true},
    {"gone.scr", true},
    {"cut.dsk", true},
    {"a.scr", false},
    {"g.dsk/3/RAW.PAL", false},
    {"g.dsk/9/NONE.SCR", true},
};

TEST_F(RenderGatherTest, InfoLinesComeInTheOrderOfTheInputs) {
    std::vector<std::string> arguments = {"--info"};
    for (const Named& input : kMixed) arguments.push_back(dir.File(input.name));
    ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), kMixed.size()) << run.out;
    for (size_t i = 0; i < lines.size(); ++i) {
        nlohmann::json line = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(line["file"], dir.File(kMixed[i].name)) << lines[i];
        EXPECT_EQ(line.contains("error"), kMixed[i].fails) << lines[i];
    }
}

TEST_F(RenderGatherTest, RunMessagesComeInTheOrderOfTheInputs) {
    std::vector<std::string> expected;
    std::vector<std::string> inputs;
    for (const Named& input : kMixed) {
        inputs.push_back(dir.File(input.name));
        if (input.fails) expected.push_back("quorvel-render: " + dir.File(input.name) + ": ");
    }
    for (const char* jobs : {"1", "6"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::string out = dir.File(std::string("out") + jobs);
        fs::create_directory(out);
        std::vector<std::string> arguments = {"-j", jobs, "--out-dir", out};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        ToolRun run = RunTool(arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "3 written, 4 failed\n");
        std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), expected.size()) << run.err;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
    }
}

// In a folder, a looping link named *.scr is reported as one named *.dsk is;
// a link to no file names none, whatever its name.
TEST_F(RenderGatherTest, ALoopingLinkInAFolderIsAFileThatCannotBeRead) {
    fs::create_directory(dir.path() / "in");
    for (const char* name : {"a.scr", "loop.dsk", "loop.scr"})
        fs::copy(dir.path() / name, dir.path() / "in" / name, fs::copy_options::copy_symlinks);
    fs::create_symlink("gone/nowhere.dsk", dir.path() / "in/nowhere.dsk");
    fs::create_symlink("gone/nowhere.scr", dir.path() / "in/nowhere.scr");
    std::string in = dir.File("in");
    fs::create_directory(dir.path() / "out");
    ToolRun run = RunTool({"-r", "--out-dir", dir.File("out"), in});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "1 written, 2 failed\n");
    EXPECT_EQ(run.err, "quorvel-render: " + in + "/loop.dsk: " + kLoops +
                           "\nquorvel-render: " + in + "/loop.scr: " + kLoops + "\n");
    ToolRun info = RunTool({"--info", "-r", in});
    std::vector<std::string> lines = Lines(info.out);
    ASSERT_EQ(lines.size(), 3u) << info.out;
    for (size_t i : {1u, 2u}) EXPECT_EQ(nlohmann::json::parse(lines[i])["error"], kLoops);
}

// Images whose catalogues are read at once, among loose files and ones that
// fail: the pictures, the lines and the status are those of one job.
TEST_F(RenderGatherTest, ImagesReadOnManyThreadsGiveWhatOneThreadGives) {
    Bytes image = SampleDiskImage(TestFormat::kData, false, 1);
    Bytes cut = ReadFileBytes(dir.File("cut.dsk"));
    for (int i = 0; i < 24; ++i) {
        std::string name = "in/" + std::to_string(i % 3) + "/g" + std::to_string(i);
        fs::create_directories((dir.path() / name).parent_path());
        dir.Write(name + ".dsk", i % 5 == 4 ? cut : image);
        dir.Write(name + ".scr", RunScreen());
    }
    ToolRun first;
    std::map<std::string, std::string> firstPictures;
    for (const char* jobs : {"1", "4", "16"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        std::string out = dir.File(std::string("out") + jobs);
        fs::create_directory(out);
        ToolRun run = RunTool({"-r", "-j", jobs, "--out-dir", out, dir.File("in")});
        for (std::string* text : {&run.out, &run.err})
            for (size_t at; (at = text->find(out)) != std::string::npos;)
                text->replace(at, out.size(), "OUT");
        std::map<std::string, std::string> pictures = Snapshot(out);
        if (firstPictures.empty()) {
            first = run;
            firstPictures = pictures;
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(Lines(run.err).size(), 4u) << run.err;
            EXPECT_EQ(pictures.size(), 24u + 20u * 3u);
            continue;
        }
        EXPECT_EQ(run.status, first.status);
        EXPECT_EQ(run.out, first.out);
        EXPECT_EQ(run.err, first.err);
        EXPECT_TRUE(pictures == firstPictures);
    }
}

// Each folder is closed before the walk goes below it: a tree deeper than the
// files a process may hold open is still walked to its end.
TEST_F(RenderGatherTest, ADeepTreeIsWalkedToItsEndWithFewFilesOpen) {
    constexpr int kDepth = 200;
    std::string deepest = "in";
    for (int i = 0; i < kDepth; ++i) deepest += "/d";
    fs::create_directories(dir.path() / deepest);
    dir.Write(deepest + "/a.scr", RunScreen());
    std::string out = dir.File("out");
    fs::create_directory(out);
    struct rlimit held;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &held), 0);
    struct rlimit few = held;
    few.rlim_cur = 64;  // the run's own files, and far fewer than the tree's folders
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    ToolRun run = RunTool({"-r", "-j", "2", "--out-dir", out, dir.File("in")});
    setrlimit(RLIMIT_NOFILE, &held);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "1 written, 0 failed\n");
    EXPECT_TRUE(fs::is_regular_file(out + deepest.substr(2) + "/a.png"));
}

}  // namespace
