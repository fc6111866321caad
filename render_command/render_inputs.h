// The pictures a run of the render command takes: screen and window files
// named on the command line, with --recursive those inside folders, and the
// screen and window files on disk images (named, or found among the inputs or,
// with --recursive, in folders). Each is a path on disk, or a file of a disk
// image whose catalogue is read once and shared by the inputs of all its files.
#ifndef QPV_RENDER_COMMAND_RENDER_INPUTS_H
#define QPV_RENDER_COMMAND_RENDER_INPUTS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "disk/disk_image.h"
#include "file_picture/picture_files.h"

// A disk image of the run: its file and its catalogue, read while the inputs
// are gathered, and the sectors of its readable files, read when the first of
// its files needs them and freed with it once its last file is done. Its
// inputs share it from any thread.
struct DiskInput {
    DiskInput(std::string imagePath, DiskImage catalogue);
    // An image whose bytes are in memory already, and held from the start.
    DiskInput(std::string imagePath, DiskImage catalogue, std::vector<uint8_t> bytes);

    // The image's files' sectors, read on first use as the catalogue was
    // (one open, nothing else of the image); nullptr with why when the file
    // can no longer be read or no longer holds the same files, and so for
    // every later call.
    const std::vector<uint8_t>* Bytes(std::string* error) const;

    const std::string path;
    const DiskImage image;

private:
    mutable std::mutex lock_;
    mutable bool read_ = false;
    mutable std::vector<uint8_t> bytes_;
    mutable std::string error_;  // empty when the bytes were read
};

struct RenderInput {
    std::string shown;  // the name as found (IMAGE/NAME.EXT on an image), for messages and --info
    std::string path;   // the screen file on disk, or empty for a file of a disk image
    std::shared_ptr<const DiskInput> disk;  // the image that holds it
    int file;                               // its index in the image's catalogue
    std::string output;                     // where its picture goes inside the output folder
    // Why the input cannot be had, or empty. An input that was found to fail
    // while the inputs were gathered (a folder or a disk image that cannot be
    // read, a file that is not on its image) keeps its place among them, so
    // that its message comes in the order of the inputs.
    std::string error = {};
};

// Reads the files of `input` into `files`: its picture file and the palette
// and Plus palette files that go with it. Returns 1, or 0 with why its file
// cannot be read (for an input that failed while it was found, its error).
int ReadInputFiles(const RenderInput& input, PictureFiles* files, std::string* error);

// Says that `name` failed for `reason`.
typedef std::function<void(const std::string& name, const std::string& reason)> FailureSink;

// The inputs named by `arguments`, in order. A file is one input, its output
// PictureOutputName of its file name. A disk image (known by its signature,
// whatever its name) gives the inputs of its screen files (extension SCR) and
// window files (extension WIN) in the order of their first directory entries,
// each going to GAME/NAME.png (GAME/NAME.WIN.png for a window), or below
// GAME/U/ for user U other than 0, GAME being the image's file name without
// its extension. IMAGE/NAME.EXT (user 0) and IMAGE/U/NAME.EXT (user U) name
// one file of an image, of any extension, which goes to NAME.png or U/NAME.png
// (the extension kept for a window). With `recursive`, a folder gives every
// regular file inside whose name ends in ".scr" or ".win" (in any case), and
// the picture files of every disk image inside whose name ends in ".dsk" (in
// any case), sorted by name, each going to its path inside the folder as
// PictureOutputName gives it, or with the image's output folder in place of
// the image; links to folders are not followed. A folder that cannot be read,
// an image that cannot be read, a file that is not on its image and a link
// that cannot be followed are inputs with their error, in their place. The
// folders are walked on this thread; the files they hold and the files named
// are read on up to `threads` threads, each disk image once for its catalogue.
std::vector<RenderInput> FindInputs(const std::vector<const char*>& arguments, bool recursive,
                                    int threads);

// The name of a screen file without its extension, as the palette file's name
// is found: the characters after its last dot, unless that dot is its first.
std::string WithoutExtension(const std::string& name);

// Where the picture of the file `name` goes (a path relative to the output
// folder): NAME.png for a screen file, NAME.WIN.png for a window file, whose
// extension is kept so that it never meets a screen of the same name.
std::string PictureOutputName(const std::string& name);

#endif
