// Prints the resources of a Windows program, one a line: type, name,
// language and size in bytes.
//
//   list_pe_resources PROGRAM.exe
#include <cstdio>
#include <vector>

#include "tests/support/pe_resources.h"
#include "tests/support/test_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM.exe\n", argv[0]);
        return 2;
    }
    Bytes file = ReadFileBytes(argv[1]);
    std::vector<PeResource> resources;
    if (!ReadPeResources(file.data(), file.size(), &resources)) {
        std::fprintf(stderr, "%s: no readable resource directory\n", argv[1]);
        return 1;
    }
    std::printf("%-14s %5s %9s %7s\n", "type", "name", "language", "bytes");
    for (const PeResource& resource : resources) {
        std::printf("%-14s %5d %4u %04X %7zu\n", ResourceTypeName(resource.type).c_str(),
                    resource.id, unsigned(resource.language), unsigned(resource.language),
                    resource.size);
    }
    return 0;
}
