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
#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

// A folder with the screen files A.SCR and B.SCR, and more in "many/".
struct Fixture {
    // The two screens have different contents, so an output made from the wrong input would show.
    // The out folder starts empty, so a snapshot of it holds just what a run put there.
    Fixture() {
        screen = dir.Write("A.SCR", MarkedScreen());
        other = dir.Write("B.SCR", RunScreen());
        fs::create_directory(dir.path() / "many");
        // The end is exclusive: 'a' + 8 is 'i', so the files are many/a.scr to many/h.scr.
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
    // Looked up by whole argument, not by part of one. That is why "--out-dir=OUT" needs an entry
    // of its own, while "--jobs=2" is not found and passes through unchanged.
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
        // Long options shortened while they name one option.
        {{"--thumb", "64", "SCREEN", "PNG"}, {"--thumbnail", "64", "SCREEN", "PNG"}},
        {{"--mo=0", "SCREEN", "PNG"}, {"--mode", "0", "SCREEN", "PNG"}},
        {{"--out", "OUT", "--j=2", "-r", "MANY"},
         {"--out-dir", "OUT", "--jobs", "2", "-r", "MANY"}},
        {{"--r", "--qu", "--no", "--out-dir", "OUT", "MANY"},
         {"--recursive", "--quiet", "--no-clobber", "--out-dir", "OUT", "MANY"}},
        {{"--vers"}, {"--version"}},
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

// Each search text starts with a line break and two spaces and ends with a space, so an option
// counts only where it opens a line of the help, not where it is mentioned in a sentence.
TEST(RenderOptionsTest, HelpShowsEveryShortOptionBesideItsLongName) {
    std::string help = RunTool({"--help"}).out;
    for (const char* option : {"-h, --help", "-V, --version", "-q, --quiet", "-n, --no-clobber",
                               "-j, --jobs N", "-r, --recursive"}) {
        EXPECT_NE(help.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    EXPECT_NE(help.find("1 to 1024"), std::string::npos);  // the --jobs range
}

TEST(RenderOptionsTest, HelpFitsInEightyColumns) {
    for (const std::string& line : Lines(RunTool({"--help"}).out))
        EXPECT_LE(line.size(), 80u) << line;
}

// A command line that is wrong is one line that says why, then where help
// is, and status 2; nothing is written.
TEST(RenderOptionsTest, AWrongCommandLineSaysWhatIsWrong) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        // Options that need --out-dir name those given.
        {{"-r", "MANY", "PNG"}, "--recursive needs --out-dir"},
        {{"-j2", "SCREEN", "PNG"}, "--jobs needs --out-dir"},
        {{"-rj2", "MANY", "PNG"}, "--recursive and --jobs need --out-dir"},
        // A value missing, or empty: the next argument is never taken for it.
        {{"--out-dir=", "OUT", "SCREEN"}, "--out-dir needs a value: a folder"},
        {{"--out-dir", "", "SCREEN"}, "--out-dir needs a value: a folder"},
        {{"--mode=", "1", "SCREEN", "PNG"}, "--mode needs a value: 0, 1, 2 or auto"},
        {{"SCREEN", "PNG", "--mode"}, "--mode needs a value: 0, 1, 2 or auto"},
        {{"--out-dir", "OUT", "SCREEN", "-rj"}, "--jobs needs a value: a number from 1 to 1024"},
        {{"--thumb="}, "--thumbnail needs a value: a size from 16 to 1024"},
        // Flags take no value, not even one that reads as "off".
        {{"--quiet=0", "SCREEN", "PNG"}, "--quiet takes no value"},
        {{"--no-clobber=0", "SCREEN", "PNG"}, "--no-clobber takes no value"},
        {{"--no=", "SCREEN", "PNG"}, "--no-clobber takes no value"},
        {{"--help=yes"}, "--help takes no value"},
        // An abbreviation that several options share.
        {{"--p", "FILE", "SCREEN", "PNG"}, "--p could mean --palette or --plus-palette"},
        {{"--p=FILE", "SCREEN", "PNG"}, "--p could mean --palette or --plus-palette"},
        // Standard input is read once, and has no name for an output folder.
        {{"-", "-", "PNG"}, "standard input (-) can be read once"},
        {{"--info", "-", "SCREEN", "-"}, "standard input (-) can be read once"},
        {{"--out-dir", "OUT", "-"},
         "standard input (-) has no name for an output: give OUTPUT.png"},
        // Options that are none.
        {{"--colour", "SCREEN", "PNG"}, "unknown option --colour"},
        {{"--modes=1", "SCREEN", "PNG"}, "unknown option --modes"},
        {{"--=1", "SCREEN", "PNG"}, "unknown option --"},
        {{"-rx", "--out-dir", "OUT", "MANY"}, "unknown option -x"},
        {{"-q=1", "SCREEN", "PNG"}, "unknown option -="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Fixture files;
        ToolRun run = RunTool(Spelled(c.arguments, files));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quorvel-render: " + c.message + "\nTry 'quorvel-render --help'.\n");
        EXPECT_TRUE(Snapshot(files.out).empty());
    }
}

// Each limit of a number: its ends are taken and the values just past them
// refused, in the words of the message, and the usage gives the same ends.
TEST(RenderOptionsTest, NumbersAreTakenUpToTheirLimits) {
    struct Case {
        std::string option;
        std::vector<std::string> taken;
        std::vector<std::string> refused;
        std::string needs;  // in the message
        std::string shown;  // in the usage
    };
    const Case cases[] = {
        {"--mode", {"0", "2", "auto"}, {"3", "-1", "1x", "Auto"}, "0, 1, 2 or auto", "(0, 1 or 2)"},
        {"--size",
         {"1x1", "16384x16384"},
         {"0x1", "1x16385", "16385x1", "1x", "x1", "100"},
         "WxH, each from 1 to 16384",
         "(1 to 16384"},
        {"--thumbnail",
         {"16", "1024"},
         {"15", "1025", "64x"},
         "a size from 16 to 1024",
         "(16 to 1024)"},
        {"--jobs",
         {"1", "1024"},
         {"0", "1025", "99999999999999999999"},
         "a number from 1 to 1024",
         "time, 1 to 1024"},
    };
    std::string help = RunTool({"--help"}).out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Fixture files;
        // A file that is not there: a value taken fails the run on the file,
        // before any picture is drawn.
        std::string missing = files.dir.File("missing.scr");
        for (const std::string& value : c.taken) {
            ToolRun run = RunTool({c.option + "=" + value, "--out-dir", files.out, missing});
            EXPECT_EQ(run.status, 1) << value;
            EXPECT_EQ(run.err, "quorvel-render: " + missing + ": No such file or directory\n")
                << value;
        }
        for (const std::string& value : c.refused) {
            ToolRun run = RunTool({c.option, value, "--out-dir", files.out, missing});
            EXPECT_EQ(run.status, 2) << value;
            EXPECT_EQ(run.err, "quorvel-render: " + c.option + " needs " + c.needs +
                                   "\nTry 'quorvel-render --help'.\n")
                << value;
        }
        EXPECT_NE(help.find(c.shown), std::string::npos);
    }
}

// A folder among the inputs without --recursive is an error of its own, and
// the others are still rendered or described.
TEST(RenderOptionsTest, AFolderWithoutRecursiveSaysHowToTakeIt) {
    Fixture files;
    std::string folder = files.dir.File("many");
    ToolRun run = RunTool({folder, files.out + "/one.png"});
    EXPECT_EQ(run.status, 1);
    const std::string said =
        "quorvel-render: " + folder + ": a folder: use --recursive (-r) with --out-dir\n";
    EXPECT_EQ(run.err, said);
    run = RunTool({"-q", "--out-dir", files.out, folder, files.screen});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, said);
    EXPECT_EQ(Snapshot(files.out).size(), 1u);  // A.png
    run = RunTool({"--info", folder});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "{\"file\":\"" + folder +
                           "\",\"error\":\"a folder: use --recursive (-r)\",\"version\":1}\n");
}

