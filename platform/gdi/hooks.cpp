// The hooks table of the drawing stand-in (file and clock calls) and the reset of its globals.
#include "platform/gdi/gdi_internal.h"

#include "platform/files/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Files are read only when they are regular files, opened without waiting: a FIFO would hold the
// program until a writer came, a device such as /dev/zero never ends (errno EINVAL for either).
static FILE *DefaultOpen(const char *path, const char *mode) {
    if (!mode || mode[0] != 'r' || std::strchr(mode, '+')) return std::fopen(path, mode);
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return nullptr;
    struct stat info {};
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    fcntl(file, F_SETFL, fcntl(file, F_GETFL) & ~O_NONBLOCK);
    FILE *stream = fdopen(file, "rb");
    if (!stream) close(file);
    return stream;
}
static size_t DefaultWrite(const void *data, size_t size, FILE *file) {
    return std::fwrite(data, 1, size, file);
}
static size_t DefaultRead(void *data, size_t size, FILE *file) {
    return std::fread(data, 1, size, file);
}
static int DefaultClose(FILE *file) {
    return std::fclose(file);
}
static int DefaultRename(const char *from, const char *to) {
    return std::rename(from, to);
}
static int DefaultRemove(const char *path) {
    return std::remove(path);
}
static time_t DefaultClock() {
    return time(nullptr);
}

static const GdiHooks kDefaultHooks = {DefaultOpen,   DefaultWrite,  DefaultRead, DefaultClose,
                                       DefaultRename, DefaultRemove, DefaultClock};

GdiHooks gGdiHooks = kDefaultHooks;

BOOL StandInOpenPartFile(const std::string &target, StandInPartFile *part) {
    *part = StandInPartFile{};
    const int lock = CreatePartFile(target, kPartFileSuffix, 0666, &part->path);
    if (lock < 0) return FALSE;
    // The stream writes on a second descriptor; the first keeps the lock until the file is finished.
    const int file = fcntl(lock, F_DUPFD_CLOEXEC, 0);
    part->file = file < 0 ? nullptr : fdopen(file, "wb");
    if (!part->file) {
        if (file >= 0) close(file);
        unlink(part->path.c_str());
        close(lock);
        part->path.clear();
        return FALSE;
    }
    part->lock = lock;
    return TRUE;
}

BOOL StandInFinishPartFile(StandInPartFile *part, const std::string &target, BOOL keep) {
    bool ok = keep != FALSE;
    if (part->file) ok = gGdiHooks.fileClose(part->file) == 0 && ok;
    part->file = nullptr;
    if (!part->path.empty()) {
        if (ok) UnmarkPartFile(part->lock);
        if (ok) ok = gGdiHooks.fileRename(part->path.c_str(), target.c_str()) == 0;
        if (!ok) gGdiHooks.fileRemove(part->path.c_str());
    } else {
        ok = false;
    }
    if (part->lock >= 0) close(part->lock);
    part->lock = -1;
    part->path.clear();
    return ok ? TRUE : FALSE;
}

BOOL StandInWriteFileSafely(const std::string &path, const void *bytes, size_t size) {
    StandInPartFile part;
    if (!StandInOpenPartFile(path, &part)) return FALSE;
    const bool written = size == 0 || gGdiHooks.fileWrite(bytes, size, part.file) == size;
    return StandInFinishPartFile(&part, path, written ? TRUE : FALSE);
}

void ResetGdiGlobals() {
    gGdiHooks = kDefaultHooks; // first, so that cleaning up below uses the real disk
    gdi_impl::ResetObjects();
    gdi_impl::gScreen = gdi_impl::ScreenMetrics{};
    gdi_impl::gPrintOutputFolder.clear();
    gdi_impl::gLastPrintFile.clear();
    gdi_impl::gPrintFileFailure = StandInPrintFileFailureRecord{};
    gdi_impl::ResetFonts();
}
