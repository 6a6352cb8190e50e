// Files and paths: the File Manager calls on the platform's byte-stream files, and the open and
// save dialogs behind SFGetFile and SFPutFile.
#include "toolbox/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "frame/globals/globals.h"
#include "output/globals/globals.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/shelldialogs.h"

// Open files by reference number: reference n is slot n - 1. 0 and negative numbers name none.
static const int kMaxOpenFiles = 128;
static HFILE gFileTable[kMaxOpenFiles];
static bool gFileTableReady = false;

// Saves: HCreate makes the new contents in a file of their own beside the target ("name.part"),
// which the HOpen that follows opens; FSClose renames it over the target when every write went
// through, or removes it, so that a failed or interrupted save leaves the old file whole.
// A target path -> its new file (the path and the handle, kept open so that nothing can be put
// in its place), until opened. A new file that could not be made is kept as HFILE_ERROR with the
// reason, so that the HOpen that follows fails with it and never opens the old file in its place
// (written over from its start, it would keep the old file's tail).
struct Created {
    std::string part;
    HFILE file;
    int error = 0;
};
static std::map<std::string, Created> gCreated;
struct Save {
    std::string target, part; // empty target: the reference is no save
    bool failed = false;
};
static Save gSaves[kMaxOpenFiles];

// Reads go through a buffer per reference, filled a block at a time: the record readers take a
// byte at a time (import files run to megabytes), and each byte would otherwise be a read of its
// own. While a buffer holds bytes, the file's own position is just past them.
static const int32_t kReadBlock = 65536;
struct ReadBuffer {
    std::unique_ptr<char[]> bytes; // kReadBlock bytes, made at the first read
    int32_t start = 0;             // the file position of bytes[0]
    int32_t length = 0;            // bytes held; 0: none, the file's position is the reference's
    int32_t at = 0;                // the reference's position within them
};
static ReadBuffer gReadBuffers[kMaxOpenFiles];

// Forgets the buffered bytes, the file put back at the reference's position. False when the
// position cannot be set.
static bool DropReadBuffer(int16_t refNum, HFILE file) {
    ReadBuffer &buffer = gReadBuffers[refNum - 1];
    if (buffer.length == 0) return true;
    const int32_t position = buffer.start + buffer.at;
    const bool behind = buffer.at < buffer.length;
    buffer.length = buffer.at = 0;
    return !behind || _llseek(file, position, FILE_BEGIN) == position;
}

static void PrepareFileTable() {
    if (gFileTableReady) return;
    for (HFILE &file : gFileTable)
        file = HFILE_ERROR;
    gFileTableReady = true;
}

static HFILE FileOf(int16_t refNum) {
    PrepareFileTable();
    if (refNum < 1 || refNum > kMaxOpenFiles) return HFILE_ERROR;
    return gFileTable[refNum - 1];
}

// A free reference for an open file, or kBadFileRef (the file is then closed) when all are taken.
static int16_t AddFile(HFILE file) {
    PrepareFileTable();
    for (int i = 0; i < kMaxOpenFiles; i++) {
        if (gFileTable[i] == HFILE_ERROR) {
            gFileTable[i] = file;
            return int16_t(i + 1);
        }
    }
    _lclose(file);
    return kBadFileRef;
}

// The path conversion of HOpen and HCreate, on the caller's Str255: a NUL after the text; unless
// the text begins with a drive (second character ':') or has '\' as its third character, every
// ':' becomes '\' and a leading ':' is passed over. Returns the text to hand to the platform.
static const char *ConvertPath(StringPtr path) {
    int length = path[0];
    path[length + 1] = 0;
    char *text = reinterpret_cast<char *>(path + 1);
    if ((length >= 2 && text[1] == ':') || (length >= 3 && text[2] == '\\')) return text;
    bool leadingColon = length >= 1 && text[0] == ':';
    for (int i = 0; i < length; i++) {
        if (text[i] == ':') text[i] = '\\';
    }
    return leadingColon ? text + 1 : text;
}

