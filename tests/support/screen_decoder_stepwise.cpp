#include "tests/support/screen_decoder_stepwise.h"

#include "picture/disk_header.h"
#include "picture/screen_blocks.h"

int32_t DecodeScreenBlocksStepwise(const uint8_t* source, int32_t sourceLength,
                                   uint8_t* destination, int32_t capacity) {
    // The block signature "MJH", and the run token's first byte.
    constexpr uint8_t kM = 0x4D, kJ = 0x4A, kH = 0x48, kRunMarker = 0x01;
    enum State { kSeekM, kSeekJ, kSeekH, kLengthLow, kLengthHigh, kData, kRunCount, kRunValue };
    State state = kSeekM;
    uint32_t remaining = 0;  // image bytes still owed by the current block
    uint32_t runCount = 0;
    uint8_t* out = destination;
    int32_t left = capacity;

    for (int32_t i = 0; i < sourceLength && left > 0; ++i) {
        uint8_t byte = source[i];
        switch (state) {
            case kSeekM:
                if (byte == kM) state = kSeekJ;
                break;
            case kSeekJ:
                if (byte == kJ) state = kSeekH;
                break;
            case kSeekH:
                if (byte == kH) state = kLengthLow;
                break;
            case kLengthLow:
                remaining = (remaining & ~0xFFu) | byte;
                state = kLengthHigh;
                break;
            case kLengthHigh:
                remaining = (remaining & ~0xFF00u) | (uint32_t(byte) << 8);
                state = kData;
                break;
            case kData:
                if (byte == kRunMarker) {
                    state = kRunCount;
                    break;
                }
                *out++ = byte;
                --left;
                --remaining;
                state = remaining == 0 ? kSeekM : kData;
                break;
            case kRunCount:
                runCount = byte == 0 ? 256 : byte;  // a count of 0 means 256
                state = kRunValue;
                break;
            case kRunValue:
                // A run stops early at the end of its block (the rest of it is
                // dropped) or when the image is full. A block of length 0 owes
                // 2^32 bytes, so it never ends before the image is full.
                for (uint32_t n = 0; n < runCount; ++n) {
                    *out++ = byte;
                    --left;
                    --remaining;
                    if (remaining == 0 || left == 0) break;
                }
                state = remaining != 0 ? kData : kSeekM;
                break;
        }
    }
    return int32_t(out - destination);
}

bool IsLongCompressedBodyStepwise(const uint8_t* body, int32_t length) {
    int32_t at = 0;
    int32_t filled = 0;
    while (filled < kScreenImageSize) {
        // "MJH" and a length, which must be neither 0 nor past the image's end.
        if (length - at < 5 || body[at] != 0x4D || body[at + 1] != 0x4A || body[at + 2] != 0x48)
            return false;
        int32_t owed = body[at + 3] | body[at + 4] << 8;
        if (owed == 0 || owed > kScreenImageSize - filled) return false;
        filled += owed;
        at += 5;
        while (owed > 0) {
            if (at >= length) return false;
            if (body[at] != 0x01) {
                ++at;
                --owed;
                continue;
            }
            if (length - at < 3) return false;
            int32_t count = body[at + 1] == 0 ? 256 : body[at + 1];
            owed -= count < owed ? count : owed;
            at += 3;
        }
    }
    return length - at <= kRecordPadding;
}
