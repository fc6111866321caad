// Differential: arbitrary bytes decoded as blocks by the viewer's decoder and
// by the byte-at-a-time state machine must write the same bytes and count
// them alike. The capacity comes from the input's last two bytes (0 to
// 16,384), and the destination is filled with a pattern first, so that a byte
// written where the state machine writes none shows. The whole input, taken
// as a body, must be found a long compressed one (or not) by both alike.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/screen_blocks.h"
#include "tests/support/screen_decoder_stepwise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > size_t(INT32_MAX)) return 0;
    int32_t capacity = (data[size - 2] | data[size - 1] << 8) % (kScreenImageSize + 1);
    size_t bytes = size_t(capacity);
    std::vector<uint8_t> expected(bytes), decoded(bytes);
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = decoded[i] = uint8_t(i * 7 + 3);
    int32_t expectedCount =
        DecodeScreenBlocksStepwise(data, int32_t(size), expected.data(), capacity);
    int32_t decodedCount = DecodeScreenBlocks(data, int32_t(size), decoded.data(), capacity);
    if (decoded != expected || decodedCount != expectedCount) std::abort();
    if (IsLongCompressedBody(data, int32_t(size)) !=
        IsLongCompressedBodyStepwise(data, int32_t(size)))
        std::abort();
    return 0;
}
