#include "file_picture/picture_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "disk/disk_names.h"
#include "file_picture/disk_pictures.h"
#include "picture/file_name_case.h"
#include "picture/file_read.h"
#include "picture/overscan_file.h"
#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "picture/sprite_bank.h"
#include "picture/window_file.h"
#include "system/file_system.h"

namespace {

constexpr const char* kScreenExtension = ".scr";
constexpr const char* kWindowExtension = ".win";
constexpr const char* kOverscanExtension = ".go1";
constexpr const char* kSecondHalfExtension = ".go2";
constexpr const char* kSpriteExtension = ".spr";
constexpr const char* kDiskImageExtension = ".dsk";

// Keeps the first `limit` of `bytes`, and a size no smaller than they are.
void KeepStart(std::vector<uint8_t>* bytes, int64_t* size, int64_t limit) {
    if (int64_t(bytes->size()) > limit) bytes->resize(size_t(limit));
    // A file that changed while it was read is what was read of it.
    if (int64_t(bytes->size()) < limit || *size < int64_t(bytes->size()))
        *size = int64_t(bytes->size());
}

// A companion file of a disk image: file `index` of `image`, shown beside the
// picture, as far as `limit` of its bytes.
CompanionFile DiskCompanion(std::span<const uint8_t> imageBytes, const DiskImage& image, int index,
                            const std::string& imageShown, int32_t limit) {
    CompanionFile companion;
    if (index < 0) return companion;
    const DiskFile& file = image.files[size_t(index)];
    companion.shown = imageShown + DiskFileName(file);
    companion.present = true;
    if (!ExtractDiskFile(imageBytes, file, &companion.bytes, &companion.error)) {
        companion.bytes.clear();
        return companion;
    }
    companion.size = int64_t(companion.bytes.size());
    KeepStart(&companion.bytes, &companion.size, limit);
    return companion;
}

// The bytes a companion file holds of its own: after a disk header, as many
// as the header gives (fewer where the file ends first), the rest being
// record padding; without one, the whole file's.
int64_t OwnSize(const CompanionFile& file) {
    const uint8_t* data = file.bytes.data();
    int32_t size = int32_t(file.bytes.size());
    if (!HasDiskHeader(data, size)) return file.size;
    return std::min<int64_t>(DiskHeaderFileLength(data), file.size - kDiskHeaderSize);
}

// Why a Plus palette file was not read: too short for the `pens` colours of
// `what`.
std::string TooShort(const CompanionFile& file, int pens, const char* what) {
    return "too short for the " + std::to_string(pens) + " colours of " + what + " (" +
           std::to_string(OwnSize(file)) + " bytes)";
}

// Whether a picture takes a palette file and a Plus palette file: a screen
// or window file, not an overscan picture, whose own bytes give its colours.
bool HasPalettes(const PictureFiles& files) {
    return files.kind == kScreenPicture || files.kind == kWindowPicture;
}

// Whether a picture is the first half of a pair, drawn with its second.
bool IsPair(const PictureFiles& files) {
    return files.kind == kOverscanPicture && files.overscan == kOverscanPair;
}

// The file beside `path` with `extension` in place of its own, as the viewer
// names a palette file ("" when memory runs out).
std::string PathBeside(const std::string& path, const char* extension) {
    char* beside = MakePalettePath(path.c_str(), extension);
    std::string result = beside != nullptr ? beside : "";
    std::free(beside);
    return result;
}

}  // namespace

int32_t PictureReadLimit(PictureKind kind) {
    switch (kind) {
        case kWindowPicture:
            return kWindowFileReadLimit;
        case kOverscanPicture:
            return kOverscanFileReadLimit;
        case kSpritePicture:
            return kSpriteBankReadLimit;
        case kScreenPicture:
            break;
    }
    // As much as any overscan file can matter, whose header makes it one.
    static_assert(kScreenFileReadLimit >= kOverscanFileReadLimit);
    return kScreenFileReadLimit;
}

