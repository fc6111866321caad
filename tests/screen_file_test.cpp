// Screen files: reading a file's start, the disk header, the "MJH" block decoder
// and the 16,384-byte screen image built from a file.
#include "picture/screen_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/screen_decoder_stepwise.h"
#include "tests/support/screen_samples.h"
#include "tests/support/test_files.h"

namespace {

// Bytes around an output buffer that nothing may change.
constexpr uint8_t kGuard = 0xEE;
constexpr size_t kGuardSize = 64;

// `bytes` followed by zeros up to `size`.
Bytes Padded(Bytes bytes, size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

// `count` bytes that never repeat within a line and do not start with a block
// signature.
Bytes Pattern(size_t count) {
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

// A buffer of `size` bytes with guards on both sides; Inside() is the buffer.
struct GuardedBuffer {
    explicit GuardedBuffer(size_t size, uint8_t fill)
        : bytes(kGuardSize + size + kGuardSize, kGuard), size(size) {
        std::fill(bytes.begin() + kGuardSize, bytes.end() - kGuardSize, fill);
    }
    uint8_t* Inside() { return bytes.data() + kGuardSize; }
    Bytes Contents() const {
        return Bytes(bytes.begin() + kGuardSize, bytes.begin() + kGuardSize + long(size));
    }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuardSize; ++i) {
            if (bytes[i] != kGuard || bytes[bytes.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }
    Bytes bytes;
    size_t size;
};

// The screen image that LoadScreenImage makes of `file`, from an exactly sized
// copy of it into an image that starts out dirty.
Bytes LoadImage(const Bytes& file, bool* guardsIntact) {
    GuardedBuffer image(kScreenImageSize, 0xCD);
    Bytes exact(file);
    LoadScreenImage(exact.empty() ? nullptr : exact.data(), int32_t(exact.size()), image.Inside());
    *guardsIntact = image.GuardsIntact();
    return image.Contents();
}

// A file of `size` bytes, a pattern behind a first record that passes the
// disk header's checksum (WithFirstRecord).
Bytes FileWithRecord(const std::string& nameField, uint32_t length, size_t size) {
    return WithFirstRecord(Pattern(size), nameField, length);
}

TEST(HasDiskHeader, ChecksumOverTheFirst67Bytes) {
    struct Case {
        const char* name;
        Bytes data;
        bool expected;
    };
    Bytes header = DiskHeader();
    Bytes wrongLow = header;
    wrongLow[67] ^= 1;
    Bytes wrongHigh = header;
    wrongHigh[68] ^= 1;
    Bytes restIgnored = header;
    std::fill(restIgnored.begin() + 69, restIgnored.end(), 0xFF);
    Bytes checksumNotSummed = header;
    checksumNotSummed[66] ^= 0x20;  // the last summed byte
    // Every byte summed high but the length, which a file of 128 bytes holds.
    Bytes allHigh(128, 0xFF);
    std::fill(allHigh.begin() + 64, allHigh.begin() + 67, 0);
    Bytes zeroPrefixRestSet(128, 0);
    std::fill(zeroPrefixRestSet.begin() + 69, zeroPrefixRestSet.end(), 0x55);
    Bytes longFile = Concat(header, Pattern(20000));
    const Case cases[] = {
        {"ValidHeader", header, true},
        {"WrongChecksumLowByte", wrongLow, false},
        {"WrongChecksumHighByte", wrongHigh, false},
        {"BytesAfterTheChecksumIgnored", restIgnored, true},
        {"Byte66ChangedWithoutChecksum", checksumNotSummed, false},
        {"BytesSummedUnsigned", WithChecksum(allHigh), true},
        {"OneByteShortOf128", Bytes(header.begin(), header.end() - 1), false},
        {"ShortFileWithMatchingChecksum", WithChecksum(Padded(Pattern(67), 100)), false},
        {"AllZeroPrefixIsNoHeader", Bytes(128, 0), false},
        {"ZeroSumWithOtherBytesSet", zeroPrefixRestSet, false},
        {"HeaderOfALongFile", longFile, true},
        {"EmptyData", Bytes(), false},
        // A length past the file's end and a name field no file name fills:
        // a picture whose first record passes the checksum by chance.
        {"PictureWithADotInTheNameField", FileWithRecord("PIC.1   \x13\x01\x01", 0xC04000, 16384),
         false},
        {"ControlCharacterInTheName", FileWithRecord("PIC\x05    SCR", 16385, 16384), false},
        {"ByteAboveTildeInTheName", FileWithRecord("PIC\x7F    SCR", 16385, 16384), false},
        {"Bit7OfTheNameCounts", FileWithRecord("\xD0IC     SCR", 16385, 16384), false},
        {"Bit7OfTheExtensionIsMasked", FileWithRecord("PIC     \xD3\xC3\xD2", 16385, 16384), true},
        // Either alone leaves a header: a real one on a file cut short, or an
        // odd name whose length the file holds.
        {"RealHeaderOfAFileCutShort", FileWithRecord("PICTURE SCR", 16384, 16256), true},
        {"OddNameWithinTheFile", FileWithRecord("PIC.1   \x13\x01\x01", 16384, 16384), true},
    };
    for (const Case& c : cases) {
        Bytes exact(c.data);
        EXPECT_EQ(HasDiskHeader(exact.data(), int32_t(exact.size())), c.expected) << c.name;
    }
}

TEST(DecodeScreenBlocks, TokensAndBlocks) {
    struct Case {
        const char* name;
        Bytes input;
        int32_t capacity;
        Bytes expected;  // the first bytes written; the rest of the capacity stays zero
    };
    const Case cases[] = {
        {"Literals",
         {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x42, 0x43, 0x44, 0x45},
         16384,
         {0x41, 0x42, 0x43, 0x44, 0x45}},
        {"RunBetweenLiterals",
         {0x4D, 0x4A, 0x48, 0x06, 0x00, 0x41, 0x01, 0x03, 0x42, 0x43, 0x44},
         16384,
         {0x41, 0x42, 0x42, 0x42, 0x43, 0x44}},
        {"StrayBytesAroundSignatureLetters",
         {0x78, 0x4D, 0x79, 0x4A, 0x7A, 0x48, 0x02, 0x00, 0x50, 0x51},
         16384,
         {0x50, 0x51}},
        {"TwoBlocks",
         {0x4D, 0x4A, 0x48, 0x02, 0x00, 0x41, 0x42, 0x4D, 0x4A, 0x48, 0x02, 0x00, 0x43, 0x44},
         16384,
         {0x41, 0x42, 0x43, 0x44}},
        {"RunCountZeroMeans256",
         {0x4D, 0x4A, 0x48, 0x00, 0x01, 0x01, 0x00, 0x5A},
         16384,
         Bytes(256, 0x5A)},
        {"LengthHighByteCounts",
         {0x4D, 0x4A, 0x48, 0x02, 0x01, 0x01, 0x00, 0x61, 0x62, 0x63, 0x64},
         16384,
         Concat(Bytes(256, 0x61), {0x62, 0x63})},
        {"BlockEndsInsideRun",
         {0x4D, 0x4A, 0x48, 0x03, 0x00, 0x01, 0x05, 0x51, 0x52},
         16384,
         {0x51, 0x51, 0x51}},
        {"BlockAfterBlockEndingInRun",
         {0x4D, 0x4A, 0x48, 0x02, 0x00, 0x01, 0x02, 0x41, 0x4D, 0x4A, 0x48, 0x01, 0x00, 0x42},
         16384,
         {0x41, 0x41, 0x42}},
        {"LiteralOneWrittenAsRun", {0x4D, 0x4A, 0x48, 0x01, 0x00, 0x01, 0x01, 0x01}, 16384, {0x01}},
        {"RunOfSignatureLetter",
         {0x4D, 0x4A, 0x48, 0x04, 0x00, 0x01, 0x04, 0x4D},
         16384,
         {0x4D, 0x4D, 0x4D, 0x4D}},
        {"ZeroLengthBlockNeverEnds",
         {0x4D, 0x4A, 0x48, 0x00, 0x00, 0x41, 0x4D, 0x4A, 0x48, 0x02, 0x00, 0x43, 0x44},
         16384,
         {0x41, 0x4D, 0x4A, 0x48, 0x02, 0x00, 0x43, 0x44}},
        {"ZeroLengthBlockFillsCapacity",
         {0x4D, 0x4A, 0x48, 0x00, 0x00, 0x01, 0x00, 0x33},
         5,
         Bytes(5, 0x33)},
        {"CapacityStopsRun", {0x4D, 0x4A, 0x48, 0x0A, 0x00, 0x01, 0x08, 0x57}, 4, Bytes(4, 0x57)},
        {"CapacityStopsLiterals",
         {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x42, 0x43},
         2,
         {0x41, 0x42}},
        {"ZeroCapacity", {0x4D, 0x4A, 0x48, 0x01, 0x00, 0x41}, 0, {}},
        {"InputEndsInsideBlock", {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x42}, 16384, {0x41, 0x42}},
        {"InputEndsInsideSignature", {0x4D, 0x4A}, 16384, {}},
        {"InputEndsInsideLength", {0x4D, 0x4A, 0x48, 0x05}, 16384, {}},
        {"InputEndsAfterRunMarker", {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x01}, 16384, {0x41}},
        {"InputEndsAfterRunCount", {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x01, 0x03}, 16384, {}},
        {"SignatureLettersOutOfOrder", {0x48, 0x4A, 0x4D, 0x02, 0x00, 0x41, 0x42}, 16384, {}},
        {"NoInput", {}, 16384, {}},
    };
    for (const Case& c : cases) {
        GuardedBuffer destination(size_t(c.capacity), 0);
        Bytes exact(c.input);
        DecodeScreenBlocks(exact.data(), int32_t(exact.size()), destination.Inside(), c.capacity);
        EXPECT_EQ(destination.Contents(), Padded(c.expected, size_t(c.capacity))) << c.name;
        EXPECT_TRUE(destination.GuardsIntact()) << c.name;
    }
}

TEST(LoadScreenImage, RawCompressedAndHeader) {
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected;
    };
    Bytes raw = Pattern(16384);
    Bytes picture = SampleScreenImage();
    // A record that passes the checksum by chance, with a length the file
    // holds: nothing tells it from a header.
    Bytes accidentalHeader = Pattern(16384);
    std::fill(accidentalHeader.begin() + 64, accidentalHeader.begin() + 67, 0);
    accidentalHeader = WithChecksum(accidentalHeader);
    // One whose length is past the file's end and whose name field holds a
    // '.' is the picture's first bytes.
    Bytes falseHeader = FileWithRecord("PIC.1   \x13\x01\x01", 0xC04000, 16384);
    // A real header on a file cut short.
    Bytes cutShort =
        Concat(DiskHeaderFor("PICTURE SCR", 2, 0xC000, 16384, 0xC000), Pattern(16384 - 128));
    Bytes accidentalHeaderThenBlocks = accidentalHeader;
    for (size_t i = 128; i < accidentalHeaderThenBlocks.size(); ++i) {
        accidentalHeaderThenBlocks[i] = 0;
    }
    const Bytes block = {0x4D, 0x4A, 0x48, 0x05, 0x00, 0x41, 0x42, 0x43, 0x44, 0x45};
    std::copy(block.begin(), block.end(), accidentalHeaderThenBlocks.begin() + 128);
    Bytes blankFirstLine = Pattern(16384);
    std::fill(blankFirstLine.begin(), blankFirstLine.begin() + 80, 0);
    Bytes strayBeforeSignature = {0x78, 0x4D, 0x4A, 0x48, 0x02, 0x00, 0x50, 0x51};
    Bytes shortWithChecksum = WithChecksum(Padded(Pattern(67), 127));
    const Case cases[] = {
        {"RawExactSize", raw, raw},
        {"RawAfterHeader", Concat(DiskHeader(), raw), raw},
        {"RawLongerThanImage", Pattern(20000), raw},
        {"RawAfterHeaderLongerThanImage", Concat(DiskHeader(), Pattern(20000)), raw},
        {"ShortRawDumpCopiedFromStart", Pattern(16384 - 48), Padded(Pattern(16384 - 48), 16384)},
        {"ShortRawDumpAfterHeader", Concat(DiskHeader(), Pattern(16336)),
         Padded(Pattern(16336), 16384)},
        {"OneByteShortWithSignatureDecoded", Padded(block, 16383),
         Padded({0x41, 0x42, 0x43, 0x44, 0x45}, 16384)},
        {"Compressed", EncodeScreenBlocks(picture, 4096), picture},
        {"CompressedAfterHeader", Concat(DiskHeader(), EncodeScreenBlocks(picture, 16384)),
         picture},
        {"AccidentalChecksumMakesShortRawBody", accidentalHeader,
         Padded(Bytes(accidentalHeader.begin() + 128, accidentalHeader.end()), 16384)},
        {"AccidentalChecksumBeforeBlocks", accidentalHeaderThenBlocks,
         Padded({0x41, 0x42, 0x43, 0x44, 0x45}, 16384)},
        {"FalseHeaderIsPartOfThePicture", falseHeader, falseHeader},
        {"RealHeaderOnAFileCutShort", cutShort, Padded(Pattern(16384 - 128), 16384)},
        {"BlankFirstLineIsNoHeader", blankFirstLine, blankFirstLine},
        {"StrayByteBeforeSignatureIsRaw", strayBeforeSignature,
         Padded(strayBeforeSignature, 16384)},
        {"ShortFileNeverHasHeader", shortWithChecksum, Padded(shortWithChecksum, 16384)},
        {"EmptyFile", {}, Bytes(16384, 0)},
        {"HeaderOnly", DiskHeader(), Bytes(16384, 0)},
    };
    for (const Case& c : cases) {
        bool guardsIntact = false;
        EXPECT_EQ(LoadImage(c.file, &guardsIntact), c.expected) << c.name;
        EXPECT_TRUE(guardsIntact) << c.name;
    }
}

// Every mutation of a valid file still loads inside the image: no byte around
// it changes (and, under AddressSanitizer, no byte outside the file is read).
// The first `mutatedBytes` bytes are mutated one by one.
void ExpectMutationsStayInImage(const char* name, const Bytes& file, size_t mutatedBytes) {
    auto load = [&](const Bytes& mutated, const char* what, size_t where) {
        bool guardsIntact = false;
        LoadImage(mutated, &guardsIntact);
        if (!guardsIntact) ADD_FAILURE() << name << ": " << what << " at " << where;
        return guardsIntact;
    };
    Bytes mutated = file;
    size_t limit = std::min(mutatedBytes, file.size());
    for (size_t i = 0; i < limit; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            mutated[i] = uint8_t(file[i] ^ (1 << bit));
            if (!load(mutated, "bit flip", i * 8 + size_t(bit))) return;
        }
        for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF)}) {
            mutated[i] = value;
            if (!load(mutated, value ? "byte set to FF" : "byte set to 00", i)) return;
        }
        mutated[i] = file[i];
    }
    // Cuts near either end of the file, and every 97th length between them.
    for (size_t length = 0; length < file.size(); ++length) {
        bool nearEnd = length < limit || file.size() - length <= limit;
        if (!nearEnd && length % 97 != 0) continue;
        if (!load(Bytes(file.begin(), file.begin() + long(length)), "truncation", length)) return;
    }
}

