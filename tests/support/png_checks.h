// PNG files read back in the render command's tests, each read checked where
// it is made: a test that reads a picture that is not there, or is damaged,
// fails naming it.
#ifndef QPV_TESTS_SUPPORT_PNG_CHECKS_H
#define QPV_TESTS_SUPPORT_PNG_CHECKS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/picture_fixtures.h"
#include "tests/support/png_read.h"

inline IndexedPng ReadIndexed(const std::string& path) {
    IndexedPng png{};
    std::string error;
    EXPECT_EQ(ReadIndexedPng(path.c_str(), &png, &error), 1) << path << ": " << error;
    return png;
}

inline RgbPng ReadRgb(const std::string& path) {
    RgbPng png{};
    std::string error;
    EXPECT_EQ(ReadRgbPng(path.c_str(), &png, &error), 1) << path << ": " << error;
    return png;
}

// A palette picture's colours, entry 0 first.
inline std::vector<Rgb> PaletteOf(const IndexedPng& png) {
    std::vector<Rgb> colours;
    for (const PngColour& c : png.palette) colours.push_back(Rgb{c.red, c.green, c.blue});
    return colours;
}

#endif
