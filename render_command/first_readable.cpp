#include "render_command/first_readable.h"

#include <algorithm>
#include <utility>

#include "file_picture/disk_pictures.h"

void KeepFirstReadable(std::vector<RenderInput>* found) {
    const RenderInput& first = found->front();
    if (first.disk != nullptr) {
        // The inputs of one disk image are its picture files, in order.
        int picture = DiskOwnPicture(first.disk->image);
        auto chosen =
            std::find_if(found->begin(), found->end(),
                         [picture](const RenderInput& input) { return input.file == picture; });
        if (picture >= 0 && chosen != found->end()) std::swap(found->front(), *chosen);
    }
    found->resize(1);
}
