#include "picture/file_name_case.h"

#include <cstdlib>
#include <cstring>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>
#endif

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

char* Copy(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

#ifndef _WIN32
// Calls `take` with each entry's name of the folder `folder` but "." and
// "..". False when the folder cannot be read.
template <typename Take>
bool ListFolder(const char* folder, Take take) {
    DIR* listing = opendir(folder);
    if (listing == nullptr) return false;
    while (const dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) take(name);
    }
    closedir(listing);
    return true;
}

// The names of one folder, each under its folded form the one a lookup
// takes: the first in byte order.
typedef std::unordered_map<std::string, std::string> FoldedNames;

std::string FoldedName(const char* name) {
    std::string folded(name);
    for (char& c : folded) c = Folded(c);
    return folded;
}

// The folders listed while a FolderNamesKept lives, or null.
struct KeptFolders {
    std::mutex lock;
    std::unordered_map<std::string, FoldedNames> folders;
};
KeptFolders* gKept = nullptr;

// The entry of `folder` that a lookup of `name` takes, from the kept names,
// listing the folder the first time: empty for none.
std::string KeptMatch(const std::string& folder, const char* name) {
    std::lock_guard<std::mutex> hold(gKept->lock);
    auto found = gKept->folders.find(folder);
    if (found == gKept->folders.end()) {
        FoldedNames names;
        ListFolder(folder.c_str(), [&names](const char* entry) {
            std::string& best = names[FoldedName(entry)];
            if (TakesOver(entry, entry, best.empty() ? nullptr : best.c_str())) best = entry;
        });
        found = gKept->folders.emplace(folder, std::move(names)).first;
    }
    auto match = found->second.find(FoldedName(name));
    return match == found->second.end() ? std::string() : match->second;
}

// The entry of `folder` that a lookup of `name` takes, read afresh, as a new
// string (null for none, or when memory runs out).
char* ListedMatch(const char* folder, const char* name) {
    char* best = nullptr;
    bool failed = false;
    ListFolder(folder, [&](const char* entry) {
        if (failed || !TakesOver(name, entry, best)) return;
        std::free(best);
        best = Copy(entry, std::strlen(entry));
        failed = best == nullptr;
    });
    return best;
}
#endif

}  // namespace

bool EqualButCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (Folded(*a) != Folded(*b)) return false;
    return *a == *b;
}

bool TakesOver(const char* name, const char* candidate, const char* best) {
    return EqualButCase(name, candidate) && (best == nullptr || std::strcmp(candidate, best) < 0);
}

FoundFile FindBeside(const std::string& path, const std::string& shown) {
    char* found = FindFileAnyCase(path.c_str());
    FoundFile file{found != nullptr ? found : path, shown};
    std::free(found);
    // Only the file's name may differ, and only in case: Windows gives `path`
    // itself, elsewhere the name after the last '/' may be another.
    auto nameOf = [](const std::string& text) {
        size_t slash = text.find_last_of('/');
        return slash == std::string::npos ? 0 : slash + 1;
    };
    if (file.path != path)
        file.shown = shown.substr(0, nameOf(shown)) + file.path.substr(nameOf(file.path));
    return file;
}

#ifdef _WIN32
char* FindFileAnyCase(const char* path) { return Copy(path, std::strlen(path)); }

FolderNamesKept::FolderNamesKept() {}
FolderNamesKept::~FolderNamesKept() {}
#else
char* FindFileAnyCase(const char* path) {
    size_t length = std::strlen(path);
    struct stat status;
    // An exact name is taken whatever it names, as Windows takes it.
    if (lstat(path, &status) == 0 || errno != ENOENT) return Copy(path, length);
    const char* slash = std::strrchr(path, '/');
    const char* name = slash == nullptr ? path : slash + 1;
    size_t folderLength = slash == nullptr ? 0 : size_t(slash - path);
    // "/NAME" lies in "/", "NAME" in the current folder.
    char* folder = Copy(slash == path      ? "/"
                        : slash == nullptr ? "."
                                           : path,
                        slash == path      ? 1
                        : slash == nullptr ? 1
                                           : folderLength);
    if (folder == nullptr) return nullptr;
    char* match = nullptr;
    if (gKept != nullptr) {
        std::string kept = KeptMatch(folder, name);
        if (!kept.empty()) match = Copy(kept.c_str(), kept.size());
    } else {
        match = ListedMatch(folder, name);
    }
    std::free(folder);
    if (match == nullptr) return Copy(path, length);
    // The folder's part as given, then the name found.
    size_t keep = size_t(name - path);
    size_t matchLength = std::strlen(match);
    char* result = static_cast<char*>(std::malloc(keep + matchLength + 1));
    if (result != nullptr) {
        std::memcpy(result, path, keep);
        std::memcpy(result + keep, match, matchLength + 1);
    }
    std::free(match);
    return result;
}

FolderNamesKept::FolderNamesKept() { gKept = new KeptFolders; }

FolderNamesKept::~FolderNamesKept() {
    delete gKept;
    gKept = nullptr;
}
#endif
