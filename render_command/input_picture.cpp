#include "render_command/input_picture.h"

#include <cerrno>
#include <filesystem>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "render/screen_render.h"
#include "render_command/file_system.h"

namespace {

// Why a file beside a loose input at `path` was not read, from what its read
// found: "" when there is none. A dangling link reads as a missing file, but
// was meant to name one.
std::string BesideFailure(const std::string& path, const FileFacts& facts) {
    if (facts.error == 0) return "";
    if (facts.error == ENOENT) return IsSymbolicLink(path) ? "a symbolic link to no file" : "";
    return FileReadFailure(facts.error);
}

// Why a Plus palette file of `size` bytes was not read: too short.
std::string TooShort(int64_t size) {
    return "too short for the " + std::to_string(kPlusPalettePens) +
           " colours of a Plus palette (" + std::to_string(size) + " bytes)";
}

// The Plus palette file beside the loose file of `input`.
void ReadLoosePlusPalette(const RenderInput& input, PlusPaletteSource* plus) {
    FoundFile kit = FindBeside(PlusPalettePath(input.path), PlusPalettePath(input.shown));
    FileFacts facts{0, 0};
    plus->read = ReadPlusPaletteFile(kit.path.c_str(), &plus->palette, &facts) == 1;
    plus->error = plus->read         ? ""
                  : facts.error == 0 ? TooShort(facts.size)
                                     : BesideFailure(kit.path, facts);
    // A file that is not there is no Plus palette file.
    if (plus->read || !plus->error.empty()) plus->shown = kit.shown;
}

// The Plus palette file of the same user beside the disk file of `input`.
void ReadDiskPlusPalette(const RenderInput& input, PlusPaletteSource* plus) {
    const DiskInput& disk = *input.disk;
    const DiskFile& file = disk.image.files[size_t(input.file)];
    int index = FindDiskPlusPalette(disk.image, file);
    if (index < 0) return;
    const DiskFile& kit = disk.image.files[size_t(index)];
    std::string imageShown = input.shown.substr(0, input.shown.size() - DiskFileName(file).size());
    plus->shown = imageShown + DiskFileName(kit);
    std::string error;
    const std::vector<uint8_t>* bytes = disk.Bytes(&error);
    std::vector<uint8_t> data;
    if (bytes == nullptr || !ExtractDiskFile(*bytes, kit, &data, &error)) {
        plus->error = error;
        return;
    }
    plus->read = LoadPlusPalette(data.data(), int32_t(data.size()), &plus->palette);
    if (!plus->read) plus->error = TooShort(int64_t(data.size()));
}

}  // namespace

PictureKind InputKind(const RenderInput& input) {
    // A loose file by its own name, as its output's is made.
    bool window = input.disk != nullptr
                      ? IsDiskWindowFile(input.disk->image.files[size_t(input.file)])
                      : IsWindowFileName(PathText(FileSystemPath(input.path).filename()));
    return window ? kWindowPicture : kScreenPicture;
}

int DrawInput(const RenderInput& input, int mode, InputPicture* picture, std::string* error) {
    picture->plus = PlusPaletteSource{"", false, {}, ""};
    if (!PrepareSource(input, &picture->held, error)) return 0;
    DrawnPicture& drawn = picture->drawn;
    switch (DrawPictureFrom(&drawn, picture->held.source, InputKind(input), mode)) {
        case kDrawn:
            break;
        case kFileUnread:
            *error = FileReadFailure(FailedRead(drawn).error);
            return 0;
        case kWindowRefused:
            *error = WindowRefusal(drawn.window);
            return 0;
        case kNoMemory:
            *error = "out of memory for the picture";
            return 0;
    }
    // As for the palette file: an empty file has no Plus palette file worth
    // looking for.
    if (drawn.state.screenFileSize == 0) return 1;
    if (input.disk != nullptr)
        ReadDiskPlusPalette(input, &picture->plus);
    else
        ReadLoosePlusPalette(input, &picture->plus);
    if (picture->plus.read) ApplyPlusPalette(DrawnBitmap(drawn), picture->plus.palette);
    return 1;
}

int DescribePicture(const RenderInput& input, InputPicture* picture, PictureInfo* info,
                    std::string* error) {
    if (!DrawInput(input, -1, picture, error)) return 0;
    const PictureState& state = picture->drawn.state;
    const WindowFile& window = picture->drawn.window;
    bool isWindow = picture->drawn.kind == kWindowPicture;
    const uint8_t* data = state.screenFileData;
    int32_t size = state.screenFileSize;
    bool header = HasDiskHeader(data, size, state.screenFacts.size);
    int32_t offset = header ? kDiskHeaderSize : 0;
    *info =
        PictureInfo{input.shown,
                    isWindow ? picture->drawn.windowFacts.size : state.screenFacts.size,
                    isWindow ? window.hasHeader : header,
                    isWindow ? window.compressed : DecodesAsBlocks(data + offset, size - offset),
                    IsBuiltInPalette(state.currentPalette) ? "" : picture->held.paletteShown,
                    PaletteFailure(input, *picture),
                    state.mode,
                    isWindow,
                    window.width,
                    window.height,
                    picture->plus.read ? picture->plus.shown : "",
                    picture->plus.error};
    return 1;
}

void ReleaseInputPicture(InputPicture* picture) { ReleaseDrawnPicture(&picture->drawn); }

std::string PaletteFailure(const RenderInput& input, const InputPicture& picture) {
    if (input.disk != nullptr) return picture.held.paletteError;
    return BesideFailure(picture.held.palettePath, picture.drawn.state.paletteFacts);
}

std::string PlusPalettePath(const std::string& path) { return PathBeside(path, "kit"); }
