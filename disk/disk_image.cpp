#include "disk/disk_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "disk/image_file.h"
#include "base/bytes.h"
#include "picture/disk_header.h"

namespace {

// The disk header's fields.

// "&C5": a byte as the computer writes hexadecimal numbers.
std::string Hex(uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "&%02X", value);
    return text;
}

// The bytes of an image, `size` of them: in memory at `bytes` when there is
// no `read`, else read a piece at a time: `read` puts `count` bytes from
// `offset` (inside `size`) into its buffer, false when that fails.
struct ImageSource {
    size_t size;
    const uint8_t* bytes;
    std::function<bool(size_t offset, size_t count, uint8_t* data)> read;
};

// The bytes of a standard nine-sector track of 512-byte sectors, which the
// first read of an image file takes with the disk information block.
constexpr size_t kNineSectorTrackSize = kTrackInfoSize + 9 * 512;

// The reading of one image: its disk information block, and the tracks of the
// first side as they are first needed. From a file, each track is read whole,
// and the tracks that lie one after another in the file and are needed
// together are read in one call; only those tracks are held, and only while
// the image is read.
class ImageReader {
public:
    explicit ImageReader(const ImageSource& source) : source_(source) {}

    // Reads the disk information block; false with why. From a file, the same
    // read takes as much of track 0 as a nine-sector track holds.
    bool ReadInfo(std::string* error) {
        size_t length = std::min(source_.size, kDiskInfoSize);
        head_ = source_.bytes;
        if (!InMemory()) {
            if (!ReadPart(0, std::min(source_.size, kDiskInfoSize + kNineSectorTrackSize)))
                return false;
            head_ = parts_.back().bytes.get();
        }
        headLength_ = length;
        if (!ReadDiskInfo(head_, length, &info_, error)) return false;
        // Bytes after the last declared track are no part of the image.
        size_ = std::min(source_.size, info_.declaredSize);
        tracks_.assign(size_t(info_.trackCount), std::nullopt);
        return true;
    }

    // The first bytes of the image as ReadInfo read them, at most
    // kDiskInfoSize; none when that read failed.
    std::span<const uint8_t> head() const { return {head_, head_ == nullptr ? 0 : headLength_}; }

    const DiskInfo& info() const { return info_; }
    bool failed() const { return failed_; }

    // Holds the first side's tracks `numbers` (ascending) that are on the
    // image and not held yet: each run of them that lie one after another in
    // the file in one read.
    void Hold(const std::vector<size_t>& numbers) {
        if (InMemory()) return;
        size_t start = 0, end = 0;  // the run gathered; tracks start after the information block
        auto readRun = [&] {
            if (end > start) ReadPart(start, end - start);
            start = end = 0;
        };
        for (size_t number : numbers) {
            if (number >= tracks_.size()) continue;
            size_t index = number * size_t(info_.sides);
            DiskTrack unused;
            if (!TrackIsStored(info_, index, size_, &unused)) continue;
            size_t offset = info_.trackOffsets[index];
            size_t size = info_.trackSizes[index];
            if (Held(offset, size) != nullptr) continue;
            if (offset != end) {
                readRun();
                start = offset;
            }
            end = offset + size;
        }
        readRun();
    }

    // Holds the tracks that the records of the files of `catalogue` that
    // are not invalid lie on, before they are looked at.
    void HoldFileTracks(const std::vector<CatalogueFile>& catalogue, DiskFormat format) {
        if (InMemory()) return;
        std::vector<size_t> tracks;
        for (const CatalogueFile& found : catalogue)
            if (found.file.error.empty())
                for (const SectorRun& run : found.runs)
                    tracks.push_back(PlaceOfSector(format, run.sector).track);
        std::sort(tracks.begin(), tracks.end());
        tracks.erase(std::unique(tracks.begin(), tracks.end()), tracks.end());
        Hold(tracks);
    }

    // Track `number` of the first side.
    const DiskTrack& Track(size_t number) {
        std::optional<DiskTrack>& track = tracks_[number];
        if (track) return *track;
        track.emplace();
        size_t index = number * size_t(info_.sides);
        if (!TrackIsStored(info_, index, size_, &*track)) return *track;
        size_t offset = info_.trackOffsets[index];
        size_t size = info_.trackSizes[index];
        if (Held(offset, size) == nullptr) Hold({number});
        const uint8_t* bytes = Held(offset, size);
        if (bytes == nullptr) {
            track->error = "cannot be read";
            return *track;
        }
        *track = ReadTrack(info_, index, bytes);
        return *track;
    }

