#include "render_command/render_inputs.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "file_picture/disk_pictures.h"
#include "picture/palette_file.h"
#include "system/file_system.h"
#include "render_command/on_threads.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScreenExtension = ".scr";

RenderInput PathInput(const std::string& path, const std::string& output) {
    return RenderInput{path, path, nullptr, -1, output};
}

RenderInput FailedInput(const std::string& shown, const std::string& error) {
    return RenderInput{shown, "", nullptr, -1, "", error};
}

// The input of file `index` of `disk`, shown as `imageShown`/NAME.EXT.
RenderInput DiskFileInput(const std::shared_ptr<const DiskInput>& disk,
                          const std::string& imageShown, size_t index, const std::string& folder) {
    const DiskFile& file = disk->image.files[index];
    std::string output = DiskPictureOutputName(file) + ".png";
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

// Adds the screen and window files of the image, their outputs inside `folder`.
void AddPictureFiles(const std::shared_ptr<const DiskInput>& disk, const std::string& shown,
                     const std::string& folder, std::vector<RenderInput>* inputs) {
    for (size_t i = 0; i < disk->image.files.size(); ++i)
        if (IsDiskPictureFile(disk->image.files[i]))
            inputs->push_back(DiskFileInput(disk, shown, i, folder));
}

// `argument` as IMAGE/NAME.EXT or IMAGE/U/NAME.EXT, when its open failed for a
// part of its path that is no folder. Adds the file's input, or why it cannot
// be had; returns false when no part of the path is a disk image.
bool AddNamedDiskFile(const std::string& argument, std::vector<RenderInput>* inputs) {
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
            inputs->push_back(FailedInput(image, read.error));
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
            inputs->push_back(FailedInput(argument, "not on the disk image"));
            return true;
        }
        inputs->push_back(DiskFileInput(read.disk, image, size_t(index), ""));
        return true;
    }
    return false;
}

// One step of the gathering, in the order of the inputs. The folders are
// walked first, on one thread; then the files that the steps name are read,
// each step on any thread, and each gives its inputs (or why they cannot be
// had) in its place.
struct Step {
    enum Kind {
        kFound,         // `inputs` holds what was found while walking
        kArgument,      // a file named on the command line: `shown`
        kFolderScreen,  // a file named *.scr or *.win in a folder, whose picture goes to `output`
        kFolderImage,   // a file named *.dsk in a folder, whose pictures go below `output`
    };
    Kind kind;
    std::string shown;
    std::string output;
    std::vector<RenderInput> inputs;
};

Step Found(RenderInput input) { return Step{Step::kFound, "", "", {std::move(input)}}; }

// A file named on the command line: a disk image, known by its signature
// whatever its name; one file of an image; or a screen file.
void ReadArgument(Step* step) {
    const std::string& argument = step->shown;
    std::string name = PathText(FileSystemPath(argument).filename());
    ImageRead read = ReadImageFile(argument);
    if (read.facts.file.error == 0 && read.facts.signature) {
        if (read.disk == nullptr)
            step->inputs.push_back(FailedInput(argument, read.error));
        else
            AddPictureFiles(read.disk, argument, WithoutExtension(name), &step->inputs);
        return;
    }
    if (read.facts.file.error == kThroughFileError && AddNamedDiskFile(argument, &step->inputs))
        return;
    step->inputs.push_back(PathInput(argument, PictureOutputName(name)));
}

// A screen file of a folder is a regular file or a link to one. A file that
// went since the folder was read, or a link to no file, names none; a link
// that cannot be followed (one that loops) is a file that cannot be read, as
// for an image.
void ReadFolderScreen(Step* step) {
    int reason = RegularFileCheck(step->shown);
    if (reason == 0)
        step->inputs.push_back(PathInput(step->shown, step->output));
    else if (reason != ENOENT && reason != kNotRegular)
        step->inputs.push_back(FailedInput(step->shown, FileReadFailure(reason)));
}

// Only a regular file whose signature says so is an image: the read checks
// both through its one open. One that went meanwhile is no longer there.
void ReadFolderImage(Step* step) {
    ImageRead read = ReadImageFile(step->shown);
    int reason = read.facts.file.error;
    if (reason == ENOENT || reason == kNotRegularFile || (reason == 0 && !read.facts.signature))
        return;
    if (reason != 0)
        step->inputs.push_back(FailedInput(step->shown, FileReadFailure(reason)));
    else if (read.disk == nullptr)
        step->inputs.push_back(FailedInput(step->shown, read.error));
    else
        AddPictureFiles(read.disk, step->shown, step->output, &step->inputs);
}

