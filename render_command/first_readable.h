// The one input of a run with one output: of the screen files a disk image
// gives, its first readable one.
#ifndef QPV_RENDER_COMMAND_FIRST_READABLE_H
#define QPV_RENDER_COMMAND_FIRST_READABLE_H

#include <vector>

#include "render_command/render_inputs.h"

// Leaves `found` (not empty) its first input that can be read: a loose file,
// or a file of a disk image whose catalogue finds all its records. When none
// can, the first is left, to fail with its reason.
void KeepFirstReadable(std::vector<RenderInput>* found);

#endif