    // Where the file system's sector `sector` lies: the first sector of its
    // ID on its track whose ID field names that track's cylinder.
    bool LocateSector(DiskFormat format, size_t sector, DiskSpan* span, std::string* error) {
        SectorPlace place = PlaceOfSector(format, sector);
        auto track = [&] { return "track " + std::to_string(place.track); };
        if (place.track >= tracks_.size()) {
            *error = track() + " is not on the image";
            return false;
        }
        const DiskTrack& found = Track(place.track);
        if (!found.error.empty()) {
            *error = track() + " " + found.error;
            return false;
        }
        const DiskSector* s = FindSector(found, int(place.track), place.id);
        if (s == nullptr) {
            *error = "sector " + Hex(place.id) + " of " + track() + " is missing";
            return false;
        }
        // A sector stored longer (several copies of a weak sector) gives its
        // first 512 bytes.
        if (s->length < kFileSystemSectorSize) {
            *error = "sector " + Hex(place.id) + " of " + track() + " holds " +
                     std::to_string(s->length) + " bytes, not 512";
            return false;
        }
        *span = DiskSpan{s->offset, kFileSystemSectorSize};
        return true;
    }

    // Puts `count` bytes from `offset` into `data`: from the tracks held, or
    // else read from the file.
    bool Read(size_t offset, size_t count, uint8_t* data) {
        if (count == 0 || failed_) return !failed_;
        if (const uint8_t* held = Held(offset, count)) {
            std::memcpy(data, held, count);
            return true;
        }
        if (InMemory() || !source_.read(offset, count, data)) failed_ = true;
        return !failed_;
    }

private:
    // A part of the image file read in one call.
    struct Part {
        size_t offset;
        size_t size;
        std::unique_ptr<uint8_t[]> bytes;
    };

    bool InMemory() const { return !source_.read; }

    // Where the `count` bytes from `offset` are held; nullptr when they are not.
    const uint8_t* Held(size_t offset, size_t count) const {
        if (InMemory())
            return offset <= source_.size && count <= source_.size - offset ? source_.bytes + offset
                                                                            : nullptr;
        for (const Part& part : parts_)
            if (offset >= part.offset && offset - part.offset <= part.size &&
                count <= part.size - (offset - part.offset))
                return part.bytes.get() + (offset - part.offset);
        return nullptr;
    }

    // Reads and holds the `count` bytes of the file from `offset`.
    bool ReadPart(size_t offset, size_t count) {
        if (failed_) return false;
        Part part{offset, count,
                  std::unique_ptr<uint8_t[]>(new uint8_t[std::max<size_t>(count, 1)])};
        if (count != 0 && !source_.read(offset, count, part.bytes.get())) {
            failed_ = true;
            return false;
        }
        parts_.push_back(std::move(part));
        return true;
    }

    const ImageSource& source_;
    DiskInfo info_{};
    size_t size_ = 0;
    const uint8_t* head_ = nullptr;
    size_t headLength_ = 0;
    std::vector<std::optional<DiskTrack>> tracks_;
    std::vector<Part> parts_;
    bool failed_ = false;
};

// The format that the first track's first sector ID tells.
bool DetectFormat(ImageReader* reader, DiskFormat* format, std::string* error) {
    const DiskTrack& first = reader->Track(0);
    const char* prefix = "the file system is not recognised: ";
    if (!first.error.empty()) {
        *error = prefix + std::string("track 0 ") + first.error;
        return false;
    }
    if (first.sectors.empty()) {
        *error = prefix + std::string("track 0 has no sectors");
        return false;
    }
    uint8_t id = first.sectors[0].id;
    if (FormatOfFirstSector(id, format)) return true;
    *error = prefix + std::string("the first sector ID is ") + Hex(id);
    return false;
}

// The directory's bytes.
bool ReadDirectory(ImageReader* reader, DiskFormat format, uint8_t* directory, std::string* error) {
    for (size_t sector = 0; sector < kDirectorySectors; ++sector) {
        DiskSpan span;
        std::string reason;
        if (!reader->LocateSector(format, sector, &span, &reason)) {
            *error = "the directory cannot be read: " + reason;
            return false;
        }
        if (!reader->Read(span.offset, span.length, directory + sector * kFileSystemSectorSize))
            return false;
    }
    return true;
}

