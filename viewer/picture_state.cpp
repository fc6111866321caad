#include "viewer/picture_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "picture/screen_file.h"
#include "render/screen_render.h"

PictureState gPictureState;

namespace {

void FreeBitmap(PictureState* s) {
    if (s->bitmap == nullptr) return;
    ReleaseIndexedBitmap(s->bitmap);
    std::free(s->bitmap);
    s->bitmap = nullptr;
}

// A heap copy of the first `limit` of `size` bytes, as a read of a file of
// those bytes would give. Returns 0 when memory runs out.
int CopyStart(const uint8_t* bytes, int64_t size, int32_t limit, FileBytes* file) {
    file->data = nullptr;
    file->size = int32_t(std::min<int64_t>(size, limit));
    if (file->size <= 0) return file->size = 0, 1;
    file->data = static_cast<uint8_t*>(std::malloc(size_t(file->size)));
    if (file->data == nullptr) return file->size = 0, 0;
    CopyAcrossPages(file->data, bytes, size_t(file->size));
    return 1;
}

// Reads the screen file of `source` into the state's screen file bytes.
int ReadScreen(PictureState* s, const PictureSource& source) {
    FileBytes screen;
    if (source.path != nullptr) {
        if (!ReadScreenFile(source.path, &screen, &s->screenFacts)) return 0;
    } else {
        s->screenFacts = FileFacts{0, source.screenSize};
        if (!CopyStart(source.screenBytes, source.screenSize, kScreenFileReadLimit, &screen))
            return s->screenFacts.error = ENOMEM, 0;
    }
    s->screenFileData = screen.data;
    s->screenFileSize = screen.size;
    return 1;
}

// Reads the palette file of `source` into the state and returns the record in
// use.
PaletteRecord ReadPalette(PictureState* s, const PictureSource& source) {
    FileBytes palette{nullptr, 0};
    PaletteRecord record = BuiltInPaletteRecord();
    if (source.palettePath != nullptr) {
        record = ReadPaletteFile(source.palettePath, &palette, &s->paletteFacts);
    } else if (source.path != nullptr) {
        record = LoadPalette(source.path, &palette, &s->paletteFacts);
    } else if (source.paletteBytes != nullptr) {
        s->paletteFacts = FileFacts{0, source.paletteSize};
        if (CopyStart(source.paletteBytes, source.paletteSize, kPaletteFileReadLimit, &palette))
            record = PaletteFromFile(palette, source.paletteSize);
        else
            s->paletteFacts.error = ENOMEM;
    }
    s->paletteFileData = palette.data;
    s->paletteFileSize = palette.size;
    return record;
}

// Frees the file bytes and the screen image but keeps the bitmap on screen.
void ReleasePictureDataOf(PictureState* s) {
    // A record read from a palette file must not outlive the bytes it points
    // into; the built-in one stays.
    if (!IsBuiltInPalette(s->currentPalette)) s->currentPalette = PaletteRecord{nullptr, 0};
    std::free(s->screenImage);
    s->screenImage = nullptr;
    std::free(s->screenFileData);
    s->screenFileData = nullptr;
    s->screenFileSize = 0;
    std::free(s->paletteFileData);
    s->paletteFileData = nullptr;
    s->paletteFileSize = 0;
}

// Reads the screen file of `source` into `s` with its image and palette,
// rendering nothing; 1 on success.
int LoadPictureFrom(PictureState* s, const PictureSource& source) {
    ReleasePictureDataOf(s);
    s->paletteFacts = FileFacts{ENOENT, 0};
    // The image is taken before the file's bytes: the heap tends to put the
    // second right after the first, and the raw image copied out of a file
    // behind a disk header into a buffer just past it would lie 16 bytes past
    // its source's place in a 64-byte cache line, where the processor's string
    // move (the C library's copy of a few KB) runs many times slower on some
    // processors.
    s->screenImage = static_cast<uint8_t*>(std::malloc(kScreenImageSize));
    if (s->screenImage == nullptr) return 0;
    if (!ReadScreen(s, source)) {
        std::free(s->screenImage);
        s->screenImage = nullptr;
        return 0;
    }
    LoadScreenImage(s->screenFileData, s->screenFileSize, s->screenImage, s->screenFacts.size);
    s->currentPalette = BuiltInPaletteRecord();
    // An empty screen file has no palette file worth looking for.
    if (s->screenFileSize > 0) s->currentPalette = ReadPalette(s, source);
    s->mode = PaletteMode(s->currentPalette);
    return 1;
}

}  // namespace

PictureSource PathSource(const char* path) { return PictureSource{path, nullptr, 0, nullptr, 0}; }

void ResetPictureState() {
    gPictureState = PictureState{};  // no buffers, no palette, mode 0
}

int LoadPicture(const char* path) { return LoadPictureFrom(&gPictureState, PathSource(path)); }

void OpenPictureFrom(PictureState* s, const PictureSource& source) {
    if (!LoadPictureFrom(s, source)) return;
    FreeBitmap(s);
    IndexedBitmap* bitmap = static_cast<IndexedBitmap*>(std::malloc(sizeof(IndexedBitmap)));
    if (bitmap == nullptr) return;
    if (!CreateIndexedBitmap(bitmap, kPictureWidth, kPictureHeight, kPictureBitsPerPixel)) {
        ReleaseIndexedBitmap(bitmap);
        std::free(bitmap);
        return;
    }
    s->bitmap = bitmap;
    RenderScreen(s->bitmap, s->screenImage, s->mode, s->currentPalette);
}

void OpenPicture(const char* path) { OpenPictureFrom(&gPictureState, PathSource(path)); }

void SetViewModeOf(PictureState* s, int mode) {
    // A palette file fixes the mode; the command then only draws again.
    if (IsBuiltInPalette(s->currentPalette)) s->mode = mode;
    if (s->bitmap != nullptr && s->screenImage != nullptr)
        RenderScreen(s->bitmap, s->screenImage, s->mode, s->currentPalette);
}

void SetViewMode(int mode) { SetViewModeOf(&gPictureState, mode); }

void ReleasePictureStateOf(PictureState* s) {
    FreeBitmap(s);
    ReleasePictureDataOf(s);
}

void ReleasePictureState() { ReleasePictureStateOf(&gPictureState); }
