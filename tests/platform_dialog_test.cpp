// The Open dialog's request and answer on the in-memory back end: the filter
// list, the structure sizes the platform knows, and the chosen path that must
// fit in lpstrFile.
#include <windows.h>
#include <commdlg.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/open_dialog.h"
#include "platform/memory/memory_window.h"

namespace {

using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Plain pairs of strings let the expected lists be written as nested braces and compared with the
// == that std::pair and std::vector provide.
Filters Simplified(const std::vector<FileFilter>& filters) {
    Filters result;
    for (const FileFilter& filter : filters) result.emplace_back(filter.name, filter.patterns);
    return result;
}

TEST(PlatformDialogTest, FilterListIsReadAsPairsUpToTheEmptyName) {
    struct Case {
        const char* name;
        // No length goes with the list, so the empty name is the one thing that tells the reader
        // where to stop.
        const char* list;
        Filters expected;
    };
    // The NUL the compiler adds after the last written \0 is the empty name that closes the list.
    static const char kViewer[] = "Quorvel Screen File (*.scr)\0*.scr\0All files (*.*)\0*.*\0";
    // Splitting at the semicolons gives "*.scr", "", "*.win" and " ". The empty piece is dropped,
    // but a single blank counts as a pattern and is kept.
    static const char kSeveral[] = "Pictures\0*.scr;;*.win; \0\0";
    // "Broken" has an empty pattern, so it is not kept itself. The well-formed pair behind it
    // would turn up in the result if reading went on.
    static const char kEmptyPattern[] = "Broken\0\0Never\0*.x\0";
    static const char kEmptyList[] = "\0";
    const Case cases[] = {
        {"ViewersTwoFilters",
         kViewer,
         {{"Quorvel Screen File (*.scr)", {"*.scr"}}, {"All files (*.*)", {"*.*"}}}},
        {"SemicolonsSeparatePatternsEmptyOnesDropped",
         kSeveral,
         {{"Pictures", {"*.scr", "*.win", " "}}}},
        {"EmptyPatternEndsTheListWithoutReadingOn", kEmptyPattern, {}},
        {"EmptyList", kEmptyList, {}},
        {"NoList", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Simplified(ParseFilterList(c.list)), c.expected);
    }
}

class PlatformDialogCallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Queued answers, the call count and the remembered folder outlive a call, so each test
        // has to start without them.
        MemoryReset();
        // Clearing comes first because it also wipes lStructSize. It leaves lpstrInitialDir null,
        // which the folder test relies on.
        dialog_ = {};
        dialog_.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
        dialog_.lpstrFilter = "Screens\0*.scr\0All\0*.*\0";
        // The index counts from one, so 2 selects "All".
        dialog_.nFilterIndex = 2;
        dialog_.lpstrFile = buffer_;
        // The size includes the terminating NUL: 16 bytes hold a path of at most 15 characters.
        dialog_.nMaxFile = sizeof buffer_;
        dialog_.lpstrTitle = "Pick";
        dialog_.Flags = OFN_EXPLORER;
        // The text serves twice, as the initial file name of the request and as a marker that
        // shows whether a call wrote to the buffer.
        std::snprintf(buffer_, sizeof buffer_, "start");
    }
    void TearDown() override { MemoryReset(); }

    OPENFILENAMEA dialog_;
    char buffer_[16];
};

