// What an existing output may be replaced by a picture: only a PNG or an
// empty file, unless --force is given, and never an input of the run;
// --no-clobber keeps everything that exists. The same holds for a single
// output and for every output of --out-dir, through links too. Also: outputs
// named as other kinds of image, the folders --out-dir makes, and what a run
// ended without its handler leaves beside an output.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/fs.h>

#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

// What is found at the output before the run.
struct Existing {
    const char* name;
    Bytes (*bytes)();
    // Kept without --force, with this after "OUTPUT: "; empty: replaced.
    const char* refusal;
};

constexpr const char* kKeptAdvice = "not replaced (use --force to replace it)";

const Existing kExisting[] = {
    {"Screen", MarkedScreen, "a CPC screen file, not a PNG: "},
    {"Window", [] { return SampleWindowBody(77, 40); }, "a CPC window file, not a PNG: "},
    {"DiskImage",
     [] {
         return DiskImageOf({{0, "A.SCR", MarkedScreen()}});
     },
     "a CPC disk image, not a PNG: "},
    {"TextFile", [] { return Bytes{'n', 'o', 't', 'e', 's', '\n'}; }, "not a PNG: "},
    {"Png", EarlierPicture, ""},
    {"Empty", [] { return Bytes{}; }, ""},
};

// How the run is asked to treat what exists.
enum class Rule { kDefault, kForce, kNoClobber };

const std::pair<const char*, Rule> kRules[] = {
    {"", Rule::kDefault}, {"--force", Rule::kForce}, {"--no-clobber", Rule::kNoClobber}};

// Whether `bytes` begin as a PNG and are longer than the earlier picture.
bool IsNewPicture(const Bytes& bytes) {
    Bytes earlier = EarlierPicture();
    return bytes.size() > earlier.size() &&
           std::equal(earlier.begin(), earlier.begin() + 8, bytes.begin());
}

// Every kind of existing output, reached through a link to it or not, under
// every rule, alone and with --out-dir: the run's status and lines, and the
// file's bytes after it.
void CheckEveryExistingOutput(bool link) {
    for (const Existing& existing : kExisting)
        for (bool toFolder : {false, true})
            for (const auto& [flag, rule] : kRules) {
                std::string trace = std::string(existing.name) + (link ? " link" : "") +
                                    (toFolder ? " --out-dir " : " ") + flag;
                SCOPED_TRACE(trace);
                TempDir dir;
                std::string screen = dir.Write("A.SCR", RunScreen());
                fs::create_directory(dir.path() / "out");
                std::string output = dir.File(toFolder ? "out/A.png" : "out/named.png");
                std::string target = link ? dir.File("elsewhere") : output;
                Bytes before = existing.bytes();
                WriteFileBytes(target, before);
                if (link) fs::create_symlink(target, output);
                std::vector<std::string> arguments;
                if (*flag != '\0') arguments.push_back(flag);
                if (toFolder) {
                    arguments.insert(arguments.end(), {"--out-dir", dir.File("out"), screen});
                } else {
                    arguments.insert(arguments.end(), {screen, output});
                }
                ToolRun run = RunTool(arguments);
                bool refused = *existing.refusal != '\0' && rule == Rule::kDefault;
                bool kept = rule == Rule::kNoClobber;
                std::string line = "quorvel-render: " + output + ": ";
                if (refused) {
                    EXPECT_EQ(run.status, 1);
                    EXPECT_EQ(run.err, line + existing.refusal + kKeptAdvice + "\n");
                    EXPECT_EQ(run.out, toFolder ? "0 written, 1 failed\n" : "");
                } else if (kept) {
                    EXPECT_EQ(run.status, 0);
                    EXPECT_EQ(run.err, line + "exists; it is kept\n");
                    EXPECT_EQ(run.out, toFolder ? "0 written, 1 kept, 0 failed\n" : "");
                } else {
                    EXPECT_EQ(run.status, 0) << run.err;
                    EXPECT_EQ(run.err, "");
                }
                Bytes after = ReadFileBytes(target);
                if (refused || kept) {
                    EXPECT_EQ(after, before);
                } else {
                    EXPECT_TRUE(IsNewPicture(after));
                }
                EXPECT_EQ(fs::is_symlink(output), link);
            }
}

