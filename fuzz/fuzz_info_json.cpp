// Arbitrary bytes as a file name in an --info line (of a window, the name
// standing for its palette and Plus palette files too): the line is one line of
// JSON that a strict reader takes (once the \udcXX escapes of bytes that are
// no text are read as \u00XX), and a name that is valid UTF-8 comes back as it
// was, the line's version 1 after it; and as an image's name in a --list line,
// written alike.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "render_command/disk_listing.h"
#include "render_command/info_json.h"

namespace {

bool IsValidText(const std::string& name) {
    try {
        (void)nlohmann::json(name).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string name(reinterpret_cast<const char*>(data), size);
    // A window's line, with the name as its Plus palette file and its reason.
    std::string line = InfoJson(PictureInfo{name, 1, false, true, name, "", 0, "window", 13, 20,
                                            name, name, "palette", "plus_palette"});
    if (line.find('\n') != std::string::npos) std::abort();
    // Escapes only: a backslash of the name is itself escaped, "\\".
    size_t escapes = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] != '\\') continue;
        if (line.compare(i, 4, "\\udc") == 0) {
            line.replace(i, 4, "\\u00");
            ++escapes;
        }
        ++i;  // the escaped character
    }
    nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    if (object.is_discarded()) std::abort();
    // An empty palette name is the built-in palette, null.
    if (!name.empty() && object["file"] != object["palette"]) std::abort();
    if (!name.empty() && (object["file"] != object["plus_palette"] ||
                          object["file"] != object["plus_palette_error"]))
        std::abort();
    if (object["kind"] != "window" || object["width"] != 13 || object["height"] != 20) std::abort();
    if (object["version"] != 1) std::abort();
    if (escapes > 4 * size) std::abort();
    if (IsValidText(name) && (escapes != 0 || object["file"].get<std::string>() != name))
        std::abort();
    // --list writes an image's name as --info writes a file's.
    std::string info = InfoErrorJson(name, "e");
    std::string listed = DiskImageErrorListing(name, "e");
    if (listed != "{\"image\"" + info.substr(std::strlen("{\"file\""))) std::abort();
    return 0;
}
