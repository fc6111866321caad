// Disk images of the CPC's floppy disks and the AMSDOS file system on them:
// the catalogue of a disk and the bytes of each of its files.
//
// Image formats, recognised by their signature at offset 0 whatever the file's
// name:
// - the standard format ("MV - CPC"): a 256-byte disk information block (the
//   number of tracks at 0x30, of sides at 0x31, one track size at 0x32-0x33),
//   then every track in that one size;
// - the extended format ("EXTENDED CPC DSK File\r\nDisk-Info\r\n"): the same
//   block with a table of track sizes in units of 256 bytes from 0x34, one byte
//   per track, a size of 0 being a track that is not on the image.
// Tracks follow in the order track 0 side 0, track 0 side 1, track 1 side 0...
// Each begins with a 256-byte "Track-Info" block: the sector size code at
// 0x14, the number of sectors at 0x15 and from 0x18 a list of 8-byte
// sector IDs (track, side, sector ID, size code, two status bytes and, in the
// extended format, the stored length). The sectors' bytes follow the block in
// the order of the list: 128 << N bytes each in the standard format (N the
// track's size code), the stored length in the extended format.
//
// The file system: 512-byte sectors of nine to a track, 1 KB blocks, and a
// directory of 64 entries of 32 bytes in blocks 0 and 1. The first track's
// first sector ID tells the format: &C1-&C9 is the DATA format, its blocks
// from track 0; &41-&49 the SYSTEM (vendor) format, its blocks after two
// reserved tracks. The file system lives on the first side: a double-sided
// image's second side is the disk's other face, which the computer's drive
// does not read with it.
//
// The image is read once: a DiskImage is its catalogue and layout, whose spans
// are offsets into the image's bytes, which the caller keeps and hands to the
// extraction (which checks every span against them). A caller lists and
// extracts like this:
//
//     std::vector<uint8_t> bytes;  // the image, as far as its tracks go
//     DiskImage image;
//     std::string error;
//     if (!ReadDiskImageFile(path, &bytes, &image, &error)) -> one line: path, error
//     for (const DiskFile& file : image.files) {
//         file.user, file.name ("NAME.EXT"), file.size (records x 128),
//         file.error (empty when readable), IsDiskScreenFile(file)
//         std::vector<uint8_t> data;
//         if (!ExtractDiskFile(bytes, file, &data, &error)) -> IMAGE/NAME.EXT, error
//         DiskFileHeader header; ReadDiskFileHeader(data, &header) for --list
//     }
//
// `IMAGE/NAME.EXT` and `IMAGE/U/NAME.EXT` are split by the caller at the image
// file, then ParseDiskFileName gives the user and name and FindDiskFile the
// file; DiskFileName gives that name back. A screen file's palette file is
// NAME.PAL of the same user (FindDiskPalette; DiskPaletteBytes gives its bytes,
// empty when there is none or it cannot be read). The viewer's open then takes
// the two files' bytes through a PictureSource as it takes loose files, with
// every rule of the palette file. DiskFileOutputName gives "NAME" or "U/NAME",
// safe as a relative path, for DIR/game/NAME.png.
// tools/disk_listing.h makes the --list lines. A file found in a folder is a
// disk image when IsDiskImageSignature holds for its first 34 bytes. Every
// error is a short reason for one line ("IMAGE/NAME.EXT: reason"). A file's
// bytes are whole 128-byte records, as the file system keeps them: a file that
// ends inside a record carries what the rest of that record held.
#ifndef QPV_DISK_DISK_IMAGE_H
#define QPV_DISK_DISK_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/screen_file.h"

// The disk information block and each track's Track-Info block.
constexpr size_t kDiskInfoSize = 256;
constexpr size_t kTrackInfoSize = 256;

// A sector's bytes: where they start in the image and how many are stored.
struct DiskSector {
    uint8_t id;
    size_t offset;
    size_t length;
};

// One track of one side, as the image holds it. A track that is not on the
// image, or whose block cannot be read, has no sectors and says why, in words
// that follow "track N" ("runs past the end of the image").
struct DiskTrack {
    std::string error;
    std::vector<DiskSector> sectors;
};

// A run of a file's bytes inside the image.
struct DiskSpan {
    size_t offset;
    size_t length;

    bool operator==(const DiskSpan&) const = default;
};

enum class DiskFormat { kData, kSystem };

