// Names for the JSON lines of --info and --list. JSON holds text, and a file
// name is bytes: a name that is not valid UTF-8 keeps every byte, each byte
// outside a valid sequence written as the escape \udcXX (U+DC00 plus the
// byte, a lone surrogate, as a reader with Python's "surrogateescape" turns
// back into the byte). The JSON library writes the text, with the bytes
// marked by MarkBytes; EscapeMarks then turns the marks into their escapes.
#ifndef QPV_RENDER_COMMAND_JSON_TEXT_H
#define QPV_RENDER_COMMAND_JSON_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

// The version of the interface that the lines of --info and --list make: a
// field's meaning never changes under the same version.
constexpr int kJsonVersion = 1;

// `name` as valid UTF-8 for the library: each byte outside a valid sequence
// as U+0001 and two hex digits, and a U+0001 of the name itself as U+0001
// "zz".
std::string MarkBytes(const std::string& name);

// The library's compact text of an object whose strings went through
// MarkBytes, with the marks turned into their escapes.
std::string EscapeMarks(const std::string& text);

// One line of --info or --list, without its end: `object`, whose strings went
// through MarkBytes, with "version" last, as compact text with the marks
// turned into their escapes.
std::string JsonLine(nlohmann::ordered_json object);

#endif
