// quorvel-render: writes screen files as PNG pictures, exactly as the viewer
// shows them. Each file goes through the viewer's own open (the palette file
// beside it, or the built-in palette, choosing the mode), then optionally the
// View > Mode command; the 640 x 200 bitmap is written as an indexed PNG with
// its 16 colours, stretched to a size as the window stretches it, or made into
// a thumbnail. Screen files are loose, or files of disk images, whose bytes
// and palette file's bytes the viewer's open takes from memory. Window files
// and Plus palette files, which the viewer does not read, are drawn beside
// them (input_picture.cpp). Many files are
// rendered on all cores; --info describes files instead, and --list the files
// of disk images. Here are main and those three modes: the command line is read
// in options.cpp, the messages go through reporter.cpp and the pictures are
// rendered by jobs.cpp.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "file_picture/disk_pictures.h"
#include "picture/file_name_case.h"
#include "picture/screen_file.h"
#include "qpv_version.h"
#include "render_command/disk_listing.h"
#include "system/file_system.h"
#include "render_command/first_readable.h"
#include "render_command/info_json.h"
#include "render_command/input_picture.h"
#include "render_command/jobs.h"
#include "render_command/options.h"
#include "system/output_file.h"
#include "render_command/reporter.h"
#include "system/temporary_files.h"
#include "viewer/picture_state.h"

namespace {

// A progress line is shown for runs of more files than this.
constexpr size_t kFewFiles = 5;

int Render(const Options& options) {
    size_t failed = 0;
    if (options.outDir) {
        int reason = MakeFolders(*options.outDir);
        if (reason != 0) {
            Fail(*options.outDir, reason == kNotFolder ? "not a folder" : std::strerror(reason));
            return kExitFailed;
        }
    }
    std::vector<const char*> screens = PathArguments(options);
    if (!options.outDir) screens.resize(1);
    std::vector<RenderInput> found = FindInputs(screens, options.recursive, options.jobs,
                                                "a folder: use --recursive (-r) with --out-dir");
    if (!options.outDir) {
        // One output: a disk image gives its own picture.
        if (found.empty()) {
            Fail(screens[0], kNoDiskPictures);
            return kExitFailed;
        }
        KeepFirstReadable(&found);
    }
    GiveCompanions(options.palette, options.plusPalette, &found);
    InputFiles inputs = ProtectedInputFiles(found, options.jobs);
    std::vector<Job> jobs = MakeJobs(found, options);

    StartPictures(jobs.size(), options.outDir && !options.quiet && jobs.size() > kFewFiles &&
                                   IsTerminal(stderr));
    JobCounts counts = RunJobs(jobs, options, inputs);
    EndPictures();
    failed += counts.failed;
    if (options.outDir && !options.quiet) {
        if (options.noClobber)
            std::printf("%zu written, %zu kept, %zu failed\n", counts.written, counts.kept, failed);
        else
            std::printf("%zu written, %zu failed\n", counts.written, failed);
    }
    return failed == 0 ? kExitOk : kExitFailed;
}

// The --info line of `input`, or its error line through `fail`.
void DescribeInput(InputPicture* picture, const RenderInput& input, int mode,
                   const FailureSink& fail) {
    PictureInfo info;
    std::string error;
    if (!DescribePicture(input, mode, picture, &info, &error)) {
        fail(input.shown, error);
        return;
    }
    std::printf("%s\n", InfoJson(info).c_str());
}

// --info: one JSON line for each screen file; nothing is written.
int Describe(const Options& options) {
    int status = kExitOk;
    FailureSink fail = [&](const std::string& name, const std::string& reason) {
        std::printf("%s\n", InfoErrorJson(name, reason).c_str());
        status = kExitFailed;
    };
    std::vector<RenderInput> found = FindInputs(PathArguments(options), options.recursive,
                                                options.jobs, "a folder: use --recursive (-r)");
    GiveCompanions(options.palette, options.plusPalette, &found);
    InputPicture picture{};
    for (RenderInput& input : found) {
        DescribeInput(&picture, input, options.mode, fail);
        // A disk image's bytes go once its last file is done, a file's held
        // bytes once it is.
        input.disk.reset();
        input.held.reset();
    }
    ReleaseInputPicture(&picture);
    return status;
}

// The disk image at `path`, or on standard input for "-".
int ReadListedImage(const std::string& path, std::vector<uint8_t>* bytes, DiskImage* image,
                    std::string* error) {
    if (path != kStandardInputName) return ReadDiskImageFile(path.c_str(), bytes, image, error);
    StandardInputFile file;
    if (!ReadStandardInputFile(&file, error)) return 0;
    *bytes = std::move(file.bytes);
    return ReadDiskImage(*bytes, image, error);
}

// --list: one JSON line for each file of each disk image; an image that
// cannot be read, or a file of one, is a line with its error, and the run's
// status is then 1.
int List(const Options& options) {
    int status = kExitOk;
    for (const std::string& path : options.paths) {
        std::vector<uint8_t> bytes;
        DiskImage image;
        std::string error;
        if (!ReadListedImage(path, &bytes, &image, &error)) {
            std::printf("%s\n", DiskImageErrorListing(path, error).c_str());
            status = kExitFailed;
            continue;
        }
        for (const std::string& line : DiskListing(path, image, bytes))
            std::printf("%s\n", line.c_str());
        for (const DiskFile& file : image.files)
            if (!file.error.empty()) status = kExitFailed;
    }
    return status;
}

// A write to standard output that failed (a full disk, a closed pipe) is a
// failure of the run, as the text asked for was not delivered.
int FinishOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    Fail("standard output", std::strerror(errno != 0 ? errno : EIO));
    return kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareStandardStreams();
    RemoveTemporaryFilesOnSignals();
    Options options;
    int status = ParseArguments(argc, argv, &options);
    if (status != kExitOk) return status;
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return FinishOutput(kExitOk);
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, QPV_VERSION);
        return FinishOutput(kExitOk);
    }
    // The folders of a run are looked through once for names in any case.
    FolderNamesKept kept;
    if (options.list)
        status = List(options);
    else
        status = options.info ? Describe(options) : Render(options);
    return FinishOutput(status);
}