PictureKind LoosePictureKind(const std::string& path) {
    std::string name = PathText(FileSystemPath(path).filename());
    if (IsWindowFileName(name)) return kWindowPicture;
    if (IsOverscanFileName(name)) return kOverscanPicture;
    if (IsSpriteFileName(name)) return kSpritePicture;
    return kScreenPicture;
}

PictureKind DiskPictureKind(const DiskFile& file) {
    if (IsDiskWindowFile(file)) return kWindowPicture;
    if (IsDiskOverscanFile(file)) return kOverscanPicture;
    if (IsDiskSpriteFile(file)) return kSpritePicture;
    return kScreenPicture;
}

void SettlePictureKind(PictureFiles* files, bool screenName) {
    const uint8_t* data = files->bytes.data();
    int32_t size = int32_t(files->bytes.size());
    if (files->kind == kSpritePicture) return;
    if (IsSelfDisplayingOverscan(data, size)) {
        files->kind = kOverscanPicture;
        files->overscan = kSelfDisplayingOverscan;
    } else if (files->kind == kScreenPicture && screenName && IsBasicProgram(data, size)) {
        files->kind = kOverscanPicture;
        files->overscan = kBasicOverscan;
    } else {
        files->overscan = kOverscanPair;
    }
}

const char* PictureKindName(PictureKind kind) {
    switch (kind) {
        case kWindowPicture:
            return "window";
        case kOverscanPicture:
            return "overscan";
        case kSpritePicture:
            return "sprites";
        case kScreenPicture:
            break;
    }
    return "screen";
}

bool DiskFileKind(const DiskFile& file, std::span<const uint8_t> data, PictureKind* kind) {
    PictureFiles files;
    files.kind = DiskPictureKind(file);
    size_t kept = std::min(data.size(), size_t(PictureReadLimit(files.kind)));
    files.bytes.assign(data.begin(), data.begin() + std::ptrdiff_t(kept));
    SettlePictureKind(&files, IsDiskScreenFile(file));
    *kind = files.kind;
    return IsDiskPictureFile(file) ||
           (files.kind == kOverscanPicture && files.overscan == kSelfDisplayingOverscan);
}

bool IsSecondHalfName(const std::string& name) { return HasExtension(name, kSecondHalfExtension); }

std::string SecondHalfRefusal() {
    return "the second half of an overscan pair is no picture of its own: its first half "
           "(.GO1) is drawn with it";
}

bool HeaderNamesExtension(std::span<const uint8_t> bytes, const char* extension, int64_t fileSize) {
    constexpr size_t kExtensionOffset = 9;
    int32_t size = int32_t(std::min<size_t>(bytes.size(), size_t(kDiskHeaderSize)));
    if (!HasDiskHeader(bytes.data(), size, fileSize < 0 ? int64_t(bytes.size()) : fileSize))
        return false;
    for (size_t i = 0; i < 3; ++i)
        if ((bytes[kExtensionOffset + i] & 0x7F) != uint8_t(extension[i])) return false;
    return true;
}

PictureKind PictureKindOfBytes(std::span<const uint8_t> bytes) {
    return PictureKindOfStart(bytes, int64_t(bytes.size()));
}

PictureKind PictureKindOfStart(std::span<const uint8_t> start, int64_t size) {
    if (HeaderNamesExtension(start, "SPR", size)) return kSpritePicture;
    if (HeaderNamesExtension(start, "GO1", size) || HeaderNamesExtension(start, "GO2", size))
        return kOverscanPicture;
    WindowFile window;
    int32_t read = int32_t(std::min<size_t>(start.size(), size_t(kWindowFileReadLimit)));
    return LoadWindow(start.data(), read, &window, size) ? kWindowPicture : kScreenPicture;
}