TEST(LoadScreenImage, MutatedFilesStayInsideImage) {
    Bytes picture = SampleScreenImage();
    // A small picture area, so that every byte of the compressed files is mutated.
    Bytes lines(picture.begin(), picture.begin() + 480);
    Bytes compressed = EncodeScreenBlocks(lines, 100);
    // A raw dump that happens to start like a block of length 0: every shorter
    // cut of it is decoded as blocks to its end.
    Bytes raw = picture;
    std::copy(compressed.begin(), compressed.begin() + 3, raw.begin());
    raw[3] = raw[4] = 0;
    ExpectMutationsStayInImage("Compressed", compressed, compressed.size());
    ExpectMutationsStayInImage("CompressedAfterHeader", Concat(DiskHeader(), compressed),
                               128 + compressed.size());
    // Beyond the header and the first bytes of the body a raw file's bytes are
    // only copied or decoded as data, so they are not mutated one by one.
    ExpectMutationsStayInImage("RawAfterHeader", Concat(DiskHeader(), raw), 128 + 64);
}

// The decoder writes exactly what the byte-at-a-time state machine writes, and
// nothing where it writes nothing, for the sample picture's blocks cut at many
// lengths (every one near either end), into capacities that end inside
// literal stretches, runs and blocks, near and far from the ends.
TEST(DecodeScreenBlocks, WritesWhatTheStateMachineWrites) {
    Bytes picture = SampleScreenImage();
    Bytes compressed = EncodeScreenBlocks(Bytes(picture.begin(), picture.begin() + 4000), 1500);
    // A block of length 0 that runs into the next block's signature, and a run
    // marker as the very last byte.
    Bytes zeroLength = Concat({0x4D, 0x4A, 0x48, 0x00, 0x00}, compressed);
    zeroLength.push_back(0x01);
    const int32_t capacities[] = {0, 1, 7, 8, 9, 41, 300, 1199, 1500, 1501, 2999, 4000, 16384};
    for (const Bytes* input : {&compressed, &zeroLength}) {
        for (size_t length = 0; length <= input->size(); ++length) {
            bool nearEnd = length < 400 || input->size() - length < 400;
            if (!nearEnd && length % 7 != 0) continue;
            for (int32_t capacity : capacities) {
                Bytes expected(size_t(capacity), 0xCD), decoded(size_t(capacity), 0xCD);
                DecodeScreenBlocksStepwise(input->data(), int32_t(length), expected.data(),
                                           capacity);
                DecodeScreenBlocks(input->data(), int32_t(length), decoded.data(), capacity);
                if (decoded != expected) {
                    FAIL() << "input of " << length << " bytes, capacity " << capacity;
                }
            }
        }
    }
}