// One run meets both a warning (the folder a.pal beside a.scr) and an error (the missing input).
// Standard error is a terminal, where a run of this many files would otherwise show its progress.
TEST(RenderOptionsTest, QuietShowsOnlyErrorsAndWarnings) {
    Fixture files;
    std::string missing = files.dir.File("none.scr");
    fs::create_directory(files.dir.path() / "many/a.pal");  // a palette file unread: a warning
    ToolSetup onTerminal;
    onTerminal.err = ToolStream::kTerminal;
    ToolRun run =
        RunToolWith({"-rq", "--out-dir", files.out, files.dir.File("many"), missing}, onTerminal);
    // The missing input alone makes the status 1; the eight pictures are still written, as the
    // last check shows.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");  // no summary
    std::vector<std::string> shown = Lines(run.terminal);
    ASSERT_EQ(shown.size(), 2u) << run.terminal;  // and no progress
    // Finding the text at position 0 with rfind makes this a test of the start only, so the reason
    // after the path is left open.
    EXPECT_EQ(shown[0].rfind("quorvel-render: warning: " + files.dir.File("many/a.pal"), 0), 0u);
    // The terminal turns each line feed into a return and a line feed. Splitting at the line feed
    // leaves the return at the end of the line.
    EXPECT_EQ(shown[1], "quorvel-render: " + missing + ": No such file or directory\r");
    EXPECT_EQ(Snapshot(files.out).size(), size_t(Fixture::kMany));
}