TEST(RenderReplaceTest, AnOutputIsReplacedOnlyWhenItIsAPictureOrEmpty) {
    CheckEveryExistingOutput(false);
}

// A link is written through: what it leads to decides, and the link stays.
TEST(RenderReplaceTest, ALinkAtTheOutputIsTakenAsWhatItLeadsTo) { CheckEveryExistingOutput(true); }

// A folder is never replaced, whatever is asked; --force never replaces an
// input of the run, under any name.
TEST(RenderReplaceTest, NeitherAFolderNorAnInputIsEverReplaced) {
    TempDir dir;
    std::string screen = dir.Write("A.SCR", RunScreen());
    std::string palette = dir.Write("A.pal", FixturePalette(0));
    fs::create_directory(dir.path() / "folder.png");
    fs::create_directory(dir.path() / "out");
    fs::create_directory(dir.path() / "out" / "A.png");
    fs::create_symlink("A.pal", dir.File("link.png"));
    struct Case {
        std::vector<std::string> arguments;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {{dir.File("folder.png")}, dir.File("folder.png"), "cannot write: Is a directory"},
        {{"--out-dir", dir.File("out")}, dir.File("out/A.png"), "cannot write: Is a directory"},
        {{screen}, screen, "would replace the screen file " + screen},
        {{palette}, palette, "would replace the palette file " + palette},
        {{dir.File("link.png")}, dir.File("link.png"), "would replace the palette file " + palette},
    };
    for (const Case& c : cases)
        for (const char* flag : {"--force", "--no-clobber", "--quiet"}) {
            SCOPED_TRACE(c.output + " " + flag);
            std::map<std::string, std::string> before = Snapshot(dir.path());
            std::vector<std::string> arguments = {flag};
            if (c.arguments[0] == "--out-dir") {
                arguments.insert(arguments.end(), {c.arguments[0], c.arguments[1], screen});
            } else {
                arguments.insert(arguments.end(), {screen, c.arguments[0]});
            }
            ToolRun run = RunTool(arguments);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "quorvel-render: " + c.output + ": " + c.message + "\n");
            EXPECT_EQ(Snapshot(dir.path()), before);
        }
}

TEST(RenderReplaceTest, ForceWithNoClobberAndOtherImageNamesAreUsageErrors) {
    TempDir dir;
    std::string screen = dir.Write("A.SCR", RunScreen());
    ToolRun run = RunTool({"--force", "--no-clobber", screen, dir.File("a.png")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "quorvel-render: --force and --no-clobber ask for opposite things: give one\n"
              "Try 'quorvel-render --help'.\n");
    EXPECT_EQ(RunTool({"-fn", screen, dir.File("a.png")}).status, 2);
    for (const char* name : {"a.jpg", "a.JPEG", "a.gif", "a.Bmp", "a.tif", "a.TIFF", "a.webp"}) {
        SCOPED_TRACE(name);
        run = RunTool({screen, dir.File(name)});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "quorvel-render: " + dir.File(name) +
                               ": the picture is a PNG: name it .png\n"
                               "Try 'quorvel-render --help'.\n");
        EXPECT_FALSE(fs::exists(dir.File(name)));
    }
    for (const char* name : {"picture", "a.jpg.png", "a.jpgx", "jpg.d/picture"}) {
        SCOPED_TRACE(name);
        fs::create_directories(fs::path(dir.File(name)).parent_path());
        run = RunTool({screen, dir.File(name)});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(IsNewPicture(ReadFileBytes(dir.File(name))));
    }
}

TEST(RenderReplaceTest, OutDirIsMadeWithItsMissingParents) {
    TempDir dir;
    std::string screen = dir.Write("A.SCR", RunScreen());
    std::string out = dir.File("a/b/c");
    ToolRun run = RunTool({"--quiet", "--out-dir", out, screen});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(IsNewPicture(ReadFileBytes(out + "/A.png")));
    run = RunTool({"--quiet", "--out-dir", out + "/", screen});
    EXPECT_EQ(run.status, 0) << run.err;
}

