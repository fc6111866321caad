#include "system/temporary_files.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The signals that end a run the user or the system asked to stop.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Each job holds one temporary file at a time, and a run has at most 1,024
// jobs; a thread finding every slot taken waits for one.
constexpr int kSlots = 1024;

// A slot's states. A path is written only while its slot is kFilling, by the
// thread that took it, with the ending signals blocked on that thread and
// without taking any lock; the handler waits out a kFilling slot, and removes
// the file of a kHeld one, or empties it when the slot holds its descriptor.
enum SlotState : int { kFree, kFilling, kHeld };

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handler reads the registry without locks");

// The slots' states side by side, and their paths apart: zero before the
// program starts, so that a run touches only the pages of the slots it uses.
std::atomic<int> gStates[kSlots];
char gPaths[kSlots][PATH_MAX];
// The descriptor of a file to empty rather than remove, else -1; written as
// a path is.
int gEmptied[kSlots];

// Set by the handler before it reads any slot. A thread that takes a slot
// looks at it after taking it, and writes no path once it is set: so the
// handler never reads a path that is being written, and no file is made
// after it has looked.
std::atomic<bool> gEnding{false};

// The ending signals are blocked on this thread while it lives, so that the
// handler never runs on a thread that is filling a slot it would wait for.
class EndingSignalsBlocked {
public:
    EndingSignalsBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : kEndingSignals) sigaddset(&blocked, signal);
        pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~EndingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
    EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

// A free slot, taken as kFilling.
int TakeSlot() {
    for (;;) {
        for (int i = 0; i < kSlots; ++i) {
            int expected = kFree;
            if (gStates[i].compare_exchange_strong(expected, kFilling)) return i;
        }
        sched_yield();
    }
}

// A free slot taken (the caller blocks the ending signals), or -1 with errno
// EINTR when a signal is ending the run: nothing more is held then.
int TakeSlotUnlessEnding() {
    int slot = TakeSlot();
    if (gEnding.load()) {
        gStates[slot].store(kFree);
        errno = EINTR;
        return -1;
    }
    return slot;
}

// Async-signal-safe: atomic loads and unlink() only.
void RemoveHeldFiles() {
    for (int i = 0; i < kSlots; ++i) {
        int state = gStates[i].load();
        while (state == kFilling) state = gStates[i].load();
        if (state != kHeld) continue;
        if (gEmptied[i] >= 0)
            ftruncate(gEmptied[i], 0);
        else
            unlink(gPaths[i]);
    }
}

void OnEndingSignal(int signal) {
    int savedErrno = errno;
    gEnding.store(true);
    RemoveHeldFiles();
    // The signal is blocked while its handler runs: raised again with its
    // default action, it ends the process as soon as the handler returns.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    errno = savedErrno;
}

}  // namespace

namespace {

// Creates the file `path` names through `create`, which makes it in the
// slot's copy of the path and gives its descriptor, and holds it for removal
// on a signal.
int CreateHeldFile(const std::string& path, int (*create)(char* path), TemporaryFile* file) {
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return 0;
    }
    EndingSignalsBlocked blocked;
    int slot = TakeSlotUnlessEnding();
    if (slot < 0) return 0;
    std::memcpy(gPaths[slot], path.c_str(), path.size() + 1);
    gEmptied[slot] = -1;
    int descriptor = create(gPaths[slot]);
    if (descriptor < 0) {
        int reason = errno;
        gStates[slot].store(kFree);
        errno = reason;
        return 0;
    }
    gStates[slot].store(kHeld);
    // Nothing between taking the slot and holding it allocates: the handler
    // may be waiting for the slot on a thread it stopped inside malloc().
    file->descriptor = descriptor;
    file->path = gPaths[slot];
    file->slot = slot;
    return 1;
}

// A new file from `pattern`, locked for as long as this process lives, so
// that another run knows it is not abandoned (RemoveIfAbandoned). A file that
// such a run removed before this one locked it, or holds locked to remove it,
// is given up for another name.
int MakeTemporary(char* pattern) {
    size_t length = std::strlen(pattern);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::memcpy(pattern + length - 6, "XXXXXX", 6);
        int descriptor = mkostemp(pattern, O_CLOEXEC);
        if (descriptor < 0) return -1;
        struct stat status;
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && fstat(descriptor, &status) == 0 &&
            status.st_nlink > 0)
            return descriptor;
        close(descriptor);
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int CreateTemporaryFile(const std::string& pattern, TemporaryFile* file) {
    return CreateHeldFile(pattern, MakeTemporary, file);
}

int HoldFileToEmpty(int descriptor, TemporaryFile* file) {
    EndingSignalsBlocked blocked;
    int slot = TakeSlotUnlessEnding();
    if (slot < 0) return 0;
    gPaths[slot][0] = '\0';
    gEmptied[slot] = descriptor;
    gStates[slot].store(kHeld);
    file->descriptor = descriptor;
    file->slot = slot;
    return 1;
}

void ReleaseTemporaryFile(TemporaryFile* file) {
    if (file->slot < 0) return;
    gStates[file->slot].store(kFree);
    file->slot = -1;
}

void RemoveTemporaryFilesOnSignals() {
    for (int signal : kEndingSignals) {
        struct sigaction previous {};
        if (sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        // One cleanup at a time on a thread.
        sigemptyset(&action.sa_mask);
        for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
        sigaction(signal, &action, nullptr);
    }
}

void RemoveIfAbandoned(const std::string& path) {
    int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat held;
    struct stat named;
    // Removed only while this run holds its lock, and only when the name is
    // still that file's.
    if (fstat(descriptor, &held) == 0 && S_ISREG(held.st_mode) &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        unlink(path.c_str());
    close(descriptor);
}