// The decoder beside the byte-at-a-time state machine on the tokens that are
// easy to get wrong, each set among enough literals that the decoder's word
// at a time loop meets it, as well as its careful one near the ends. Each input
// is decoded whole into capacities that end all along what it makes and past
// it, and cut short at every length near its end; both destinations, and a
// guard after them, start filled with a pattern, so that a byte written where
// the state machine writes none shows, and both must count the bytes they
// wrote alike.
TEST(DecodeScreenBlocks, TrickyTokensAsTheStateMachine) {
    // `count` literals, none of them a run marker.
    auto literals = [](size_t count, uint8_t seed) {
        Bytes bytes(count);
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = uint8_t(i * 13 + seed);
            bytes[i] = byte == 0x01 ? 0x02 : byte;
        }
        return bytes;
    };
    // A block's signature and its length.
    auto block = [](uint16_t length) {
        return Bytes{0x4D, 0x4A, 0x48, uint8_t(length & 0xFF), uint8_t(length >> 8)};
    };
    Bytes runsOf256 = Concat(block(0x1000), literals(400, 5));
    for (int i = 0; i < 10; ++i) runsOf256 = Concat(runsOf256, {0x01, 0x00, uint8_t(0x30 + i)});
    runsOf256 = Concat(runsOf256, literals(600, 9));
    Bytes everyCount = block(0);
    for (int count = 1; count <= 256; ++count) {
        everyCount = Concat(everyCount, {0x01, uint8_t(count), uint8_t(count * 3)});
        everyCount = Concat(everyCount, literals(size_t(count % 5), uint8_t(count)));
    }
    // Stretches of 0 to 40 literals, each ended by a run: a marker at every
    // place in a word and in a 16-byte step.
    Bytes everyStretch = block(0);
    for (int length = 0; length <= 40; ++length) {
        everyStretch = Concat(everyStretch, literals(size_t(length), uint8_t(length)));
        everyStretch = Concat(everyStretch, {0x01, uint8_t(length + 1), 0x01});
    }
    // A block of length 0 never ends: the signature and the stray bytes in it
    // are image bytes.
    Bytes zeroLength = Concat(Concat(block(0), literals(500, 1)), block(20));
    zeroLength = Concat(Concat(zeroLength, {0x01, 0x40, 0x4D}), literals(500, 2));
    // Blocks ending inside runs, one token before their end and just after a
    // long stretch, with stray bytes (a run marker among them) between them.
    Bytes blockEnds = Concat(Concat(block(700), literals(650, 3)), {0x01, 0x00, 0x11});
    blockEnds = Concat(Concat(blockEnds, {0x01, 0x4D, 0x4A, 0x7F}), block(900));
    blockEnds = Concat(Concat(blockEnds, literals(898, 4)), {0x01, 0x05, 0x22});
    blockEnds = Concat(Concat(Concat(blockEnds, block(3)), {0x41, 0x01, 0x02, 0x42}), block(500));
    blockEnds = Concat(blockEnds, literals(500, 6));
    // A block longer than what follows it, ending in a run marker.
    Bytes longBlock =
        Concat(Concat(Concat(block(5000), literals(900, 7)), {0x01, 0x09, 0x33}), literals(300, 8));
    longBlock.push_back(0x01);
    // Runs that make few bytes each, up to the input's end: a run of 1 takes
    // three bytes to make one.
    Bytes shortRuns = Concat(block(0), literals(800, 11));
    for (int i = 0; i < 200; ++i) {
        shortRuns = Concat(shortRuns, {0x01, uint8_t(i % 9 == 0 ? 8 : 1), uint8_t(i)});
    }
    // Runs of 256 past a full image, then more blocks; a marker the first byte.
    Bytes fullImage = Concat({0x01, 0x4D, 0x01}, block(0));
    for (int i = 0; i < 66; ++i) fullImage = Concat(fullImage, {0x01, 0x00, uint8_t(i)});
    fullImage = Concat(Concat(fullImage, block(200)), literals(200, 10));
    Bytes sample = EncodeScreenBlocks(SampleScreenImage(), 4096);

    struct Case {
        const char* name;
        const Bytes& input;
    };
    const Case cases[] = {
        {"RunsOfCount0Mean256", runsOf256},
        {"EveryRunCount", everyCount},
        {"EveryStretchLength", everyStretch},
        {"ZeroLengthBlock", zeroLength},
        {"BlockEnds", blockEnds},
        {"BlockLongerThanInput", longBlock},
        {"PastAFullImage", fullImage},
        {"ShortRunsToTheEnd", shortRuns},
        {"SamplePicture", sample},
    };
    // Decodes `length` bytes of `input` both ways into `capacity` bytes
    // followed by a guard, all of it filled with a pattern; false when they
    // differ anywhere or count differently.
    auto same = [](const Bytes& input, int32_t length, int32_t capacity) {
        size_t size = size_t(capacity) + kGuardSize;
        Bytes expected(size, 0xCD), decoded(size, 0xCD);
        int32_t expectedCount =
            DecodeScreenBlocksStepwise(input.data(), length, expected.data(), capacity);
        int32_t decodedCount = DecodeScreenBlocks(input.data(), length, decoded.data(), capacity);
        return decoded == expected && decodedCount == expectedCount;
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> whole(kScreenImageSize, 0);
        int32_t length = int32_t(c.input.size());
        int32_t made =
            DecodeScreenBlocksStepwise(c.input.data(), length, whole.data(), kScreenImageSize);
        ASSERT_GT(made, 1000) << c.name;
        // The whole input into every third capacity up to past what it makes.
        for (int32_t capacity = 0; capacity <= std::min(made + 3, kScreenImageSize);
             capacity += 3) {
            if (!same(c.input, length, capacity)) {
                FAIL() << c.name << ": capacity " << capacity;
            }
        }
        // Cut short, into what it would make and into a whole image.
        for (int32_t cut = 1; cut <= 48; ++cut) {
            for (int32_t capacity : {made, kScreenImageSize}) {
                if (!same(c.input, length - cut, capacity)) {
                    FAIL() << c.name << ": cut by " << cut << ", capacity " << capacity;
                }
            }
        }
    }
}