void ReadStep(Step* step) {
    switch (step->kind) {
        case Step::kFound:
            break;
        case Step::kArgument:
            ReadArgument(step);
            break;
        case Step::kFolderScreen:
            ReadFolderScreen(step);
            break;
        case Step::kFolderImage:
            ReadFolderImage(step);
            break;
    }
}

// Why a folder, or an entry of one, cannot be read.
std::string CannotRead(int error) {
    return "cannot be read: " + std::error_code(error, std::generic_category()).message();
}

// A folder of the walk: its entries sorted by name, how many of them are
// done, and the lengths of the walk's path and output path at the folder.
// Each folder holds only its own entries' names, and the walk one path, built
// on as it goes down and cut back as it comes up, so a tree of any depth costs
// what its entries do.
struct Folder {
    std::vector<FolderEntry> entries;
    size_t next;
    size_t shownLength;
    size_t outputLength;
};

// The entries of the folder at `shown`. A folder that cannot be read (or read
// on) is a step in its place. The folder is closed before the walk goes on.
Folder ReadFolder(const std::string& shown, size_t outputLength, std::vector<Step>* steps) {
    Folder folder{{}, 0, shown.size(), outputLength};
    int error = ListFolder(shown, &folder.entries);
    if (error != 0) steps->push_back(Found(FailedInput(shown, CannotRead(error))));
    std::sort(folder.entries.begin(), folder.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return folder;
}

// The steps of the folder `root`: its entries in the order of their names,
// each folder's own entries in its place. A link to a folder is not followed,
// so the walk cannot loop.
void SearchFolder(const std::string& root, std::vector<Step>* steps) {
    std::string shown = root;
    std::string output;
    std::vector<Folder> walk;
    walk.push_back(ReadFolder(shown, 0, steps));
    while (!walk.empty()) {
        Folder& folder = walk.back();
        if (folder.next == folder.entries.size()) {
            walk.pop_back();
            continue;
        }
        FolderEntry entry = std::move(folder.entries[folder.next++]);
        shown.resize(folder.shownLength);
        output.resize(folder.outputLength);
        if (!shown.empty() && !IsPathSeparator(shown.back())) shown += SeparatorAfter(shown);
        shown += entry.name;
        if (!output.empty()) output += '/';
        output += entry.name;
        int error = 0;
        bool isFolder = IsOwnFolder(shown, entry.kind, &error);
        if (error != 0) {
            // A file that went since the folder was read is no longer there.
            if (error != ENOENT) steps->push_back(Found(FailedInput(shown, CannotRead(error))));
        } else if (isFolder) {
            walk.push_back(ReadFolder(shown, output.size(), steps));
        } else if (IsDiskImageFileName(entry.name)) {
            steps->push_back(Step{Step::kFolderImage, shown, WithoutExtension(output), {}});
        } else if (HasExtension(entry.name, kScreenExtension) || IsWindowFileName(entry.name)) {
            steps->push_back(Step{Step::kFolderScreen, shown, PictureOutputName(output), {}});
        }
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

int ReadInputFiles(const RenderInput& input, PictureFiles* files, std::string* error) {
    if (!input.error.empty()) {
        *error = input.error;
        return 0;
    }
    if (input.disk == nullptr) return LoosePictureFiles(input.path, input.shown, files, error);
    const DiskInput& disk = *input.disk;
    const std::vector<uint8_t>* bytes = disk.Bytes(error);
    if (bytes == nullptr) return 0;
    const DiskFile& file = disk.image.files[size_t(input.file)];
    std::string imageShown = input.shown.substr(0, input.shown.size() - DiskFileName(file).size());
    return DiskPictureFiles(*bytes, disk.image, input.file, imageShown, files, error);
}

std::string PictureOutputName(const std::string& name) {
    return (IsWindowFileName(name) ? name : WithoutExtension(name)) + ".png";
}

std::string WithoutExtension(const std::string& name) {
    unsigned extension = ExtensionLength(name.c_str());
    return extension == 0 ? name : name.substr(0, name.size() - extension - 1);
}

std::vector<RenderInput> FindInputs(const std::vector<const char*>& arguments, bool recursive,
                                    int threads) {
    std::vector<Step> steps;
    for (const char* argument : arguments) {
        std::error_code error;
        if (recursive && fs::is_directory(FileSystemPath(argument), error))
            SearchFolder(argument, &steps);
        else
            steps.push_back(Step{Step::kArgument, argument, "", {}});
    }
    // A step reads a file or looks one up; a thread is worth a few of them.
    OnThreads(steps.size(), threads, 4, [&](size_t i) { ReadStep(&steps[i]); });
    std::vector<RenderInput> inputs;
    for (Step& step : steps) {
        for (RenderInput& input : step.inputs) inputs.push_back(std::move(input));
        step = Step{};
    }
    return inputs;
}
