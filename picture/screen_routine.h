// Screens that carry their own display routine: a 16 KB screen image whose
// bytes at &07D0 are 3A D0 D7 CD 1C BD (LD A,(&D7D0): CALL &BD1C, which sets
// the mode), in the gap of the image that the screen never shows. The routine
// reads the mode from &17D0 (its low two bits) and the firmware inks of pens
// 0 to 15 from &17D1 to &17E0. Offsets are in the 16,384-byte image.
#ifndef QPV_PICTURE_SCREEN_ROUTINE_H
#define QPV_PICTURE_SCREEN_ROUTINE_H

#include <cstdint>

#include "picture/firmware_inks.h"

// The routine's first bytes, and where the image holds them.
constexpr int32_t kScreenRoutineOffset = 0x07D0;
constexpr uint8_t kScreenRoutineCode[6] = {0x3A, 0xD0, 0xD7, 0xCD, 0x1C, 0xBD};

// Where the routine's mode and inks lie in the image.
constexpr int32_t kScreenRoutineMode = 0x17D0;
constexpr int32_t kScreenRoutineInks = 0x17D1;

// Whether the 16,384-byte screen `image` carries the routine; when it does,
// `palette` (when given) is set to its mode and colours.
bool ReadScreenRoutine(const uint8_t* image, OwnPalette* palette = nullptr);

#endif
