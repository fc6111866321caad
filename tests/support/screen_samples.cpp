#include "tests/support/screen_samples.h"

#include <algorithm>
#include <random>

Bytes SampleScreenImage() {
    Bytes image(16384);
    std::mt19937 random(16384);
    for (size_t i = 0; i < image.size(); ++i) {
        size_t column = i % 80;
        image[i] = column < 40 ? uint8_t(column / 8 * 0x11) : uint8_t(random());
    }
    return image;
}

Bytes NoisyScreenImage() {
    Bytes image(16384);
    std::mt19937 random(1);
    for (uint8_t& byte : image) byte = uint8_t(random());
    return image;
}

Bytes EncodeScreenBlocks(const Bytes& image, size_t blockLength) {
    Bytes out;
    for (size_t start = 0; start < image.size(); start += blockLength) {
        size_t end = std::min(image.size(), start + blockLength);
        size_t length = end - start;
        out.insert(out.end(), {'M', 'J', 'H', uint8_t(length & 0xFF), uint8_t(length >> 8)});
        for (size_t i = start; i < end;) {
            uint8_t value = image[i];
            size_t run = 1;
            while (i + run < end && run < 256 && image[i + run] == value) ++run;
            if (run >= 3 || value == 0x01) {
                // A run of 256 is written with a count of 0.
                out.insert(out.end(), {0x01, uint8_t(run & 0xFF), value});
                i += run;
            } else {
                out.push_back(value);
                ++i;
            }
        }
    }
    return out;
}
