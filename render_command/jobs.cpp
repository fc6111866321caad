#include "render_command/jobs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>
#include <unordered_set>

#include "picture/palette_file.h"
#include "picture/screen_file.h"
#include "render/indexed_bitmap.h"
#include "render/picture_scale.h"
#include "system/file_system.h"
#include "system/on_threads.h"
#include "file_picture/thumbnail_picture.h"
#include "render_command/input_picture.h"
#include "png/png_file.h"
#include "render_command/existing_output.h"
#include "render_command/reporter.h"

namespace {

// The bitmap declares 16 colours (its pens 0 to 15).
constexpr int kPictureColours = 16;

// Pixels per metre of 72 pixels per inch; the CPC's pixels are twice as tall
// as they are wide.
constexpr uint32_t kPixelsPerMetre = 2835;
constexpr PixelDensity kNativeDensity = {2 * kPixelsPerMetre, kPixelsPerMetre};
constexpr PixelDensity kSquareDensity = {kPixelsPerMetre, kPixelsPerMetre};

// The end of a warning that a palette file was not read: the colours used.
const char* ColoursInUse(PictureFact from) {
    switch (from) {
        case kFromPalette:
            return "; the palette file's colours are used";
        case kFromFile:
            return "; the file's own colours are used";
        default:
            return "; the built-in palette is used";
    }
}

// Draws `input` into `picture` as the viewer opens it, with the mode command
// if one was given. Says what failed and returns 0, or returns 1.
int OpenInput(InputPicture* picture, const RenderInput& input, int mode) {
    std::string error;
    if (!DrawInput(input, mode, picture, &error)) {
        Fail(input.shown, error);
        return 0;
    }
    // The picture is still written, in the built-in palette, as the viewer
    // shows it; but the colours are not the ones asked for.
    const CompanionFile& palette = picture->files.palette;
    PictureFact from = picture->drawn.coloursFrom;
    if (!palette.error.empty()) Warn(palette.shown, palette.error + ColoursInUse(from));
    const PlusPaletteUse& plus = picture->plus;
    if (!plus.error.empty())
        Warn(picture->files.plusPalette.shown, plus.error + ColoursInUse(from));
    return 1;
}

// Puts the bytes that a write gives where the picture goes.
typedef std::function<int(std::FILE*, std::string*)> StreamWrite;
typedef std::function<int(const StreamWrite&, std::string*)> Place;

// Writes the picture in the form `options` ask for through `place`; returns what
// `place` does.
int WritePictureFile(DrawnPicture& drawn, const Options& options, const Place& place,
                     std::string* error) {
    const IndexedBitmap* bitmap = DrawnBitmap(drawn);
    const RGBQUAD* table = BitmapColours(bitmap);
    int32_t width = BitmapWidth(bitmap);
    int32_t height = BitmapHeight(bitmap);
    PngColour palette[kPictureColours];
    for (int i = 0; i < kPictureColours; ++i)
        palette[i] = PngColour{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue};
    std::vector<const uint8_t*> rows;
    if (options.kind == kThumbnail) {
        RgbPicture thumbnail = DrawnThumbnail(drawn, options.width);
        if (thumbnail.width == 0) {
            *error = "out of memory for the picture";
            return 0;
        }
        for (int32_t y = 0; y < thumbnail.height; ++y)
            rows.push_back(thumbnail.pixels.data() + size_t(y) * size_t(thumbnail.width) * 3);
        RgbRows picture{uint32_t(thumbnail.width), uint32_t(thumbnail.height), rows.data(),
                        kSquareDensity};
        return place([&](std::FILE* stream,
                         std::string* reason) { return WriteRgbPng(stream, picture, reason); },
                     error);
    }
    // A sprite bank's pen 0 is transparent, and its pixels square.
    IndexedRows picture{uint32_t(width),
                        uint32_t(height),
                        nullptr,
                        palette,
                        kPictureColours,
                        HasSquarePixels(drawn) ? kSquareDensity : kNativeDensity,
                        drawn.kind == kSpritePicture ? 1 : 0};
    ScaledPens stretched;
    if (options.kind == kStretched) {
        stretched = StretchPens(bitmap, options.width, options.height);
        for (int32_t row : stretched.rowOf) rows.push_back(stretched.rows[size_t(row)].data());
        picture.width = uint32_t(options.width);
        picture.height = uint32_t(options.height);
        picture.density = kSquareDensity;
    } else {
        for (int32_t y = 0; y < height; ++y) rows.push_back(BitmapRow(bitmap, unsigned(y)));
    }
    picture.rows = rows.data();
    return place([&](std::FILE* stream,
                     std::string* reason) { return WriteIndexedPng(stream, picture, reason); },
                 error);
}

// The folders of the outputs that the run has made or found: each is made,
// or looked at, once, by the first job that needs it. Making a folder that
// exists takes the lock of the folder it is in, which every job writing
// another game's pictures waits for.
class FoldersMade {
public:
    // Whether `folder` is among them; if not, adds it when `add` makes it or
    // finds it (returning 0 or the reason it fails).
    template <typename Add>
    int Make(const std::string& folder, const Add& add) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (made_.count(folder) != 0) return 0;
        }
        int reason = add();
        if (reason == 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            made_.insert(folder);
        }
        return reason;
    }

