// The messages of a run: whole lines on standard error, and the progress line
// redrawn beneath them on a terminal. The lines of each picture are kept until
// those of every picture before it are out, so that they come in the order of
// the inputs however many pictures are rendered at a time.
#ifndef QPV_RENDER_COMMAND_REPORTER_H
#define QPV_RENDER_COMMAND_REPORTER_H

#include <cstddef>
#include <string>

// Writes `line` now, or, on a thread rendering a picture, once the lines of
// every picture before it are out.
void Report(const std::string& line);

// "quorvel-render: PATH: REASON", and the same as a warning.
void Fail(const std::string& path, const std::string& reason);
void Warn(const std::string& path, const std::string& reason);

// Sets up the lines of `count` pictures, with a progress line or without.
void StartPictures(size_t count, bool progress);

// The lines this thread reports belong to picture `index` until
// PictureDone(index), which counts it as done, writes the lines that are due
// and redraws the progress line now and then.
void StartPicture(size_t index);
void PictureDone(size_t index);

// Clears the progress line at the end of the run.
void EndPictures();

#endif
