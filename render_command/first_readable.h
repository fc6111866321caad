// The one input of a run with one output: of the picture files a disk image
// gives, the disk's own picture (FirstReadablePicture).
#ifndef QPV_RENDER_COMMAND_FIRST_READABLE_H
#define QPV_RENDER_COMMAND_FIRST_READABLE_H

#include <vector>

#include "render_command/gather_inputs.h"

// Leaves `found` (not empty) one input: a loose file, or of a disk image's
// files its first readable screen file, else its first readable window file
// (one whose records the catalogue all finds). When none can be read, the
// first is left, to fail with its reason.
void KeepFirstReadable(std::vector<RenderInput>* found);

#endif
