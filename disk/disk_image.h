// Disk images of the CPC's floppy disks and the file system on them: the
// catalogue of a disk and the bytes of each of its files, read as the
// computer's drive reads them. A file is unreadable only when a track or a
// sector its own records need is not there, or when its own entries are
// invalid; every span a read hands back lies inside the bytes it names.
// docs/disk-images.md tells the formats and the rules.
#ifndef QPV_DISK_DISK_IMAGE_H
#define QPV_DISK_DISK_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disk/catalogue.h"
#include "disk/disk_container.h"
#include "disk/disk_names.h"
#include "picture/screen_file.h"

// Reads the image in `bytes` into `image`, whose files' spans are offsets into
// `bytes`. Returns 1 on success; on failure 0 with the reason in `error`.
// Bytes after the image's last track are ignored.
int ReadDiskImage(std::span<const uint8_t> bytes, DiskImage* image, std::string* error);

// What a read of an image file found beside its result: `file` as the read
// tells (its error 0 when the file could be read), and whether the file
// begins with either format's signature.
struct DiskFileFacts {
    FileFacts file;
    bool signature;
};

// Reads the image in the regular file at `path` into `image`, reading only
// the tracks the file system uses: the disk information block with as much of
// track 0 as a nine-sector track holds, then each first-side track the
// directory or a readable file needs, whole, those that lie one after another
// in the file in one read. With `bytes`, the sectors of the readable files are
// copied from them into `bytes`, back to back, which the files' spans point
// into; the tracks are held only while the image is read. The file is opened
// once, without waiting (a named pipe in its place does not block), and
// checked through the open.
// With `start`, a file that begins with neither signature leaves its first
// `startLimit` bytes (all of them, when it is shorter) there, read through the
// same open, so that a file that is no image need not be opened again.
int ReadDiskImageFile(const char* path, std::vector<uint8_t>* bytes, DiskImage* image,
                      std::string* error, DiskFileFacts* facts = nullptr,
                      std::vector<uint8_t>* start = nullptr, int64_t startLimit = 0);

// How many bytes of an image beginning with the `size` bytes at `head` the
// reads take: to the end of the tracks its disk information block declares, or
// those bytes alone when they hold no such block. For readers of images that
// are not files (ReadDiskImageFile bounds its reads by it).
int64_t DiskImageReadLimit(const uint8_t* head, int32_t size);

// Why a file could not be opened or read, in words for a message line, from
// the error of the read's facts (the system's error number or
// kNotRegularFile): "No such file or directory", "not a regular file", "cannot be
// read: ...".
std::string FileReadFailure(int error);

// Puts the bytes of `file` into `bytes`, from the bytes its read gave
// (`image`). Returns 1, or 0 with the reason. A file's bytes are whole
// 128-byte records, as the file system keeps them.
int ExtractDiskFile(std::span<const uint8_t> image, const DiskFile& file,
                    std::vector<uint8_t>* bytes, std::string* error);

// Reads the header fields of a file's bytes, whose first record is the 128
// bytes at `record` and which are `fileSize` bytes in all, when they begin
// with a valid disk header (IsDiskHeader).
bool ReadDiskFileHeader(const uint8_t* record, int64_t fileSize, DiskFileHeader* header);
// The same for a file's bytes `bytes`, whole.
bool ReadDiskFileHeader(const std::vector<uint8_t>& bytes, DiskFileHeader* header);

#endif
