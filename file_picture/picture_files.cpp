#include "file_picture/picture_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "disk/disk_names.h"
#include "picture/file_read.h"
#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "picture/window_file.h"
#include "system/file_system.h"

namespace {

constexpr const char* kWindowExtension = ".win";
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

// Why a Plus palette file of `size` bytes was not read: too short.
std::string TooShort(int64_t size) {
    return "too short for the " + std::to_string(kPlusPalettePens) +
           " colours of a Plus palette (" + std::to_string(size) + " bytes)";
}

}  // namespace

int32_t PictureReadLimit(PictureKind kind) {
    return kind == kWindowPicture ? kWindowFileReadLimit : kScreenFileReadLimit;
}

PictureKind LoosePictureKind(const std::string& path) {
    return IsWindowFileName(PathText(FileSystemPath(path).filename())) ? kWindowPicture
                                                                       : kScreenPicture;
}

PictureKind DiskPictureKind(const DiskFile& file) {
    return IsDiskWindowFile(file) ? kWindowPicture : kScreenPicture;
}

PictureKind PictureKindOfBytes(std::span<const uint8_t> bytes) {
    WindowFile window;
    int32_t size = int32_t(std::min<size_t>(bytes.size(), size_t(kWindowFileReadLimit)));
    return LoadWindow(bytes.data(), size, &window, int64_t(bytes.size())) ? kWindowPicture
                                                                          : kScreenPicture;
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
                      std::string* error) {
    *files = PictureFiles{};
    files->shown = shown;
    files->kind = LoosePictureKind(path);
    files->namedAsDiskImage = IsDiskImageFileName(PathText(FileSystemPath(path).filename()));
    int32_t limit = PictureReadLimit(files->kind);
    FileBytes file{nullptr, 0};
    FileFacts facts{0, 0};
    if (!ReadFileStart(path.c_str(), limit, &file, &facts)) {
        *error = FileReadFailure(facts.error);
        return 0;
    }
    files->bytes.assign(file.data, file.data + file.size);
    std::free(file.data);
    files->size = facts.size;
    KeepStart(&files->bytes, &files->size, limit);
    // An empty file has no companion worth looking for.
    if (files->bytes.empty()) return 1;
    files->palette =
        ReadCompanionFile(PalettePath(path), PalettePath(shown), kPaletteFileReadLimit);
    files->plusPalette =
        ReadCompanionFile(PlusPalettePath(path), PlusPalettePath(shown), kPlusPaletteFileReadLimit);
    return 1;
}

int DiskPictureFiles(std::span<const uint8_t> imageBytes, const DiskImage& image, int index,
                     const std::string& imageShown, PictureFiles* files, std::string* error) {
    *files = PictureFiles{};
    const DiskFile& file = image.files[size_t(index)];
    files->shown = imageShown + DiskFileName(file);
    files->kind = DiskPictureKind(file);
    if (!ExtractDiskFile(imageBytes, file, &files->bytes, error)) {
        files->bytes.clear();
        return 0;
    }
    files->size = int64_t(files->bytes.size());
    KeepStart(&files->bytes, &files->size, PictureReadLimit(files->kind));
    // As beside a loose file: an empty file has no companion worth looking for.
    if (files->bytes.empty()) return 1;
    files->palette = DiskCompanion(imageBytes, image, FindDiskPalette(image, file), imageShown,
                                   kPaletteFileReadLimit);
    files->plusPalette = DiskCompanion(imageBytes, image, FindDiskPlusPalette(image, file),
                                       imageShown, kPlusPaletteFileReadLimit);
    return 1;
}

PictureFiles BytePictureFiles(const std::string& shown, PictureKind kind,
                              std::span<const uint8_t> bytes) {
    PictureFiles files;
    files.shown = shown;
    files.kind = kind;
    files.size = int64_t(bytes.size());
    size_t kept = std::min(bytes.size(), size_t(PictureReadLimit(kind)));
    files.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(kept));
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
    if (LoadPlusPalette(plus.bytes.data(), int32_t(plus.bytes.size()), palette)) return true;
    *error = TooShort(plus.size);
    return false;
}

std::string PathBeside(const std::string& path, const char* extension) {
    char* beside = MakePalettePath(path.c_str(), extension);
    std::string result = beside != nullptr ? beside : "";
    std::free(beside);
    return result;
}

std::string PalettePath(const std::string& path) { return PathBeside(path, "pal"); }

std::string PlusPalettePath(const std::string& path) { return PathBeside(path, "kit"); }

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

bool IsDiskImageFileName(const std::string& name) {
    return HasExtension(name, kDiskImageExtension);
}
