#include "explorer/thumbnail_provider.h"

#include <propsys.h>
#include <thumbcache.h>

#include <cstring>
#include <new>
#include <vector>

#include "explorer/com_object.h"
#include "explorer/stream_bytes.h"
#include "file_picture/thumbnail_picture.h"

// The same value is spelled out as kThumbnailProviderClassText in the header; change both
// together.
const CLSID kThumbnailProviderClass = {
    0x741dd913, 0x6938, 0x44bf, {0xb4, 0x8c, 0x18, 0x9a, 0xce, 0xb7, 0x5a, 0xc5}};

namespace {

// A 32-bit bitmap, top row first, of the thumbnail's pixels (blue, green, red
// and an opaque alpha in each).
HBITMAP MakeBitmap(const RgbPicture& picture) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    // A negative height makes the rows run from the top down, as the copy below writes them.
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return nullptr;
    }
    uint8_t* out = static_cast<uint8_t*>(bits);
    const uint8_t* in = picture.pixels.data();
    // One run covers all rows: at 32 bits a pixel a row has no padding, so a width of 3 takes
    // exactly 12 bytes.
    size_t count = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < count; ++i, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0xFF;
    }
    return bitmap;
}

class ThumbnailProvider final : public IInitializeWithStream, public IThumbnailProvider {
public:
    IFACEMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Both bases derive from IUnknown, so one is picked for it; COM needs the same IUnknown
        // pointer on every query.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, __uuidof(IInitializeWithStream)))
            return HandOut(static_cast<IInitializeWithStream*>(this), object);
        if (IsEqualIID(iid, __uuidof(IThumbnailProvider)))
            return HandOut(static_cast<IThumbnailProvider*>(this), object);
        return HandOut<IUnknown>(nullptr, object);
    }
    IFACEMETHODIMP_(ULONG) AddRef() override { return references_.Add(); }
    IFACEMETHODIMP_(ULONG) Release() override {
        ULONG left = references_.Drop();
        if (left == 0) delete this;
        return left;
    }

    // The file is read whole (as far as its readers go) here, so the stream is
    // not kept.
    IFACEMETHODIMP Initialize(IStream* stream, DWORD) override {
        if (initialised_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        try {
            HRESULT result = ReadThumbnailStream(stream, &bytes_);
            // Set only on success, so a failed read leaves the object empty and open to another
            // try, while a second call after a success is refused.
            initialised_ = SUCCEEDED(result);
            if (!initialised_) bytes_ = {};
            return result;
        } catch (const std::bad_alloc&) {
            bytes_ = {};
            return E_OUTOFMEMORY;
        }
    }

    IFACEMETHODIMP GetThumbnail(UINT side, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override {
        if (bitmap == nullptr || alpha == nullptr) return E_POINTER;
        *bitmap = nullptr;
        *alpha = WTSAT_UNKNOWN;
        if (!initialised_) return E_UNEXPECTED;
        if (side == 0) return E_INVALIDARG;
        // Explorer asks for its largest thumbnails in steps up to 2,560
        // pixels; it scales a smaller one itself.
        int32_t longer = side < UINT(kMaxThumbnailSide) ? int32_t(side) : kMaxThumbnailSide;
        try {
            RgbPicture picture;
            if (!MakeFileThumbnail(bytes_.data(), bytes_.size(), longer, &picture)) return E_FAIL;
            *bitmap = MakeBitmap(picture);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        // A null here means GDI made no bitmap; the alpha type is then still WTSAT_UNKNOWN.
        if (*bitmap == nullptr) return E_OUTOFMEMORY;
        *alpha = WTSAT_RGB;
        return S_OK;
    }

private:
    ComReferences references_;
    bool initialised_ = false;
    std::vector<uint8_t> bytes_;
};

}  // namespace

HRESULT CreateThumbnailProvider(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    ThumbnailProvider* provider = new (std::nothrow) ThumbnailProvider();
    if (provider == nullptr) return E_OUTOFMEMORY;
    HRESULT result = provider->QueryInterface(iid, object);
    // Gives up the creator's own reference: the caller's interface keeps the object alive, and if
    // the query failed the object is deleted here.
    provider->Release();
    return result;
}