// TERM=dumb is set for the tool alone. The progress must still reach 8/8 there, but with no escape
// character (octal 033) anywhere in what was shown.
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

// A picture written to an ordinary file is the reference. Standard output must carry exactly those
// bytes, so a summary or message mixed into the stream would make the comparison fail.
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

// Writes to /dev/full fail with "no space left". Buffered output can meet that failure while
// writing and again while flushing or closing, yet one line must tell of it.
TEST(RenderOptionsTest, AFailedStandardOutputIsSaidOnce) {
    Fixture files;
    ToolRun run = RunTool({files.screen, "-"}, "/dev/full");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
}

TEST(RenderOptionsTest, NoPictureIsWrittenToATerminal) {
    Fixture files;
    ToolSetup setup;
    // Just standard output is the terminal; the messages still arrive in run.err. The terminal
    // text must therefore be empty, without even the first bytes of a PNG.
    setup.out = ToolStream::kTerminal;
    ToolRun run = RunToolWith({files.screen, "-"}, setup);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.terminal, "");
    EXPECT_EQ(Lines(run.err).size(), 2u) << run.err;  // the fault, then where help is
}

TEST(RenderOptionsTest, NoPictureIsReadFromATerminal) {
    Fixture files;
    ToolSetup setup;
    setup.stdinTerminal = true;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-", files.out + "/one.png"}, {"--info", "-"}}) {
        ToolRun run = RunToolWith(arguments, setup);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err,
                  "quorvel-render: standard input is a terminal: give a file for the picture\n"
                  "Try 'quorvel-render --help'.\n");
    }
    EXPECT_TRUE(Snapshot(files.out).empty());
}

TEST(RenderOptionsTest, NoClobberKeepsAnOutputThatExists) {
    Fixture files;
    const Bytes old = EarlierPicture();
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
    // The link's target does not exist, but the name dangling.png is taken. Following the link
    // would create nowhere.png, which the snapshot would show.
    fs::create_symlink("nowhere.png", dangling);
    // Gives a writer for `text`. It holds only the pointer, which is enough for the string
    // literals passed here; fputs returns a negative number on failure, so success becomes 1.
    auto writes = [](const char* text) {
        return [text](std::FILE* stream, std::string*) { return std::fputs(text, stream) >= 0; };
    };
    // Some bytes go out before the failure, so there is a partial file to get rid of.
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
        // There are three outcomes: 1 for a new file, kOutputExists for a taken name, with no
        // error text, and 0 for a failure, with its reason after "cannot write: ".
        EXPECT_EQ(CreateNewFile(c.path, c.write, &error), c.result);
        EXPECT_EQ(error, c.error);
        // Only success may alter the folder, and by just this one entry; in the other cases the
        // snapshot must be the same as before.
        if (c.result == 1) before[fs::path(c.path).filename().string()] = "new";
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
    // Asks about the link itself, so a regular file put in its place would be noticed.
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
        {{"--out-dir", belowAFile, files.screen}, belowAFile + ": Not a directory"},
        {{"--out-dir", belowAFile + "/deeper", files.screen},
         belowAFile + "/deeper: Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "quorvel-render: " + c.message + "\n");
    }
}

