// Writes the seed inputs of the fuzz targets, one folder per target, into the
// folder named on the command line: screen files raw and compressed, with and
// without a disk header (for the decoder, each followed by a capacity),
// palette files (each followed by a mode byte), binary resource files and
// menu templates, and disk images of both formats and both file systems.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "picture/palette_file.h"
#include "platform/core/backend.h"
#include "tests/support/disk_cases.h"
#include "tests/support/disk_writer.h"
#include "tests/support/overscan_fixtures.h"
#include "tests/support/resource_files.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"
#include "tests/support/window_fixtures.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<std::pair<std::string, Bytes>> Seeds;

Seeds ScreenFileSeeds() {
    Bytes picture = SampleScreenImage();
    Bytes compressed = EncodeScreenBlocks(picture, 4096);
    Bytes shortDump(picture.begin(), picture.end() - 48);
    return {
        {"empty", {}},
        {"literals", {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x42, 0x43, 0x44, 0x45}},
        {"run-of-256", {0x4D, 0x4A, 0x48, 0x00, 0x01, 0x01, 0x00, 0x5A}},
        {"block-ends-in-run", {0x4D, 0x4A, 0x48, 0x03, 0x00, 0x01, 0x05, 0x51, 0x52}},
        {"zero-length-block", {0x4D, 0x4A, 0x48, 0x00, 0x00, 0x01, 0x08, 0x57, 0x41}},
        {"raw", picture},
        {"raw-after-header", Concat(DiskHeader(), picture)},
        {"short-raw", shortDump},
        {"compressed", compressed},
        {"compressed-after-header", Concat(DiskHeader(), compressed)},
        {"header-only", DiskHeader()},
        {"long-compressed", EncodeScreenBlocks(NoisyScreenImage(), 4096)},
        {"false-header", WithFirstRecord(picture, "PIC.1   \x13\x01\x01", 0xC04000)},
        {"header-of-a-file-cut-short",
         Concat(DiskHeaderFor("PICTURE SCR", 2, 0xC000, 0x4000, 0xC000), shortDump)},
    };
}

// The screen files, and a program's start.
Seeds PictureCheckSeeds() {
    Seeds seeds = ScreenFileSeeds();
    seeds.push_back({"program", {'M', 'Z', 0x90, 0x00, 0x03, 0x00}});
    return seeds;
}

Seeds PaletteSeeds() {
    Bytes builtIn(BuiltInPalette, BuiltInPalette + kBuiltInPaletteSize);
    Bytes wrongChecksum = Concat(DiskHeader("PICTURE PAL"), builtIn);
    wrongChecksum[67] ^= 1;
    return {
        {"no-palette-mode-1", {0x01}},
        {"record-mode-0", Concat(builtIn, {0x00})},
        {"record-mode-1", Concat(builtIn, {0x01})},
        {"record-mode-2", Concat(builtIn, {0x02})},
        {"record-after-header", Concat(Concat(DiskHeader("PICTURE PAL"), builtIn), {0x02})},
        {"wrong-checksum", Concat(wrongChecksum, {0x00})},
        {"short-record", Concat(Bytes(builtIn.begin(), builtIn.begin() + 40), {0x01})},
        {"header-only", Concat(DiskHeader("PICTURE PAL"), {0x00})},
    };
}

// The viewer's compiled menu resources, every cut of them and each of their
// bytes set to 0x00, to 0xFF and with its top bit flipped; a file of several
// entries before the menu; menu templates alone.
Seeds MenuSeeds() {
    Bytes module(kModuleResources, kModuleResources + kModuleResources_SIZE);
    Bytes nested = MenuTemplate();
    PutPopup(&nested, 0, u"&Top");
    PutItem(&nested, 0x0001, 1, u"Grey\tCtrl+G");
    PutPopup(&nested, 0x0080, u"Inner \u00c4 \U0001F600");
    PutItem(&nested, 0, 0, u"");
    PutItem(&nested, 0x0080, 2, u"Deep");
    PutItem(&nested, 0x0080, 3, u"Last");
    Bytes several = ResourceFile();
    PutResource(&several, {kMenuResourceType, u""}, {0, u"NAMED"}, nested);
    PutResource(&several, {5, u""}, {101, u""}, nested);
    PutResource(&several, {0, u"ODD"}, {101, u""}, {1, 2, 3});
    PutResource(&several, {kMenuResourceType, u""}, {101, u""}, nested);
    // Unpaired surrogates, after a header with two bytes more.
    Bytes odd = {0x00, 0x00, 0x02, 0x00, 0xEE, 0xEE};
    PutPopup(&odd, 0x0080, u"\xD800x\xDC00");
    PutItem(&odd, 0x0080, 7, u"\xDBFF");
    Seeds seeds = {{"module", module},
                   {"several-entries", several},
                   {"template", nested},
                   {"unpaired-surrogates", odd}};
    for (size_t length = 0; length < module.size(); ++length) {
        seeds.push_back({"module-cut-" + std::to_string(length),
                         Bytes(module.begin(), module.begin() + long(length))});
    }
    for (size_t i = 0; i < module.size(); ++i) {
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(module[i] ^ 0x80)}) {
            Bytes damaged = module;
            damaged[i] = value;
            char name[40];
            std::snprintf(name, sizeof name, "module-%zu-%02X", i, unsigned(value));
            seeds.push_back({name, damaged});
        }
    }
    return seeds;
}

