// The render command's command line as users of other tools type it: option
// spellings, quiet runs, standard output, keeping outputs that exist, progress
// on a terminal without escape sequences, and file errors in the system's
// words.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "system/output_file.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// A folder with the screen files A.SCR and B.SCR, and more in "many/".
struct Fixture {
    Fixture() {
        screen = dir.Write("A.SCR", MarkedScreen());
        other = dir.Write("B.SCR", RunScreen());
        fs::create_directory(dir.path() / "many");
        for (char name = 'a'; name < 'a' + kMany; ++name)
            dir.Write(std::string("many/") + name + ".scr", MarkedScreen());
        out = dir.File("out");
        fs::create_directory(out);
    }

    // More files than a run shows no progress for.
    static constexpr int kMany = 8;

    TempDir dir;
    std::string screen;
    std::string other;
    std::string out;
};

// `arguments` with "SCREEN", "PNG", "OUT" and "MANY" replaced by the paths of
// `files`.
std::vector<std::string> Spelled(const std::vector<std::string>& arguments, const Fixture& files) {
    const std::map<std::string, std::string> paths = {{"SCREEN", files.screen},
                                                      {"PNG", files.out + "/one.png"},
                                                      {"OUT", files.out},
                                                      {"--out-dir=OUT", "--out-dir=" + files.out},
                                                      {"MANY", files.dir.File("many")}};
    std::vector<std::string> spelled;
    for (const std::string& argument : arguments) {
        auto path = paths.find(argument);
        spelled.push_back(path == paths.end() ? argument : path->second);
    }
    return spelled;
}

TEST(RenderOptionsTest, EverySpellingOfAnOptionDoesTheSame) {
    struct Case {
        std::vector<std::string> spelled;
        std::vector<std::string> plain;  // the same command line, one option an argument
    };
    const Case cases[] = {
        {{"--mode=0", "SCREEN", "PNG"}, {"--mode", "0", "SCREEN", "PNG"}},
        {{"--size=320x100", "SCREEN", "PNG"}, {"--size", "320x100", "SCREEN", "PNG"}},
        {{"--thumbnail=64", "SCREEN", "PNG"}, {"--thumbnail", "64", "SCREEN", "PNG"}},
        {{"--jobs=2", "--out-dir=OUT", "SCREEN"}, {"--jobs", "2", "--out-dir", "OUT", "SCREEN"}},
        {{"-j4", "--out-dir", "OUT", "SCREEN"}, {"--jobs", "4", "--out-dir", "OUT", "SCREEN"}},
        {{"-rj2", "--out-dir", "OUT", "MANY"}, {"-r", "-j", "2", "--out-dir", "OUT", "MANY"}},
        {{"-rq", "--out-dir", "OUT", "MANY"}, {"-r", "--quiet", "--out-dir", "OUT", "MANY"}},
        {{"-rn", "--out-dir", "OUT", "MANY"}, {"-r", "--no-clobber", "--out-dir", "OUT", "MANY"}},
        {{"--", "SCREEN", "PNG"}, {"SCREEN", "PNG"}},
        {{"-V"}, {"--version"}},
        {{"-h"}, {"--help"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spelled[0]);
        Fixture files;
        ToolRun plain = RunTool(Spelled(c.plain, files));
        std::map<std::string, std::string> written = Snapshot(files.out);
        fs::remove_all(files.out);
        fs::create_directory(files.out);
        ToolRun spelled = RunTool(Spelled(c.spelled, files));
        EXPECT_EQ(spelled.status, 0) << spelled.err;
        EXPECT_EQ(spelled.status, plain.status);
        EXPECT_EQ(spelled.out, plain.out);
        EXPECT_EQ(spelled.err, plain.err);
        EXPECT_EQ(Snapshot(files.out), written);
    }
}

TEST(RenderOptionsTest, HelpShowsEveryShortOptionBesideItsLongName) {
    std::string help = RunTool({"--help"}).out;
    for (const char* option : {"-h, --help", "-V, --version", "-q, --quiet", "-n, --no-clobber",
                               "-j, --jobs N", "-r, --recursive"}) {
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    EXPECT_NE(help.find("1 to 1024"), std::string::npos);  // the --jobs range
}

TEST(RenderOptionsTest, QuietShowsOnlyErrorsAndWarnings) {
    Fixture files;
    std::string missing = files.dir.File("none.scr");
    fs::create_directory(files.dir.path() / "many/a.pal");  // a palette file unread: a warning
    ToolSetup onTerminal;
    onTerminal.err = ToolStream::kTerminal;
    ToolRun run =
        RunToolWith({"-rq", "--out-dir", files.out, files.dir.File("many"), missing}, onTerminal);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");  // no summary
    std::vector<std::string> shown = Lines(run.terminal);
    ASSERT_EQ(shown.size(), 2u) << run.terminal;  // and no progress
    EXPECT_EQ(shown[0].rfind("quorvel-render: warning: " + files.dir.File("many/a.pal"), 0), 0u);
    EXPECT_EQ(shown[1], "quorvel-render: " + missing + ": No such file or directory\r");
    EXPECT_EQ(Snapshot(files.out).size(), size_t(Fixture::kMany));
}

TEST(RenderOptionsTest, ProgressOnADumbTerminalHasNoEscapeSequences) {
    Fixture files;
    ToolSetup setup;
    setup.err = ToolStream::kTerminal;
    setup.environment = {"TERM=dumb"};
    ToolRun run = RunToolWith({"-r", "--out-dir", files.out, files.dir.File("many")}, setup);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.terminal.find("8/8 files, "), std::string::npos) << run.terminal;
    EXPECT_EQ(run.terminal.find('\033'), std::string::npos) << run.terminal;
    // The line is cleared at the end: the last thing shown is a return.
    ASSERT_FALSE(run.terminal.empty());
    EXPECT_EQ(run.terminal.back(), '\r');
}

TEST(RenderOptionsTest, StandardOutputTakesThePicture) {
    Fixture files;
    std::string reference = files.dir.File("reference.png");
    ASSERT_EQ(RunTool({files.screen, reference}).status, 0);
    Bytes expected = ReadFileBytes(reference);
    struct Case {
        const char* name;
        std::string output;
        ToolStream stream;
    };
    const Case cases[] = {
        {"DashOnAPipe", "-", ToolStream::kPipe},
        {"DashIntoAFile", "-", ToolStream::kFile},
        {"DevStdoutOnAPipe", "/dev/stdout", ToolStream::kPipe},
        {"DevStdoutIntoAFile", "/dev/stdout", ToolStream::kFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolSetup setup;
        setup.out = c.stream;
        ToolRun run = RunToolWith({files.screen, c.output}, setup);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), expected);
    }
    EXPECT_FALSE(fs::exists(files.dir.File("-")));
}

