// The pictures a run of the render command takes: screen files named on the
// command line, and with --recursive the screen files inside folders. Each is
// a path on disk or (for inputs that keep pictures inside another file) the
// bytes of its screen file and palette file.
#ifndef QPV_TOOLS_RENDER_INPUTS_H
#define QPV_TOOLS_RENDER_INPUTS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "viewer/picture_state.h"

struct RenderInput {
    std::string shown;  // the name as found, for messages and --info
    std::string path;   // the screen file on disk, or empty when the bytes are given
    std::vector<uint8_t> screenBytes;
    std::vector<uint8_t> paletteBytes;
    bool hasPalette;     // with the bytes given: whether there is a palette file
    std::string output;  // where its picture goes inside the output folder
};

// The source the viewer's open reads `input` from; valid while `input` is.
PictureSource SourceOf(const RenderInput& input);

// Says that `name` failed for `reason`.
typedef std::function<void(const std::string& name, const std::string& reason)> FailureSink;

// The inputs named by `arguments`, in order. A file is one input, its output
// NAME.png (NAME being its file name without the extension). With `recursive`,
// a folder gives every regular file inside whose name ends in ".scr" (in any
// case), sorted by name, each going to its path inside the folder with ".png"
// for its extension; links to folders are not followed, and a folder that
// cannot be read is reported to `fail` and skipped.
std::vector<RenderInput> FindInputs(const std::vector<const char*>& arguments, bool recursive,
                                    const FailureSink& fail);

// The name of a screen file without its extension, as the palette file's name
// is found: the characters after its last dot, unless that dot is its first.
std::string WithoutExtension(const std::string& name);

#endif