CompanionFile ReadCompanionFile(const std::string& path, const std::string& shown, int32_t limit) {
    CompanionFile companion;
    FileBytes file{nullptr, 0};
    FileFacts facts{0, 0};
    if (ReadFileStart(path.c_str(), limit, &file, &facts)) {
        companion.bytes.assign(file.data, file.data + file.size);
        std::free(file.data);
        companion.size = facts.size;
        KeepStart(&companion.bytes, &companion.size, limit);
    } else if (facts.error != ENOENT) {
        companion.error = FileReadFailure(facts.error);
    } else if (IsSymbolicLink(path)) {
        // A link to no file was meant to name one.
        companion.error = "a symbolic link to no file";
    } else {
        return companion;
    }
    companion.shown = shown;
    companion.present = true;
    return companion;
}

int LoosePictureFiles(const std::string& path, const std::string& shown, PictureFiles* files,
                      std::string* error, const HeldBytes* held) {
    *files = PictureFiles{};
    if (IsSecondHalfName(PathText(FileSystemPath(path).filename()))) {
        *error = SecondHalfRefusal();
        return 0;
    }
    files->shown = shown;
    files->kind = LoosePictureKind(path);
    files->namedAsDiskImage = IsDiskImageFileName(PathText(FileSystemPath(path).filename()));
    int32_t limit = PictureReadLimit(files->kind);
    if (held != nullptr) {
        files->bytes = held->bytes;
        files->size = held->size;
    } else {
        FileBytes file{nullptr, 0};
        FileFacts facts{0, 0};
        if (!ReadFileStart(path.c_str(), limit, &file, &facts)) {
            *error = FileReadFailure(facts.error);
            return 0;
        }
        files->bytes.assign(file.data, file.data + file.size);
        std::free(file.data);
        files->size = facts.size;
    }
    KeepStart(&files->bytes, &files->size, limit);
    SettlePictureKind(files, IsScreenFileName(PathText(FileSystemPath(path).filename())));
    // An empty file has no companion worth looking for.
    if (files->bytes.empty()) return 1;
    auto beside = [&](Companion companion, int32_t companionLimit) {
        FoundFile found = FindCompanion(path, shown, companion);
        return ReadCompanionFile(found.path, found.shown, companionLimit);
    };
    if (HasPalettes(*files)) files->palette = beside(kPaletteCompanion, kPaletteFileReadLimit);
    if (HasPalettes(*files) || files->kind == kSpritePicture)
        files->plusPalette = beside(kPlusPaletteCompanion, kPlusPaletteFileReadLimit);
    if (IsPair(*files)) files->secondHalf = beside(kSecondHalfCompanion, kOverscanFileReadLimit);
    return 1;
}

int DiskPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image, int index,
                     const std::string& imageShown, PictureFiles* files, std::string* error) {
    *files = PictureFiles{};
    const DiskFile& file = image.files[size_t(index)];
    files->shown = imageShown + DiskFileName(file);
    files->kind = DiskPictureKind(file);
    if (IsDiskSecondHalf(file)) {
        *error = SecondHalfRefusal();
        return 0;
    }
    if (!ExtractDiskFile(imageBytes, file, &files->bytes, error)) {
        files->bytes.clear();
        return 0;
    }
    files->size = int64_t(files->bytes.size());
    KeepStart(&files->bytes, &files->size, PictureReadLimit(files->kind));
    SettlePictureKind(files, IsDiskScreenFile(file));
    // As beside a loose file: an empty file has no companion worth looking for.
    if (files->bytes.empty()) return 1;
    auto beside = [&](int companion, int32_t limit) {
        return DiskCompanion(imageBytes, image, companion, imageShown, limit);
    };
    if (HasPalettes(*files))
        files->palette = beside(FindDiskPalette(image, file), kPaletteFileReadLimit);
    if (HasPalettes(*files) || files->kind == kSpritePicture)
        files->plusPalette = beside(FindDiskPlusPalette(image, file), kPlusPaletteFileReadLimit);
    if (IsPair(*files))
        files->secondHalf = beside(FindDiskSecondHalf(image, file), kOverscanFileReadLimit);
    return 1;
}

int DiskOwnPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image,
                        const std::string& imageShown, PictureFiles* files, std::string* error) {
    int index = DiskOwnPicture(image);
    if (index >= 0) return DiskPictureFiles(imageBytes, image, index, imageShown, files, error);
    *files = PictureFiles{};
    *error = kNoDiskPictures;
    return 0;
}

int PathPictureFiles(const std::string& path, PictureFiles* files, std::string* error) {
    *files = PictureFiles{};
    // One open tells a disk image, and keeps the start of any other file.
    int64_t limit = PictureReadLimit(LoosePictureKind(path));
    std::vector<uint8_t> imageBytes;
    DiskImage image;
    DiskFileFacts facts{};
    HeldBytes held{{}, 0};
    std::string reason;
    bool read = ReadDiskImageFile(path.c_str(), &imageBytes, &image, &reason, &facts, &held.bytes,
                                  limit) != 0;
    if (facts.file.error != 0 || (facts.signature && !read)) {
        *error = facts.file.error != 0 ? FileReadFailure(facts.file.error) : reason;
        return 0;
    }
    if (facts.signature)
        return DiskOwnPictureFiles(imageBytes, image, path + SeparatorAfter(path), files, error);
    // A file that changed while its start was read is read again.
    held.size = facts.file.size;
    bool whole = int64_t(held.bytes.size()) == std::min(limit, held.size);
    return LoosePictureFiles(path, path, files, error, whole ? &held : nullptr);
}

PictureFiles BytePictureFiles(const std::string& shown, PictureKind kind,
                              std::span<const uint8_t> bytes) {
    PictureFiles files;
    files.shown = shown;
    files.kind = kind;
    files.size = int64_t(bytes.size());
    size_t kept = std::min(bytes.size(), size_t(PictureReadLimit(kind)));
    files.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(kept));
    SettlePictureKind(&files, HeaderNamesExtension(bytes, "SCR"));
    return files;
}

bool PlusPaletteOf(const PictureFiles& files, PlusPalette* palette, std::string* error) {
    const CompanionFile& plus = files.plusPalette;
    error->clear();
    if (!plus.present) return false;
    if (!plus.error.empty()) {
        *error = plus.error;
        return false;
    }
    const uint8_t* data = plus.bytes.data();
    int32_t size = int32_t(plus.bytes.size());
    if (files.kind == kSpritePicture) {
        if (LoadSpritePalette(data, size, palette)) {
            palette->pens[0] = PlusColour{0, 0, 0};
            return true;
        }
        *error = TooShort(plus, kPlusPalettePens - 1, "a sprite palette");
        return false;
    }
    if (LoadPlusPalette(data, size, palette, plus.size)) return true;
    *error = TooShort(plus, kPlusPalettePens, "a Plus palette");
    return false;
}

FoundFile FindCompanion(const std::string& path, const std::string& shown, Companion companion) {
    static const char* const kExtensions[] = {"pal", "kit", "go2"};
    const char* extension = kExtensions[companion];
    return FindBeside(PathBeside(path, extension), PathBeside(shown, extension));
}

bool HasExtension(const std::string& name, const char* extension) {
    size_t n = std::strlen(extension);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

bool IsWindowFileName(const std::string& name) { return HasExtension(name, kWindowExtension); }

bool IsScreenFileName(const std::string& name) { return HasExtension(name, kScreenExtension); }

bool IsOverscanFileName(const std::string& name) { return HasExtension(name, kOverscanExtension); }

bool IsSpriteFileName(const std::string& name) { return HasExtension(name, kSpriteExtension); }

bool IsDiskImageFileName(const std::string& name) {
    return HasExtension(name, kDiskImageExtension);
}
