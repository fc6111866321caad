// The render command ended by a signal in the middle of a run: an output that
// replaces a file goes through a temporary file beside it, and none of those
// may stay behind; a new output is written without a name and named once
// whole, so only whole pictures are left. The process ends as the signal ends
// it, so that the shell shows 128 + the signal's number; a signal that was
// ignored when the run started is still.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// Pictures large enough that each takes a while to write, and enough of them
// that a run is still writing when the signal comes.
constexpr int kScreens = 150;
constexpr const char* kLargeSize = "2048x2048";

// The temporary files in `folder`.
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().native().rfind(".qr-", 0) == 0)
            found.push_back(entry.path().filename().native());
    return found;
}

// The files in `folder` that are pictures, whole or not.
std::vector<std::string> Pictures(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".png") found.push_back(entry.path().native());
    return found;
}

// Whether the file at `path` ends as a whole PNG does, with its IEND chunk.
bool EndsWithIend(const std::string& path) {
    static const Bytes kIend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    Bytes bytes = ReadFileBytes(path);
    return bytes.size() >= kIend.size() &&
           std::equal(kIend.begin(), kIend.end(), bytes.end() - std::ptrdiff_t(kIend.size()));
}

// The contents of the earlier outputs that a run replaces.
const Bytes kEarlier = EarlierPicture();

// The folder `out` made, holding an earlier output of every screen.
void WithEarlierOutputs(const std::string& out) {
    fs::create_directory(out);
    for (int i = 0; i < kScreens; ++i)
        WriteFileBytes(out + "/" + std::to_string(i) + ".png", kEarlier);
}

// A run of the screens in `in` into the folder `out`, with `extra` options,
// started and then sent `signal` while it writes: once `writing` finds
// something in `out`. Returns its wait status.
int InterruptedRun(const TempDir& dir, const std::string& out, int signal,
                   std::vector<std::string> extra = {},
                   std::vector<std::string> (*writing)(const fs::path&) = Temporaries) {
    fs::create_directory(out);
    std::vector<std::string> arguments = {"-r", "-j", "4", "--size", kLargeSize, "--out-dir", out};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(dir.File("in"));
    pid_t pid = StartTool(arguments, dir.File("stdout"), dir.File("stderr"));
    EXPECT_GT(pid, 0);
    if (pid <= 0) return -1;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (writing(out).empty() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(writing(out).empty()) << "the run wrote nothing to interrupt";
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class RenderSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "in");
        Bytes screen = NoisyScreenImage();
        for (int i = 0; i < kScreens; ++i) dir.Write("in/" + std::to_string(i) + ".scr", screen);
    }
    TempDir dir;
};

// Replacing earlier outputs: the pictures replaced before the signal are
// whole, the rest still the earlier files, and no temporary file is left.
TEST_F(RenderSignalTest, EachEndingSignalLeavesNoTemporaryFile) {
    const struct {
        const char* name;
        int signal;
    } kSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const auto& s : kSignals) {
        SCOPED_TRACE(s.name);
        std::string out = dir.File(std::string("out-") + s.name);
        WithEarlierOutputs(out);
        int status = InterruptedRun(dir, out, s.signal);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), s.signal);
        EXPECT_EQ(Temporaries(out), std::vector<std::string>{});
        std::vector<std::string> pictures = Pictures(out);
        EXPECT_EQ(pictures.size(), size_t(kScreens));
        size_t earlier = 0;
        for (const std::string& picture : pictures) {
            bool kept = ReadFileBytes(picture) == kEarlier;
            earlier += kept;
            EXPECT_TRUE(kept || EndsWithIend(picture)) << picture << " is not whole";
        }
        EXPECT_GT(earlier, 0u) << "the run was not interrupted";
    }
}

// New outputs, as written and with --no-clobber: each is named only once
// whole, so the signal leaves whole pictures and nothing else, even SIGKILL,
// which no handler sees.
TEST_F(RenderSignalTest, NewOutputsAreLeftWholeOrNotAtAll) {
    for (int signal : {SIGTERM, SIGKILL})
        for (const char* extra : {"--quiet", "--no-clobber"}) {
            SCOPED_TRACE(std::string(extra) + " " + std::to_string(signal));
            std::string out = dir.File("out" + std::string(extra) + std::to_string(signal));
            int status = InterruptedRun(dir, out, signal, {extra}, Pictures);
            ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(Temporaries(out), std::vector<std::string>{});
            std::vector<std::string> pictures = Pictures(out);
            EXPECT_LT(pictures.size(), size_t(kScreens));
            for (const std::string& picture : pictures)
                EXPECT_TRUE(EndsWithIend(picture)) << picture << " is not whole";
        }
}