// The spans of a file's sectors, or why one of them is not there.
std::string LocateFile(ImageReader* reader, DiskFormat format, const std::vector<SectorRun>& runs,
                       std::vector<DiskSpan>* spans) {
    spans->reserve(runs.size());
    for (const SectorRun& run : runs) {
        DiskSpan span;
        std::string error;
        if (!reader->LocateSector(format, run.sector, &span, &error)) return error;
        span.length = run.length;
        spans->push_back(span);
    }
    return std::string();
}

// The disk header in the first record of a readable file, which says what
// the file is whatever its name: read from its first sector with the
// catalogue, 128 bytes of it.
void ReadHeader(ImageReader* reader, DiskFile* file) {
    if (file->spans.empty() || file->spans[0].length < size_t(kDiskHeaderSize)) return;
    uint8_t record[kDiskHeaderSize];
    if (!reader->Read(file->spans[0].offset, sizeof record, record)) return;
    DiskFileHeader header;
    if (ReadDiskFileHeader(record, file->size, &header)) file->header = std::move(header);
}

// Where the readable files' bytes are held: the parts of the image their
// spans name, back to back, each byte once however many files share it.
// Points the spans there and gives the parts of the image to read, in order.
std::vector<DiskSpan> PlaceHeld(std::vector<DiskFile>* files) {
    std::vector<DiskSpan> ranges;
    for (const DiskFile& file : *files)
        ranges.insert(ranges.end(), file.spans.begin(), file.spans.end());
    std::sort(ranges.begin(), ranges.end(),
              [](const DiskSpan& a, const DiskSpan& b) { return a.offset < b.offset; });
    // Overlapping and touching spans as one part.
    std::vector<DiskSpan> parts;
    for (const DiskSpan& r : ranges) {
        DiskSpan* last = parts.empty() ? nullptr : &parts.back();
        if (last != nullptr && r.offset <= last->offset + last->length)
            last->length = std::max(last->length, r.offset + r.length - last->offset);
        else
            parts.push_back(r);
    }
    std::vector<size_t> at;
    size_t total = 0;
    for (const DiskSpan& part : parts) {
        at.push_back(total);
        total += part.length;
    }
    for (DiskFile& file : *files) {
        for (DiskSpan& span : file.spans) {
            auto after = std::upper_bound(
                parts.begin(), parts.end(), span.offset,
                [](size_t offset, const DiskSpan& part) { return offset < part.offset; });
            size_t i = size_t(after - parts.begin()) - 1;
            span.offset = at[i] + span.offset - parts[i].offset;
        }
    }
    return parts;
}

// Reads the parts of the image into `held`, back to back.
bool ReadParts(ImageReader* reader, const std::vector<DiskSpan>& parts,
               std::vector<uint8_t>* held) {
    size_t total = 0;
    for (const DiskSpan& part : parts) total += part.length;
    held->assign(total, 0);
    size_t at = 0;
    for (const DiskSpan& part : parts) {
        if (!reader->Read(part.offset, part.length, held->data() + at)) return false;
        at += part.length;
    }
    return true;
}

// Reads the catalogue of the image into `image`, its files' spans pointing
// into the image or, when `held`, into the held bytes (which `bytes`, when
// given, receives). Returns 1, or 0 with why; a read of the image that fails
// leaves `reader` failed.
int ReadImage(ImageReader* reader, DiskImage* image, bool held, std::vector<uint8_t>* bytes,
              std::string* error) {
    if (!reader->ReadInfo(error)) return 0;
    const DiskInfo& info = reader->info();
    image->extended = info.extended;
    image->trackCount = info.trackCount;
    image->sides = info.sides;
    if (!DetectFormat(reader, &image->format, error)) return 0;
    uint8_t directory[kDirectorySize];
    if (!ReadDirectory(reader, image->format, directory, error)) return 0;
    std::vector<CatalogueFile> catalogue = ReadCatalogue(directory, image->format);
    reader->HoldFileTracks(catalogue, image->format);
    for (CatalogueFile& found : catalogue) {
        DiskFile& file = found.file;
        if (file.error.empty())
            file.error = LocateFile(reader, image->format, found.runs, &file.spans);
        if (!file.error.empty()) file.spans.clear();
        ReadHeader(reader, &file);
        image->files.push_back(std::move(file));
    }
    if (reader->failed() || !held) return !reader->failed();
    std::vector<DiskSpan> parts = PlaceHeld(&image->files);
    return bytes == nullptr || ReadParts(reader, parts, bytes);
}

