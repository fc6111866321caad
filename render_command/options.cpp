#include "render_command/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include <CLI/CLI.hpp>

#include "file_picture/thumbnail_picture.h"
#include "render/picture_scale.h"
#include "system/file_system.h"

namespace {

// The limits of the options' numbers. Each is written here once: the check,
// the message and the usage are made from it.
struct Range {
    long low;
    long high;
};
constexpr Range kModes = {0, 2};
constexpr Range kSides = {kMinScaledSide, kMaxScaledSide};
constexpr Range kThumbnailSides = {kMinThumbnailSide, kMaxThumbnailSide};
constexpr Range kJobs = {1, 1024};  // the most parallel jobs

// "1 to 1024".
std::string Span(Range range) {
    return std::to_string(range.low) + " to " + std::to_string(range.high);
}

// "0, 1 or 2", or with a last word "0, 1, 2 or auto".
std::string Choices(Range range, const char* last = nullptr) {
    std::vector<std::string> words;
    for (long value = range.low; value <= range.high; ++value)
        words.push_back(std::to_string(value));
    if (last != nullptr) words.push_back(last);
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// An option of the command line: its names, for one that takes a value the
// value's name in the usage and what the value must be, and what it does.
struct CommandOption {
    char letter = 0;                // the short name, or 0
    const char* name;               // the long name, without "--"
    const char* value = nullptr;    // the value's name in the usage, or null for a flag
    bool Options::*flag = nullptr;  // where a flag is set
    std::string needs = "";         // what the value must be, as messages say it
    std::string help;               // what the usage says of it
};

// The value of --mode that takes the mode from where the picture says it,
// else from its bytes.
constexpr const char* kAutoMode = "auto";

const CommandOption kModeOption = {
    .name = "mode",
    .value = "M",
    .needs = Choices(kModes, kAutoMode),
    .help = "choose screen mode M (" + Choices(kModes) +
            ") as View > Mode does: it takes effect with the built-in palette only, a palette "
            "file or a file's own mode fixes the mode; --mode auto takes the mode from where "
            "the picture says it (a palette file, the file's own), else the mode that the "
            "picture's bytes show (drawn in the built-in palette's pens), and is what "
            "--thumbnail does without --mode; with --info it gives the mode as for a picture"};
const CommandOption kSizeOption = {
    .name = "size",
    .value = "WxH",
    .needs = "WxH, each from " + Span(kSides),
    .help = "stretch the picture to exactly W x H pixels (" + Span(kSides) +
            " each) as the viewer's window does; --size 640x400 is the CPC's own shape, with "
            "every line doubled"};
const CommandOption kThumbnailOption = {
    .name = "thumbnail",
    .value = "N",
    .needs = "a size from " + Span(kThumbnailSides),
    .help = "a thumbnail in 8-bit RGB whose longer side is N pixels (" + Span(kThumbnailSides) +
            "), in the picture's shape (640:400 for a screen, W:2H for a window or overscan "
            "picture, W:H for sprites), each pixel "
            "the average of the area it covers (N = 128 gives 128 x 80 for a screen)"};
const CommandOption kOutDirOption = {
    .name = "out-dir",
    .value = "DIR",
    .needs = "a folder",
    .help =
        "write DIR/NAME.png for every screen file, NAME being its file name without the "
        "extension (a window, an overscan pair and a sprite bank keep it: DIR/NAME.WIN.png), "
        "and DIR/GAME/NAME.png "
        "(DIR/GAME/U/NAME.png for user U) for the files of the disk image GAME.dsk; it goes "
        "on past a file that fails, and two files of the same output are an error (names "
        "differing only in case, where the folder ignores case); DIR is made with its missing "
        "parents"};
const CommandOption kPaletteOption = {
    .name = "palette",
    .value = "FILE",
    .needs = "a file",
    .help =
        "take FILE as the palette file of every picture, whatever its name, in place of "
        "the one beside it, by the same rules: its mode and colours, or a warning and the "
        "built-in palette when it cannot be read"};
const CommandOption kPlusPaletteOption = {
    .name = "plus-palette",
    .value = "FILE",
    .needs = "a file",
    .help = "take FILE as the Plus palette file of every picture in the same way"};
const CommandOption kRecursiveOption = {
    .letter = 'r',
    .name = "recursive",
    .flag = &Options::recursive,
    .help =
        "take folders among the inputs (with --out-dir or --info): every regular file "
        "inside whose name ends in .scr, .win, .go1 or .spr (any case) goes to DIR/ + its "
        "path in the folder, with .png for a screen's extension and after the others', and "
        "every disk "
        "image whose name ends in .dsk (any case) is taken as its folder; links to folders "
        "are not followed"};
const CommandOption kJobsOption = {.letter = 'j',
                                   .name = "jobs",
                                   .value = "N",
                                   .needs = "a number from " + Span(kJobs),
                                   .help = "with --out-dir, render N files at a time, " +
                                           Span(kJobs) + " (default: the number of cores)"};
const CommandOption kNoClobberOption = {
    .letter = 'n',
    .name = "no-clobber",
    .flag = &Options::noClobber,
    .help =
        "keep an output that exists, saying so, instead of replacing it; it counts as kept "
        "in the summary"};
const CommandOption kForceOption = {
    .letter = 'f',
    .name = "force",
    .flag = &Options::force,
    .help =
        "replace an output that exists whatever it holds (a screen, window, disk image or "
        "other file), but never an input of the run"};
const CommandOption kQuietOption = {
    .letter = 'q',
    .name = "quiet",
    .flag = &Options::quiet,
    .help = "show no progress and no summary; errors and warnings are still shown"};
const CommandOption kInfoOption = {
    .name = "info",
    .flag = &Options::info,
    .help =
        "write one JSON object a line for each picture file, saying what it is and which "
        "palette files it is drawn with (see JSON LINES in the manual), and no pictures"};
const CommandOption kListOption = {
    .name = "list",
    .flag = &Options::list,
    .help =
        "write one JSON object a line for each file on the disk images (- for one on "
        "standard input), saying what it is, and no pictures"};
const CommandOption kVersionOption = {
    .letter = 'V', .name = "version", .flag = &Options::version, .help = "show the version"};
const CommandOption kHelpOption = {
    .letter = 'h', .name = "help", .flag = &Options::help, .help = "show this help"};

// Every option, in the order of the usage.
const CommandOption* const kOptions[] = {
    &kModeOption,        &kSizeOption,      &kThumbnailOption, &kOutDirOption,    &kPaletteOption,
    &kPlusPaletteOption, &kRecursiveOption, &kJobsOption,      &kNoClobberOption, &kForceOption,
    &kQuietOption,       &kInfoOption,      &kListOption,      &kVersionOption,   &kHelpOption,
};

// Returns the status, so that a check can report and leave in one statement. Standard error is
// used because standard output may carry the picture.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", kProgram, message.c_str(), kProgram);
    return kExitUsage;
}

std::string LongName(const CommandOption& option) { return std::string("--") + option.name; }

// "--mode needs a value: 0, 1 or 2", for a value missing or empty.
int MissingValue(const CommandOption& option) {
    return UsageError(LongName(option) + " needs a value: " + option.needs);
}

// "--mode needs 0, 1 or 2", for a value that is not one.
int WrongValue(const CommandOption& option) {
    return UsageError(LongName(option) + " needs " + option.needs);
}

// The option that `word` names after "--": the one of that name, else the one
// whose name begins with it (as getopt_long takes abbreviations). Null after
// saying that no option, or more than one, has such a name.
const CommandOption* FindLongOption(const std::string& word) {
    std::vector<const CommandOption*> found;
    for (const CommandOption* option : kOptions) {
        if (word == option->name) return option;
        if (std::strncmp(option->name, word.c_str(), word.size()) == 0) found.push_back(option);
    }
    if (found.size() == 1 && !word.empty()) return found[0];
    if (found.empty() || word.empty()) {
        UsageError("unknown option --" + word);
        return nullptr;
    }
    std::string names;
    for (size_t i = 0; i < found.size(); ++i) {
        if (i > 0) names += i + 1 == found.size() ? " or " : ", ";
        names += LongName(*found[i]);
    }
    UsageError("--" + word + " could mean " + names);
    return nullptr;
}

const CommandOption* FindShortOption(char letter) {
    for (const CommandOption* option : kOptions)
        if (option->letter == letter) return option;
    return nullptr;
}

// The arguments as the parser takes them: each long option by its whole name,
// a value given to it after "=" kept there. Returns kExitOk, or kExitUsage
// after saying what is wrong: an option that is none or could be several, a
// flag given a value, an option without its value or with an empty one. After
// "--" every argument is an input.
int SpellOut(int argc, char** argv, std::vector<std::string>* arguments) {
    int i = 1;
    // The value of `option` is the next argument, which must be there and not
    // be empty.
    auto nextValue = [&](const CommandOption& option) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') return MissingValue(option);
        arguments->push_back(argv[++i]);
        return kExitOk;
    };
    for (; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--") break;
        if (argument.rfind("--", 0) == 0) {
            size_t equals = argument.find('=');
            const CommandOption* option = FindLongOption(argument.substr(2, equals - 2));
            if (option == nullptr) return kExitUsage;
            if (option->value == nullptr) {
                if (equals != std::string::npos)
                    return UsageError(LongName(*option) + " takes no value");
                arguments->push_back(LongName(*option));
                continue;
            }
            if (equals == std::string::npos) {
                arguments->push_back(LongName(*option));
                if (nextValue(*option) != kExitOk) return kExitUsage;
            } else if (equals + 1 == argument.size()) {
                return MissingValue(*option);
            } else {
                arguments->push_back(LongName(*option) + argument.substr(equals));
            }
            continue;
        }
        arguments->push_back(argument);
        if (argument.size() < 2 || argument[0] != '-') continue;
        // Short options bundled: the first that takes a value takes the rest
        // of the argument, or the next one.
        for (size_t c = 1; c < argument.size(); ++c) {
            const CommandOption* option = FindShortOption(argument[c]);
            if (option == nullptr) return UsageError("unknown option -" + argument.substr(c, 1));
            if (option->value == nullptr) continue;
            if (c + 1 == argument.size() && nextValue(*option) != kExitOk) return kExitUsage;
            break;
        }
    }
    for (; i < argc; ++i) arguments->push_back(argv[i]);
    return kExitOk;
}

