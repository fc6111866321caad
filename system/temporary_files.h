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

// Creates the new file `path`, which must not exist yet, as open() with
// O_CREAT | O_EXCL does (mode 0666 under the umask), and holds it for removal
// on a signal until it is released: a file written under its own name is then
// whole or absent. Returns 1, or 0 with errno set (EEXIST when it exists).
int CreateNewHeldFile(const std::string& path, TemporaryFile* file);

// The file no longer needs removing: it was renamed into place or removed.
void ReleaseTemporaryFile(TemporaryFile* file);

// Installs the handler of SIGINT, SIGTERM and SIGHUP; one that is ignored (as
// nohup leaves SIGHUP) stays ignored. Called once, before any other thread
// starts.
// On Windows (temporary_files_windows.cpp) the console's events stand for the
// signals: Ctrl+C, Ctrl+Break, the console closed, logging off and shutting
// down remove the files, then end the process with the status the system's
// handler gives it, STATUS_CONTROL_C_EXIT.
void RemoveTemporaryFilesOnSignals();

#endif