TEST_F(PlatformDialogCallTest, ChosenPathIsCopiedWithTheOffsetsOfNameAndExtension) {
    // The answer must be queued before the call, which takes it in place of a user's choice.
    MemoryAnswerOpen("/pics/a.b.scr");
    ASSERT_TRUE(GetOpenFileNameA(&dialog_));
    EXPECT_STREQ(buffer_, "/pics/a.b.scr");
    // "/pics/" is six characters long, so the name starts at index 6.
    EXPECT_EQ(dialog_.nFileOffset, 6);
    // The last dot counts: in "/pics/a.b.scr" it is at index 9, so the extension starts at 10, not
    // at 8 after the first dot.
    EXPECT_EQ(dialog_.nFileExtension, 10);
    EXPECT_EQ(dialog_.nFilterIndex, 2u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    ASSERT_EQ(MemoryOpenCalls(), 1);
    const OpenRequest& asked = MemoryLastOpen();
    EXPECT_EQ(asked.structSize, OPENFILENAME_SIZE_VERSION_400A);
    EXPECT_EQ(asked.title, "Pick");
    EXPECT_EQ(Simplified(asked.filters), (Filters{{"Screens", {"*.scr"}}, {"All", {"*.*"}}}));
    // The request counts filters from zero, so nFilterIndex 2 arrives as 1.
    EXPECT_EQ(asked.selectedFilter, 1u);
    EXPECT_EQ(asked.maxFile, 16u);
    EXPECT_EQ(asked.flags, DWORD(OFN_EXPLORER));
    // The buffer already holds the chosen path here, so the request must have kept its own copy of
    // the text.
    EXPECT_EQ(asked.initialFile, "start");

    // A name without an extension, and one ending in a dot.
    MemoryAnswerOpen("/pics/plain");
    ASSERT_TRUE(GetOpenFileNameA(&dialog_));
    EXPECT_EQ(dialog_.nFileExtension, 11) << "at the terminating NUL";
    // The final dot has nothing after it, which gives 0 and not the offset of the NUL as for a
    // name without a dot.
    MemoryAnswerOpen("/p.q/dot.");
    ASSERT_TRUE(GetOpenFileNameA(&dialog_));
    EXPECT_EQ(dialog_.nFileExtension, 0);
}

TEST_F(PlatformDialogCallTest, PathThatDoesNotFitIsRefusedLikeACancel) {
    struct Case {
        const char* name;
        std::string path;
        BOOL result;
        const char* buffer;
        DWORD error;
    };
    // The limit lies between the first two cases: 15 characters and the NUL fill the 16 bytes,
    // while 16 characters would need 17.
    const Case cases[] = {
        {"FillsTheBufferExactly", std::string(15, 'x'), TRUE, "xxxxxxxxxxxxxxx", 0},
        {"OneCharacterTooLong", std::string(16, 'y'), FALSE, "start", FNERR_BUFFERTOOSMALL},
        {"FarTooLong", std::string(300, 'z'), FALSE, "start", FNERR_BUFFERTOOSMALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case overwrites the marker, so it is put back before each call.
        std::snprintf(buffer_, sizeof buffer_, "start");
        MemoryAnswerOpen(c.path);
        EXPECT_EQ(GetOpenFileNameA(&dialog_), c.result);
        EXPECT_STREQ(buffer_, c.buffer);
        // The error code is what separates a refused path from a cancel, since both return FALSE
        // and a cancel reports 0.
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }
}

TEST_F(PlatformDialogCallTest, CancelAndUnscriptedDialogsLeaveTheBufferAlone) {
    MemoryCancelOpen();
    EXPECT_FALSE(GetOpenFileNameA(&dialog_));
    EXPECT_FALSE(GetOpenFileNameA(&dialog_)) << "no answer queued: the user cancels";
    EXPECT_STREQ(buffer_, "start");
    EXPECT_EQ(dialog_.nFilterIndex, 2u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // A cancelled dialog was still shown, so both calls count.
    EXPECT_EQ(MemoryOpenCalls(), 2);
}

TEST_F(PlatformDialogCallTest, OnlyTheStructureSizesOfThePlatformAreShown) {
    struct Case {
        const char* name;
        DWORD size;
        BOOL result;
    };
    // The first two sizes follow the pointer width of the build. 76 is what the shorter structure
    // takes with four-byte pointers, so a 64-bit build must refuse it.
    const Case cases[] = {
        {"WithoutTheWindows2000Fields", DWORD(OPENFILENAME_SIZE_VERSION_400A), TRUE},
        {"Whole", DWORD(sizeof(OPENFILENAMEA)), TRUE},
        {"ThirtyTwoBitSize", 76, FALSE},
        {"Zero", 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting in each case starts the call count at zero and keeps an answer that a refused
        // call did not use from reaching the next case.
        MemoryReset();
        dialog_.lStructSize = c.size;
        MemoryAnswerOpen("/a");
        EXPECT_EQ(GetOpenFileNameA(&dialog_), c.result);
        // A wrong size is refused before the back end is asked, so no dialog is counted.
        EXPECT_EQ(MemoryOpenCalls(), c.result ? 1 : 0);
        EXPECT_EQ(CommDlgExtendedError(), c.result ? 0u : DWORD(CDERR_STRUCTSIZE));
    }
}

TEST_F(PlatformDialogCallTest, MissingTitleAndOutOfRangeFilterIndexTakeTheDefaults) {
    dialog_.lpstrTitle = nullptr;
    dialog_.nFilterIndex = 9;
    // With no answer queued the call ends as a cancel, but its request is recorded and can be
    // inspected.
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().title, "Open");
    EXPECT_EQ(MemoryLastOpen().selectedFilter, 0u);
    dialog_.nFilterIndex = 0;  // the custom filter, which the viewer has none of
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().selectedFilter, 0u);
}

// With no initial folder given, the dialog starts in the current folder, and
// after a file has been chosen in that file's folder; a cancel or a refused
// path changes nothing, a given initial folder wins, and a new process starts
// again from the current folder (nothing is stored).
TEST_F(PlatformDialogCallTest, StartsInTheCurrentFolderThenInTheLastChosenFilesFolder) {
    std::string current = std::filesystem::current_path().string();
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, current) << "the first time";

    MemoryAnswerOpen("/pics/a.scr");
    ASSERT_TRUE(GetOpenFileNameA(&dialog_));
    // The folder of a chosen file shows only in the next request, so another dialog is opened just
    // to read it.
    MemoryCancelOpen();
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, "/pics");
    MemoryAnswerOpen("/other/" + std::string(20, 'x'));  // too long for the buffer
    GetOpenFileNameA(&dialog_);
    // The refused call itself began in "/pics". Only this further request would show "/other" if
    // the refusal had been remembered.
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, "/pics") << "after a cancel and a refused path";

    MemoryAnswerOpen("/b.scr");
    ASSERT_TRUE(GetOpenFileNameA(&dialog_));
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, "/") << "a file in the root";

    dialog_.lpstrInitialDir = "/given";
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, "/given");
    dialog_.lpstrInitialDir = nullptr;

    // The reset stands for a new process. The buffer still holds "/b.scr", so the check also shows
    // that the start folder is not taken from lpstrFile.
    MemoryReset();
    GetOpenFileNameA(&dialog_);
    EXPECT_EQ(MemoryLastOpen().startFolder, current) << "in a new process";
}

}  // namespace
