// Output files written as a new file beside the target and renamed over it when complete, and
// ExportWrite, the one way out for the bytes of the vector formats.
#include "output/outputfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/shell/shell.h"

// Longest target path an output file takes (the program's paths are at most 255 characters;
// a save folder with a name behind it can be longer).
static const size_t kOutputPathSize = 1024;
// The new file's name: the target's name between this prefix and suffix, in the same folder.
static const char kPartPrefix[] = ".~";
static const char kPartSuffix[] = ".vintrel";
// Output files open at once: one per label position of a variable-area export, and a few more.
static const int kMaxOutputFiles = 64;
// ExportWrite turns zero bytes into "0" in pieces of this size.
static const int32_t kZeroCopySize = 4096;

struct OutputFile {
    HFILE file;
    bool failed;
    char target[kOutputPathSize];
    char part[kOutputPathSize];
};

OutputFile *gExportFile;
std::string *gExportCapture;

static OutputFile *gOpenOutputFiles[kMaxOutputFiles];

static bool RememberFile(OutputFile *file) {
    for (OutputFile *&slot : gOpenOutputFiles) {
        if (!slot) {
            slot = file;
            return true;
        }
    }
    return false;
}

static void ForgetFile(OutputFile *file) {
    for (OutputFile *&slot : gOpenOutputFiles) {
        if (slot == file) slot = nullptr;
    }
    if (gExportFile == file) gExportFile = nullptr;
}

// The new file's path: the target's folder (up to its last separator), the prefix, the target's
// name and the suffix. False when it does not fit.
static bool MakePartPath(const char *target, char *part) {
    const char *name = target;
    for (const char *c = target; *c; c++) {
        if (*c == '\\' || *c == '/') name = c + 1;
    }
    const size_t folderLength = size_t(name - target);
    const int n =
        snprintf(part, kOutputPathSize, "%.*s%s%s%s", int(folderLength), target, kPartPrefix, name, kPartSuffix);
    return n > 0 && size_t(n) < kOutputPathSize && *name != 0;
}

OutputFile *CreateOutputFile(const char *path) {
    if (!path || !*path || strlen(path) >= kOutputPathSize) return nullptr;
    OutputFile *file = new OutputFile{};
    memcpy(file->target, path, strlen(path) + 1);
    if (!MakePartPath(path, file->part) || !RememberFile(file)) {
        delete file;
        return nullptr;
    }
    file->file = _lcreat(file->part, FILE_ATTRIBUTE_NORMAL);
    if (file->file == HFILE_ERROR) {
        ForgetFile(file);
        delete file;
        return nullptr;
    }
    return file;
}

int WriteOutputBytes(OutputFile *file, const void *bytes, int32_t length) {
    if (!file || length < 0 || (!bytes && length > 0)) return -1;
    if (file->failed) return -1;
    if (length == 0) return 0;
    if (_lwrite(file->file, static_cast<const char *>(bytes), UINT(length)) != UINT(length)) {
        file->failed = true;
        return -1;
    }
    return 0;
}

int32_t SeekOutputFile(OutputFile *file, int32_t position) {
    if (!file || file->failed) return -1;
    LONG at = _llseek(file->file, position, FILE_BEGIN);
    if (at == HFILE_ERROR) file->failed = true;
    return at == HFILE_ERROR ? -1 : at;
}

int32_t GetOutputFileLength(OutputFile *file) {
    if (!file || file->failed) return -1;
    LONG at = _llseek(file->file, 0, FILE_CURRENT);
    LONG end = _llseek(file->file, 0, FILE_END);
    if (at == HFILE_ERROR || end == HFILE_ERROR || _llseek(file->file, at, FILE_BEGIN) == HFILE_ERROR) {
        file->failed = true;
        return -1;
    }
    return end;
}

int OutputFileFailed(OutputFile *file) {
    return !file || file->failed ? 1 : 0;
}

const char *GetOutputFilePath(OutputFile *file) {
    return file ? file->target : "";
}

int CommitOutputFile(OutputFile *file) {
    if (!file) return -1;
    bool ok = !file->failed && FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(file->file)));
    ok = _lclose(file->file) == 0 && ok;
    ok = ok && MoveFileExA(file->part, file->target, MOVEFILE_REPLACE_EXISTING);
    if (!ok) DeleteFileA(file->part);
    ForgetFile(file);
    delete file;
    return ok ? 0 : -1;
}

void DiscardOutputFile(OutputFile *file) {
    if (!file) return;
    _lclose(file->file);
    DeleteFileA(file->part);
    ForgetFile(file);
    delete file;
}

int ExportWrite(const void *bytes, int32_t length) {
    if (!bytes || length <= 0) return 0;
    const char *text = static_cast<const char *>(bytes);
    if (gExportCapture) {
        const size_t at = gExportCapture->size();
        gExportCapture->append(text, size_t(length));
        std::replace(gExportCapture->begin() + std::ptrdiff_t(at), gExportCapture->end(), '\0', '0');
        return 0;
    }
    if (!gExportFile) return 0;
    if (!memchr(text, 0, size_t(length))) {
        WriteOutputBytes(gExportFile, text, length);
        return 0;
    }
    char piece[kZeroCopySize];
    for (int32_t done = 0; done < length;) {
        const int32_t n = length - done < kZeroCopySize ? length - done : kZeroCopySize;
        for (int32_t i = 0; i < n; i++)
            piece[i] = text[done + i] ? text[done + i] : '0';
        WriteOutputBytes(gExportFile, piece, n);
        done += n;
    }
    return 0;
}

int ExportWriteText(const char *text) {
    return text ? ExportWrite(text, int32_t(strlen(text))) : 0;
}

int ExportFormat(const char *format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    int n = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (n < 0) return 0;
    if (size_t(n) >= sizeof line) n = int(sizeof line) - 1;
    return ExportWrite(line, n);
}

void ResetOutputFiles() {
    for (OutputFile *file : gOpenOutputFiles) {
        if (file) DiscardOutputFile(file);
    }
    gExportFile = nullptr;
    gExportCapture = nullptr;
}
