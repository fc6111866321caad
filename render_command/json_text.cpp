#include "render_command/json_text.h"

namespace {

// The library writes U+0001 only as \u0001, so a byte goes through it as that
// mark and two hex digits.
constexpr char kMark = '\x01';
constexpr const char* kMarkEscape = "\\u0001";

// The length of the valid UTF-8 sequence at `text[i]`, or 0.
size_t SequenceLength(const std::string& text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80                    ? 1
                    : lead >= 0xC2 && lead <= 0xDF ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    unsigned char second = static_cast<unsigned char>(length > 1 ? text[i + 1] : 0);
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return length;
}

}  // namespace

std::string MarkBytes(const std::string& name) {
    static const char kHex[] = "0123456789abcdef";
    std::string marked;
    for (size_t i = 0; i < name.size();) {
        size_t length = SequenceLength(name, i);
        if (length == 1 && name[i] == kMark) {
            marked += {kMark, 'z', 'z'};
        } else if (length > 0) {
            marked.append(name, i, length);
        } else {
            unsigned char byte = static_cast<unsigned char>(name[i]);
            marked += {kMark, kHex[byte >> 4], kHex[byte & 0xF]};
            length = 1;
        }
        i += length;
    }
    return marked;
}

// The library writes U+0001 only as \u0001, never a backslash before it that
// is not itself escaped.
std::string EscapeMarks(const std::string& text) {
    std::string out;
    size_t markLength = std::char_traits<char>::length(kMarkEscape);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (text.compare(i, markLength, kMarkEscape) == 0 && i + markLength + 2 <= text.size()) {
            std::string digits = text.substr(i + markLength, 2);
            out += digits == "zz" ? std::string(kMarkEscape) : "\\udc" + digits;
            i += markLength + 1;
            continue;
        }
        out += text[i];
        out += text[i + 1];  // an escape's second character is never a mark
        ++i;
    }
    return out;
}

std::string JsonLine(nlohmann::ordered_json object) {
    object["version"] = kJsonVersion;
    return EscapeMarks(object.dump());
}