// A run of one picture, `arguments`, started with the system call shim
// holding the picture's write halfway (and `environment` besides), sent
// `signal` once it holds. Returns the wait status, or -2 when the shim's
// calls are not reached (a sanitizer's interceptors come before them).
int HeldRun(const TempDir& dir, const std::vector<std::string>& arguments, int signal,
            std::vector<std::string> environment = {}) {
    std::string held = dir.File("held");
    fs::remove(held);
    environment.insert(environment.end(),
                       {"LD_PRELOAD=" + SystemCallShimPath(), "QPV_SHIM_HOLD_WRITE=" + held,
                        "ASAN_OPTIONS=verify_asan_link_order=0"});
    pid_t pid = StartTool(arguments, dir.File("stdout"), dir.File("stderr"), environment);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return -1;
    int status = 0;
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(held) && std::chrono::steady_clock::now() < give_up) {
        if (waitpid(pid, &status, WNOHANG) == pid) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool reached = fs::exists(held);
    kill(pid, reached ? signal : SIGKILL);
    waitpid(pid, &status, 0);
    return reached ? status : -2;
}

// Where the system makes no file without a name, a new output is written
// under a temporary name, so SIGKILL leaves no part of a picture under its
// own, which a later --no-clobber run would keep; a thumbnail written in place
// into the empty file a thumbnailer made is left empty by a signal; SIGKILL
// while an output is replaced leaves the earlier file. What SIGKILL leaves
// beside the output is removed by the next run that writes there, as its
// maker is gone.
TEST_F(RenderSignalTest, AHeldWriteEndedLeavesNoPartOfAPicture) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        Bytes existing;  // empty: no output before the run, unless `empty`
        bool empty;
        int signal;
        std::vector<std::string> environment;
        size_t temporaries;  // left by the signal
    };
    const Case cases[] = {
        {"NewWithoutUnnamedFiles",
         {"-n", "--size", "1024x1024"},
         {},
         false,
         SIGKILL,
         {"QPV_SHIM_NO_UNNAMED_FILES=1"},
         1},
        {"ThumbnailInPlace", {"--thumbnail", "1024"}, {}, true, SIGTERM, {}, 0},
        {"Replaced", {"--size", "1024x1024"}, EarlierPicture(), false, SIGKILL, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = dir.File(std::string("out-") + c.name);
        fs::create_directory(out);
        std::string output = out + "/picture.png";
        if (c.empty || !c.existing.empty()) WriteFileBytes(output, c.existing);
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {dir.File("in/0.scr"), output});
        int status = HeldRun(dir, arguments, c.signal, c.environment);
        if (status == -2)
            GTEST_SKIP() << "the system call shim is not reached (a sanitizer's "
                            "interceptors come first)";
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        if (c.empty || !c.existing.empty()) {
            EXPECT_EQ(ReadFileBytes(output), c.existing);
        } else {
            EXPECT_FALSE(fs::exists(output));
        }
        EXPECT_EQ(Temporaries(out).size(), c.temporaries);
        ToolRun run = RunTool({"-n", "--size", "64x64", dir.File("in/1.scr"), out + "/other.png"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Temporaries(out), std::vector<std::string>{});
        if (!c.empty && c.existing.empty()) {
            run = RunTool({"-n", dir.File("in/0.scr"), output});
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_TRUE(EndsWithIend(output));
        }
    }
}

// As nohup starts it: the hangup is ignored, and the run writes everything.
TEST_F(RenderSignalTest, AnIgnoredHangupLeavesTheRunToFinish) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);
    std::string out = dir.File("out");
    WithEarlierOutputs(out);
    int status = InterruptedRun(dir, out, SIGHUP);
    sigaction(SIGHUP, &previous, nullptr);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Temporaries(out), std::vector<std::string>{});
    std::vector<std::string> pictures = Pictures(out);
    EXPECT_EQ(pictures.size(), size_t(kScreens));
    for (const std::string& picture : pictures)
        EXPECT_TRUE(EndsWithIend(picture)) << picture << " is not whole";
}

}  // namespace
