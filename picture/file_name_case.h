// Files beside a picture found as Windows finds them, whatever the case of
// their names: the exact name first, else the one name in the folder that
// differs from it only in the case of its letters A to Z; where several do,
// the first of them in byte order. Windows' own file system finds a name so;
// elsewhere, where names are case-sensitive, the folder is looked through.
// The palette file, the Plus palette file and the other half of a picture are
// looked up through FindFileAnyCase, by the viewer and the render command
// alike.
//
// Guarantee: a lookup reads names only (the folder's entries and whether the
// exact name is there), never a file's bytes, and never blocks on one.
#ifndef QPV_PICTURE_FILE_NAME_CASE_H
#define QPV_PICTURE_FILE_NAME_CASE_H

#include <string>

// Whether the names `a` and `b` are the same but for the case of the letters
// A to Z.
bool EqualButCase(const char* a, const char* b);

// Whether a lookup of `name` takes `candidate`, an entry of the folder, over
// `best`, the one it took so far (null for none): `candidate` differs from
// `name` only in case and comes before `best` in byte order.
bool TakesOver(const char* name, const char* candidate, const char* best);

// The path of the file that `path` names as Windows finds it: `path` itself
// when an entry of that exact name is there (whatever it is, a dangling link
// too) or when its folder cannot be looked through, else the path of the entry
// of its folder that TakesOver takes last, else `path` itself. A new string
// that the caller frees with std::free, or null when memory runs out. On
// Windows the system finds names so itself, and the result is `path`.
char* FindFileAnyCase(const char* path);

// A file beside a picture found whatever its case: its path (FindFileAnyCase
// of `path`), and its name as shown, `shown` (another name of `path`, as given
// on a command line) with the file name found. Where memory runs out, `path`
// and `shown` as they are.
struct FoundFile {
    std::string path;
    std::string shown;
};
FoundFile FindBeside(const std::string& path, const std::string& shown);

// While an object of this class lives, FindFileAnyCase lists each folder the
// first time it looks through it and keeps the names, for a run that looks up
// many names in folders whose names it does not change meanwhile (the render
// command over a folder of thousands of screens looks through it once, not
// once for each). Without one, every lookup reads the folder afresh, as the
// viewer, which lives on while files come and go, needs. One at a time.
class FolderNamesKept {
public:
    FolderNamesKept();
    ~FolderNamesKept();
    FolderNamesKept(const FolderNamesKept&) = delete;
    FolderNamesKept& operator=(const FolderNamesKept&) = delete;
};

#endif