// A whole number within `range` in `text`, or -1.
long ParseNumber(const char* text, Range range) {
    long value = 0;
    if (*text == '\0') return -1;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
        if (value > range.high) return -1;
    }
    return value < range.low ? -1 : value;
}

// "WxH" with each side within the --size range.
bool ParseSize(const char* text, int32_t* width, int32_t* height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) return false;
    std::string across(text, x);
    long w = ParseNumber(across.c_str(), kSides);
    long h = ParseNumber(x + 1, kSides);
    if (w < 0 || h < 0) return false;
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

int DefaultJobs() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(std::min<unsigned>(cores, unsigned(kJobs.high)));
}

// "--recursive and --jobs", of the options among `given`.
std::string Named(const std::vector<const CommandOption*>& given) {
    std::string text;
    for (size_t i = 0; i < given.size(); ++i) {
        if (i > 0) text += i + 1 == given.size() ? " and " : ", ";
        text += LongName(*given[i]);
    }
    return text;
}

// Whether `output` is named as another kind of image (.jpg, .gif...), in any
// case, which a PNG written under it would belie.
bool HasOtherImageExtension(const std::string& output) {
    size_t dot = output.find_last_of(".");
    if (dot == std::string::npos || output.find_first_of(kPathSeparators, dot) != std::string::npos)
        return false;
    std::string extension = output.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* other : {"jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp"})
        if (extension == other) return true;
    return false;
}