TEST(RenderOptionsTest, AFailedStandardOutputIsSaidOnce) {
    Fixture files;
    ToolRun run = RunTool({files.screen, "-"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
}

TEST(RenderOptionsTest, NoPictureIsWrittenToATerminal) {
    Fixture files;
    ToolSetup setup;
    setup.out = ToolStream::kTerminal;
    ToolRun run = RunToolWith({files.screen, "-"}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.terminal, "");
    EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;  // the fault, then where help is
}

TEST(RenderOptionsTest, NoClobberKeepsAnOutputThatExists) {
    Fixture files;
    const Bytes old = {'o', 'l', 'd'};
    std::string single = files.dir.Write("single.png", old);
    ToolRun run = RunTool({"-n", files.screen, single});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "quorvel-render: " + single + ": exists; it is kept\n");
    EXPECT_EQ(ReadFileBytes(single), old);

    std::string kept = files.dir.Write("out/A.png", old);
    run = RunTool({"--no-clobber", "--out-dir", files.out, files.screen, files.other});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1 written, 1 kept, 0 failed\n");
    EXPECT_EQ(run.err, "quorvel-render: " + kept + ": exists; it is kept\n");
    EXPECT_EQ(ReadFileBytes(kept), old);
    EXPECT_TRUE(fs::exists(files.out + "/B.png"));

    // Without it, the output is replaced.
    run = RunTool({files.screen, single});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(ReadFileBytes(single), old);
}

// What --no-clobber writes through: a file that appears after the output was
// checked is still kept, and a failed write leaves nothing behind.
TEST(CreateNewFile, NeverReplacesAndLeavesNothingOnFailure) {
    TempDir dir;
    std::string existing = dir.Write("existing.png", Bytes{'o', 'l', 'd'});
    std::string dangling = dir.File("dangling.png");
    fs::create_symlink("nowhere.png", dangling);
    auto writes = [](const char* text) {
        return [text](std::FILE* stream, std::string*) { return std::fputs(text, stream) >= 0; };
    };
    auto fails = [](std::FILE* stream, std::string* reason) {
        std::fputs("part", stream);
        *reason = "the picture failed";
        return 0;
    };
    struct Case {
        const char* name;
        std::string path;
        std::function<int(std::FILE*, std::string*)> write;
        int result;
        std::string error;
    };
    const Case cases[] = {
        {"New", dir.File("new.png"), writes("new"), 1, ""},
        {"Existing", existing, writes("new"), kOutputExists, ""},
        {"DanglingLink", dangling, writes("new"), kOutputExists, ""},
        {"FailedWrite", dir.File("failed.png"), fails, 0, "cannot write: the picture failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> before = Snapshot(dir.path());
        std::string error;
        EXPECT_EQ(CreateNewFile(c.path, c.write, &error), c.result);
        EXPECT_EQ(error, c.error);
        if (c.result == 1) before[fs::path(c.path).filename().string()] = "new";
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
    EXPECT_TRUE(fs::is_symlink(dangling));
}

TEST(RenderOptionsTest, FileErrorsAreInTheSystemsWords) {
    Fixture files;
    std::string missing = files.dir.File("none");
    std::string belowAFile = files.screen + "/sub";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{missing, files.out + "/x.png"}, missing + ": No such file or directory"},
        {{"--out-dir", missing, files.screen}, missing + ": No such file or directory"},
        {{"--out-dir", belowAFile, files.screen}, belowAFile + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + c.message + "\n");
    }
}

}  // namespace
