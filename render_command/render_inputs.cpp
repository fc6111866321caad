#include "render_command/render_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "picture/palette_file.h"
#include "render_command/file_system.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScreenExtension = ".scr";
constexpr const char* kDiskImageExtension = ".dsk";

// Whether `name` ends in `extension` (lower case) in any case, after at least
// one other character.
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

RenderInput PathInput(const std::string& path, const std::string& output) {
    return RenderInput{path, path, nullptr, -1, output};
}

// The input of file `index` of `disk`, shown as `imageShown`/NAME.EXT.
RenderInput DiskFileInput(const std::shared_ptr<const DiskInput>& disk,
                          const std::string& imageShown, size_t index, const std::string& folder) {
    const DiskFile& file = disk->image.files[index];
    std::string output = DiskFileOutputName(file) + ".png";
    return RenderInput{imageShown + SeparatorAfter(imageShown) + DiskFileName(file), "", disk,
                       int(index), folder.empty() ? output : folder + "/" + output};
}

// What reading a file as a disk image gave: the image, or no image with the
// reason when the file is one that cannot be read; `facts` tell whether it
// could be read at all and whether it has a signature.
struct ImageRead {
    std::shared_ptr<const DiskInput> disk;
    std::string error;
    DiskFileFacts facts;
};

// Only the catalogue is kept, so that a run of many images holds little of
// each: the files' bytes are read when a file needs them.
ImageRead ReadImageFile(const std::string& path) {
    DiskImage image;
    ImageRead read;
    if (ReadDiskImageFile(path.c_str(), nullptr, &image, &read.error, &read.facts))
        read.disk = std::make_shared<const DiskInput>(path, std::move(image));
    return read;
}

// Adds the screen files of the image, their outputs inside `folder`.
void AddScreenFiles(const std::shared_ptr<const DiskInput>& disk, const std::string& shown,
                    const std::string& folder, std::vector<RenderInput>* inputs) {
    for (size_t i = 0; i < disk->image.files.size(); ++i)
        if (IsDiskScreenFile(disk->image.files[i]))
            inputs->push_back(DiskFileInput(disk, shown, i, folder));
}

// `argument` as IMAGE/NAME.EXT or IMAGE/U/NAME.EXT, when its open failed for a
// part of its path that is no folder. Adds the file's input, or reports why
// it cannot be had; returns false when no part of the path is a disk image.
bool AddNamedDiskFile(const std::string& argument, std::vector<RenderInput>* inputs,
                      const FailureSink& fail) {
    size_t slash = argument.size();
    // The image is before the last separator, or before the one ahead of it.
    for (int tries = 0; tries < 2; ++tries) {
        slash = slash == 0 ? std::string::npos : argument.find_last_of(kPathSeparators, slash - 1);
        if (slash == std::string::npos || slash == 0) return false;
        std::string image = argument.substr(0, slash);
        ImageRead read = ReadImageFile(image);
        if (read.facts.file.error == kThroughFileError) continue;
        if (read.facts.file.error != 0 || !read.facts.signature) return false;
        if (read.disk == nullptr) {
            fail(image, read.error);
            return true;
        }
        int user = 0;
        std::string name;
        int index = -1;
        // U\NAME.EXT on Windows is U/NAME.EXT.
        std::string member = argument.substr(slash + 1);
        for (char& c : member)
            if (IsPathSeparator(c)) c = '/';
        if (ParseDiskFileName(member, &user, &name))
            index = FindDiskFile(read.disk->image, user, name);
        if (index < 0) {
            fail(argument, "not on the disk image");
            return true;
        }
        inputs->push_back(DiskFileInput(read.disk, image, size_t(index), ""));
        return true;
    }
    return false;
}

// Adds the screen files inside `folder` (shown as `shown`), whose outputs lie
// under `relative`, then those of its subfolders.
void SearchFolder(const fs::path& folder, const std::string& shown, const std::string& relative,
                  std::vector<RenderInput>* inputs, const FailureSink& fail) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        fail(shown, "cannot be read: " + error.message());
        return;
    }
    std::vector<fs::directory_entry> found;
    for (fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        found.push_back(*entries);
    }
    if (error) fail(shown, "cannot be read: " + error.message());
    std::sort(found.begin(), found.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().native() < b.path().filename().native();
              });
    for (const fs::directory_entry& entry : found) {
        std::string name = PathText(entry.path().filename());
        std::string entryShown =
            shown + (shown.empty() || IsPathSeparator(shown.back()) ? "" : SeparatorAfter(shown)) +
            name;
        std::string entryRelative = relative.empty() ? name : relative + "/" + name;
        // A link to a folder is not followed, so the search cannot loop. (The C++
        // library of MinGW-w64 sees no links: Windows is asked.)
        fs::file_status own = entry.symlink_status(error);
        if (error) {
            // A file that went since the folder was read is no longer there.
            if (error != std::errc::no_such_file_or_directory)
                fail(entryShown, "cannot be read: " + error.message());
            continue;
        }
        if (fs::is_directory(own) && !IsSymbolicLink(PathText(entry.path()))) {
            SearchFolder(entry.path(), entryShown, entryRelative, inputs, fail);
            continue;
        }
        if (HasExtension(name, kDiskImageExtension)) {
            // Only a regular file whose signature says so is an image: the read
            // checks both through its one open. One that went meanwhile is no
            // longer there.
            ImageRead read = ReadImageFile(PathText(entry.path()));
            int reason = read.facts.file.error;
            if (reason == ENOENT || reason == kNotRegularFile) continue;
            if (reason != 0) {
                fail(entryShown, FileReadFailure(reason));
            } else if (!read.facts.signature) {
                continue;
            } else if (read.disk == nullptr) {
                fail(entryShown, read.error);
            } else {
                AddScreenFiles(read.disk, entryShown, WithoutExtension(entryRelative), inputs);
            }
            continue;
        }
        if (!HasExtension(name, kScreenExtension) || !fs::is_regular_file(entry.status(error)))
            continue;
        std::string output = entryRelative.substr(0, entryRelative.size() - 4) + ".png";
        inputs->push_back(PathInput(entryShown, output));
    }
}

}  // namespace

