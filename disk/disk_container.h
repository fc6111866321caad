// The container of a disk image, in the standard format ("MV - CPC") or the
// extended one: the disk information block, each track's Track-Info block, and
// the ID field and stored bytes of each sector. Nothing here reads beyond the
// bytes it is given: every offset it hands back lies inside the image's
// declared tracks and inside the image.
#ifndef QPV_DISK_DISK_CONTAINER_H
#define QPV_DISK_DISK_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The disk information block and each track's Track-Info block.
constexpr size_t kDiskInfoSize = 256;
constexpr size_t kTrackInfoSize = 256;

// Whether `data` start with either format's signature.
bool IsDiskImageSignature(const uint8_t* data, size_t size);

// What the disk information block declares: the format, the counts of tracks
// and sides, and where each track lies (track 0 side 0 first, then track 0
// side 1...), a size of 0 being a track that is not on the image.
struct DiskInfo {
    bool extended;
    int trackCount;
    int sides;
    std::vector<size_t> trackOffsets;
    std::vector<size_t> trackSizes;
    size_t declaredSize;  // to the end of the last track: at most 256 + 510 x 65,535
};

// Reads and checks the disk information block in the first `size` bytes of
// `data` (at most kDiskInfoSize are looked at). Returns 1, or 0 with why.
int ReadDiskInfo(const uint8_t* data, size_t size, DiskInfo* info, std::string* error);

// A sector's ID field as the controller reads it, and where the sector's
// stored bytes start in the image and how many there are.
struct DiskSector {
    uint8_t cylinder;  // C
    uint8_t head;      // H
    uint8_t id;        // R
    uint8_t sizeCode;  // N
    size_t offset;
    size_t length;
};

// One track of one side. A track that is not on the image, or whose block
// cannot be read, has no sectors and says why, in words that follow
// "track N" ("runs past the end of the image").
struct DiskTrack {
    std::string error;
    std::vector<DiskSector> sectors;
};

// Whether track `index` of `info` lies whole inside an image of `imageSize`
// bytes; otherwise `track` says why not.
bool TrackIsStored(const DiskInfo& info, size_t index, size_t imageSize, DiskTrack* track);

// Reads the Track-Info block `block` (kTrackInfoSize bytes) of track `index`,
// which TrackIsStored holds for: its sector IDs and where each sector's bytes
// lie.
DiskTrack ReadTrack(const DiskInfo& info, size_t index, const uint8_t* block);

// The sector a read of `cylinder` finds for the ID `id` on `track`: the first
// whose ID field names that cylinder and that ID, as the controller compares
// them; nullptr when there is none.
const DiskSector* FindSector(const DiskTrack& track, int cylinder, uint8_t id);

#endif
