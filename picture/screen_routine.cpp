#include "picture/screen_routine.h"

#include <cstring>

bool ReadScreenRoutine(const uint8_t* image, OwnPalette* palette) {
    if (std::memcmp(image + kScreenRoutineOffset, kScreenRoutineCode, sizeof kScreenRoutineCode))
        return false;
    if (palette != nullptr)
        MakeOwnPaletteFromInks(ModeOfByte(image[kScreenRoutineMode]), image + kScreenRoutineInks,
                               palette);
    return true;
}