// A temporary file that a run ended without its handler (SIGKILL) left beside
// an output is removed by a later run that writes there, but only once its
// maker is provably gone: a lock it held on the file is free. One still
// locked, and other names, are left.
TEST(RenderReplaceTest, ATemporaryFileIsRemovedOnlyOnceItsMakerIsGone) {
    TempDir dir;
    std::string screen = dir.Write("A.SCR", RunScreen());
    std::string out = dir.File("out");
    fs::create_directory(out);
    std::string abandoned = dir.Write("out/.qr-Ab12Cd", Bytes{'p', 'a', 'r', 't'});
    std::string held = dir.Write("out/.qr-ef34GH", Bytes{'p', 'a', 'r', 't'});
    std::string other = dir.Write("out/.qr-notours", Bytes{'p', 'a', 'r', 't'});
    int lock = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // An output that replaces another goes through a temporary file beside it.
    WriteFileBytes(out + "/A.png", EarlierPicture());
    ToolRun run = RunTool({"--quiet", "--out-dir", out, screen});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(IsNewPicture(ReadFileBytes(out + "/A.png")));
    close(lock);
}

// Thumbnails made again into a folder where they cannot be written (here a
// file size limit, as a full disk): every earlier thumbnail is kept whole,
// none emptied.
TEST(RenderReplaceTest, AFailingRunKeepsTheEarlierOutputs) {
    TempDir dir;
    std::vector<std::string> inputs;
    for (const char* name : {"a.scr", "b.scr", "c.scr"})
        inputs.push_back(dir.Write(name, NoisyScreenImage()));
    std::string out = dir.File("out");
    std::vector<std::string> arguments = {"--thumbnail", "256", "--out-dir", out};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(RunTool(arguments).status, 0);
    std::map<std::string, std::string> before = Snapshot(out);
    // At most 100 KB a file, with SIGXFSZ ignored: each write past it fails.
    arguments = {"-c",
                 "ulimit -f 200 && trap '' XFSZ && exec \"$0\" \"$@\"",
                 RenderProgramPath(),
                 "--thumbnail",
                 "1024",
                 "--out-dir",
                 out};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    ToolRun run = RunProgram("sh", arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "0 written, 3 failed\n");
    EXPECT_TRUE(Snapshot(out) == before) << "the earlier thumbnails were changed";
}

// With standard error (or output) closed, the descriptor is not taken by an
// output that would get the run's messages: every picture is only a picture.
TEST(RenderReplaceTest, ClosedStandardStreamsTakeNoOutputsMessages) {
    TempDir dir;
    std::vector<std::string> arguments = {
        "-c",           "exec \"$0\" \"$@\" 2>&- <&-", RenderProgramPath(), "-j", "8", "--out-dir",
        dir.File("out")};
    for (int i = 0; i < 24; ++i) {
        std::string name = "g" + std::to_string(i);
        arguments.push_back(dir.Write(name + ".scr", RunScreen()));
        fs::create_directory(dir.path() / (name + ".pal"));  // a warning for each
    }
    ToolRun run = RunProgram("sh", arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "24 written, 0 failed\n");
    for (int i = 0; i < 24; ++i) {
        std::string output = dir.File("out/g" + std::to_string(i) + ".png");
        EXPECT_TRUE(IsNewPicture(ReadFileBytes(output))) << output;
    }
    arguments = {"-c", "exec \"$0\" \"$@\" >&-", RenderProgramPath(), dir.File("g0.scr"),
                 dir.File("single.png")};
    EXPECT_EQ(RunProgram("sh", arguments).status, 0);
    EXPECT_TRUE(IsNewPicture(ReadFileBytes(dir.File("single.png"))));
}

