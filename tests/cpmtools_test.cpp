// The disk images the tests make, read by a real reader: cpmtools' cpmls and
// cpmcp (over libdsk) list and copy every file, and the names, users, sizes
// and bytes must be what `quorvel-render --list` and the disk layer give.
// Where the two are known to differ, the table below says so and why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "disk/disk_image.h"
#include "tests/support/disk_cases.h"
#include "tests/support/test_files.h"
#include "tests/support/tool_run.h"

namespace {

// Where cpmtools does not read as the project does. It reads every block of
// a file whole, so a file whose records end before a block's missing sector
// fails there; and libdsk refuses a whole extended image one of whose tracks
// is not on it (a file of none, the image).
struct KnownDifference {
    const char* disk;
    const char* file;
};
const KnownDifference kDifferences[] = {
    {"OtherCylinder", "HALF.BIN"},
    {"MissingTrack", nullptr},
};

bool IsKnownDifference(const std::string& disk, const char* file) {
    for (const KnownDifference& d : kDifferences)
        if (disk == d.disk &&
            (d.file == nullptr ? file == nullptr : file != nullptr && std::string(file) == d.file))
            return true;
    return false;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// A name cpmtools shows as it is: printable, no spaces. Catalogue art (blank
// names, graphics characters) is left out, as cpmls gives no true size for it.
bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7F || c == '/') return false;
    return true;
}

// "U:name" -> size, from `cpmls -l`: a line "U:" starts each user's files,
// then a line a file, its size the second field and its name the last.
std::map<std::string, uint64_t> CpmlsSizes(const std::string& out) {
    std::map<std::string, uint64_t> sizes;
    std::string user = "0";
    for (const std::string& line : Lines(out)) {
        if (!line.empty() && line.back() == ':') {
            user = line.substr(0, line.size() - 1);
            continue;
        }
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.size() < 3) continue;
        sizes[user + ":" + words.back()] = std::stoull(words[1]);
    }
    return sizes;
}

bool IsExtendedImage(const Bytes& image) {
    return image.size() >= 8 && std::memcmp(image.data(), "EXTENDED", 8) == 0;
}

TEST(CpmtoolsTest, ARealReaderListsAndCopiesTheSameFiles) {
    if (!OnPath("cpmls") || !OnPath("cpmcp")) GTEST_SKIP() << "cpmtools is not installed";
    TempDir dir;
    for (const DiskCase& c : DiskReadingCases()) {
        SCOPED_TRACE(c.name);
        std::string image = dir.Write(std::string(c.name) + ".dsk", c.image);
        const char* format = c.format == TestFormat::kData ? "cpcdata" : "cpcsys";
        // libdsk's driver of each image format: "dsk" refuses extended images.
        const char* type = IsExtendedImage(c.image) ? "edsk" : "dsk";
        DiskImage catalogue;
        std::string error;
        ASSERT_TRUE(ReadDiskImage(c.image, &catalogue, &error)) << error;

        ToolRun listed = RunProgram("cpmls", {"-f", format, "-T", type, "-l", image});
        if (IsKnownDifference(c.name, nullptr)) {
            EXPECT_NE(listed.status, 0);
            continue;
        }
        ASSERT_EQ(listed.status, 0) << listed.err;
        std::map<std::string, uint64_t> sizes = CpmlsSizes(listed.out);
        ToolRun ours = RunTool({"--list", image});
        std::vector<std::string> lines = Lines(ours.out);
        ASSERT_EQ(lines.size(), catalogue.files.size());

        for (size_t i = 0; i < catalogue.files.size(); ++i) {
            const DiskFile& file = catalogue.files[i];
            if (!PlainName(file.name)) continue;
            SCOPED_TRACE(file.name);
            std::string key = std::to_string(file.user) + ":" + Lower(file.name);
            // Listed alike: user, name and size.
            nlohmann::json line = nlohmann::json::parse(lines[i]);
            EXPECT_EQ(line["user"], file.user);
            EXPECT_EQ(line["name"], file.name);
            ASSERT_EQ(sizes.count(key), 1u) << listed.out;
            EXPECT_EQ(sizes[key], file.size);
            if (file.error.empty()) {
                EXPECT_EQ(line["size"], file.size);
            }

            // Copied alike: the same bytes, or both refuse.
            std::string copy = dir.File("copy");
            std::remove(copy.c_str());
            ToolRun copied = RunProgram("cpmcp", {"-f", format, "-T", type, image, key, copy});
            Bytes bytes;
            bool read = ExtractDiskFile(c.image, file, &bytes, &error);
            EXPECT_EQ(line.contains("error"), !read);
            if (IsKnownDifference(c.name, file.name.c_str())) {
                EXPECT_TRUE(read);
                EXPECT_NE(copied.status, 0);
                continue;
            }
            EXPECT_EQ(copied.status == 0, read) << copied.err;
            if (read) {
                EXPECT_TRUE(ReadFileBytes(copy) == bytes);
            }
        }
    }
}

}  // namespace