// Checks the combination of options, once all are read.
int CheckOptions(const Options& options, bool sized, bool jobsGiven) {
    if (options.help || options.version) return kExitOk;
    bool toFolder = options.outDir.has_value();
    // With one output, the last path is the output, which may be "-" too.
    auto inputsEnd = options.paths.end();
    if (!options.info && !options.list && !toFolder && !options.paths.empty()) --inputsEnd;
    auto fromInput = std::count(options.paths.begin(), inputsEnd, kStandardInputName);
    if (fromInput > 1) return UsageError("standard input (-) can be read once");
    if (fromInput > 0 && IsTerminal(stdin))
        return UsageError("standard input is a terminal: give a file for the picture");
    if (options.list) {
        if (options.info || options.mode != -1 || sized || toFolder || options.recursive ||
            jobsGiven || options.palette || options.plusPalette)
            return UsageError("--list writes no pictures: it takes disk images alone");
        if (options.paths.empty()) return UsageError("no disk images given");
        return kExitOk;
    }
    if (options.info) {
        if (sized || toFolder || jobsGiven)
            return UsageError(
                "--info writes no pictures: it takes only --mode, --recursive, --palette and "
                "--plus-palette");
        if (options.paths.empty()) return UsageError("no screen files given");
        return kExitOk;
    }
    if (options.force && options.noClobber)
        return UsageError("--force and --no-clobber ask for opposite things: give one");
    if (toFolder && options.paths.empty()) return UsageError("no screen files given");
    if (toFolder && std::count(options.paths.begin(), options.paths.end(), kStandardInputName))
        return UsageError("standard input (-) has no name for an output: give OUTPUT.png");
    std::vector<const CommandOption*> needFolder;
    if (options.recursive) needFolder.push_back(&kRecursiveOption);
    if (jobsGiven) needFolder.push_back(&kJobsOption);
    if (!toFolder && !needFolder.empty())
        return UsageError(Named(needFolder) + (needFolder.size() == 1 ? " needs" : " need") +
                          " --out-dir");
    if (!toFolder && options.paths.size() != 2)
        return UsageError("give one screen file and one output file, or --out-dir");
    if (!toFolder && options.paths[1] == kStandardOutputName && IsTerminal(stdout))
        return UsageError("standard output is a terminal: give a file for the picture");
    if (!toFolder && HasOtherImageExtension(options.paths[1]))
        return UsageError(options.paths[1] + ": the picture is a PNG: name it .png");
    return kExitOk;
}

