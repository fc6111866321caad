// Files beside a picture found whatever the case of their names, as Windows
// finds them: the exact name first, else the one name of the folder that
// differs from it only in case, the first in byte order where several do.
#include "picture/file_name_case.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// What FindFileAnyCase makes of `path`, as a string.
std::string Found(const std::string& path) {
    char* found = FindFileAnyCase(path.c_str());
    EXPECT_NE(found, nullptr);
    std::string result = found != nullptr ? found : "";
    std::free(found);
    return result;
}

TEST(EqualButCase, OnlyTheLettersAToZ) {
    EXPECT_TRUE(EqualButCase("TITRE.PAL", "titre.pal"));
    EXPECT_TRUE(EqualButCase("Titre.Pal", "tITRE.pAL"));
    EXPECT_TRUE(EqualButCase("", ""));
    EXPECT_FALSE(EqualButCase("TITRE.PAL", "TITRE.PA"));
    EXPECT_FALSE(EqualButCase("TITRE.PA", "TITRE.PAL"));
    EXPECT_FALSE(EqualButCase("TITRE_PAL", "TITRE.PAL"));
    // '@' and '[' lie beside 'A' and 'Z', '`' and '{' beside 'a' and 'z'.
    EXPECT_FALSE(EqualButCase("@[", "`{"));
    // Letters beyond A to Z keep their case ("É", "é" in UTF-8).
    EXPECT_FALSE(EqualButCase("CAF\xC3\x89.PAL", "caf\xC3\xA9.pal"));
}

TEST(FindFileAnyCase, TheExactNameElseTheFirstInByteOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  // the folder's entries
        std::string wanted;
        std::string found;  // the entry found, or the name wanted when none
    };
    const Case cases[] = {
        {"ExactName", {"TITRE.pal"}, "TITRE.pal", "TITRE.pal"},
        {"NameInCapitals", {"TITRE.WIN", "TITRE.PAL"}, "TITRE.pal", "TITRE.PAL"},
        {"ExactNameWinsOverOthers",
         {"TITRE.PAL", "titre.pal", "TITRE.pal"},
         "TITRE.pal",
         "TITRE.pal"},
        {"FirstInByteOrder", {"titre.PAL", "Titre.pal", "TITRE.Pal"}, "TITRE.pal", "TITRE.Pal"},
        {"NoneDiffersOnlyInCase",
         {"TITRE.PAL2", "TITRE_PAL", "TITRE.PA"},
         "TITRE.pal",
         "TITRE.pal"},
        {"EmptyFolder", {}, "TITRE.pal", "TITRE.pal"},
        {"LettersBeyondAToZKeepTheirCase",
         {"CAF\xC3\x89.PAL"},
         "CAF\xC3\xA9.pal",
         "CAF\xC3\xA9.pal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const std::string& file : c.files) dir.Write(file, Bytes{1});
        EXPECT_EQ(Found(dir.File(c.wanted)), dir.File(c.found));
        FolderNamesKept kept;
        EXPECT_EQ(Found(dir.File(c.wanted)), dir.File(c.found)) << "with the names kept";
    }
}

TEST(FindFileAnyCase, AnExactNameCountsWhateverItNames) {
    TempDir dir;
    dir.Write("TITRE.PAL", Bytes{1});
    // A folder, and a link to no file, are taken as they are: the read says
    // what they are, as on Windows.
    fs::create_directory(dir.path() / "TITRE.pal");
    EXPECT_EQ(Found(dir.File("TITRE.pal")), dir.File("TITRE.pal"));
    fs::create_symlink(dir.path() / "nothing", dir.path() / "PLAN.pal");
    dir.Write("PLAN.PAL", Bytes{1});
    EXPECT_EQ(Found(dir.File("PLAN.pal")), dir.File("PLAN.pal"));
    // A folder that is not there, or a path through a file, has nothing to
    // look through.
    EXPECT_EQ(Found(dir.File("none/TITRE.pal")), dir.File("none/TITRE.pal"));
    EXPECT_EQ(Found(dir.File("PLAN.PAL/TITRE.pal")), dir.File("PLAN.PAL/TITRE.pal"));
}

TEST(FindFileAnyCase, ReadsTheFolderAfreshUnlessTheNamesAreKept) {
    TempDir dir;
    std::string wanted = dir.File("TITRE.pal");
    EXPECT_EQ(Found(wanted), wanted);
    dir.Write("TITRE.PAL", Bytes{1});
    EXPECT_EQ(Found(wanted), dir.File("TITRE.PAL"));
    {
        FolderNamesKept kept;
        EXPECT_EQ(Found(wanted), dir.File("TITRE.PAL"));
        // A name that comes later is not seen: the folder was listed once.
        dir.Write("TITRE.PAl", Bytes{1});
        EXPECT_EQ(Found(wanted), dir.File("TITRE.PAL"));
    }
    EXPECT_EQ(Found(wanted), dir.File("TITRE.PAL"));
    fs::remove(dir.path() / "TITRE.PAL");
    EXPECT_EQ(Found(wanted), dir.File("TITRE.PAl"));
}

// A file beside is shown by the name found, in the folder it is shown in.
TEST(FindBeside, ShownByTheNameFound) {
    TempDir dir;
    dir.Write("TITRE.PAL", Bytes{1});
    FoundFile found = FindBeside(dir.File("TITRE.pal"), "pics/TITRE.pal");
    EXPECT_EQ(found.path, dir.File("TITRE.PAL"));
    EXPECT_EQ(found.shown, "pics/TITRE.PAL");
    found = FindBeside(dir.File("TITRE.kit"), "TITRE.kit");
    EXPECT_EQ(found.path, dir.File("TITRE.kit"));
    EXPECT_EQ(found.shown, "TITRE.kit");
}

}  // namespace