// Opens the existing file for the permission: fsRdPerm reads only; fsCurPerm reads and writes
// where the file allows it, else reads only (a read-only file or mount); the others read and
// write. errno tells why it failed.
static HFILE OpenExisting(const std::string &target, int8_t permission) {
    if (permission == fsRdPerm) return _lopen(target.c_str(), OF_READ);
    const HFILE file = _lopen(target.c_str(), OF_READWRITE);
    if (file != HFILE_ERROR || permission != fsCurPerm) return file;
    if (errno != EACCES && errno != EROFS && errno != EPERM && errno != ETXTBSY) return file;
    return _lopen(target.c_str(), OF_READ);
}

OSErr HOpen(int16_t vRefNum, int32_t dirID, StringPtr path, int8_t permission, int16_t *refNum) {
    if (refNum) *refNum = kBadFileRef;
    if (!path) return 1;
    const std::string target = ConvertPath(path);
    std::string part;
    HFILE file = HFILE_ERROR;
    auto created = gCreated.find(target);
    if (created != gCreated.end()) {
        part = created->second.part;
        file = created->second.file;
        const int error = created->second.error;
        gCreated.erase(created);
        if (file == HFILE_ERROR) {
            errno = error; // the new file of the save could not be made
            return 1;
        }
        if (_llseek(file, 0, FILE_BEGIN) != 0) {
            _lclose(file);
            file = HFILE_ERROR;
        }
    } else {
        file = OpenExisting(target, permission);
    }
    if (file == HFILE_ERROR) {
        const int error = errno;
        if (!part.empty()) DeleteFileA(part.c_str());
        errno = error;
        return 1;
    }
    int16_t ref = AddFile(file);
    if (ref == kBadFileRef) {
        if (!part.empty()) DeleteFileA(part.c_str());
        errno = EMFILE;
        return 1;
    }
    if (!part.empty()) gSaves[ref - 1] = Save{target, part, false};
    if (refNum)
        *refNum = ref;
    else
        FSClose(ref); // nobody could ever close it
    return 0;
}

OSErr FSOpen(StringPtr path, int16_t vRefNum, int16_t *refNum) {
    return HOpen(vRefNum, 0, path, 0, refNum);
}

OSErr HCreate(int16_t vRefNum, int32_t dirID, StringPtr path, OSType creator, OSType fileType) {
    if (!path) return 0;
    const std::string target = ConvertPath(path);
    char made[1024];
    HFILE file = StandInCreatePartFile(target.c_str(), FALSE, made, sizeof made);
    const int error = errno;
    // An earlier save of the same target that was never opened is given up.
    auto earlier = gCreated.find(target);
    if (earlier != gCreated.end()) {
        if (earlier->second.file != HFILE_ERROR) {
            _lclose(earlier->second.file);
            DeleteFileA(earlier->second.part.c_str());
        }
        gCreated.erase(earlier);
    }
    // Not made: the HOpen that follows fails with the reason. Nothing is made at the target itself
    // before the save ends: the new file takes its name whole, or a failed save leaves no file.
    if (file == HFILE_ERROR)
        gCreated[target] = Created{std::string(), HFILE_ERROR, error ? error : EIO};
    else
        gCreated[target] = Created{made, file, 0};
    return 0;
}

OSErr FSClose(int16_t refNum) {
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    gFileTable[refNum - 1] = HFILE_ERROR;
    gReadBuffers[refNum - 1] = ReadBuffer{};
    Save save = gSaves[refNum - 1];
    gSaves[refNum - 1] = Save{};
    // A failed flush means the data may not be on the disk: report it like a failed close.
    bool flushed = FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(file))) != FALSE;
    bool closed = _lclose(file) == 0;
    bool ok = flushed && closed;
    if (!save.target.empty()) {
        // The new contents replace the old file only when whole.
        ok = ok && !save.failed && MoveFileExA(save.part.c_str(), save.target.c_str(), MOVEFILE_REPLACE_EXISTING);
        if (!ok) DeleteFileA(save.part.c_str());
    }
    return ok ? OSErr(noErr) : OSErr(HFILE_ERROR);
}

