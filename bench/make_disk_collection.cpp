// Writes a collection of disk images for the render command's benchmarks:
//   make_disk_collection FOLDER IMAGES SCREENS TRACKS [loose]
// IMAGES images named gNNNNN.dsk in FOLDER, each with SCREENS picture-like
// screen files (each its own scene, in mode i % 3, every other one with its
// palette file) and a small BASIC-like file, on a disk of TRACKS tracks.
// Every fourth image is in the SYSTEM format, every other one extended, so
// that the collection has each kind of track layout. With "loose", the same
// screen and palette files are written as files of FOLDER instead
// (gNNNNN-PICn.SCR and .PAL), for the same pictures beside the images.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/disk_writer.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::string(argv[5]) == "loose")) {
        std::fprintf(stderr, "usage: %s FOLDER IMAGES SCREENS TRACKS [loose]\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    int images = std::atoi(argv[2]);
    int screens = std::atoi(argv[3]);
    int tracks = std::atoi(argv[4]);
    bool loose = argc == 6;
    std::filesystem::create_directories(folder);
    for (int i = 0; i < images; ++i) {
        TestFormat format = i % 4 == 3 ? TestFormat::kSystem : TestFormat::kData;
        std::vector<TestFile> files;
        for (int s = 0; s < screens; ++s) {
            unsigned seed = unsigned(i * screens + s);
            std::string name = "PIC" + std::to_string(s);
            Bytes image = RealScreenImage(int(seed % 3), seed);
            files.push_back({0, name + ".SCR", HeaderedScreen(name + "    SCR", image)});
            if (s % 2 == 0)
                files.push_back(
                    {0, name + ".PAL",
                     Concat(DiskHeader(name + "    PAL"), FixturePalette(uint8_t(seed % 3)))});
        }
        char name[32];
        if (loose) {
            for (const TestFile& file : files) {
                std::snprintf(name, sizeof name, "/g%05d-", i);
                if (!WriteFileBytes(folder + name + file.name, file.bytes)) return 1;
            }
            continue;
        }
        files.push_back({0, "LOADER.BAS", Bytes(700, 0x20)});
        DiskLayout layout = FormattedDisk(format, i % 2 == 1, 1, tracks);
        WriteFiles(&layout, format, files);
        std::snprintf(name, sizeof name, "/g%05d.dsk", i);
        if (!WriteFileBytes(folder + name, WriteDiskImage(layout))) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
