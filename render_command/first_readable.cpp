#include "render_command/first_readable.h"

#include <algorithm>
#include <utility>

void KeepFirstReadable(std::vector<RenderInput>* found) {
    auto readable = std::find_if(found->begin(), found->end(), [](const RenderInput& input) {
        if (!input.error.empty()) return false;
        return input.disk == nullptr || input.disk->image.files[size_t(input.file)].error.empty();
    });
    if (readable != found->end()) std::swap(found->front(), *readable);
    found->resize(1);
}