OSErr FSRead(int16_t refNum, int32_t *count, void *buffer) {
    if (!count) return eofErr;
    if (*count <= 0) {
        bool asked = *count < 0;
        *count = 0;
        return asked ? eofErr : noErr;
    }
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR || !buffer) {
        *count = 0;
        return eofErr;
    }
    ReadBuffer &held = gReadBuffers[refNum - 1];
    char *out = static_cast<char *>(buffer);
    const int32_t wanted = *count;
    int32_t done = 0;
    bool failed = false;
    while (done < wanted) {
        if (held.at < held.length) {
            const int32_t n = std::min(held.length - held.at, wanted - done);
            memcpy(out + done, held.bytes.get() + held.at, size_t(n));
            held.at += n;
            done += n;
            continue;
        }
        // The buffer is used up: the file's position is the reference's.
        const int32_t position = held.length > 0 ? held.start + held.length : _llseek(file, 0, FILE_CURRENT);
        held.length = held.at = 0;
        if (wanted - done >= kReadBlock || position < 0) {
            // A long read goes straight to the caller.
            const UINT n = _lread(file, out + done, UINT(wanted - done));
            if (n == UINT(HFILE_ERROR))
                failed = true;
            else
                done += int32_t(n);
            break;
        }
        if (!held.bytes) held.bytes = std::make_unique<char[]>(size_t(kReadBlock));
        const UINT n = _lread(file, held.bytes.get(), UINT(kReadBlock));
        if (n == UINT(HFILE_ERROR)) {
            failed = true;
            break;
        }
        if (n == 0) break;
        held.start = position;
        held.length = int32_t(n);
    }
    if (failed && done == 0) {
        *count = 0;
        return eofErr;
    }
    if (done < wanted) {
        *count = done;
        return eofErr;
    }
    return noErr;
}

OSErr FSWrite(int16_t refNum, int32_t *count, const void *buffer) {
    if (!count || *count < 0) return eofErr;
    if (*count == 0) return noErr;
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR || !buffer) return eofErr;
    // Written where the reference stands, not past the bytes read ahead.
    UINT written = DropReadBuffer(refNum, file) ? _lwrite(file, static_cast<const char *>(buffer), UINT(*count))
                                                : UINT(HFILE_ERROR);
    if (written == UINT(*count)) return noErr;
    gSaves[refNum - 1].failed = true; // a save with a failed write never replaces its target
    return eofErr;
}

int32_t SetFPos(int16_t refNum, int16_t posMode, int32_t offset) {
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    // Within the bytes read ahead, only the reference moves.
    ReadBuffer &held = gReadBuffers[refNum - 1];
    if (held.length > 0 && offset >= held.start && offset - held.start <= held.length) {
        held.at = offset - held.start;
        return offset;
    }
    held.length = held.at = 0;
    return _llseek(file, offset, FILE_BEGIN);
}

int32_t GetFPos(int16_t refNum, int32_t *position) {
    HFILE file = FileOf(refNum);
    int32_t at = HFILE_ERROR;
    if (file != HFILE_ERROR) {
        const ReadBuffer &held = gReadBuffers[refNum - 1];
        at = held.length > 0 ? held.start + held.at : _llseek(file, 0, FILE_CURRENT);
    }
    if (position) *position = at;
    return at;
}

void GetEOF(int16_t refNum, int32_t *length) {
    int32_t result = GetFileLength(refNum);
    if (length) *length = result;
}

int32_t GetFileLength(int16_t refNum) {
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    LONG at = _llseek(file, 0, FILE_CURRENT);
    LONG end = _llseek(file, 0, FILE_END);
    if (at != HFILE_ERROR) _llseek(file, at, FILE_BEGIN);
    return end;
}

void HGetFInfo(int16_t vRefNum, int32_t dirID, ConstStringPtr path, OSType *fileType) {
    if (fileType) *fileType = MakeOSType('l', 'a', 'b', 'l');
}

void GetFInfo(ConstStringPtr path, int16_t vRefNum, OSType *fileType) {
    HGetFInfo(vRefNum, 0, path, fileType);
}

