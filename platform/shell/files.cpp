// The platform's byte-stream file calls on POSIX descriptors, through the hooks table.
#include "platform/files/files.h"
#include "platform/shell/internal.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// ---- Default hooks ---------------------------------------------------------------------------

static int DefaultOpen(const char *path, int flags, int mode) {
    return ::open(path, flags, mode);
}

static ptrdiff_t DefaultRead(int file, void *data, size_t size) {
    return ::read(file, data, size);
}

static ptrdiff_t DefaultWrite(int file, const void *data, size_t size) {
    return ::write(file, data, size);
}

static int DefaultSync(int file) {
    return ::fsync(file);
}

static int DefaultClose(int file) {
    return ::close(file);
}

static int DefaultRename(const char *from, const char *to) {
    return ::rename(from, to);
}

// Whether a native path lies in (or on the way to) the per-user data or configuration folder:
// those folders are the user's alone, and so are the settings files in them.
static bool IsPerUserPath(std::string_view path) {
    const ShellUserFolders &folders = ShellCurrentUserFolders();
    for (const std::string *home : {&folders.data, &folders.config}) {
        if (home->empty()) continue;
        const bool inside = path.size() >= home->size() && path.compare(0, home->size(), *home) == 0 &&
                            (path.size() == home->size() || path[home->size()] == '/');
        const bool above =
            home->size() > path.size() && home->compare(0, path.size(), path) == 0 && (*home)[path.size()] == '/';
        if (inside || above) return true;
    }
    return false;
}

// A file new to the per-user folders is the user's alone (0600); elsewhere 0666 less the umask.
static mode_t NewFileMode(const std::string &nativePath) {
    return IsPerUserPath(nativePath) ? 0600 : 0666;
}

// Per-user folders are made 0700; any other folder 0777 less the umask.
static int DefaultMakeFolder(const char *path) {
    return ::mkdir(path, IsPerUserPath(path) ? 0700 : 0777);
}

// Streams open regular files only, and never wait: a FIFO or a device at the name is refused
// (errno EINVAL) instead of blocking the program for its writer.
static FILE *DefaultStreamOpen(const char *path, const char *mode) {
    const int probe = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (probe >= 0) {
        struct stat info;
        const bool regular = fstat(probe, &info) == 0 && S_ISREG(info.st_mode);
        ::close(probe);
        if (!regular) {
            errno = EINVAL;
            return nullptr;
        }
    } else if (errno != ENOENT && errno != EACCES) {
        return nullptr;
    }
    return ::fopen(path, mode);
}

// Starts the program detached (a grandchild that the init process reaps), without a shell.
static int DefaultSpawn(const char *const *argv) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (fork() == 0) {
            execvp(argv[0], const_cast<char *const *>(argv));
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

static void DefaultLocalTime(SYSTEMTIME *time) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local;
    localtime_r(&now.tv_sec, &local);
    *time = SYSTEMTIME{WORD(local.tm_year + 1900), WORD(local.tm_mon + 1),     WORD(local.tm_wday),
                       WORD(local.tm_mday),        WORD(local.tm_hour),        WORD(local.tm_min),
                       WORD(local.tm_sec),         WORD(now.tv_nsec / 1000000)};
}

static const ShellHooks kDefaultShellHooks = {
    DefaultOpen,   DefaultRead,       DefaultWrite,      DefaultSync,  DefaultClose,
    DefaultRename, DefaultMakeFolder, DefaultStreamOpen, DefaultSpawn, DefaultLocalTime,
};

ShellHooks gShellHooks = kDefaultShellHooks;
const int kShellOpenCreate = O_CREAT;
const int kShellOpenTruncate = O_TRUNC;

// Descriptors this layer opened, by number: only these are read, written and closed by the calls
// below. kSynced: flushed to the disk since its last write.
enum : uint8_t { kOpen = 1, kSynced = 2 };
static std::vector<uint8_t> gOpenFiles;

static void MarkOpen(int file) {
    if (size_t(file) >= gOpenFiles.size()) gOpenFiles.resize(size_t(file) + 1);
    gOpenFiles[size_t(file)] = kOpen;
}

static bool IsOpen(HFILE file) {
    return file >= 0 && size_t(file) < gOpenFiles.size() && gOpenFiles[size_t(file)] != 0;
}

// A save's new file from its making until it is moved over its target or deleted: its path as
// handed back and on disk, its target's as given and on disk (each converted once, when it is
// made), and a descriptor holding its lock: the one handed out (still open to its caller while
// IsOpen), then that one kept or a copy. Slots are reused, so their texts keep their room.
struct PartRecord {
    int lock = -1; // -1: a free slot
    std::string given, native;
    std::string target, nativeTarget;
};
static std::vector<PartRecord> gParts;

// The record of the new file named `given` as it was handed back; null when none.
static PartRecord *FindPartGiven(const char *given) {
    for (PartRecord &record : gParts) {
        if (record.lock >= 0 && record.given == given) return &record;
    }
    return nullptr;
}