// The screen files again, each followed by a capacity (two bytes, low first).
Seeds DecoderSeeds() {
    Seeds seeds;
    const uint16_t capacities[] = {16384, 4, 300, 0};
    size_t next = 0;
    for (const auto& [name, bytes] : ScreenFileSeeds()) {
        uint16_t capacity = capacities[next++ % 4];
        seeds.emplace_back(name, Concat(bytes, {uint8_t(capacity & 0xFF), uint8_t(capacity >> 8)}));
    }
    return seeds;
}

Seeds FileNameSeeds() {
    return {
        {"plain", Bytes{'p', 'i', 'c', '.', 's', 'c', 'r'}},
        {"text", Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, '.', 's', 'c', 'r'}},
        {"bytes", Bytes{0xFF, 0xFE, 0x80, 0x01, '\\', '"', '\n', 0xED, 0xA0, 0x80}},
        {"marks", Bytes{0x01, 'z', 'z', 0x01, 'f', 'f', '\\', 'u', '0', '0', '0', '1'}},
    };
}

// Small images of three tracks, which the fuzzer changes quickly, and whole
// sample disks.
// The words of a Plus palette: every level of each gun.
constexpr uint16_t kPlusWords[16] = {0x000, 0x111, 0x222, 0x333, 0x444, 0x555, 0x666, 0x777,
                                     0x888, 0x999, 0xAAA, 0xBBB, 0xCCC, 0xDDD, 0xEEE, 0xFFF};

// Firmware inks, which the overscan seeds take as hardware inks too.
const uint8_t kSeedInks[16] = {0, 26, 6, 18, 2, 24, 20, 8, 13, 10, 9, 3, 11, 15, 23, 4};