// The width of the usage's lines, and where an option's text begins in them.
constexpr size_t kUsageWidth = 80;
constexpr size_t kHelpColumn = 23;

// `text` after `line`, its words wrapped at the usage's width, each line
// after the first starting at kHelpColumn.
std::string Wrapped(std::string line, const std::string& text) {
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(start, end - start);
        start = end + 1;
        if (line.size() > kHelpColumn && line.size() + 1 + word.size() > kUsageWidth) {
            lines += line + "\n";
            line.clear();
        }
        if (line.size() < kHelpColumn)
            line.resize(kHelpColumn, ' ');
        else
            line += ' ';
        line += word;
    }
    return lines + line + "\n";
}

// "  -j, --jobs N         render N files at a time, ...", wrapped.
std::string OptionLines(const CommandOption& option) {
    std::string names = option.letter != 0 ? std::string("  -") + option.letter + ", " : "      ";
    names += LongName(option);
    if (option.value != nullptr) names += std::string(" ") + option.value;
    // A name too long for its column has its text on the lines below.
    if (names.size() + 2 > kHelpColumn) return names + "\n" + Wrapped("", option.help);
    return Wrapped(names, option.help);
}

}  // namespace

int ParseArguments(int argc, char** argv, Options* options) {
    *options = Options{};
    options->jobs = DefaultJobs();
    std::vector<std::string> arguments;
    if (SpellOut(argc, argv, &arguments) != kExitOk) return kExitUsage;
    CLI::App app("", kProgram);
    app.set_help_flag();
    // Options are GNU-style everywhere: on Windows too, "/x" is a path (from
    // the current drive's root), not an option.
    app.allow_windows_style_options(false);
    // Each value option takes one value a time it is given; the values are
    // checked below.
    std::map<const CommandOption*, CLI::Option*> given;
    for (const CommandOption* option : kOptions) {
        std::string names = LongName(*option);
        if (option->letter != 0) names = std::string("-") + option->letter + "," + names;
        if (option->value == nullptr)
            given[option] = app.add_flag(names, options->*(option->flag));
        else
            given[option] = app.add_option(names)->expected(1)->multi_option_policy(
                CLI::MultiOptionPolicy::TakeAll);
    }
    app.add_option("paths", options->paths);
    std::reverse(arguments.begin(), arguments.end());
    try {
        app.parse(arguments);
    } catch (const CLI::ParseError& failure) {
        return UsageError(failure.what());
    }
    if (given[&kSizeOption]->count() + given[&kThumbnailOption]->count() > 1)
        return UsageError("give one --size or --thumbnail");
    // A value given again replaces the one before.
    auto last = [&](const CommandOption& option) -> const char* {
        const CLI::Option* values = given[&option];
        return values->count() > 0 ? values->results().back().c_str() : nullptr;
    };
    if (const char* value = last(kModeOption)) {
        long mode = std::strcmp(value, kAutoMode) == 0 ? kGuessedMode : ParseNumber(value, kModes);
        if (mode == -1) return WrongValue(kModeOption);
        options->mode = int(mode);
    }
    if (const char* value = last(kSizeOption)) {
        if (!ParseSize(value, &options->width, &options->height)) return WrongValue(kSizeOption);
        options->kind = kStretched;
    }
    if (const char* value = last(kThumbnailOption)) {
        long side = ParseNumber(value, kThumbnailSides);
        if (side < 0) return WrongValue(kThumbnailOption);
        options->kind = kThumbnail;
        options->width = int32_t(side);
        options->height = ThumbnailHeight(int32_t(side));
        // Without --mode, the mode of every thumbnail, the file managers' too.
        if (last(kModeOption) == nullptr) options->mode = kThumbnailMode;
    }
    if (const char* value = last(kJobsOption)) {
        long jobs = ParseNumber(value, kJobs);
        if (jobs < 0) return WrongValue(kJobsOption);
        options->jobs = int(jobs);
    }
    if (const char* value = last(kOutDirOption)) options->outDir = value;
    if (const char* value = last(kPaletteOption)) options->palette = value;
    if (const char* value = last(kPlusPaletteOption)) options->plusPalette = value;
    return CheckOptions(*options, options->kind != kNative, last(kJobsOption) != nullptr);
}