// The record of the new file at the native path; null when none.
static PartRecord *FindPartNative(const std::string &native) {
    for (PartRecord &record : gParts) {
        if (record.lock >= 0 && record.native == native) return &record;
    }
    return nullptr;
}

// The record of the new file at `path`, as handed back or as any other spelling of its native
// path; null when none. `converted` receives the native path when the path is not the one handed
// back (it is left empty otherwise).
static PartRecord *FindPart(const char *path, std::string *converted) {
    converted->clear();
    if (PartRecord *part = FindPartGiven(path)) return part;
    ShellNativePathInto(path, converted);
    return FindPartNative(*converted);
}

// Lets go of a new file's lock once it is moved to its target or deleted. A descriptor its caller
// still holds open stays theirs to close.
static void ReleasePart(PartRecord *record) {
    if (!record) return;
    if (!IsOpen(record->lock)) ::close(record->lock);
    record->lock = -1;
}

// The record of the new file whose descriptor is `file`; null when none.
static PartRecord *FindPartLock(int file) {
    for (PartRecord &record : gParts) {
        if (record.lock == file) return &record;
    }
    return nullptr;
}

static PartRecord &FreePartSlot() {
    for (PartRecord &record : gParts) {
        if (record.lock < 0) return record;
    }
    return gParts.emplace_back();
}

// ---- File calls ------------------------------------------------------------------------------

static HFILE OpenNative(const std::string &native, int flags) {
    if (native.empty()) return HFILE_ERROR;
    int file;
    // Without waiting: a FIFO would hold the open (and every read) until a writer came.
    do {
        file = gShellHooks.fileOpen(native.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    } while (file < 0 && errno == EINTR);
    if (file < 0) return HFILE_ERROR;
    // The platform's files are regular files: no folders, FIFOs or devices (errno EISDIR or EINVAL).
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        gShellHooks.fileClose(file);
        errno = error;
        return HFILE_ERROR;
    }
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    MarkOpen(file);
    return file;
}

HFILE _lopen(LPCSTR path, int mode) {
    int flags = O_RDONLY;
    if ((mode & 3) == OF_WRITE)
        flags = O_WRONLY;
    else if ((mode & 3) == OF_READWRITE)
        flags = O_RDWR;
    return OpenNative(StandInNativePath(path), flags);
}

HFILE _lcreat(LPCSTR path, int attributes) {
    return OpenNative(StandInNativePath(path), O_RDWR | O_CREAT | O_TRUNC);
}