// A read of more than a file holds, as a whole file is read: what a FileBytes
// can hold, 2^31 - 1 bytes.
constexpr int64_t kWholeFile = INT32_MAX;

TEST(ReadFileStart, ShortFilesReadWhole) {
    TempDir dir;
    struct Case {
        const char* name;
        Bytes contents;
    };
    const Case cases[] = {
        {"Empty", {}},  // no buffer
        {"OneByte", {0x42}},
        {"ScreenFileWithHeader", Concat(DiskHeader(), Pattern(16384))},
    };
    for (const Case& c : cases) {
        uint8_t sentinel = 0;
        FileBytes file{&sentinel, -1};
        ASSERT_EQ(ReadFileStart(dir.Write(c.name, c.contents).c_str(), kWholeFile, &file), 1)
            << c.name;
        ASSERT_EQ(file.size, int32_t(c.contents.size())) << c.name;
        if (c.contents.empty()) {
            EXPECT_EQ(file.data, nullptr);
        }
        EXPECT_EQ(Bytes(file.data, file.data + file.size), c.contents) << c.name;
        std::free(file.data);
    }
}

// A failed read leaves no data, a size of 0 and nothing allocated.
void ExpectReadFails(const std::string& path, int64_t limit) {
    uint8_t sentinel = 0;
    FileBytes file{&sentinel, -1};
    EXPECT_EQ(ReadFileStart(path.c_str(), limit, &file), 0) << path;
    EXPECT_EQ(file.data, nullptr) << path;
    EXPECT_EQ(file.size, 0) << path;
}

