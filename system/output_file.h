// Writing the render command's output files without harming anything: an
// existing output must be a regular file (or a symbolic link to one, which is
// written through), must not be one of the run's inputs, and is replaced whole,
// through a new file beside it, keeping its permissions.
#ifndef QPV_SYSTEM_OUTPUT_FILE_H
#define QPV_SYSTEM_OUTPUT_FILE_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The files a run reads, by identity (device and inode; on Windows the
// volume's serial number and the file's index on it), so that another
// spelling of the path or a link to the file is known as well. Each maps to
// what it is, for the message ("the screen file a.scr").
typedef std::pair<uint64_t, uint64_t> FileIdentity;
struct InputFiles {
    std::map<FileIdentity, std::string> files;
};

// Whether the file at `path` (through any link) exists, with its identity.
bool IdentifyFile(const std::string& path, FileIdentity* identity);

// Whether standard input is a file (one redirected to it), with its identity.
bool IdentifyStandardInput(FileIdentity* identity);

// A file for AddInputFiles: its path, and what it is.
struct InputFileName {
    std::string path;
    const char* what;
};

// Adds each of `files` that exists, as what it is ("screen file"), in their
// order (the first of two names of one file names it), looked up on up to
// `threads` threads.
void AddInputFiles(InputFiles* inputs, const std::vector<InputFileName>& files, int threads);

// Where an output goes once checked: `path` is the file that is created or
// replaced (a symbolic link's target); `exists` says whether it exists, and
// then `mode`, `owner` and `group` are its own, `device`, `inode` and `links`
// (its number of names) say which file it is, and `size` is its size in
// bytes. (Windows has no permission bits, owner or group here: a new file
// takes its folder's.)
struct OutputTarget {
    std::string path;
    bool exists;
    uint32_t mode;
    uint32_t owner;
    uint32_t group;
    uint64_t device;
    uint64_t inode;
    uint64_t links;
    uint64_t size;
};

// Checks that `output` may be written. Returns 1 with `target` filled, or 0
// with the reason in `error` (the whole message after the output's name).
int CheckOutput(const std::string& output, const InputFiles& inputs, OutputTarget* target,
                std::string* error);

// Writes through `write` to a new file beside `target.path`, then renames it into
// place, so a failure leaves no partial file and the old one as it was. The new
// file has the old one's permission bits (and, as root, its owner and group),
// and is flushed to the disk before it replaces the old one. An output that
// does not exist is written to a file without a name, which is then given the
// output's (where the system has such files; see OpenUnnamedBeside).
// `write` returns 1, or 0 with the reason in its string.
int ReplaceOutputFile(const OutputTarget& target,
                      const std::function<int(std::FILE*, std::string*)>& write,
                      std::string* error);

// Writes through `write` to the file `path`, which is created and must not
// exist yet: a file that appears under that name after it was checked is left
// as it is. The file is written without a name and then named where the
// system allows; elsewhere it is written under a temporary name beside it,
// which is then given the name `path` only where no file has it (NameNewFile)
// and removed. Either way it is never seen unfinished under its name, and a
// run ended in any way leaves no part of it there. Returns 1, 0 with the
// reason in `error`, or kOutputExists.
constexpr int kOutputExists = -1;
int CreateNewFile(const std::string& path,
                  const std::function<int(std::FILE*, std::string*)>& write, std::string* error);

// Whether `output` names standard output: "-", or a name for the pipe or file
// that standard output is (such as /dev/stdout), unless that is a terminal.
bool IsStandardOutput(const std::string& output);

// Writes through `write` to standard output. Returns 1, or 0 with the reason
// in `error`, as ReplaceOutputFile does.
int WriteStandardOutput(const std::function<int(std::FILE*, std::string*)>& write,
                        std::string* error);
// Writes through `write` into the existing empty file `target.path` itself,
// as a program that made the file and holds it open to read the picture
// afterwards needs (a desktop thumbnailer does). Only an empty file of one
// name is written so, and only when the file opened (no symbolic link
// followed) is still the one CheckOutput found; a failure, or a signal that
// ends the run, leaves it empty. Any other target is written as
// ReplaceOutputFile writes it.
int WriteFileInPlace(const OutputTarget& target,
                     const std::function<int(std::FILE*, std::string*)>& write, std::string* error);

// Makes the folder `path` with every missing folder above it, as mkdir -p
// does: 0 when it is a folder then, kNotFolder when it or a folder on the way
// is another kind of file, or the error number of why it cannot be made.
int MakeFolders(const std::string& path);

// "cannot write: " and the C library's text for the error number `error`.
std::string CannotWrite(int error);

// The pattern of a new file's name in the output's folder: short, so that an
// output name of up to the longest a folder takes still has room beside it.
constexpr const char* kTemporaryName = ".qr-XXXXXX";

// The folder part of `path`, with its last separator, or "" for a bare name.
std::string FolderPrefixOf(const std::string& path);

struct TemporaryFile;

// The steps of ReplaceOutputFile that differ between systems, each returning
// 0 or an error number: giving the new file the old one's permission bits
// (and, as root, its owner and group), or those of a new file; flushing it to
// the disk; renaming it over the old one.
int GiveAttributes(int descriptor, const OutputTarget& target);
int SyncToDisk(int descriptor);
int MoveIntoPlace(const std::string& from, const std::string& to);

// Gives the file `from` the name `to` only where no file has that name, and
// takes its name `from` away: 0, EEXIST when `to` exists, or another error
// number (`from` is then left as it was).
int NameNewFile(const std::string& from, const std::string& to);

// Removes the temporary files (kTemporaryName) in the folder of `path` that a
// run ended without its handler (SIGKILL, a crash, a power cut) left behind:
// only those whose maker is provably gone, as the lock it held on each is
// free. Each folder is looked at once in a run.
void RemoveAbandonedTemporaries(const std::string& path);

// A new file with no name yet, in the folder of `path`, mode 0666 under the
// umask (Linux's O_TMPFILE): no one sees it before it is named, and it goes
// with the process however the process ends. Returns its descriptor, or -1
// where the system or the file system makes none.
int OpenUnnamedBeside(const std::string& path);

// Gives the file of OpenUnnamedBeside the name `path`, which must not exist.
// Returns 0 or an error number: EEXIST when `path` exists.
int NameUnnamedFile(int descriptor, const std::string& path);

// Creates a temporary file in the folder of `path` and opens it as `stream`.
// Returns 1, or 0 with the reason in `error` and no file left.
int OpenTemporaryBeside(const std::string& path, TemporaryFile* temporary, std::FILE** stream,
                        std::string* error);

// Empties the file open as `descriptor`: true, or false with errno set.
bool EmptyFile(int descriptor);

// Empties the file open as `descriptor` and writes through `write` into it,
// then closes it; a failure empties it again, once nothing the stream held can
// still be written. Returns 1, or 0 with the reason in `error`.
int WriteEmptiedFile(int descriptor, const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error);

// `text` with control characters escaped (\n, \t, \xNN) and backslashes
// doubled (but on Windows, where they separate folders), so that a message
// naming it stays one line.
std::string Printable(const std::string& text);

#endif
