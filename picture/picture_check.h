// Whether a file's bytes can be a CPC screen file at all, for the thumbnails
// of file managers, which must show a file's icon rather than a picture of
// noise. The viewer itself shows any file it is given.
#ifndef QPV_PICTURE_PICTURE_CHECK_H
#define QPV_PICTURE_PICTURE_CHECK_H

#include <cstdint>

// The fewest bytes of the 16,384 that a real screen file holds, raw or decoded
// from its blocks: a short dump leaves out no more than a few hundred unseen
// bytes at the end of the memory.
constexpr int32_t kLeastScreenBytes = 16000;

// Whether `data` (the whole file, or as much of it as ReadScreenFile reads)
// starts as a Windows or DOS program does, with "MZ".
bool IsProgramFile(const uint8_t* data, int32_t size);

// Whether the `size` bytes at `data` can be a CPC screen file: no program,
// and a body (after the disk header, if there is one) that is either raw of at
// least kLeastScreenBytes bytes or "MJH" blocks that decode to at least as
// many. `fileSize`, when given, is the size of the whole file whose start the
// bytes are (HasDiskHeader).
bool IsCpcScreenFile(const uint8_t* data, int32_t size, int64_t fileSize = -1);

#endif