TEST(ReadFileStart, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    ExpectReadFails(dir.File("missing"), kWholeFile);
    ExpectReadFails(dir.path().string(), kWholeFile);
    ExpectReadFails("/dev/null", kWholeFile);  // a device that reads as empty
}

TEST(ReadFileStart, RefusesMoreThanAFileBytesHolds) {
    // 2^31 bytes is one more than the size can hold; 2^32 + 16 would pass for
    // 16 bytes if the size were cut to 32 bits. Sparse files use no disk space.
    for (uintmax_t size : {uintmax_t(1) << 31, (uintmax_t(1) << 32) + 16}) {
        TempDir dir;
        std::string path = dir.Write("huge", {});
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        if (error) GTEST_SKIP() << "cannot make a sparse file of " << size << " bytes";
        ExpectReadFails(path, int64_t(size));
    }
}

// A raw body is copied whole wherever the image lies against it: a little
// past the body's offset within a 4 KB page (copied backwards) or not (copied
// forwards), in lengths that are and are not whole 16-byte steps.
TEST(LoadScreenImage, RawBodyCopiedWhateverThePlacement) {
    constexpr size_t kPage = 4096;
    const size_t lengths[] = {16384, 16384 - 48, 16384 - 7, 25, 9, 1};
    const size_t offsets[] = {0, 1, 16, 2047, 2048, 4080};
    for (size_t length : lengths) {
        Bytes body = Pattern(length);
        for (size_t offset : offsets) {
            // The body at the start of a page, the image `offset` bytes past the
            // start of a later page, between guards.
            Bytes storage(8 * kPage + kScreenImageSize + 2 * kGuardSize, kGuard);
            uintptr_t base = reinterpret_cast<uintptr_t>(storage.data());
            uint8_t* source = storage.data() + (kPage - base % kPage) % kPage;
            std::copy(body.begin(), body.end(), source);
            uint8_t* image = source + 5 * kPage + offset;
            std::fill(image - kGuardSize, image, kGuard);
            std::fill(image, image + kScreenImageSize, 0xCD);
            std::fill(image + kScreenImageSize, image + kScreenImageSize + kGuardSize, kGuard);
            LoadScreenImage(source, int32_t(length), image);
            EXPECT_EQ(Bytes(image, image + kScreenImageSize), Padded(body, kScreenImageSize))
                << length << " bytes, offset " << offset;
            EXPECT_EQ(Bytes(image - kGuardSize, image), Bytes(kGuardSize, kGuard));
            EXPECT_EQ(Bytes(image + kScreenImageSize, image + kScreenImageSize + kGuardSize),
                      Bytes(kGuardSize, kGuard));
        }
    }
}

