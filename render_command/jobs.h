// The pictures of a run and where each goes, and rendering them on threads.
#ifndef QPV_RENDER_COMMAND_JOBS_H
#define QPV_RENDER_COMMAND_JOBS_H

#include <cstddef>
#include <string>
#include <vector>

#include "render_command/options.h"
#include "system/output_file.h"
#include "render_command/gather_inputs.h"

struct PictureState;

// A picture of the run and where it goes, decided before any is written. A
// picture whose output an earlier one has is not written: `owner` is that one.
struct Job {
    RenderInput* input;
    std::string output;
    const RenderInput* owner;
};

// The jobs of `found`: each output belongs to the first input that has it,
// whether or not that input could be written, as a later one would overwrite
// it.
std::vector<Job> MakeJobs(std::vector<RenderInput>& found, const Options& options);

// Every screen and window file of the run and the palette and Plus palette
// files beside it, and every disk image: no output may replace one of them,
// whatever name it is given. They are looked up on `threads` threads; inputs
// that failed to be found are left out.
InputFiles ProtectedInputFiles(const std::vector<RenderInput>& found, int threads);

// What became of a job: its picture written; its output kept, as it exists
// and --no-clobber was given; or a failure, said through the reporter.
enum JobOutcome { kJobWritten, kJobKept, kJobFailed };

struct JobCounts {
    size_t written;
    size_t kept;
    size_t failed;
};

// Renders the jobs on `options.jobs` threads, each with its own picture
// state, reporting through the reporter.
JobCounts RunJobs(const std::vector<Job>& jobs, const Options& options, const InputFiles& inputs);

#endif