// A folder that compares names without case, made where the system can:
// as root, on a tmpfs that folds case (Linux 6.13 and later), else on an
// ext4 image made with the casefold feature (Linux 5.2 and later, e2fsprogs);
// "" with why not in `reason`.
struct CaseFoldedFolder {
    explicit CaseFoldedFolder(const TempDir& dir) : mount(dir.File("casefolded")) {
        fs::create_directory(mount);
        if (geteuid() != 0) {
            reason = "making a file system takes root";
            return;
        }
        if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "casefold") == 0) {
            mounted = true;
        } else {
            reason = std::string("tmpfs folds no case here (") + std::strerror(errno) + ")";
            std::string image = dir.File("casefolded.img");
            ToolRun made =
                RunProgram("sh", {"-c",
                                  "truncate -s 16M \"$0\" && mkfs.ext4 -q -O casefold \"$0\" && "
                                  "mount -o loop \"$0\" \"$1\"",
                                  image, mount});
            if (made.status != 0) {
                reason += "; nor an ext4 image: " + made.err.substr(0, made.err.find('\n'));
                return;
            }
            mounted = true;
        }
        std::string folder = mount + "/out";
        fs::create_directory(folder);
        int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_CASEFOLD_FL;
            if (ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0) path = folder;
        }
        if (descriptor >= 0) close(descriptor);
        if (path.empty()) reason = "a folder of the file system made cannot be made to fold case";
    }
    ~CaseFoldedFolder() {
        if (mounted) umount2(mount.c_str(), MNT_DETACH);
    }
    std::string mount;
    bool mounted = false;
    std::string path;
    std::string reason;
};

// In a folder that ignores case, two outputs that differ only in case are one
// output: the second is said to have the first one's, as for the same name.
TEST(RenderReplaceTest, OutputsDifferingOnlyInCaseInACaseFoldedFolderAreOne) {
    TempDir dir;
    CaseFoldedFolder folded(dir);
    if (folded.path.empty()) GTEST_SKIP() << "no casefolded folder: " << folded.reason;
    std::string disk = dir.Write(
        "cases.dsk", DiskImageOf({{0, "pic.SCR", MarkedScreen()}, {0, "PIC.SCR", RunScreen()}}));
    ToolRun run = RunTool({"--out-dir", folded.path, disk});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "1 written, 1 failed\n");
    EXPECT_EQ(run.err, "quorvel-render: " + disk + "/PIC.SCR: same output name as " + disk +
                           "/pic.SCR (" + folded.path + "/cases/PIC.png)\n");
}

// A link at the output is written through, but where the kernel's rule for
// sticky world-writable folders (fs.protected_symlinks) would not follow it:
// a link there owned by neither the one running nor the folder's owner may be
// another user's trap, and is refused.
TEST(RenderReplaceTest, ALinkPlantedInASharedFolderIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    TempDir dir;
    std::string screen = dir.Write("A.SCR", RunScreen());
    std::string victim = dir.Write("victim.png", EarlierPicture());
    std::string shared = dir.File("shared");
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        uid_t linkOwner;
        uid_t folderOwner;
        bool followed;
    };
    const Case cases[] = {
        {"AnotherUsersLink", kNobody, 0, false},
        {"OwnLink", 0, kNobody, true},
        {"TheFolderOwnersLink", kNobody, kNobody, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(victim, EarlierPicture());
        ASSERT_EQ(chown(shared.c_str(), c.folderOwner, 0), 0);
        std::string link = shared + "/" + c.name + ".png";
        fs::create_symlink(victim, link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, 0), 0);
        ToolRun run = RunTool({screen, link});
        if (c.followed) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(IsNewPicture(ReadFileBytes(victim)));
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "quorvel-render: " + link +
                                   ": a symbolic link in a sticky world-writable folder, owned "
                                   "by neither you nor the folder's owner: not followed\n");
            EXPECT_EQ(ReadFileBytes(victim), EarlierPicture());
        }
        EXPECT_TRUE(fs::is_symlink(link));
        // A link on the way to it is another's too.
        std::string through = shared + "/" + c.name + "-through.png";
        fs::create_symlink(link, dir.File(std::string(c.name) + "-own.png"));
        run = RunTool({screen, dir.File(std::string(c.name) + "-own.png")});
        EXPECT_EQ(run.status, c.followed ? 0 : 1) << run.err;
    }
}

}  // namespace
