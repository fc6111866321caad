// What an existing output holds, for the rule that an output is only ever a
// picture: a PNG or an empty file may be replaced, anything else only with
// --force.
#ifndef QPV_RENDER_COMMAND_EXISTING_OUTPUT_H
#define QPV_RENDER_COMMAND_EXISTING_OUTPUT_H

#include <cstdint>
#include <string>

// Why the existing file at `path` (an output's target) is not replaced
// without --force: "" when it is a PNG (it begins with the PNG signature) or
// empty, else what it is and that it is kept ("a CPC screen file, not a PNG:
// not replaced (use --force to replace it)"). A disk image is known by its
// signature, a window file by a trailer that fits, a screen file as a
// thumbnail knows one.
std::string ForeignOutputRefusal(const std::string& path);

// What the `size` first bytes at `data` of a file of `fileSize` bytes are, for
// ForeignOutputRefusal: null for a PNG or an empty file, which may be
// replaced; else "a CPC disk image", "a CPC window file", "a CPC screen file"
// or "" for anything else.
const char* ForeignOutputKind(const uint8_t* data, int32_t size, int64_t fileSize);

#endif