// A long body is compressed only when its blocks fill the image exactly, back
// to back from its start, and end within the last record's padding.
TEST(LoadScreenImage, LongCompressedBodies) {
    Bytes noisy = NoisyScreenImage();
    Bytes blocks = EncodeScreenBlocks(noisy, 4096);
    ASSERT_GT(blocks.size(), size_t(kScreenImageSize));
    Bytes padded = Padded(blocks, (blocks.size() + 127) / 128 * 128);
    Bytes paddedWithEndMarks = blocks;
    paddedWithEndMarks.resize(blocks.size() + 127, 0x1A);
    Bytes tooMuchAfter = Padded(blocks, blocks.size() + 128);
    // Raw dumps whose first bytes read as a block that overfills the image.
    Bytes rawOverfilling = Pattern(16384);
    const Bytes signature = {0x4D, 0x4A, 0x48, 0x00, 0x40};
    std::copy(signature.begin(), signature.end(), rawOverfilling.begin());
    Bytes rawOverfillingMore = rawOverfilling;
    rawOverfillingMore[4] = 0xFF;
    // Blocks of a smaller picture, padded past 16 KB: they add up to less.
    Bytes partImage(noisy.begin(), noisy.begin() + 12000);
    Bytes partBlocks = Padded(EncodeScreenBlocks(partImage, 4096), 16400);
    // Junk between blocks, which the decoder would skip, is not the form
    // written: a long body of such blocks stays raw.
    Bytes gapped = EncodeScreenBlocks(noisy, 8192);
    size_t second = size_t(
        std::search(gapped.begin() + 3, gapped.end(), signature.begin(), signature.begin() + 3) -
        gapped.begin());
    gapped.insert(gapped.begin() + long(second), 0x00);
    auto firstImageBytes = [](const Bytes& body) {
        return Bytes(body.begin(), body.begin() + kScreenImageSize);
    };
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected;
    };
    const Case cases[] = {
        {"NoisyBlocksPast16K", blocks, noisy},
        {"NoisyBlocksPast16KAfterHeader", Concat(DiskHeader(), blocks), noisy},
        {"NoisyBlocksInWholeRecordsAfterHeader", Concat(DiskHeader(), padded), noisy},
        {"NoisyBlocksWith127BytesOfPadding", paddedWithEndMarks, noisy},
        {"BlocksEndingBefore128TrailingBytesAreRaw", tooMuchAfter, firstImageBytes(tooMuchAfter)},
        {"RawDumpStartingWithAFullLengthBlockStaysRaw", rawOverfilling, rawOverfilling},
        {"RawDumpStartingWithAnOverlongBlockStaysRaw", rawOverfillingMore, rawOverfillingMore},
        {"BlocksAddingUpToLessStayRaw", partBlocks, firstImageBytes(partBlocks)},
        {"BlocksWithJunkBetweenStayRaw", gapped, firstImageBytes(gapped)},
    };
    for (const Case& c : cases) {
        bool guardsIntact = false;
        EXPECT_EQ(LoadImage(c.file, &guardsIntact), c.expected) << c.name;
        EXPECT_TRUE(guardsIntact) << c.name;
    }
}

