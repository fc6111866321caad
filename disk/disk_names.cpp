#include "disk/disk_names.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxUser = 15;

// The video memory as a disk header tells it: loaded at &C000, 16 KB long or
// without as much as its last 256 bytes, which the screen does not show.
constexpr uint32_t kScreenLoad = 0xC000;
constexpr uint32_t kScreenLength = 0x4000;
constexpr uint32_t kLeastScreenLength = 0x3F00;

char ToUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

// Whether `c` may stand in a file name on the systems the tools run on.
bool IsFileNameCharacter(char c) {
    // The range check has to come first, as strchr would also match a zero byte, at the string's
    // terminator.
    return uint8_t(c) >= 0x20 && uint8_t(c) < 0x7F && std::strchr("/\\:*?\"<>|", c) == nullptr;
}

std::string Stem(const DiskFile& file) {
    if (file.extension.empty()) return file.name;
    // Relies on the name ending in a dot and the extension: GAME.SCR has 8 characters, and taking
    // off 3 and 1 leaves the 4 of GAME.
    return file.name.substr(0, file.name.size() - file.extension.size() - 1);
}

// The index of the first file of `picture`'s user named as it is but with
// `extension` (in any case), or -1.
int FindBeside(const DiskImage& image, const DiskFile& picture, std::string_view extension) {
    std::string stem = Stem(picture);
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& file = image.files[i];
        if (file.user == picture.user && EqualsIgnoringCase(file.extension, extension) &&
            Stem(file) == stem)
            return int(i);
    }
    return -1;
}

// `name` with every character that cannot stand in a file name replaced by
// '_', inside the folder of the file's user. A blank name, which would make a
// hidden output (".png"), is "_N", N being the file's directory entry.
std::string OutputName(const DiskFile& file, std::string name) {
    if (Stem(file).empty()) {
        std::string numbered = "_";
        numbered.append(std::to_string(file.entry)).append(name);
        name.swap(numbered);
    }
    for (char& c : name)
        if (!IsFileNameCharacter(c)) c = '_';
    return file.user == 0 ? name : std::to_string(file.user) + "/" + name;
}

}  // namespace

int FindDiskFile(const DiskImage& image, int user, std::string_view name) {
    int caseless = -1;
    for (size_t i = 0; i < image.files.size(); ++i) {
        const DiskFile& file = image.files[i];
        if (file.user != user) continue;
        if (file.name == name) return int(i);
        // Only the first match that differs in case is kept, and the search goes on because a
        // later exact match wins over it.
        if (caseless < 0 && EqualsIgnoringCase(file.name, name)) caseless = int(i);
    }
    return caseless;
}

bool ParseDiskFileName(std::string_view text, int* user, std::string* name) {
    size_t slash = text.find('/');
    int number = 0;
    if (slash != std::string_view::npos) {
        std::string_view digits = text.substr(0, slash);
        // Two digits at most keep the number below 100: "12/A" gives 1 * 10 + 2 = 12, while "16/A"
        // passes here and is refused by the range check.
        if (digits.empty() || digits.size() > 2) return false;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number > kMaxUser) return false;
        text = text.substr(slash + 1);
    }
    // The outputs are written only past this check, so a refused text leaves them unchanged.
    if (text.empty() || text.find('/') != std::string_view::npos) return false;
    *user = number;
    *name = std::string(text);
    return true;
}

std::string DiskFileName(const DiskFile& file) {
    return file.user == 0 ? file.name : std::to_string(file.user) + "/" + file.name;
}

bool IsDiskScreenFile(const DiskFile& file) {
    if (EqualsIgnoringCase(file.extension, "SCR")) return true;
    // A window is known by its name; another file may be a screen by its
    // header: a backup that still says SCR, or the video memory saved whole.
    if (IsDiskWindowFile(file) || !file.header) return false;
    const DiskFileHeader& header = *file.header;
    return EqualsIgnoringCase(header.extension, "SCR") ||
           (header.load == kScreenLoad && header.length >= kLeastScreenLength &&
            header.length <= kScreenLength);
}

bool IsDiskWindowFile(const DiskFile& file) { return EqualsIgnoringCase(file.extension, "WIN"); }

bool IsDiskOverscanFile(const DiskFile& file) { return EqualsIgnoringCase(file.extension, "GO1"); }

bool IsDiskSecondHalf(const DiskFile& file) { return EqualsIgnoringCase(file.extension, "GO2"); }

bool IsDiskSpriteFile(const DiskFile& file) { return EqualsIgnoringCase(file.extension, "SPR"); }

int FindDiskSecondHalf(const DiskImage& image, const DiskFile& first) {
    return FindBeside(image, first, "GO2");
}

int FindDiskPalette(const DiskImage& image, const DiskFile& screen) {
    return FindBeside(image, screen, "PAL");
}

int FindDiskPlusPalette(const DiskImage& image, const DiskFile& picture) {
    return FindBeside(image, picture, "KIT");
}

std::string DiskFileOutputName(const DiskFile& file) { return OutputName(file, Stem(file)); }

std::string DiskPictureOutputName(const DiskFile& file) {
    bool ownName = IsDiskWindowFile(file) || IsDiskOverscanFile(file) || IsDiskSpriteFile(file) ||
                   (IsDiskScreenFile(file) && !EqualsIgnoringCase(file.extension, "SCR"));
    return OutputName(file, ownName ? file.name : Stem(file));
}
