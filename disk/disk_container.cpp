#include "disk/disk_container.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace {

constexpr char kStandardSignature[] = "MV - CPC";
constexpr char kExtendedSignature[] = "EXTENDED CPC DSK File\r\nDisk-Info\r\n";
constexpr size_t kStandardSignatureLength = sizeof(kStandardSignature) - 1;
constexpr size_t kExtendedSignatureLength = sizeof(kExtendedSignature) - 1;

// The disk information block: the counts of tracks and sides, the standard
// format's one track size, the extended format's table of track sizes (in
// units of 256 bytes, one byte per track and side).
constexpr size_t kTrackCountOffset = 0x30;
constexpr size_t kSideCountOffset = 0x31;
constexpr size_t kTrackSizeOffset = 0x32;
constexpr size_t kTrackSizeTableOffset = 0x34;
constexpr size_t kTrackSizeTableLength = kDiskInfoSize - kTrackSizeTableOffset;

// The Track-Info block: its signature, the sector size code, the number of
// sectors and the list of 8-byte sector IDs, which the block has room for 29
// of. An ID is cylinder, head, sector ID, size code, two status bytes and the
// extended format's stored length.
constexpr char kTrackSignature[] = "Track-Info";
constexpr size_t kTrackSignatureLength = sizeof(kTrackSignature) - 1;
constexpr size_t kSectorSizeCodeOffset = 0x14;
constexpr size_t kSectorCountOffset = 0x15;
constexpr size_t kSectorListOffset = 0x18;
constexpr size_t kSectorIdSize = 8;
constexpr size_t kMaxSectors = (kTrackInfoSize - kSectorListOffset) / kSectorIdSize;
constexpr size_t kStoredLengthOffset = 6;

bool IsExtended(const uint8_t* data, size_t size) {
    return size >= kExtendedSignatureLength &&
           std::memcmp(data, kExtendedSignature, kExtendedSignatureLength) == 0;
}

// The stored bytes of a sector of size code `code` in the standard format;
// codes beyond 8 give more than any track holds.
size_t StandardSectorLength(uint8_t code) { return size_t(128) << std::min<uint8_t>(code, 17); }

// Each track's offset from its size, and the end of the last.
void PlaceTracks(DiskInfo* info) {
    size_t offset = kDiskInfoSize;
    info->trackOffsets.clear();
    for (size_t size : info->trackSizes) {
        info->trackOffsets.push_back(offset);
        offset += size;
    }
    info->declaredSize = offset;
}

}  // namespace

bool IsDiskImageSignature(const uint8_t* data, size_t size) {
    return IsExtended(data, size) ||
           (size >= kStandardSignatureLength &&
            std::memcmp(data, kStandardSignature, kStandardSignatureLength) == 0);
}

int ReadDiskInfo(const uint8_t* data, size_t size, DiskInfo* info, std::string* error) {
    if (size == 0) {
        *error = "empty file";
        return 0;
    }
    if (!IsDiskImageSignature(data, size)) {
        *error = "not a disk image";
        return 0;
    }
    if (size < kDiskInfoSize) {
        *error = "the disk information block is cut short";
        return 0;
    }
    info->extended = IsExtended(data, size);
    info->trackCount = data[kTrackCountOffset];
    info->sides = data[kSideCountOffset];
    if (info->trackCount == 0) {
        *error = "the image has no tracks";
        return 0;
    }
    if (info->sides != 1 && info->sides != 2) {
        *error = "the image has " + std::to_string(info->sides) + " sides, not 1 or 2";
        return 0;
    }
    size_t count = size_t(info->trackCount) * size_t(info->sides);
    info->trackSizes.clear();
    if (info->extended) {
        if (count > kTrackSizeTableLength) {
            *error = std::to_string(count) + " tracks are more than the track-size table holds";
            return 0;
        }
        for (size_t i = 0; i < count; ++i)
            info->trackSizes.push_back(size_t(data[kTrackSizeTableOffset + i]) * 256);
        PlaceTracks(info);
        return 1;
    }
    size_t trackSize = ReadU16le(data + kTrackSizeOffset);
    if (trackSize < kTrackInfoSize) {
        *error =
            "the track size " + std::to_string(trackSize) + " is smaller than a Track-Info block";
        return 0;
    }
    info->trackSizes.assign(count, trackSize);
    PlaceTracks(info);
    return 1;
}

bool TrackIsStored(const DiskInfo& info, size_t index, size_t imageSize, DiskTrack* track) {
    *track = DiskTrack{};
    size_t offset = info.trackOffsets[index];
    size_t size = info.trackSizes[index];
    if (size == 0) {
        track->error = "is not on the image";
        return false;
    }
    if (offset > imageSize || size > imageSize - offset) {
        track->error = "runs past the end of the image";
        return false;
    }
    return true;
}

DiskTrack ReadTrack(const DiskInfo& info, size_t index, const uint8_t* block) {
    DiskTrack track;
    if (std::memcmp(block, kTrackSignature, kTrackSignatureLength) != 0) {
        track.error = "has no Track-Info block";
        return track;
    }
    size_t count = block[kSectorCountOffset];
    if (count > kMaxSectors) {
        track.error =
            "lists " + std::to_string(count) + " sectors, more than its block can describe";
        return track;
    }
    size_t data = info.trackOffsets[index] + kTrackInfoSize;
    size_t end = info.trackOffsets[index] + info.trackSizes[index];
    track.sectors.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const uint8_t* id = block + kSectorListOffset + k * kSectorIdSize;
        size_t length = info.extended ? ReadU16le(id + kStoredLengthOffset)
                                      : StandardSectorLength(block[kSectorSizeCodeOffset]);
        if (length > end - data) {
            track.sectors.clear();
            track.error = "has sectors running past its end";
            return track;
        }
        track.sectors.push_back(DiskSector{id[0], id[1], id[2], id[3], data, length});
        data += length;
    }
    return track;
}

const DiskSector* FindSector(const DiskTrack& track, int cylinder, uint8_t id) {
    for (const DiskSector& sector : track.sectors)
        if (sector.cylinder == cylinder && sector.id == id) return &sector;
    return nullptr;
}