// The pointers lead into the strings of options.paths, so they hold only while options lives and
// its paths are unchanged.
std::vector<const char*> PathArguments(const Options& options) {
    std::vector<const char*> arguments;
    for (const std::string& path : options.paths) arguments.push_back(path.c_str());
    return arguments;
}

std::string UsageText() {
    std::string usage =
        "Usage: quorvel-render [OPTION]... INPUT OUTPUT.png\n"
        "  or:  quorvel-render [OPTION]... --out-dir DIR INPUT...\n"
        "  or:  quorvel-render --info [OPTION]... INPUT...\n"
        "  or:  quorvel-render --list DISK_IMAGE...\n"
        "  or:  quorvel-render --version | --help\n"
        "\n"
        "Writes each screen file as the viewer shows it, with the palette file beside\n"
        "it (same name, extension \"pal\") or the built-in palette: a 640 x 200 indexed\n"
        "PNG with 16 colours, whose pixels are marked as twice as tall as wide. A\n"
        "window file (extension \"win\", a rectangle of the screen) is written the same\n"
        "way at its own size, W x H; one whose trailer does not fit its bytes fails.\n"
        "A Plus palette file beside either (extension \"kit\") gives the 16 colours;\n"
        "the palette file still gives the mode. A screen that carries its own display\n"
        "routine takes its mode and colours from it when no palette file is beside it.\n"
        "An overscan picture (NAME.go1 with NAME.go2 beside it, a screen saved as a\n"
        "BASIC program, a self-displaying file) is written at R1 x 16 by R6 x 8\n"
        "(768 x 272) in its own mode and colours; a Plus sprite bank (extension\n"
        "\"spr\") 128 pixels wide, 8 sprites a row, with square pixels and pen 0\n"
        "transparent, in the colours of the sprite palette NAME.kit beside it.\n"
        "\n"
        "An INPUT is a picture file; a CPC disk image (standard or extended, known by\n"
        "its signature whatever its name), which stands for its picture files\n"
        "(extension SCR, WIN, GO1 or SPR; never GO2) as a folder does, with the\n"
        "palette file NAME.PAL and Plus palette file NAME.KIT of the same user on the\n"
        "same disk; or IMAGE/NAME.EXT (user 0) or IMAGE/U/NAME.EXT (user U), one file\n"
        "of an image, of any extension; or - for standard input, a disk image by its\n"
        "signature, else a window file when its trailer fits, else a screen file, with\n"
        "no palette file but those given. With one output, a disk image gives its\n"
        "first readable screen file, else overscan picture, else window file, else\n"
        "sprite bank. An\n"
        "OUTPUT.png of - is standard output, which must not be a terminal; one named\n"
        "as another kind of image (.jpg, .gif, .bmp, .tif, .webp) is refused. An\n"
        "output that exists is replaced only when it is a PNG or empty (or with\n"
        "--force), and never when it is an input of the run.\n"
        "\n"
        "Options:\n";
    for (const CommandOption* option : kOptions) usage += OptionLines(*option);
    return usage +
           "\n"
           "Short options may be bundled (-rq), long ones shortened while they stay\n"
           "unambiguous (--thumb 64), and values given as --jobs=2 or -j2.\n"
           "With --out-dir a line \"N written, M failed\" (\"N written, K kept, M failed\"\n"
           "with --no-clobber) ends the run, and while more than a few files are\n"
           "rendered with standard error a terminal, a progress line is shown there.\n"
           "\n"
           "Exit status:\n"
           "  0  every picture was written or kept (or every file described or listed)\n"
           "  1  some file or disk image failed\n"
           "  2  the command line was wrong\n";
}
