// Fixture files for tests: a fresh temporary folder and files written into it.
#ifndef QPV_TESTS_SUPPORT_TEST_FILES_H
#define QPV_TESTS_SUPPORT_TEST_FILES_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

// A folder under the system's temporary folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as a string.
    std::string File(const std::string& name) const;
    // Writes `bytes` to `name` inside the folder and returns its path; a test
    // that reads it back fails when it could not be written.
    std::string Write(const std::string& name, const Bytes& bytes) const;

private:
    std::filesystem::path path_;
};

// Writes `size` bytes to the file at `path`, replacing it; false when the file
// cannot be written whole.
bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size);
inline bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    return WriteFileBytes(path, bytes.data(), bytes.size());
}

// The whole contents of a file; empty when it cannot be read.
Bytes ReadFileBytes(const std::string& path);

// `bytes` (at least 69) with bytes 67 and 68 set to the sum of bytes 0 to 66,
// low byte first: the disk header's checksum.
Bytes WithChecksum(Bytes bytes);

// A 128-byte disk header whose checksum holds, for a file named `name` (8 + 3
// characters), of file type `type` (byte 18), loaded at `load` (bytes 21-22),
// `length` bytes long (bytes 24-25 and 64-66) and run from `exec` (26-27).
Bytes DiskHeaderFor(const std::string& name, uint8_t type, uint16_t load, uint32_t length,
                    uint16_t exec);

// `file` (128 bytes or more) with a first record that passes the disk
// header's checksum whatever else it holds: user 0, the 11 bytes of
// `nameField` at bytes 1 to 11, file type 1 and `length` at bytes 64 to 66.
Bytes WithFirstRecord(Bytes file, const std::string& nameField, uint32_t length);

// The same for a binary file named `name`, its other fields zero.
Bytes DiskHeader(const std::string& name = "PICTURE SCR");

// An earlier output, which any run may replace: the PNG signature, then "old".
Bytes EarlierPicture();

// `header` followed by `body`.
Bytes Concat(const Bytes& header, const Bytes& body);

// The little-endian numbers at `bytes`, which the caller has checked are there.
inline uint16_t U16le(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }
inline uint32_t U32le(const uint8_t* bytes) {
    return uint32_t(U16le(bytes)) | uint32_t(U16le(bytes + 2)) << 16;
}

#endif
