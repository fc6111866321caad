// The files that the render command makes no thumbnail of: what is plainly no
// CPC picture, so that a file manager shows the file's icon instead of a
// picture of noise. Other pictures are written of any file, as the viewer
// shows any file.
#ifndef QPV_RENDER_COMMAND_THUMBNAIL_CHECK_H
#define QPV_RENDER_COMMAND_THUMBNAIL_CHECK_H

#include <cstdint>
#include <string>

#include "render_command/render_inputs.h"

// Why no thumbnail is made of `input`, whose screen file's bytes as its open
// read them are the `size` bytes at `data`, the start of a file of `fileSize`
// bytes; "" when one is. A loose file named
// as a disk image (".dsk" in any case) is an input of its own only when it
// lacks a disk image's signature, and is refused; so are programs, and screen
// files that IsCpcScreenFile refuses (a window file that does not fit has no
// picture at all).
std::string ThumbnailRefusal(const RenderInput& input, const uint8_t* data, int32_t size,
                             int64_t fileSize);

#endif
