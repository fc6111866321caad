#include "render_command/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render_command/on_threads.h"
#include "render_command/temporary_files.h"

namespace {

// The new file's name in the output's folder: short, so that an output name of
// up to the longest a folder takes still has room beside it.
constexpr const char* kTemporaryName = ".qr-XXXXXX";

// The folder part of `path`, with its last separator, or "" for a bare name.
std::string FolderPrefixOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The process's file mode mask. Reading it means setting it, so it is read
// once, before any thread of the run creates a file or folder.
mode_t ReadMask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

const mode_t kMask = ReadMask();

// The permissions of a newly created file, under the process's mask.
mode_t NewFileMode() { return 0666 & ~kMask; }

std::string CannotWrite(int error) { return std::string("cannot write: ") + std::strerror(error); }

// The file a symbolic link leads to, through every link on the way.
int ResolveLink(const std::string& link, std::string* resolved, std::string* error) {
    char* path = realpath(link.c_str(), nullptr);
    if (path == nullptr) {
        *error = errno == ENOENT ? "cannot write: a symbolic link to no file" : CannotWrite(errno);
        return 0;
    }
    *resolved = path;
    std::free(path);
    return 1;
}

}  // namespace

void AddInputFile(InputFiles* inputs, const std::string& path, const char* what) {
    AddInputFiles(inputs, {{path, what}}, 1);
}

void AddInputFiles(InputFiles* inputs, const std::vector<InputFileName>& files, int threads) {
    std::vector<struct stat> found(files.size());
    std::vector<char> exists(files.size());
    // A look-up costs a few microseconds, a thread some tens.
    OnThreads(files.size(), threads, 64,
              [&](size_t i) { exists[i] = stat(files[i].path.c_str(), &found[i]) == 0; });
    for (size_t i = 0; i < files.size(); ++i) {
        if (!exists[i]) continue;
        inputs->files.emplace(std::make_pair(found[i].st_dev, found[i].st_ino),
                              std::string(files[i].what) + " " + files[i].path);
    }
}

int CheckOutput(const std::string& output, const InputFiles& inputs, OutputTarget* target,
                std::string* error) {
    *target = OutputTarget{output, false, 0, 0, 0, 0, 0, 0};
    struct stat link;
    if (lstat(output.c_str(), &link) != 0) {
        if (errno != ENOENT) return *error = CannotWrite(errno), 0;
        // A name ending in a separator can only be a folder.
        if (!output.empty() && output.back() == '/') return *error = CannotWrite(EISDIR), 0;
        return 1;
    }
    struct stat status = link;
    if (S_ISLNK(link.st_mode)) {
        if (!ResolveLink(output, &target->path, error)) return 0;
        if (stat(target->path.c_str(), &status) != 0) return *error = CannotWrite(errno), 0;
    }
    if (S_ISDIR(status.st_mode)) return *error = CannotWrite(EISDIR), 0;
    if (!S_ISREG(status.st_mode)) return *error = "not a regular file; it is left as it is", 0;
    auto input = inputs.files.find(std::make_pair(status.st_dev, status.st_ino));
    if (input != inputs.files.end())
        return *error = "would replace the " + Printable(input->second), 0;
    target->exists = true;
    target->mode = status.st_mode & 07777;
    target->owner = status.st_uid;
    target->group = status.st_gid;
    target->device = status.st_dev;
    target->inode = status.st_ino;
    target->links = status.st_nlink;
    return 1;
}

int ReplaceFile(const OutputTarget& target,
                const std::function<int(std::FILE*, std::string*)>& write, std::string* error) {
    TemporaryFile temporary;
    if (!CreateTemporaryFile(FolderPrefixOf(target.path) + kTemporaryName, &temporary))
        return *error = CannotWrite(errno), 0;
    int descriptor = temporary.descriptor;
    std::FILE* stream = fdopen(descriptor, "wb");
    if (stream == nullptr) {
        *error = CannotWrite(errno);
        close(descriptor);
        unlink(temporary.path.c_str());
        ReleaseTemporaryFile(&temporary);
        return 0;
    }
    std::string reason;
    int ok = 1;
    // The owner first: changing it may clear the set-user-ID bits.
    if (target.exists && geteuid() == 0 && fchown(descriptor, target.owner, target.group) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (ok && fchmod(descriptor, target.exists ? target.mode : NewFileMode()) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (ok && !write(stream, &reason)) ok = 0;
    // A file that replaces another is on the disk before it takes the other's
    // name, so that a crash leaves the old file or the new one, never an empty
    // one. A new file replaces nothing, and is not waited for.
    if (ok && (std::fflush(stream) != 0 || (target.exists && fsync(descriptor) != 0))) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (std::fclose(stream) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (ok && std::rename(temporary.path.c_str(), target.path.c_str()) != 0) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (!ok) {
        unlink(temporary.path.c_str());
        *error = "cannot write: " + reason;
    }
    ReleaseTemporaryFile(&temporary);
    return ok;
}

int CreateNewFile(const std::string& path,
                  const std::function<int(std::FILE*, std::string*)>& write, std::string* error) {
    // The mode is narrowed by the umask, as a new file of ReplaceFile is. A
    // signal that ends the run while the file is written removes it.
    TemporaryFile held;
    if (!CreateNewHeldFile(path, &held))
        return errno == EEXIST ? kOutputExists : (*error = CannotWrite(errno), 0);
    int descriptor = held.descriptor;
    std::FILE* stream = fdopen(descriptor, "wb");
    std::string reason;
    int ok = stream != nullptr && write(stream, &reason);
    if (stream == nullptr) {
        reason = std::strerror(errno);
        close(descriptor);
    } else if (std::fclose(stream) != 0 && ok) {
        ok = 0;
        reason = std::strerror(errno);
    }
    if (!ok) {
        unlink(path.c_str());
        *error = "cannot write: " + reason;
    }
    ReleaseTemporaryFile(&held);
    return ok;
}

bool IsStandardOutput(const std::string& output) {
    if (output == "-") return true;
    struct stat named;
    struct stat standard;
    return !isatty(STDOUT_FILENO) && stat(output.c_str(), &named) == 0 &&
           fstat(STDOUT_FILENO, &standard) == 0 && named.st_dev == standard.st_dev &&
           named.st_ino == standard.st_ino;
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

int WriteFileInPlace(const OutputTarget& target,
                     const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error) {
    if (!target.exists || target.links != 1) return ReplaceFile(target, write, error);
    int descriptor = open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return *error = CannotWrite(errno), 0;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_dev != target.device || status.st_ino != target.inode || status.st_nlink != 1) {
        close(descriptor);
        return *error = "changed since it was checked; it is left as it is", 0;
    }
    // The stream's own descriptor goes with it; this one stays to empty the
    // file after a failure, once nothing the stream holds can be written.
    int stays = dup(descriptor);
    std::FILE* stream =
        stays >= 0 && ftruncate(descriptor, 0) == 0 ? fdopen(descriptor, "wb") : nullptr;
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
    if (!ok && ftruncate(stays, 0) != 0) reason += std::string("; ") + std::strerror(errno);
    close(stays);
    if (!ok) *error = "cannot write: " + reason;
    return ok;
}

std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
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