// The screen file's bytes as the viewer reads them, with what was found.
Bytes ReadScreen(const std::string& path, FileFacts* facts) {
    FileBytes file{nullptr, -1};
    EXPECT_EQ(ReadScreenFile(path.c_str(), &file, facts), 1) << path;
    Bytes bytes(file.data, file.data + file.size);
    std::free(file.data);
    return bytes;
}

// Only the bytes that can change the image are read: past them, any bytes
// give the same picture, and a file of any size opens.
TEST(ReadScreenFile, ReadsOnlyTheBytesThatCanMatter) {
    TempDir dir;
    Bytes start = Concat(DiskHeader(), EncodeScreenBlocks(NoisyScreenImage(), 4096));
    start.resize(size_t(kScreenFileReadLimit), 0x00);
    Bytes image = Bytes(start.begin() + 128, start.begin() + 128 + kScreenImageSize);
    for (uint8_t garbage : {0x00, 0x4D, 0xFF}) {
        std::string path = dir.Write("garbage", Concat(start, Bytes(70000, garbage)));
        FileFacts facts{-2, -2};
        Bytes read = ReadScreen(path, &facts);
        EXPECT_EQ(facts.error, 0);
        EXPECT_EQ(facts.size, int64_t(start.size() + 70000));
        EXPECT_EQ(read, start);
        bool guardsIntact = false;
        EXPECT_EQ(LoadImage(read, &guardsIntact), image) << int(garbage);
    }
    // 2^31 bytes and more were refused; 2^32 + 16 would pass for 16 bytes if
    // the size were cut to 32 bits. Sparse files use no disk space.
    for (uintmax_t size : {uintmax_t(1) << 31, (uintmax_t(1) << 32) + 16, uintmax_t(3) << 30}) {
        std::string path = dir.Write("huge", {});
        std::error_code error;
        std::filesystem::resize_file(path, size, error);
        if (error) GTEST_SKIP() << "cannot make a sparse file of " << size << " bytes";
        FileFacts facts{-2, -2};
        EXPECT_EQ(ReadScreen(path, &facts), Bytes(size_t(kScreenFileReadLimit), 0)) << size;
        EXPECT_EQ(facts.size, int64_t(size));
    }
}