// A file of the catalogue, with the parts of the image that hold its bytes.
struct DiskFile {
    int user;                     // 0 to 15
    std::string name;             // "NAME.EXT", "NAME" without an extension
    std::string extension;        // "EXT", trailing spaces dropped
    uint32_t size;                // the records of its extents x 128
    std::string error;            // why it cannot be read; empty when it can
    std::vector<DiskSpan> spans;  // its bytes in order, when it can be read

    bool operator==(const DiskFile&) const = default;
};

struct DiskImage {
    bool extended;
    int trackCount;
    int sides;
    std::vector<DiskTrack> tracks;  // trackCount x sides, track 0 side 0 first
    DiskFormat format;
    std::vector<DiskFile> files;  // in the order of their first directory entries
};

// The fields of a file's valid 128-byte disk header.
struct DiskFileHeader {
    int type;         // byte 18
    uint32_t load;    // bytes 21-22
    uint32_t length;  // bytes 64-66
    uint32_t exec;    // bytes 26-27
};

// Whether `data` start with either format's signature.
bool IsDiskImageSignature(const uint8_t* data, size_t size);

// Reads the image in `bytes` into `image`. Returns 1 on success; on failure 0
// with the reason in `error`. Bytes after the image's last track are ignored.
int ReadDiskImage(std::span<const uint8_t> bytes, DiskImage* image, std::string* error);

// What a read of an image file found beside its result: `file` as the read
// tells (its error 0 when the file could be read), and whether the file
// begins with either format's signature.
struct DiskFileFacts {
    FileFacts file;
    bool signature;
};

// Reads the image in the regular file at `path` into `bytes` and `image`: its
// disk information block, then no further than the end of the tracks it
// declares, however long the file is. The file is opened once, without waiting
// (a named pipe in its place does not block), and checked through the open.
// With `bytes` nullptr only the catalogue is kept.
int ReadDiskImageFile(const char* path, std::vector<uint8_t>* bytes, DiskImage* image,
                      std::string* error, DiskFileFacts* facts = nullptr);

// How many bytes of an image beginning with the `size` bytes at `head` the
// reads take: to the end of the tracks its disk information block declares, or
// those bytes alone when they hold no such block. For readers of images that
// are not files (ReadDiskImageFile bounds its reads by it).
int64_t DiskImageReadLimit(const uint8_t* head, int32_t size);

// Why a file could not be opened or read, in words for a message line, from
// the error of the read's facts (the system's error number or
// kNotRegularFile): "no such file", "not a regular file", "cannot be read: ...".
std::string FileReadFailure(int error);

// Puts the bytes of `file` of the image in `image` into `bytes`. Returns 1, or
// 0 with the reason.
int ExtractDiskFile(std::span<const uint8_t> image, const DiskFile& file,
                    std::vector<uint8_t>* bytes, std::string* error);

// The index of the file of `user` named `name` (the case of letters aside when
// no name matches exactly), or -1.
int FindDiskFile(const DiskImage& image, int user, std::string_view name);

// "NAME.EXT" for user 0 or "U/NAME.EXT" for user U (0 to 15): the user and
// name. Returns false for anything else.
bool ParseDiskFileName(std::string_view text, int* user, std::string* name);

// The name that ParseDiskFileName reads back: "NAME.EXT" for user 0, "U/NAME.EXT"
// for user U.
std::string DiskFileName(const DiskFile& file);

// Whether the file counts as a screen file: its extension is SCR, in any case.
bool IsDiskScreenFile(const DiskFile& file);

// The index of the palette file of `screen`: NAME.PAL (PAL in any case) of the
// same user, the first in the catalogue, or -1 when there is none.
int FindDiskPalette(const DiskImage& image, const DiskFile& screen);

// The bytes of the palette file of `screen`. Empty when there is none or it
// cannot be read.
std::vector<uint8_t> DiskPaletteBytes(const DiskImage& image, std::span<const uint8_t> bytes,
                                      const DiskFile& screen);

// "NAME" for user 0, "U/NAME" for user U: the file's name without its
// extension, every character that cannot stand in a file name replaced by '_'.
std::string DiskFileOutputName(const DiskFile& file);

// Reads the header fields of `bytes` when they begin with a valid disk header.
bool ReadDiskFileHeader(const std::vector<uint8_t>& bytes, DiskFileHeader* header);

#endif