DiskInput::DiskInput(std::string imagePath, DiskImage catalogue)
    : path(std::move(imagePath)), image(std::move(catalogue)) {}

DiskInput::DiskInput(std::string imagePath, DiskImage catalogue, std::vector<uint8_t> bytes)
    : path(std::move(imagePath)),
      image(std::move(catalogue)),
      read_(true),
      bytes_(std::move(bytes)) {}

const std::vector<uint8_t>* DiskInput::Bytes(std::string* error) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (!read_) {
        read_ = true;
        DiskImage reread;
        std::string reason;
        DiskFileFacts facts{};
        if (!ReadDiskImageFile(path.c_str(), &bytes_, &reread, &reason, &facts)) {
            error_ = facts.file.error != 0 ? "the disk image cannot be read again: " +
                                                 FileReadFailure(facts.file.error)
                                           : "the disk image changed while it was read";
        } else if (reread.files != image.files) {
            // The re-read catalogue's spans were checked against these bytes;
            // the inputs' indexes and names hold only while it is the same.
            error_ = "the disk image changed while it was read";
        }
        if (!error_.empty()) {
            bytes_.clear();
            bytes_.shrink_to_fit();
        }
    }
    if (!error_.empty()) {
        *error = error_;
        return nullptr;
    }
    return &bytes_;
}

int PrepareSource(const RenderInput& input, InputSource* held, std::string* error) {
    held->screen.clear();
    held->palette.clear();
    held->paletteError.clear();
    if (input.disk == nullptr) {
        held->source = PathSource(input.path.c_str());
        held->paletteShown = PalettePath(input.shown);
        return 1;
    }
    const DiskInput& disk = *input.disk;
    const std::vector<uint8_t>* bytes = disk.Bytes(error);
    if (bytes == nullptr) return 0;
    const DiskFile& file = disk.image.files[size_t(input.file)];
    if (!ExtractDiskFile(*bytes, file, &held->screen, error)) return 0;
    held->source =
        PictureSource{nullptr, held->screen.data(), int64_t(held->screen.size()), nullptr, 0};
    held->paletteShown.clear();
    int palette = FindDiskPalette(disk.image, file);
    // As beside a loose file: an empty screen file has no palette file worth
    // looking for, and one that cannot be read means the built-in palette.
    if (palette < 0 || held->screen.empty()) return 1;
    const DiskFile& paletteFile = disk.image.files[size_t(palette)];
    std::string imageShown = input.shown.substr(0, input.shown.size() - DiskFileName(file).size());
    held->paletteShown = imageShown + DiskFileName(paletteFile);
    if (!ExtractDiskFile(*bytes, paletteFile, &held->palette, &held->paletteError)) return 1;
    // A palette file of no records is there, as an empty file beside a loose
    // one is, and holds no record.
    static const uint8_t kNoBytes = 0;
    held->source.paletteBytes = held->palette.empty() ? &kNoBytes : held->palette.data();
    held->source.paletteSize = int64_t(held->palette.size());
    return 1;
}

std::string WithoutExtension(const std::string& name) {
    unsigned extension = ExtensionLength(name.c_str());
    return extension == 0 ? name : name.substr(0, name.size() - extension - 1);
}

std::string PalettePath(const std::string& screenPath) {
    char* path = MakePalettePath(screenPath.c_str(), "pal");
    std::string palette = path != nullptr ? path : "";
    std::free(path);
    return palette;
}

std::vector<RenderInput> FindInputs(const std::vector<const char*>& arguments, bool recursive,
                                    const FailureSink& fail) {
    std::vector<RenderInput> inputs;
    for (const char* argument : arguments) {
        std::error_code error;
        if (recursive && fs::is_directory(FileSystemPath(argument), error)) {
            SearchFolder(FileSystemPath(argument), argument, "", &inputs, fail);
            continue;
        }
        std::string name = PathText(FileSystemPath(argument).filename());
        ImageRead read = ReadImageFile(argument);
        if (read.facts.file.error == 0 && read.facts.signature) {
            if (read.disk == nullptr)
                fail(argument, read.error);
            else
                AddScreenFiles(read.disk, argument, WithoutExtension(name), &inputs);
            continue;
        }
        if (read.facts.file.error == kThroughFileError && AddNamedDiskFile(argument, &inputs, fail))
            continue;
        inputs.push_back(PathInput(argument, WithoutExtension(name) + ".png"));
    }
    return inputs;
}
