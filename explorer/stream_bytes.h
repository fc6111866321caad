// A file's bytes read from the stream Explorer hands over, as far as the file
// readers would read the same file from disk, and never further.
#ifndef QPV_EXPLORER_STREAM_BYTES_H
#define QPV_EXPLORER_STREAM_BYTES_H

#include <windows.h>
#include <objidl.h>

#include <cstdint>
#include <vector>

// Reads the stream from its start into `bytes`: its first kThumbnailHeadSize
// bytes, then as far as ThumbnailReadLimit of them says. S_OK; E_FAIL for a
// file refused by its first bytes; the stream's error when a read fails.
HRESULT ReadThumbnailStream(IStream* stream, std::vector<uint8_t>* bytes);

#endif