// A disk of an overscan pair, a BASIC-saved overscan screen and a sprite bank
// with its sprite palette.
Bytes OverscanDisk() {
    const uint16_t words[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789, 0x0ABC,
                                0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
    Bytes memory = PairMemory(1, kPlusWords, kSeedInks);
    return DiskImageOf({{0, "PAIR.GO1", PairFirstHalf(memory)},
                        {0, "PAIR.GO2", PairSecondHalf(memory)},
                        {0, "BASIC.SCR", BasicOverscanFile(nullptr, kSeedInks)},
                        {0, "SPRITES.SPR", OnDisk(SpriteBankBody(64), "SPRITES SPR")},
                        {0, "SPRITES.KIT", OnDisk(SpritePaletteBytes(words), "SPRITES KIT")}});
}

Seeds DiskImageSeeds() {
    std::vector<TestFile> files = {
        {0, "A.SCR", Concat(DiskHeader("A       SCR"), Bytes(2000, 0x41))},
        {0, "A.PAL", Bytes(207, 0x54)},
        {2, "B.BIN", Bytes(5000, 0x42)},
        {0, "GONE.SCR", Bytes(300, 0x43), true},
    };
    auto small = [&](TestFormat format, bool extended, int sides) {
        DiskLayout layout =
            FormattedDisk(format, extended, sides, format == TestFormat::kData ? 3 : 5);
        WriteFiles(&layout, format, files);
        return WriteDiskImage(layout);
    };
    DiskLayout missing = FormattedDisk(TestFormat::kData, true, 1, 3);
    WriteFiles(&missing, TestFormat::kData, files);
    missing.tracks[1].sectors.pop_back();
    missing.tracks[2].present = false;
    Seeds seeds = {
        {"data-standard", small(TestFormat::kData, false, 1)},
        {"data-extended", small(TestFormat::kData, true, 1)},
        {"system-standard", small(TestFormat::kSystem, false, 1)},
        {"system-extended-two-sides", small(TestFormat::kSystem, true, 2)},
        {"data-standard-two-sides", small(TestFormat::kData, false, 2)},
        {"missing-sector-and-track", WriteDiskImage(missing)},
        {"overscan-and-sprites", OverscanDisk()},
        {"windows-and-plus-palettes",
         [] {
             DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1, 3);
             WriteFiles(&layout, TestFormat::kData,
                        {{0, "T.WIN", OnDisk(SampleWindowBody(40, 6))},
                         {0, "T.KIT", OnDisk(PlusPaletteBytes(kPlusWords))},
                         {1, "T.WIN", SampleWindowBody(9, 3)},
                         {1, "T.KIT", Bytes(20, 0x0F)}});
             return WriteDiskImage(layout);
         }()},
        {"screens-under-other-names",
         [] {
             DiskLayout layout = FormattedDisk(TestFormat::kData, true, 1, 3);
             WriteFiles(
                 &layout, TestFormat::kData,
                 {{0, "S.BAK",
                   Concat(DiskHeaderFor("S       SCR", 2, 0x4000, 0x4000, 0), Bytes(1000, 0x51))},
                  {0, "S.BIN",
                   Concat(DiskHeaderFor("S       BIN", 2, 0xC000, 0x3F00, 0), Bytes(1000, 0x52))},
                  {0, "F.BIN", WithFirstRecord(Bytes(1000, 0x53), "F.1        ", 0xC04000)}});
             return WriteDiskImage(layout);
         }()},
        {"sample-data-extended", SampleDiskImage(TestFormat::kData, true, 1)},
        {"sample-system-standard", SampleDiskImage(TestFormat::kSystem, false, 1)},
    };
    // Shared blocks, an invalid entry, sectors of another cylinder, after the
    // sample disk on every kind of image.
    std::vector<DiskCase> cases = DiskReadingCases();
    for (size_t i = std::size(kDiskVariants); i < cases.size(); ++i)
        seeds.emplace_back(std::string("case-") + cases[i].name, std::move(cases[i].image));
    return seeds;
}

// A file as the thumbnail provider takes it, after a byte that chooses the
// thumbnail's side.
Seeds FileThumbnailSeeds() {
    Bytes program{'M', 'Z'};
    program.resize(1024, 0);
    Seeds seeds{
        {"program", program},
        {"screen", Concat(DiskHeader(), SampleScreenImage())},
        {"compressed", EncodeScreenBlocks(SampleScreenImage(), 4096)},
        {"disk", SampleDiskImage(TestFormat::kData, true, 1)},
        {"window", OnDisk(SampleWindowBody(77, 20))},
        {"tall-window", EncodeScreenBlocks(SampleWindowBody(16, 100), 4096)},
        {"window-disk", DiskImageOf({{0, "TITLE.WIN", OnDisk(SampleWindowBody(160, 50))},
                                     {0, "TITLE.KIT", OnDisk(PlusPaletteBytes(kPlusWords))}})},
        {"self-displaying", SelfDisplayingFile(kSelfDisplayingLayout, 0, kSeedInks)},
        {"pair-half", PairFirstHalf(PairMemory(0, kPlusWords, kSeedInks))},
        {"sprites", OnDisk(SpriteBankBody(16), "SPRITES SPR")},
        {"overscan-disk", OverscanDisk()},
    };
    for (auto& [name, bytes] : seeds) bytes.insert(bytes.begin(), uint8_t(name.size() * 7));
    return seeds;
}

