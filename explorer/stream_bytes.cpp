#include "explorer/stream_bytes.h"

#include <algorithm>

#include "file_picture/thumbnail_picture.h"

namespace {

// Bytes asked of the stream at a time, so that a file shorter than its limit
// costs no more memory than it has.
constexpr int64_t kReadStep = 64 * 1024;

// Appends the stream's next bytes to `bytes` until it holds `limit` or the
// stream ends.
HRESULT ReadUpTo(IStream* stream, int64_t limit, std::vector<uint8_t>* bytes) {
    while (int64_t(bytes->size()) < limit) {
        size_t start = bytes->size();
        ULONG wanted = ULONG(std::min(kReadStep, limit - int64_t(start)));
        bytes->resize(start + wanted);
        ULONG got = 0;
        HRESULT result = stream->Read(bytes->data() + start, wanted, &got);
        if (FAILED(result)) return result;
        bytes->resize(start + std::min(got, wanted));
        // S_FALSE, or no bytes: the stream's end. (A stream may give fewer
        // bytes than asked before its end.)
        if (result != S_OK || got == 0) break;
    }
    return S_OK;
}

}  // namespace

HRESULT ReadThumbnailStream(IStream* stream, std::vector<uint8_t>* bytes) {
    bytes->clear();
    if (stream == nullptr) return E_INVALIDARG;
    // A stream that cannot seek is read from where it is.
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    HRESULT result = ReadUpTo(stream, kThumbnailHeadSize, bytes);
    if (FAILED(result)) return result;
    int64_t limit = ThumbnailReadLimit(bytes->data(), int32_t(bytes->size()));
    if (limit == 0) return E_FAIL;
    if (int64_t(bytes->size()) < kThumbnailHeadSize) return S_OK;
    return ReadUpTo(stream, limit, bytes);
}