// `text` with every `from` in it made `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The file on standard input is what its bytes say, as the same bytes named
// as such a file are: the picture, the messages, the status, --info's kind
// and --list's lines; "-" is its name. A disk image gives its first screen
// file.
TEST(RenderOptionsTest, StandardInputIsTheFileItsBytesSay) {
    struct Case {
        const char* name;
        std::string file;  // the same bytes, named as what they are
        Bytes bytes;
        std::string shown;  // in --info
        std::string kind;
    };
    const Case cases[] = {
        {"Screen", "screen.scr", MarkedScreen(), "-", "screen"},
        {"CompressedScreen", "packed.scr", EncodeScreenBlocks(SampleScreenImage(), 4096), "-",
         "screen"},
        {"Window", "title.win", OnDisk(SampleWindowBody(13, 20)), "-", "window"},
        {"RawWindow", "raw.win", SampleWindowBody(640, 25), "-", "window"},
        {"DiskImage", "game.dsk",
         DiskImageOf({{0, "README.TXT", Bytes(100, 'x')},
                      {0, "PIC.SCR", MarkedScreen()},
                      {0, "PIC.PAL", FixturePalette(0)}}),
         "-/PIC.SCR", "screen"},
        {"Empty", "empty.scr", {}, "-", "screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string named = dir.Write(c.file, c.bytes);
        ToolRun expected = RunTool({named, dir.File("expected.png")});
        ToolSetup fromInput;
        fromInput.stdinPath = named;
        ToolRun run = RunToolWith({"-", dir.File("out.png")}, fromInput);
        EXPECT_EQ(run.status, expected.status) << run.err;
        EXPECT_EQ(run.err, expected.err);
        EXPECT_EQ(ReadFileBytes(dir.File("out.png")), ReadFileBytes(dir.File("expected.png")));
        // Standard input to standard output.
        fromInput.out = ToolStream::kPipe;
        run = RunToolWith({"-", "-"}, fromInput);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Bytes(run.out.begin(), run.out.end()), ReadFileBytes(dir.File("expected.png")));
        fromInput.out = ToolStream::kFile;
        run = RunToolWith({"--info", "-"}, fromInput);
        EXPECT_EQ(run.status, 0);
        std::string info = RunTool({"--info", named}).out;
        // A disk image's files are named below "-" as below the image's name.
        bool image = c.shown != "-";
        EXPECT_EQ(run.out, image ? Replaced(info, "\"" + named + "/", "\"-/")
                                 : Replaced(info, "\"" + named + "\"", "\"-\""));
        EXPECT_NE(run.out.find("\"kind\":\"" + c.kind + "\""), std::string::npos) << run.out;
        // --list lists an image there, and says that anything else is none.
        ToolRun listed = RunToolWith({"--list", "-"}, fromInput);
        ToolRun expectedList = RunTool({"--list", named});
        EXPECT_EQ(listed.status, expectedList.status);
        EXPECT_EQ(listed.out,
                  Replaced(expectedList.out, "{\"image\":\"" + named + "\"", "{\"image\":\"-\""));
    }
}

// A file from standard input has no folder: no palette file is looked for
// beside it, even one named after "-"; --palette gives one.
TEST(RenderOptionsTest, StandardInputHasNoCompanionsButThoseGiven) {
    TempDir dir;
    std::string screen = dir.Write("pic.scr", MarkedScreen());
    std::string palette = dir.Write("pic.pal", FixturePalette(0));
    ASSERT_EQ(RunTool({screen, dir.File("beside.png")}).status, 0);
    dir.Write("-.pal", FixturePalette(2));
    dir.Write("-.kit", Bytes(32, 0xFF));
    ToolSetup fromInput;
    fromInput.stdinPath = screen;
    ToolRun plain = RunToolWith({"--info", "-"}, fromInput);
    EXPECT_NE(plain.out.find("\"palette\":null"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find("\"plus_palette\":null"), std::string::npos) << plain.out;
    ToolRun given = RunToolWith({"--palette", palette, "-", dir.File("given.png")}, fromInput);
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(ReadFileBytes(dir.File("given.png")), ReadFileBytes(dir.File("beside.png")));
}

// The file that standard input is, redirected from a file, is an input of
// the run that no output may replace.
TEST(RenderOptionsTest, TheFileOnStandardInputIsNeverReplaced) {
    TempDir dir;
    std::string screen = dir.Write("pic.scr", MarkedScreen());
    ToolSetup fromInput;
    fromInput.stdinPath = screen;
    ToolRun over = RunToolWith({"-", screen}, fromInput);
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err,
              "quorvel-render: " + screen + ": would replace the screen file on standard input\n");
    EXPECT_EQ(ReadFileBytes(screen), MarkedScreen());
}

