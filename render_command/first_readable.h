// The one input of a run with one output: of the picture files a disk image
// gives, the disk's own picture (FirstReadablePicture).
#ifndef QPV_RENDER_COMMAND_FIRST_READABLE_H
#define QPV_RENDER_COMMAND_FIRST_READABLE_H

#include <vector>

#include "render_command/gather_inputs.h"

// Leaves `found` (not empty) one input: a loose file, or of a disk image's
// files the one that stands for the disk (DiskOwnPicture): its own picture,
// else, when none can be read, the first, to fail with its reason.
void KeepFirstReadable(std::vector<RenderInput>* found);

#endif