private:
    std::mutex mutex_;
    std::unordered_set<std::string> made_;
};

// Creates the folders of `output` below `outDir` that do not exist yet.
int CreateFolders(const std::string& outDir, const std::string& relative, FoldersMade* folders,
                  std::string* error) {
    for (size_t slash = relative.find('/'); slash != std::string::npos;
         slash = relative.find('/', slash + 1)) {
        std::string folder = outDir + "/" + relative.substr(0, slash);
        int reason = folders->Make(folder, [&] {
            int made = MakeFolder(folder);
            if (made == EEXIST) made = FolderCheck(folder) == 0 ? 0 : ENOTDIR;
            return made;
        });
        if (reason == 0) continue;
        *error = "cannot create the folder " + Printable(folder) + ": " + std::strerror(reason);
        return 0;
    }
    return 1;
}

// An output kept, as it exists and --no-clobber was given.
JobOutcome Kept(const std::string& output) {
    Report(std::string(kProgram) + ": " + Printable(output) + ": exists; it is kept");
    return kJobKept;
}

// One picture of the run: opened into `state` and written to `output`, or
// standard output.
JobOutcome RenderInputFile(InputPicture* picture, const RenderInput& input,
                           const std::string& output, const Options& options,
                           const InputFiles& inputs, FoldersMade* folders) {
    std::string error;
    if (options.outDir && !CreateFolders(*options.outDir, input.output, folders, &error)) {
        Fail(output, error);
        return kJobFailed;
    }
    OutputTarget target;
    Place place = WriteStandardOutput;
    if (options.outDir || !IsStandardOutput(output)) {
        if (!CheckOutput(output, inputs, &target, &error)) {
            Fail(output, error);
            return kJobFailed;
        }
        if (target.exists && options.noClobber) return Kept(output);
        // An output replaces only a picture, or an empty file, unless forced.
        if (target.exists && !options.force &&
            !(error = ForeignOutputRefusal(target.path)).empty()) {
            Fail(output, error);
            return kJobFailed;
        }
        // A thumbnailer may make the output, an empty file, and hold it open
        // to read the picture from it afterwards: then the one thumbnail goes
        // into that file itself. Every other output is replaced whole or not
        // at all.
        bool inPlace =
            options.kind == kThumbnail && !options.outDir && target.exists && target.size == 0;
        place = [&, inPlace](const StreamWrite& write, std::string* reason) {
            if (options.noClobber) return CreateNewFile(target.path, write, reason);
            if (inPlace) return WriteFileInPlace(target, write, reason);
            return ReplaceOutputFile(target, write, reason);
        };
    }
    if (!OpenInput(picture, input, options.mode)) return kJobFailed;
    if (options.kind == kThumbnail && !(error = ThumbnailRefusal(picture->files)).empty()) {
        Fail(input.shown, error);
        return kJobFailed;
    }
    int written = WritePictureFile(picture->drawn, options, place, &error);
    if (written == kOutputExists) return Kept(output);
    if (!written) {
        Fail(output, error);
        return kJobFailed;
    }
    return kJobWritten;
}

// Renders a job, saying what failed.
JobOutcome RunJob(InputPicture* picture, const Job& job, const Options& options,
                  const InputFiles& inputs, FoldersMade* folders) {
    if (!job.input->error.empty()) {
        Fail(job.input->shown, job.input->error);
        return kJobFailed;
    }
    if (job.owner != nullptr) {
        Fail(job.input->shown, "same output name as " + Printable(job.owner->shown) + " (" +
                                   Printable(job.output) + ")");
        return kJobFailed;
    }
    return RenderInputFile(picture, *job.input, job.output, options, inputs, folders);
}

}  // namespace