void HGetVol(StringPtr volumeName, int16_t *vRefNum, int32_t *dirID) {}

void HSetVol(ConstStringPtr volumeName, int16_t vRefNum, int32_t dirID) {}

int FileExists(const char *path, int16_t vRefNum, int32_t dirID) {
    if (!path) return 0;
    size_t length = strlen(path);
    if (length > 255) return 0;
    Str255 name;
    name[0] = uint8_t(length);
    memcpy(name + 1, path, length + 1);
    int16_t ref;
    if (HOpen(vRefNum, dirID, name, 0, &ref) != 0) return 0;
    FSClose(ref);
    return 1;
}

// ---- Dialogs ---------------------------------------------------------------------------------

// Stores a path in the reply; false (nothing stored) when it does not fit a Str255.
static bool StorePath(SFReply *reply, const char *path) {
    size_t length = strlen(path);
    if (length == 0 || length > 255) return false;
    reply->fName[0] = uint8_t(length);
    memcpy(reply->fName + 1, path, length + 1);
    return true;
}

void SFGetFile(int32_t h, int32_t v, ConstStringPtr prompt, void *fileFilter, int16_t typeCount, const OSType *typeList,
               void *dialogHook, SFReply *reply) {
    if (!reply) return;
    // Release another program that sent the message being handled (a DDE request), and serve the
    // waiting paint requests before the modal dialog.
    if (InSendMessage()) ReplyMessage(0);
    FlushEvents(-1, 0);
    char file[256] = {};
    if (prompt) memcpy(file, prompt + 1, strnlen(reinterpret_cast<const char *>(prompt + 1), prompt[0]));
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = reinterpret_cast<HWND>(gDialogOwnerWindow);
    ofn.lpstrFilter = nullptr; // all files
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // A click that opened the dialog must not reach a window afterwards.
    MSG mouse;
    while (PeekMessageA(&mouse, nullptr, WM_MOUSEFIRST, WM_MOUSEHWHEEL, PM_REMOVE)) {
    }
    gInCommonDialog = 1;
    BOOL chosen = GetOpenFileNameA(&ofn);
    gInCommonDialog = 0;
    reply->good = chosen && StorePath(reply, file) ? 1 : 0;
}

// The extension the save dialog offers for a default name (upper-case matches only).
static const char *SaveExtension(const char *name) {
    if (strstr(name, ".TIF")) return "TIF";
    if (strstr(name, ".EPS")) return gOutputFormat == 1115 ? "PDF" : "EPS";
    if (strstr(name, ".TXT")) return "TXT";
    if (strstr(name, ".EMF")) return "EMF";
    if (strstr(name, ".BMP")) return "BMP";
    if (strstr(name, ".PDF")) return "PDF";
    return "LBL";
}

void SFPutFile(int32_t h, int32_t v, ConstStringPtr prompt, ConstStringPtr defaultName, void *dialogHook,
               SFReply *reply) {
    if (!reply) return;
    char name[256] = {};
    if (defaultName) memcpy(name, defaultName + 1, strnlen(reinterpret_cast<const char *>(defaultName + 1), 255));
    const char *extension = SaveExtension(name);
    char path[1024] = {};
    int result = AskSaveFile(1, name, extension, extension, path);
    reply->good = result == 0 && StorePath(reply, path) ? 1 : 0;
}

void ResetToolboxFiles() {
    PrepareFileTable();
    for (int i = 0; i < kMaxOpenFiles; i++) {
        if (gFileTable[i] != HFILE_ERROR) _lclose(gFileTable[i]);
        gFileTable[i] = HFILE_ERROR;
        if (!gSaves[i].part.empty()) DeleteFileA(gSaves[i].part.c_str()); // an unfinished save
        gSaves[i] = Save{};
        gReadBuffers[i] = ReadBuffer{};
    }
    for (const auto &created : gCreated) {
        if (created.second.file == HFILE_ERROR) continue;
        _lclose(created.second.file);
        DeleteFileA(created.second.part.c_str());
    }
    gCreated.clear();
}