HFILE StandInCreatePartFile(LPCSTR target, BOOL hidden, LPSTR part, size_t partSize) {
    if (!target || !part || partSize == 0) return HFILE_ERROR;
    part[0] = 0;
    PartRecord &record = FreePartSlot();
    ShellNativePathInto(target, &record.nativeTarget);
    if (record.nativeTarget.empty()) return HFILE_ERROR;
    const int file = CreatePartFile(record.nativeTarget, hidden ? kPartFileHidden : kPartFileSuffix, NewFileMode,
                                    &record.native, gShellHooks.fileOpen);
    if (file < 0) return HFILE_ERROR;
    // The path handed back keeps the target's folder as the caller wrote it.
    const size_t targetLength = strlen(target);
    const char *slash = strrchr(target, '/'), *backslash = strrchr(target, '\\');
    const char *separator = !slash ? backslash : !backslash || slash > backslash ? slash : backslash;
    const size_t folderLength = separator ? size_t(separator - target) + 1 : 0;
    // Its name as the program writes it (Windows-1252): the target's name, and letters of ASCII.
    const size_t nameStart = record.native.rfind('/') + 1; // 0 without a folder
    const std::string_view nativeName(record.native.data() + nameStart, record.native.size() - nameStart);
    std::string converted;
    const bool ascii = AsciiRun(nativeName) == nativeName.size();
    if (!ascii) converted = Utf8ToCp1252(nativeName);
    const std::string_view partName = ascii ? nativeName : std::string_view(converted);
    const size_t nameLength = partName.size();
    if (folderLength + nameLength >= partSize) {
        ::unlink(record.native.c_str());
        ::close(file);
        return HFILE_ERROR;
    }
    memcpy(part, target, folderLength);
    memcpy(part + folderLength, partName.data(), nameLength);
    part[folderLength + nameLength] = 0;
    // A record left at this path (its file removed by another hand) is done with.
    ReleasePart(FindPartNative(record.native));
    record.given.assign(part, folderLength + nameLength);
    record.target.assign(target, targetLength);
    record.lock = file;
    MarkOpen(file);
    return file;
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
    if (!IsOpen(file) || (!buffer && count > 0)) return UINT(HFILE_ERROR);
    size_t done = 0;
    // A read may bring fewer bytes than asked before the end; go on until the end or an error.
    while (done < count) {
        ptrdiff_t n = gShellHooks.fileRead(file, static_cast<char *>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? UINT(done) : UINT(HFILE_ERROR);
        if (n == 0) break;
        done += size_t(n);
    }
    return UINT(done);
}

// A count of 0 writes nothing (the platform would cut the file there; nothing here relies on it).
UINT _lwrite(HFILE file, LPCCH buffer, UINT count) {
    if (!IsOpen(file) || (!buffer && count > 0)) return UINT(HFILE_ERROR);
    gOpenFiles[size_t(file)] = kOpen;
    size_t done = 0;
    while (done < count) {
        ptrdiff_t n = gShellHooks.fileWrite(file, buffer + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return UINT(HFILE_ERROR);
        done += size_t(n);
    }
    return UINT(done);
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    if (!IsOpen(file)) return HFILE_ERROR;
    int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
    off_t position = lseek(file, offset, whence);
    if (position < 0 || position > off_t(INT32_MAX)) return HFILE_ERROR;
    return LONG(position);
}

HFILE _lclose(HFILE file) {
    if (!IsOpen(file)) return HFILE_ERROR;
    const bool synced = gOpenFiles[size_t(file)] & kSynced;
    gOpenFiles[size_t(file)] = 0;
    // A save's new file stays locked until it is moved or deleted. Flushed since its last write,
    // its descriptor is kept as the lock: a close would report nothing more. Otherwise a copy
    // keeps the lock and the descriptor is closed, so that the close reports what it finds.
    if (PartRecord *part = FindPartLock(file)) {
        if (synced) return 0;
        // Without a copy the record is let go (-1), and the file's move looks before it goes.
        part->lock = fcntl(file, F_DUPFD_CLOEXEC, 0);
    }
    // The descriptor is gone after close whatever it reports, so it is never closed twice.
    return gShellHooks.fileClose(file) == 0 ? 0 : HFILE_ERROR;
}

BOOL FlushFileBuffers(HANDLE handle) {
    HFILE file = HFILE(intptr_t(handle));
    if (!IsOpen(file)) return FALSE;
    if (gShellHooks.fileSync(file) != 0) return FALSE;
    gOpenFiles[size_t(file)] = kOpen | kSynced;
    return TRUE;
}

void GetLocalTime(SYSTEMTIME *time) {
    if (time) gShellHooks.localTime(time);
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!from || !to) return FALSE;
    // A save's new file is moved by the native paths found when it was made.
    std::string source, target;
    PartRecord *part = FindPart(from, &source);
    const bool sameTarget = part && part->target == to;
    if (!sameTarget) ShellNativePathInto(to, &target);
    const std::string &nativeSource = part ? part->native : source;
    const std::string &nativeTarget = sameTarget ? part->nativeTarget : target;
    if (nativeSource.empty() || nativeTarget.empty()) return FALSE;
    // A save's new file, held locked since it was made, is a regular file of ours: rename(2)
    // itself refuses to put it over a folder (EISDIR), so only other moves look first.
    const bool ownNewFile = (flags & MOVEFILE_REPLACE_EXISTING) && part;
    if (!ownNewFile) {
        if (!ShellIsFile(nativeSource)) return FALSE;
        if (!(flags & MOVEFILE_REPLACE_EXISTING) && access(nativeTarget.c_str(), F_OK) == 0) return FALSE;
        if (ShellIsFolder(nativeTarget)) return FALSE;
    }
    // A save's new file is complete once it takes its target's place: it loses the mark of an
    // unfinished file first, so that the stale-file sweep never takes a finished one.
    if (ownNewFile) UnmarkPartFile(part->lock);
    const bool moved = gShellHooks.fileRename(nativeSource.c_str(), nativeTarget.c_str()) == 0;
    if (moved) ReleasePart(part);
    return moved ? TRUE : FALSE;
}

BOOL DeleteFileA(LPCSTR path) {
    if (!path) return FALSE;
    std::string converted;
    PartRecord *part = FindPart(path, &converted);
    const std::string &native = part ? part->native : converted;
    if (native.empty() || !ShellIsFile(native)) return FALSE;
    const bool deleted = ::unlink(native.c_str()) == 0;
    ReleasePart(part);
    return deleted ? TRUE : FALSE;
}

FILE *StandInFopen(const char *path, const char *mode) {
    if (!path || !mode) return nullptr;
    std::string native = StandInNativePath(path);
    if (native.empty()) return nullptr;
    return gShellHooks.streamOpen(native.c_str(), mode);
}

void ResetShellFiles() {
    // The locks first: one still open to its caller is closed with the open files below.
    for (PartRecord &record : gParts) {
        if (record.lock >= 0) ReleasePart(&record);
    }
    gParts.clear();
    for (size_t file = 0; file < gOpenFiles.size(); file++) {
        if (gOpenFiles[file]) ::close(int(file));
    }
    gOpenFiles.clear();
    gShellHooks = kDefaultShellHooks;
}

void ResetPlatformShell() {
    ResetShellFiles();
    ResetPlatformFiles();
    ResetShellRegistry();
    ResetShellExecute();
    ResetShellDialogs();
    ResetShellVersion();
    ResetShellFontsKeys();
    ResetShellFind();
}
