#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <unistd.h>

#include "system/file_system.h"
#include "system/on_threads.h"
#include "system/output_file.h"
#include "system/temporary_files.h"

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

// Whether `name` is one that CreateTemporaryFile makes from kTemporaryName:
// its prefix, then six letters or digits.
bool IsTemporaryName(const std::string& name) {
    static const std::string kPrefix(kTemporaryName, std::strlen(kTemporaryName) - 6);
    if (name.size() != kPrefix.size() + 6 || name.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(kPrefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

}  // namespace

void RemoveAbandonedTemporaries(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> looked;
    std::string folder = FolderPrefixOf(path);
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!looked.insert(folder).second) return;
    }
    std::vector<FolderEntry> entries;
    ListFolder(folder.empty() ? "." : folder, &entries);
    for (const FolderEntry& entry : entries)
        if (entry.kind != kEntryFolder && IsTemporaryName(entry.name))
            RemoveIfAbandoned(folder + entry.name);
}

int MakeFolders(const std::string& path) {
    int reason = FolderCheck(path);
    if (reason != ENOENT) return reason;
    size_t end = path.find_last_not_of(kPathSeparators);
    size_t separator = end == std::string::npos ? end : path.find_last_of(kPathSeparators, end);
    if (separator != std::string::npos && separator > 0) {
        reason = MakeFolders(path.substr(0, separator));
        if (reason != 0) return reason;
    }
    reason = MakeFolder(path);
    return reason == EEXIST ? FolderCheck(path) : reason;
}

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
    RemoveAbandonedTemporaries(target.path);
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
    RemoveAbandonedTemporaries(path);
    int result = WriteThenName(path, write, error);
    if (result != kNoUnnamedFile) return result;
    // Written under a temporary name, which a signal (or console event) that
    // ends the run removes, then named only where the name is still free: a
    // run ended in any way leaves no part of a picture under the name.
    TemporaryFile temporary;
    std::FILE* stream = nullptr;
    if (!OpenTemporaryBeside(path, &temporary, &stream, error)) return 0;
    OutputTarget created{path, false, 0, 0, 0, 0, 0, 0, 0};
    std::string reason;
    int failure = GiveAttributes(temporary.descriptor, created);
    int ok = failure == 0 && write(stream, &reason);
    if (ok && std::fflush(stream) != 0) failure = errno;
    if (std::fclose(stream) != 0 && ok && failure == 0) failure = errno;
    if (ok && failure == 0) failure = NameNewFile(temporary.path, path);
    if (ok && failure == EEXIST) result = kOutputExists;
    if (failure != 0) {
        ok = 0;
        reason = std::strerror(failure);
    }
    if (!ok) std::remove(temporary.path.c_str());
    if (!ok && result != kOutputExists) *error = "cannot write: " + reason;
    ReleaseTemporaryFile(&temporary);
    return ok ? 1 : result == kOutputExists ? kOutputExists : 0;
}

int WriteEmptiedFile(int descriptor, const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error) {
    // The stream's own descriptor goes with it; this one stays to empty the
    // file after a failure, once nothing the stream holds can be written.
    // A signal that ends the run while it is written empties it through that
    // one too.
    int stays = dup(descriptor);
    TemporaryFile held;
    std::FILE* stream = stays >= 0 && HoldFileToEmpty(stays, &held) && EmptyFile(descriptor)
                            ? fdopen(descriptor, "wb")
                            : nullptr;
    if (stream == nullptr) {
        *error = CannotWrite(errno);
        ReleaseTemporaryFile(&held);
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
    ReleaseTemporaryFile(&held);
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