// Leaves `image` empty after a failure.
int Fail(DiskImage* image) {
    *image = DiskImage{};
    return 0;
}

}  // namespace

int ReadDiskImage(std::span<const uint8_t> bytes, DiskImage* image, std::string* error) {
    *image = DiskImage{};
    ImageSource source{bytes.size(), bytes.data(), nullptr};
    ImageReader reader(source);
    if (!ReadImage(&reader, image, false, nullptr, error)) return Fail(image);
    return 1;
}

int64_t DiskImageReadLimit(const uint8_t* head, int32_t size) {
    DiskInfo info;
    std::string error;
    if (size <= 0 || !ReadDiskInfo(head, size_t(size), &info, &error)) return size < 0 ? 0 : size;
    return int64_t(std::max(info.declaredSize, size_t(size)));
}

std::string FileReadFailure(int error) {
    if (error == ENOENT) return std::strerror(ENOENT);
    if (error == kNotRegularFile) return "not a regular file";
    return std::string("cannot be read: ") + std::strerror(error);
}

int ReadDiskImageFile(const char* path, std::vector<uint8_t>* bytes, DiskImage* image,
                      std::string* error, DiskFileFacts* found, std::vector<uint8_t>* start,
                      int64_t startLimit) {
    *image = DiskImage{};
    if (bytes != nullptr) bytes->clear();
    DiskFileFacts ignored;
    if (found == nullptr) found = &ignored;
    *found = DiskFileFacts{FileFacts{0, 0}, false};
    ImageFile file;
    if (!file.Open(path, &found->file)) {
        *error = FileReadFailure(found->file.error);
        return 0;
    }
    // A file larger than memory can address is read only as far as it can.
    size_t size = size_t(std::min<uint64_t>(uint64_t(found->file.size), SIZE_MAX));
    ImageSource source{size, nullptr, [&file](size_t offset, size_t count, uint8_t* data) {
                           return file.Read(offset, count, data);
                       }};
    ImageReader reader(source);
    std::vector<uint8_t> held;
    int read = ReadImage(&reader, image, true, bytes != nullptr ? &held : nullptr, error);
    std::span<const uint8_t> head = reader.head();
    found->signature = IsDiskImageSignature(head.data(), head.size());
    if (start != nullptr) {
        start->clear();
        if (!found->signature) {
            start->resize(size_t(std::clamp<int64_t>(startLimit, 0, int64_t(size))));
            if (!source.read(0, start->size(), start->data())) start->clear();
        }
    }
    if (reader.failed()) {
        // The file shrank while it was read, or a read failed.
        found->file.error = EIO;
        *error = FileReadFailure(EIO);
        read = 0;
    }
    if (!read) return Fail(image);
    if (bytes != nullptr) *bytes = std::move(held);
    return 1;
}

int ExtractDiskFile(std::span<const uint8_t> image, const DiskFile& file,
                    std::vector<uint8_t>* bytes, std::string* error) {
    bytes->clear();
    if (!file.error.empty()) {
        *error = file.error;
        return 0;
    }
    bytes->reserve(file.size);
    for (const DiskSpan& span : file.spans) {
        if (span.offset > image.size() || span.length > image.size() - span.offset) {
            bytes->clear();
            *error = "lies outside the image";
            return 0;
        }
        const uint8_t* start = image.data() + span.offset;
        bytes->insert(bytes->end(), start, start + span.length);
    }
    return 1;
}

bool ReadDiskFileHeader(const uint8_t* record, int64_t fileSize, DiskFileHeader* header) {
    if (!IsDiskHeader(record, fileSize)) return false;
    header->type = record[kDiskHeaderTypeOffset];
    header->load = ReadU16le(record + kDiskHeaderLoadOffset);
    header->length = DiskHeaderFileLength(record);
    header->exec = ReadU16le(record + kDiskHeaderExecOffset);
    header->extension.clear();
    // The extension's bytes keep the file's attributes in bit 7.
    for (int32_t i = kDiskHeaderExtensionOffset; i < kDiskHeaderNameOffset + kDiskHeaderNameSize;
         ++i)
        header->extension.push_back(char(record[i] & 0x7F));
    while (!header->extension.empty() && header->extension.back() == ' ')
        header->extension.pop_back();
    return true;
}

bool ReadDiskFileHeader(const std::vector<uint8_t>& bytes, DiskFileHeader* header) {
    if (bytes.size() < size_t(kDiskHeaderSize)) return false;
    return ReadDiskFileHeader(bytes.data(), int64_t(bytes.size()), header);
}
