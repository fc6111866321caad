#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "system/file_system.h"
#include "render_command/on_threads.h"
#include "render_command/output_file.h"
#include "render_command/temporary_files.h"

namespace {

// What WriteThenName returns where the system makes or names no file without
// a name: the caller makes the file under a name instead.
constexpr int kNoUnnamedFile = -2;

// Writes through `write` to a file with no name, then gives it the name
// `path`: the file is whole from the moment it has a name, and a failure, or a
// run ended in any way, leaves nothing at all. Creating one name and no other
// also keeps the folder's lock, which every name made or changed in it takes,
// for half as long as a new name and a rename do. Returns 1, 0 with the reason
// in `error`, kOutputExists when `path` exists by then, or kNoUnnamedFile.
int WriteThenName(const std::string& path,
                  const std::function<int(std::FILE*, std::string*)>& write, std::string* error) {
    int descriptor = OpenUnnamedBeside(path);
    if (descriptor < 0) return kNoUnnamedFile;
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        close(descriptor);
        return kNoUnnamedFile;
    }
    std::string reason;
    int ok = write(stream, &reason);
    int failure = ok && std::fflush(stream) != 0 ? errno : 0;
    // A name refused for any reason but that the file exists (no /proc to
    // link from, a sandbox that forbids links) is left to the named way,
    // which says why if it fails too.
    int naming = ok && failure == 0 ? NameUnnamedFile(descriptor, path) : 0;
    bool named = ok && failure == 0 && naming == 0;
    if (std::fclose(stream) != 0 && named) {
        failure = errno;
        std::remove(path.c_str());
        named = false;
    }
    if (named) return 1;
    if (naming != 0) return naming == EEXIST ? kOutputExists : kNoUnnamedFile;
    *error = "cannot write: " + (failure != 0 ? std::string(std::strerror(failure)) : reason);
    return 0;
}

}  // namespace

std::string CannotWrite(int error) { return std::string("cannot write: ") + std::strerror(error); }

std::string FolderPrefixOf(const std::string& path) {
    size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void AddInputFiles(InputFiles* inputs, const std::vector<InputFileName>& files, int threads) {
    std::vector<FileIdentity> found(files.size());
    std::vector<char> exists(files.size());
    // A look-up costs a few microseconds, a thread some tens.
    OnThreads(files.size(), threads, 64,
              [&](size_t i) { exists[i] = IdentifyFile(files[i].path, &found[i]); });
    for (size_t i = 0; i < files.size(); ++i) {
        if (!exists[i]) continue;
        inputs->files.emplace(found[i], std::string(files[i].what) + " " + files[i].path);
    }
}

int ReplaceOutputFile(const OutputTarget& target,
                      const std::function<int(std::FILE*, std::string*)>& write,
                      std::string* error) {
    if (!target.exists) {
        int result = WriteThenName(target.path, write, error);
        // A file that has appeared under the name since it was checked is
        // replaced, as any output is, through a named new file.
        if (result != kNoUnnamedFile && result != kOutputExists) return result;
    }
    TemporaryFile temporary;
    std::FILE* stream = nullptr;
    if (!OpenTemporaryBeside(target.path, &temporary, &stream, error)) return 0;
    std::string reason;
    int failure = GiveAttributes(temporary.descriptor, target);
    int ok = failure == 0 && write(stream, &reason);
    // A file that replaces another is on the disk before it takes the other's
    // name, so that a crash leaves the old file or the new one, never an empty
    // one. A new file replaces nothing, and is not waited for.
    if (ok && std::fflush(stream) != 0) failure = errno;
    if (ok && failure == 0 && target.exists) failure = SyncToDisk(temporary.descriptor);
    if (std::fclose(stream) != 0 && ok && failure == 0) failure = errno;
    if (ok && failure == 0) failure = MoveIntoPlace(temporary.path, target.path);
    if (failure != 0) {
        ok = 0;
        reason = std::strerror(failure);
    }
    if (!ok) {
        std::remove(temporary.path.c_str());
        *error = "cannot write: " + reason;
    }
    ReleaseTemporaryFile(&temporary);
    return ok;
}

int OpenTemporaryBeside(const std::string& path, TemporaryFile* temporary, std::FILE** stream,
                        std::string* error) {
    if (!CreateTemporaryFile(FolderPrefixOf(path) + kTemporaryName, temporary))
        return *error = CannotWrite(errno), 0;
    *stream = fdopen(temporary->descriptor, "wb");
    if (*stream != nullptr) return 1;
    *error = CannotWrite(errno);
    close(temporary->descriptor);
    std::remove(temporary->path.c_str());
    ReleaseTemporaryFile(temporary);
    return 0;
}

int CreateNewFile(const std::string& path,
                  const std::function<int(std::FILE*, std::string*)>& write, std::string* error) {
    int result = WriteThenName(path, write, error);
    if (result != kNoUnnamedFile) return result;
    // Made under its own name: the mode is narrowed by the umask, as a new
    // file of ReplaceOutputFile is, and a signal (or console event) that ends
    // the run while the file is written removes it.
    TemporaryFile held;
    if (!CreateNewHeldFile(path, &held))
        return errno == EEXIST ? kOutputExists : (*error = CannotWrite(errno), 0);
    std::FILE* stream = fdopen(held.descriptor, "wb");
    std::string reason;
    int ok = stream != nullptr && write(stream, &reason);
    if (stream == nullptr) {
        reason = std::strerror(errno);
        close(held.descriptor);
    } else if (std::fclose(stream) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (!ok) {
        std::remove(held.path.c_str());
        *error = "cannot write: " + reason;
    }
    ReleaseTemporaryFile(&held);
    return ok;
}

int WriteEmptiedFile(int descriptor, const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error) {
    // The stream's own descriptor goes with it; this one stays to empty the
    // file after a failure, once nothing the stream holds can be written.
    int stays = dup(descriptor);
    std::FILE* stream = stays >= 0 && EmptyFile(descriptor) ? fdopen(descriptor, "wb") : nullptr;
    if (stream == nullptr) {
        *error = CannotWrite(errno);
        close(descriptor);
        if (stays >= 0) close(stays);
        return 0;
    }
    std::string reason;
    int ok = write(stream, &reason);
    if (std::fclose(stream) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    // No part of a picture is left for the reader to take as one.
    if (!ok && !EmptyFile(stays)) reason += std::string("; ") + std::strerror(errno);
    close(stays);
    if (!ok) *error = "cannot write: " + reason;
    return ok;
}

int WriteStandardOutput(const std::function<int(std::FILE*, std::string*)>& write,
                        std::string* error) {
    std::string reason;
    if (!write(stdout, &reason)) {
        *error = "cannot write: " + reason;
    } else if (std::fflush(stdout) != 0) {
        *error = CannotWrite(errno);
    } else {
        return 1;
    }
    // The failure is the picture's, said once with it: standard output's error
    // state would have it said again when the run ends.
    std::clearerr(stdout);
    return 0;
}

std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\' && !IsPathSeparator(c)) {
            shown += "\\\\";  // so that an escape is never the name's own text
        } else if (byte >= 0x20 && byte != 0x7F) {
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        }
    }
    return shown;
}
