// The "MJH" block decoder as a byte-driven state machine, one input byte per
// step, and the test of a long compressed body taken the same way: the
// straightforward reading of the format, kept for tests, benchmarks and the
// differential fuzzer to compare the viewer's code against.
#ifndef QPV_TESTS_SUPPORT_SCREEN_DECODER_STEPWISE_H
#define QPV_TESTS_SUPPORT_SCREEN_DECODER_STEPWISE_H

#include <cstdint>

// Writes what DecodeScreenBlocks writes, byte by byte, and returns how many.
int32_t DecodeScreenBlocksStepwise(const uint8_t* source, int32_t sourceLength,
                                   uint8_t* destination, int32_t capacity);

// Answers as IsLongCompressedBody does, stepping over the blocks' literals
// one byte at a time.
bool IsLongCompressedBodyStepwise(const uint8_t* body, int32_t length);

#endif
