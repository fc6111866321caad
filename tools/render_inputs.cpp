/*
 * Turns command-line arguments into the list of pictures to render, and each list entry into the
 * source the viewer's open reads. A plain argument becomes one input directly; a folder, in a
 * recursive run, is walked depth first and adds its screen files to the same list. Failures met in
 * the walk go to the caller's sink and the walk carries on, so the list may be partial. No picture
 * data is read here.
 */
#include "tools/render_inputs.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "picture/palette_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScreenExtension = ".scr";

// The name must be longer than the extension, so a file called just ".scr" does not match. Only A
// to Z are folded, whatever the locale: "A.SCR" matches.
bool HasScreenExtension(const std::string& name) {
    size_t n = std::strlen(kScreenExtension);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != kScreenExtension[i]) return false;
    }
    return true;
}

RenderInput PathInput(const std::string& path, const std::string& output) {
    return RenderInput{path, path, {}, {}, false, output};
}

// Adds the screen files inside `folder` (shown as `shown`), whose outputs lie
// under `relative`, then those of its subfolders.
void SearchFolder(const fs::path& folder, const std::string& shown, const std::string& relative,
                  std::vector<RenderInput>* inputs, const FailureSink& fail) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        fail(shown, "cannot be read: " + error.message());
        return;
    }
    std::vector<fs::directory_entry> found;
    for (fs::directory_iterator end; entries != end; entries.increment(error)) {
        if (error) break;
        found.push_back(*entries);
    }
    // A read that breaks off midway is reported, but the entries found before it are still used.
    if (error) fail(shown, "cannot be read: " + error.message());
    // Directory order is unspecified; sorting makes runs repeatable. Files and subfolders sort
    // together, so a subfolder's files come at its place among its siblings.
    std::sort(found.begin(), found.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().native() < b.path().filename().native();
              });
    for (const fs::directory_entry& entry : found) {
        std::string name = entry.path().filename().native();
        std::string entryShown = shown + (shown.empty() || shown.back() == '/' ? "" : "/") + name;
        std::string entryRelative = relative.empty() ? name : relative + "/" + name;
        // A link to a folder is not followed, so the search cannot loop.
        fs::file_status own = entry.symlink_status(error);
        if (error) {
            // A file that went since the folder was read is no longer there.
            if (error != std::errc::no_such_file_or_directory)
                fail(entryShown, "cannot be read: " + error.message());
            continue;
        }
        if (fs::is_directory(own)) {
            SearchFolder(entry.path(), entryShown, entryRelative, inputs, fail);
            continue;
        }
        // Unlike the folder test, this status follows links, so a link to a regular file is taken.
        if (!HasScreenExtension(name) || !fs::is_regular_file(entry.status(error))) continue;
        // The 4 is the length of ".scr", matched just above: "sub/A.SCR" gives "sub/A.png".
        std::string output = entryRelative.substr(0, entryRelative.size() - 4) + ".png";
        inputs->push_back(PathInput(entryShown, output));
    }
}

}  // namespace

PictureSource SourceOf(const RenderInput& input) {
    // A non-empty path wins over any bytes. Otherwise a null palette pointer makes the open keep
    // the built-in palette.
    if (!input.path.empty()) return PathSource(input.path.c_str());
    return PictureSource{nullptr, input.screenBytes.data(), int64_t(input.screenBytes.size()),
                         input.hasPalette ? input.paletteBytes.data() : nullptr,
                         int64_t(input.paletteBytes.size())};
}

std::string WithoutExtension(const std::string& name) {
    unsigned extension = ExtensionLength(name.c_str());
    return extension == 0 ? name : name.substr(0, name.size() - extension - 1);
}

std::vector<RenderInput> FindInputs(const std::vector<const char*>& arguments, bool recursive,
                                    const FailureSink& fail) {
    std::vector<RenderInput> inputs;
    for (const char* argument : arguments) {
        std::error_code error;
        // This test follows links, so a linked folder named as an argument is searched, though
        // links inside it are not.
        if (recursive && fs::is_directory(argument, error)) {
            SearchFolder(argument, argument, "", &inputs, fail);
            continue;
        }
        std::string name = fs::path(argument).filename().native();
        inputs.push_back(PathInput(argument, WithoutExtension(name) + ".png"));
    }
    return inputs;
}
