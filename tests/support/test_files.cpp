#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        path_ = fs::temp_directory_path() / ("qpv-test-" + std::to_string(random()));
        // A folder already there gives false and another number is tried; a failure to create one
        // throws, which ends the loop.
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    // Taking an error code keeps remove_all from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(path_, error);
}

std::string TempDir::File(const std::string& name) const { return (path_ / name).string(); }

std::string TempDir::Write(const std::string& name, const Bytes& bytes) const {
    std::string file = File(name);
    WriteFileBytes(file, bytes);
    return file;
}

bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    // The close comes first so that it happens even after a short write; it flushes buffered
    // bytes, so it can fail too.
    return std::fclose(file) == 0 && written;
}

Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes DiskHeaderFor(const std::string& name, uint8_t type, uint16_t load, uint32_t length,
                    uint16_t exec) {
    Bytes header(128, 0);
    // User number 0, then the file name padded with spaces to 8 + 3 characters.
    for (size_t i = 0; i < 11; ++i) header[1 + i] = i < name.size() ? uint8_t(name[i]) : ' ';
    header[18] = type;
    header[21] = uint8_t(load);
    header[22] = uint8_t(load >> 8);
    header[24] = uint8_t(length);
    header[25] = uint8_t(length >> 8);
    header[26] = uint8_t(exec);
    header[27] = uint8_t(exec >> 8);
    // Three bytes here, two at 24: a length of 70,000 (0x011170) is stored as 70 11 01 here and as
    // 70 11 there.
    header[64] = uint8_t(length);
    header[65] = uint8_t(length >> 8);
    header[66] = uint8_t(length >> 16);
    return WithChecksum(header);
}

Bytes WithChecksum(Bytes bytes) {
    unsigned sum = 0;
    for (size_t i = 0; i < 67; ++i) sum += bytes[i];
    bytes[67] = uint8_t(sum & 0xFF);
    bytes[68] = uint8_t(sum >> 8);
    return bytes;
}

Bytes WithFirstRecord(Bytes file, const std::string& nameField, uint32_t length) {
    file[0] = 0;
    std::copy(nameField.begin(), nameField.end(), file.begin() + 1);
    file[18] = 1;
    file[64] = uint8_t(length);
    file[65] = uint8_t(length >> 8);
    file[66] = uint8_t(length >> 16);
    return WithChecksum(file);
}

Bytes DiskHeader(const std::string& name) { return DiskHeaderFor(name, 2, 0, 0, 0); }

Bytes EarlierPicture() { return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 'o', 'l', 'd'}; }

Bytes Concat(const Bytes& header, const Bytes& body) {
    Bytes all = header;
    all.insert(all.end(), body.begin(), body.end());
    return all;
}
