// The temporary files of a run, known to one place so that none is left
// behind: an output that replaces a file (and every output where the system
// makes no file without a name) is written to a new file beside it, which is
// renamed into place or removed. When SIGINT, SIGTERM or SIGHUP ends the run, the
// handler removes every such file the run holds, then lets the signal end the
// process as it would have without the handler (status 128 + the signal's
// number, as a shell shows it). On Windows, Ctrl+C, Ctrl+Break, the console
// closed, logging off and shutting down do the same, and the run ends with
// STATUS_CONTROL_C_EXIT.
#ifndef QPV_SYSTEM_TEMPORARY_FILES_H
#define QPV_SYSTEM_TEMPORARY_FILES_H

#include <string>

// A file made by CreateTemporaryFile: its descriptor and its path, held until
// it is released.
struct TemporaryFile {
    int descriptor = -1;
    std::string path;
    int slot = -1;  // where the handler finds it; -1 once released
};

// Creates a new file from `pattern`, whose last six characters are "XXXXXX",
// as mkostemp(pattern, O_CLOEXEC) does, and holds it for removal on a signal.
// Returns 1, or 0 with errno set (EINTR once a signal is ending the run).
int CreateTemporaryFile(const std::string& pattern, TemporaryFile* file);

// Holds the open file `descriptor` so that a signal (on Windows a console
// event) that ends the run empties it instead of removing it: an output
// written in place, which is then left as the empty file it was rather than
// part of a picture. Returns 1, or 0 with errno set (EINTR once a signal is
// ending the run).
int HoldFileToEmpty(int descriptor, TemporaryFile* file);

// The file no longer needs removing: it was renamed into place or removed.
void ReleaseTemporaryFile(TemporaryFile* file);

// Removes the file `path`, a temporary file of another run, when that run is
// provably gone: on POSIX systems every temporary file is locked (flock) by
// the run that made it as long as it lives, so a lock that can be taken means
// its maker has ended. A file that is locked, or cannot be opened, is left.
// (Windows: no file is removed.)
void RemoveIfAbandoned(const std::string& path);

// Installs the handler of SIGINT, SIGTERM and SIGHUP; one that is ignored (as
// nohup leaves SIGHUP) stays ignored. Called once, before any other thread
// starts.
// On Windows (temporary_files_windows.cpp) the console's events stand for the
// signals: Ctrl+C, Ctrl+Break, the console closed, logging off and shutting
// down remove the files, then end the process with the status the system's
// handler gives it, STATUS_CONTROL_C_EXIT.
void RemoveTemporaryFilesOnSignals();

#endif
