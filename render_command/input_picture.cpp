#include "render_command/input_picture.h"

#include "picture/palette_file.h"
#include "picture/screen_file.h"

namespace {

// Where a mode or colours came from, as --info names it; null for nowhere.
const char* FactName(PictureFact fact) {
    switch (fact) {
        case kFromPalette:
            return "palette";
        case kFromPlusPalette:
            return "plus_palette";
        case kFromFile:
            return "file";
        case kFromGuess:
            return "guess";
        case kFromNowhere:
            return nullptr;
        case kFromBuiltIn:
            break;
    }
    return "built-in";
}

}  // namespace

PictureKind InputKind(const RenderInput& input) {
    // A loose file by its own name, as its output's is made.
    if (input.read != nullptr) return input.read->kind;
    return input.disk != nullptr ? DiskPictureKind(input.disk->image.files[size_t(input.file)])
                                 : LoosePictureKind(input.path);
}

int DrawInput(const RenderInput& input, int mode, InputPicture* picture, std::string* error) {
    picture->plus = PlusPaletteUse{};
    if (!ReadInputFiles(input, &picture->files, error)) return 0;
    DrawOutcome outcome = DrawInPlusPalette(&picture->drawn, picture->files, mode, &picture->plus);
    if (outcome == kDrawn) return 1;
    *error = DrawFailure(picture->drawn, outcome);
    return 0;
}

int DescribePicture(const RenderInput& input, int mode, InputPicture* picture, PictureInfo* info,
                    std::string* error) {
    if (!DrawInput(input, mode, picture, error)) return 0;
    const PictureFiles& files = picture->files;
    const WindowFile& window = picture->drawn.window;
    bool isWindow = picture->drawn.kind == kWindowPicture;
    const uint8_t* data = files.bytes.data();
    int32_t size = int32_t(files.bytes.size());
    bool header = HasDiskHeader(data, size, files.size);
    int32_t offset = header ? kDiskHeaderSize : 0;
    DrawnPicture& drawn = picture->drawn;
    bool compressed = drawn.kind == kScreenPicture && DecodesAsBlocks(data + offset, size - offset);
    *info = PictureInfo{input.shown,
                        files.size,
                        isWindow ? window.hasHeader : header,
                        isWindow ? window.compressed : compressed,
                        drawn.coloursFrom == kFromPalette || drawn.modeFrom == kFromPalette
                            ? files.palette.shown
                            : "",
                        files.palette.error,
                        drawn.modeFrom == kFromNowhere ? -1 : drawn.mode,
                        PictureKindName(drawn.kind),
                        DrawnWidth(drawn),
                        DrawnHeight(drawn),
                        picture->plus.read ? files.plusPalette.shown : "",
                        picture->plus.error,
                        FactName(drawn.modeFrom),
                        FactName(drawn.coloursFrom)};
    return 1;
}

void ReleaseInputPicture(InputPicture* picture) { ReleaseDrawnPicture(&picture->drawn); }
