// The mode guessed from a picture's bytes, on pictures drawn in a known mode.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "picture/mode_guess.h"
#include "tests/support/drawn_screens.h"
#include "tests/support/window_fixtures.h"

namespace {

// The drawn screen that the guess takes for a picture of another mode: a
// mode-0 picture in pens 0, 5, 10 and 15 is, in mode 1, flat areas of all four
// pens whose edges are dithered. It is held to what it guesses, so that a
// better guess shows here.
const std::set<std::string> kTakenForAnother = {"mode 0 pens 0, 5, 10 and 15"};

TEST(GuessScreenMode, DrawnScreensOfKnownMode) {
    std::vector<DrawnScreen> screens = DrawnScreens();
    int right = 0;
    for (const DrawnScreen& screen : screens) {
        int guess = GuessScreenMode(screen.image.data());
        right += guess == screen.mode;
        EXPECT_EQ(guess == screen.mode, !kTakenForAnother.count(screen.name))
            << screen.name << ": mode " << screen.mode << ", guessed " << guess;
    }
    EXPECT_GE(right * 10, int(screens.size()) * 9) << right << " of " << screens.size();
}

// Only the 200 lines of 80 bytes are the picture: the 48 bytes after each
// eighth of the image are never shown, and do not change the guess.
TEST(GuessScreenMode, ReadsOnlyThePictureLines) {
    for (const DrawnScreen& screen : DrawnScreens()) {
        Bytes image = screen.image;
        for (size_t bank = 0; bank < 8; ++bank)
            for (size_t at = 2000; at < 2048; ++at) image[bank * 2048 + at] = uint8_t(0xC0 ^ at);
        EXPECT_EQ(GuessScreenMode(image.data()), GuessScreenMode(screen.image.data()))
            << screen.name;
    }
}

// A window's rows are guessed as a screen's lines: the whole screen as a
// window guesses what the screen does, and a window cut from a picture its
// mode. One of no rows, or of rows of no bytes, is mode 1.
TEST(GuessWindowMode, RowsOfDrawnScreens) {
    std::vector<DrawnScreen> screens = DrawnScreens();
    for (const DrawnScreen& screen : screens) {
        Bytes rows = ScreenRows(screen.image, 0, 80, 0, 200);
        EXPECT_EQ(GuessWindowMode(rows.data(), 80, 200), GuessScreenMode(screen.image.data()))
            << screen.name;
    }
    for (const DrawnScreen& screen : screens) {
        if (screen.name != "mode 0 scene" && screen.name != "mode 1 flat areas" &&
            screen.name != "mode 2 text")
            continue;
        Bytes rows = ScreenRows(screen.image, 8, 41, 40, 121);
        EXPECT_EQ(GuessWindowMode(rows.data(), 41, 121), screen.mode) << screen.name;
    }
    uint8_t byte = 0x5A;
    EXPECT_EQ(GuessWindowMode(&byte, 0, 10), 1);
    EXPECT_EQ(GuessWindowMode(&byte, 1, 0), 1);
}

}  // namespace
