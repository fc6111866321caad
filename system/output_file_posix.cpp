#include "system/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The most links followed from an output, as the kernel follows (ELOOP).
constexpr int kMostLinks = 40;

// Whether the kernel's rule for links in sticky world-writable folders
// (fs.protected_symlinks) forbids following the link `link`, whose status is
// `status`: its folder is sticky and world-writable, and the link's owner is
// neither the one who follows it nor the folder's owner. Such a link may have
// been planted by another user to turn a write elsewhere.
bool IsForbiddenLink(const std::string& link, const struct stat& status) {
    std::string folder = FolderPrefixOf(link);
    struct stat place;
    if (stat(folder.empty() ? "." : folder.c_str(), &place) != 0) return true;
    bool shared = (place.st_mode & S_ISVTX) != 0 && (place.st_mode & S_IWOTH) != 0;
    return shared && status.st_uid != geteuid() && status.st_uid != place.st_uid;
}

// The file a symbolic link leads to, through every link on the way, each
// followed only where the kernel's rule for sticky world-writable folders
// would follow it.
int ResolveLink(const std::string& link, std::string* resolved, std::string* error) {
    std::string at = link;
    for (int links = 0;; ++links) {
        struct stat status;
        if (lstat(at.c_str(), &status) != 0) {
            *error =
                errno == ENOENT ? "cannot write: a symbolic link to no file" : CannotWrite(errno);
            return 0;
        }
        if (!S_ISLNK(status.st_mode)) break;
        if (links == kMostLinks) return *error = CannotWrite(ELOOP), 0;
        if (IsForbiddenLink(at, status))
            return *error =
                       "a symbolic link in a sticky world-writable folder, owned by "
                       "neither you nor the folder's owner: not followed",
                   0;
        std::string to(size_t(status.st_size > 0 ? status.st_size : PATH_MAX) + 1, '\0');
        ssize_t length = readlink(at.c_str(), to.data(), to.size());
        if (length < 0) return *error = CannotWrite(errno), 0;
        to.resize(size_t(length));
        at = !to.empty() && to[0] == '/' ? to : FolderPrefixOf(at) + to;
    }
    char* path = realpath(at.c_str(), nullptr);
    if (path == nullptr) return *error = CannotWrite(errno), 0;
    *resolved = path;
    std::free(path);
    return 1;
}

}  // namespace

bool IdentifyFile(const std::string& path, FileIdentity* identity) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return false;
    *identity = {uint64_t(status.st_dev), uint64_t(status.st_ino)};
    return true;
}

bool IdentifyStandardInput(FileIdentity* identity) {
    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0) return false;
    *identity = {uint64_t(status.st_dev), uint64_t(status.st_ino)};
    return true;
}

int CheckOutput(const std::string& output, const InputFiles& inputs, OutputTarget* target,
                std::string* error) {
    *target = OutputTarget{output, false, 0, 0, 0, 0, 0, 0, 0};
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
    auto input =
        inputs.files.find(std::make_pair(uint64_t(status.st_dev), uint64_t(status.st_ino)));
    if (input != inputs.files.end())
        return *error = "would replace the " + Printable(input->second), 0;
    target->exists = true;
    target->mode = status.st_mode & 07777;
    target->owner = status.st_uid;
    target->group = status.st_gid;
    target->device = status.st_dev;
    target->inode = status.st_ino;
    target->links = status.st_nlink;
    target->size = uint64_t(status.st_size);
    return 1;
}

int GiveAttributes(int descriptor, const OutputTarget& target) {
    // The owner first: changing it may clear the set-user-ID bits.
    if (target.exists && geteuid() == 0 && fchown(descriptor, target.owner, target.group) != 0)
        return errno;
    return fchmod(descriptor, target.exists ? target.mode : NewFileMode()) == 0 ? 0 : errno;
}

bool EmptyFile(int descriptor) { return ftruncate(descriptor, 0) == 0; }

int SyncToDisk(int descriptor) { return fsync(descriptor) == 0 ? 0 : errno; }

int MoveIntoPlace(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int NameNewFile(const std::string& from, const std::string& to) {
    if (link(from.c_str(), to.c_str()) == 0) return std::remove(from.c_str()), 0;
    int reason = errno;
    if (reason == EEXIST) return EEXIST;
    // A file system without hard links (FAT): the name is taken only when it
    // is free when looked at.
    struct stat status;
    if (reason != EPERM && reason != EOPNOTSUPP && reason != ENOSYS) return reason;
    if (lstat(to.c_str(), &status) == 0) return EEXIST;
    return MoveIntoPlace(from, to);
}

int OpenUnnamedBeside(const std::string& path) {
#ifdef O_TMPFILE
    std::string folder = FolderPrefixOf(path);
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#else
    (void)path;
    return -1;
#endif
}

int NameUnnamedFile(int descriptor, const std::string& path) {
    // Linking the descriptor itself (AT_EMPTY_PATH) takes a privilege; its
    // name under /proc does not.
    std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0
                                                                                          : errno;
}

bool IsStandardOutput(const std::string& output) {
    if (output == "-") return true;
    struct stat named;
    struct stat standard;
    return !isatty(STDOUT_FILENO) && stat(output.c_str(), &named) == 0 &&
           fstat(STDOUT_FILENO, &standard) == 0 && named.st_dev == standard.st_dev &&
           named.st_ino == standard.st_ino;
}

int WriteFileInPlace(const OutputTarget& target,
                     const std::function<int(std::FILE*, std::string*)>& write,
                     std::string* error) {
    if (!target.exists || target.links != 1 || target.size != 0)
        return ReplaceOutputFile(target, write, error);
    int descriptor = open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return *error = CannotWrite(errno), 0;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_dev) != target.device || uint64_t(status.st_ino) != target.inode ||
        status.st_nlink != 1 || status.st_size != 0) {
        close(descriptor);
        return *error = "changed since it was checked; it is left as it is", 0;
    }
    return WriteEmptiedFile(descriptor, write, error);
}