// What an existing output may hold: a PNG, an empty file, a screen, a window,
// a disk image, text.
Seeds ExistingOutputSeeds() {
    return Seeds{
        {"png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}},
        {"empty", Bytes{}},
        {"screen", Concat(DiskHeader(), SampleScreenImage())},
        {"compressed", EncodeScreenBlocks(SampleScreenImage(), 4096)},
        {"window", OnDisk(SampleWindowBody(77, 20))},
        {"disk", SampleDiskImage(TestFormat::kData, true, 1)},
        {"text", Bytes{'n', 'o', 't', 'e', 's', '\n'}},
    };
}

// Window files raw and in blocks, with and without a header, and damaged ones;
// Plus palette files. Each is followed by a mode byte.
Seeds WindowFileSeeds() {
    Bytes body = SampleWindowBody(77, 20);
    Bytes blocks = EncodeScreenBlocks(body, 300);
    const uint16_t words[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                                0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
    Bytes kit = PlusPaletteBytes(words);
    Seeds seeds = {
        {"raw-mode-0", Concat(body, {0x00})},
        {"raw-on-disk-mode-1", Concat(OnDisk(body), {0x01})},
        {"blocks-mode-2", Concat(blocks, {0x02})},
        {"blocks-on-disk-mode-1", Concat(OnDisk(blocks), {0x01})},
        {"one-pixel", Concat(SampleWindowBody(1, 1), {0x02})},
        {"largest", Concat(SampleWindowBody(1024, 128), {0x01})},
        {"largest-in-blocks",
         Concat(EncodeScreenBlocks(SampleWindowBody(1024, 128), 4096), {0x00})},
        {"trailer-of-zeros", Concat(WindowBody(WindowRows(77, 20), 0, 0), {0x01})},
        {"filler", Bytes(1025, 0xE5)},
        {"plus-palette", Concat(kit, {0x00})},
        {"plus-palette-on-disk", Concat(OnDisk(kit, "PICTURE KIT"), {0x00})},
        {"plus-palette-short", Bytes(kit.begin(), kit.end() - 1)},
    };
    return seeds;
}

// Overscan files of each layout, each followed by the byte that chooses it
// (0 a pair, its halves back to back; 1 the BASIC program; 2 self-displaying;
// 3 a screen with its own routine).
Seeds OverscanSeeds() {
    const uint16_t plus[16] = {0x0000, 0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789,
                               0x0ABC, 0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
    const uint8_t inks[16] = {0, 26, 6, 18, 2, 24, 20, 8, 13, 10, 9, 3, 11, 15, 23, 4};
    Bytes memory = PairMemory(1, plus, inks);
    return {
        {"pair", Concat(Concat(PairFirstHalf(memory), PairSecondHalf(memory)), {0})},
        {"basic-plus", Concat(BasicOverscanFile(plus, inks), {1})},
        {"basic-inks", Concat(BasicOverscanFile(nullptr, inks), {1})},
        {"self-displaying", Concat(SelfDisplayingFile(kSelfDisplayingLayout, 0, inks), {2})},
        {"self-displaying-small",
         Concat(SelfDisplayingFile(CrtcLayout{32, 20, 0x0D00}, 2, inks), {2})},
        {"screen-routine", Concat(ScreenWithRoutine(1, inks), {3})},
    };
}

// Sprite banks of 16 and 64 sprites, and sprite palettes.
Seeds SpriteBankSeeds() {
    const uint16_t words[15] = {0x0FFF, 0x0F00, 0x00F0, 0x000F, 0x0123, 0x0456, 0x0789, 0x0ABC,
                                0x0DEF, 0x0F0F, 0x0FF0, 0x00FF, 0x0321, 0x0654, 0x0987};
    return {
        {"bank-16", SpriteBankBody(16)},
        {"bank-64-on-disk", OnDisk(SpriteBankBody(64), "SPRITES SPR")},
        {"palette", SpritePaletteBytes(words)},
        {"palette-on-disk", OnDisk(SpritePaletteBytes(words), "SPRITES KIT")},
    };
}

bool WriteSeeds(const fs::path& folder, const Seeds& seeds) {
    std::error_code error;
    fs::create_directories(folder, error);
    for (const auto& [name, bytes] : seeds) {
        if (!WriteFileBytes((folder / name).string(), bytes)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    fs::path seeds(argv[1]);
    if (!WriteSeeds(seeds / "fuzz_screen_file", ScreenFileSeeds()) ||
        !WriteSeeds(seeds / "fuzz_palette_render", PaletteSeeds()) ||
        !WriteSeeds(seeds / "fuzz_menu_resource", MenuSeeds()) ||
        !WriteSeeds(seeds / "fuzz_info_json", FileNameSeeds()) ||
        !WriteSeeds(seeds / "fuzz_screen_decoder", DecoderSeeds()) ||
        !WriteSeeds(seeds / "fuzz_disk_image", DiskImageSeeds()) ||
        !WriteSeeds(seeds / "fuzz_picture_check", PictureCheckSeeds()) ||
        !WriteSeeds(seeds / "fuzz_file_thumbnail", FileThumbnailSeeds()) ||
        !WriteSeeds(seeds / "fuzz_window_file", WindowFileSeeds()) ||
        !WriteSeeds(seeds / "fuzz_existing_output", ExistingOutputSeeds()) ||
        !WriteSeeds(seeds / "fuzz_overscan_file", OverscanSeeds()) ||
        !WriteSeeds(seeds / "fuzz_sprite_bank", SpriteBankSeeds())) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