JobCounts RunJobs(const std::vector<Job>& jobs, const Options& options, const InputFiles& inputs) {
    std::atomic<size_t> failed{0};
    std::atomic<size_t> kept{0};
    // Each thread draws into a picture of its own, kept from one job to the next.
    FoldersMade folders;
    std::vector<InputPicture> pictures(
        std::max<size_t>(std::min<size_t>(size_t(options.jobs), jobs.size()), 1));
    OnThreads(jobs.size(), options.jobs, 1, [&](size_t i, size_t thread) {
        StartPicture(i);
        JobOutcome outcome = RunJob(&pictures[thread], jobs[i], options, inputs, &folders);
        if (outcome == kJobFailed) ++failed;
        if (outcome == kJobKept) ++kept;
        // A disk image's bytes go once its last file is done, a file's held
        // bytes once it is.
        jobs[i].input->disk.reset();
        jobs[i].input->held.reset();
        PictureDone(i);
    });
    for (InputPicture& picture : pictures) ReleaseInputPicture(&picture);
    return JobCounts{jobs.size() - failed - kept, kept, failed};
}

InputFiles ProtectedInputFiles(const std::vector<RenderInput>& found, int threads) {
    std::vector<InputFileName> files;
    const DiskInput* lastDisk = nullptr;
    const GivenCompanions* given = found.empty() ? nullptr : found.front().given.get();
    if (given != nullptr && given->palette)
        files.push_back({given->palette->shown, "palette file"});
    if (given != nullptr && given->plusPalette)
        files.push_back({given->plusPalette->shown, "Plus palette file"});
    const char* standardInput = nullptr;  // what the file on standard input is
    for (const RenderInput& input : found) {
        if (!input.error.empty()) continue;
        bool window = InputKind(input) == kWindowPicture;
        if (input.read != nullptr) {
            standardInput = window ? "window file" : "screen file";
            continue;
        }
        if (input.disk != nullptr && input.disk->path == kStandardInputName) {
            standardInput = "disk image";
            continue;
        }
        if (input.disk != nullptr) {
            // An image's files are found together.
            if (input.disk.get() != lastDisk) files.push_back({input.disk->path, "disk image"});
            lastDisk = input.disk.get();
            continue;
        }
        PictureKind kind = InputKind(input);
        files.push_back({input.path, kind == kWindowPicture     ? "window file"
                                     : kind == kOverscanPicture ? "overscan file"
                                     : kind == kSpritePicture   ? "sprite bank"
                                                                : "screen file"});
        // The files beside it as its open finds them, whatever their case.
        auto companion = [&](Companion which) { return FindCompanion(input.path, "", which).path; };
        files.push_back({companion(kPaletteCompanion), "palette file"});
        files.push_back({companion(kPlusPaletteCompanion), "Plus palette file"});
        if (kind == kOverscanPicture)
            files.push_back({companion(kSecondHalfCompanion), "overscan file"});
    }
    InputFiles inputs;
    AddInputFiles(&inputs, files, threads);
    FileIdentity identity;
    if (standardInput != nullptr && IdentifyStandardInput(&identity))
        inputs.files.emplace(identity, std::string(standardInput) + " on standard input");
    return inputs;
}

std::vector<Job> MakeJobs(std::vector<RenderInput>& found, const Options& options) {
    std::vector<Job> jobs;
    std::map<std::string, const RenderInput*> owners;
    // Two names of one output where the folder takes them as one.
    bool caseless = options.outDir && FolderIgnoresCase(*options.outDir);
    for (RenderInput& input : found) {
        if (!input.error.empty()) {
            jobs.push_back(Job{&input, "", nullptr});  // its message, in its place
            continue;
        }
        if (!options.outDir) {
            jobs.push_back(Job{&input, options.paths[1], nullptr});
            continue;
        }
        std::string output = *options.outDir + "/" + input.output;
        auto [owner, isFirst] =
            owners.emplace(caseless ? CaseFolded(input.output) : input.output, &input);
        jobs.push_back(Job{&input, output, isFirst ? nullptr : owner->second});
    }
    return jobs;
}