// Another process keeps replacing the path, now with a regular file, now with a
// named pipe. Each read gets the file or refuses the pipe, and never waits for
// a writer; a read that did would end the test through the time limit.
TEST(ReadFileStart, PathSwappedForANamedPipeNeverBlocks) {
    TempDir dir;
    std::string target = dir.File("pic.scr");
    std::string regular = dir.Write("regular", Bytes(100, 0x42));
    std::string pipeLink = dir.File("pipe-link");
    std::string fileLink = dir.File("file-link");
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            // A hard link to the file, then the pipe, each moved into place.
            link(regular.c_str(), fileLink.c_str());
            rename(fileLink.c_str(), target.c_str());
            link(dir.File("pipe").c_str(), pipeLink.c_str());
            rename(pipeLink.c_str(), target.c_str());
        }
    });
    std::atomic<int> regularReads{0};
    std::atomic<int> refusals{0};
    auto reads = std::async(std::launch::async, [&] {
        for (int i = 0; i < 3000; ++i) {
            FileBytes file{nullptr, -1};
            FileFacts facts{-2, -2};
            if (ReadFileStart(target.c_str(), 1000, &file, &facts)) {
                if (file.size == 100) ++regularReads;
                std::free(file.data);
            } else if (facts.error == kNotRegularFile || facts.error == ENOENT) {
                ++refusals;
            }
        }
    });
    bool ended = reads.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    stop = true;
    swapper.join();
    if (!ended) {
        ADD_FAILURE() << "a read waits for a writer on a named pipe";
        // Give the blocked reader a writer that closes at once, so it ends.
        for (int i = 0;
             i < 100 && reads.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;
             ++i) {
            int writer = open(dir.File("pipe").c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        }
    }
    reads.wait();
    EXPECT_EQ(regularReads + refusals, 3000);
}

}  // namespace