// --palette and --plus-palette take a file of any name as the palette file
// or Plus palette file beside the picture would be taken, by every rule of
// one: the same picture, the same warnings (naming the file given) and the
// same --info, for a palette, a file that is none, an empty file, one that
// cannot be read; and they stand in for the one that is beside it.
TEST(RenderOptionsTest, GivenPalettesFollowTheRulesOfThoseBeside) {
    const uint16_t kWords[16] = {0x000, 0xFFF, 0x0F0, 0xF00, 0x00F, 0x0FF, 0xF0F, 0xFF0,
                                 0x666, 0x066, 0x060, 0x600, 0x06F, 0xF60, 0x6FF, 0x606};
    struct Case {
        const char* name;
        const char* option;
        const char* extension;  // of the file beside
        bool folder;            // the file is a folder, which cannot be read
        Bytes bytes;
    };
    const Case cases[] = {
        {"Palette", "--palette", "pal", false, FixturePalette(0)},
        {"PaletteInMode2", "--palette", "pal", false, FixturePalette(2)},
        {"NotAPalette", "--palette", "pal", false, Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"EmptyPalette", "--palette", "pal", false, {}},
        {"UnreadablePalette", "--palette", "pal", true, {}},
        {"PlusPalette", "--plus-palette", "kit", false, PlusPaletteBytes(kWords)},
        {"NotAPlusPalette", "--plus-palette", "kit", false, Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"UnreadablePlusPalette", "--plus-palette", "kit", true, {}},
    };
    const struct {
        const char* name;
        Bytes bytes;
    } kPictures[] = {
        {"pic.scr", MarkedScreen()},
        {"pic.win", OnDisk(SampleWindowBody(13, 20))},
    };
    for (const Case& c : cases) {
        for (const auto& picture : kPictures) {
            SCOPED_TRACE(std::string(c.name) + " " + picture.name);
            TempDir dir;
            fs::create_directory(dir.path() / "beside");
            fs::create_directory(dir.path() / "given");
            std::string besidePicture =
                dir.Write(std::string("beside/") + picture.name, picture.bytes);
            std::string givenPicture =
                dir.Write(std::string("given/") + picture.name, picture.bytes);
            std::string beside = dir.File(std::string("beside/pic.") + c.extension);
            std::string given = dir.File("any name");
            // The one beside the picture given its own, which must not count.
            dir.Write(std::string("given/pic.") + c.extension,
                      c.extension == std::string("pal") ? FixturePalette(1) : Bytes(32, 0x77));
            for (const std::string& path : {beside, given}) {
                if (c.folder)
                    fs::create_directory(path);
                else
                    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
            }
            ToolRun expected = RunTool({besidePicture, dir.File("expected.png")});
            ToolRun run = RunTool({c.option, given, givenPicture, dir.File("out.png")});
            EXPECT_EQ(run.status, expected.status);
            EXPECT_EQ(run.err, Replaced(expected.err, beside, given));
            EXPECT_EQ(ReadFileBytes(dir.File("out.png")), ReadFileBytes(dir.File("expected.png")));
            ToolRun info = RunTool({"--info", c.option, given, givenPicture});
            EXPECT_EQ(info.out,
                      Replaced(Replaced(RunTool({"--info", besidePicture}).out, beside, given),
                               besidePicture, givenPicture));
        }
    }
}

// A file given that is not there is a palette file that cannot be read, not
// none; the output may not replace a file given.
TEST(RenderOptionsTest, AGivenPaletteMissingIsSaidAndNeverReplaced) {
    TempDir dir;
    std::string screen = dir.Write("pic.scr", MarkedScreen());
    std::string missing = dir.File("missing.pal");
    ToolRun run = RunTool({"--palette", missing, screen, dir.File("out.png")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "quorvel-render: warning: " + missing +
                           ": No such file or directory; the built-in palette is used\n");
    std::string palette = dir.Write("colours", FixturePalette(0));
    std::string kit = dir.Write("kit", Bytes(32, 0x11));
    for (const std::string& output : {palette, kit}) {
        run = RunTool({"--palette", palette, "--plus-palette", kit, screen, output});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(": would replace the "), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(palette), FixturePalette(0));
    EXPECT_EQ(ReadFileBytes(kit), Bytes(32, 0x11));
}

}  // namespace
