// Files and paths: the File Manager calls on the platform's byte-stream files, and the open and
// save dialogs behind SFGetFile and SFPutFile.
#include "toolbox/files.h"

#include <cstring>
#include <map>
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
// in its place), until opened.
struct Created {
    std::string part;
    HFILE file;
};
static std::map<std::string, Created> gCreated;
struct Save {
    std::string target, part; // empty target: the reference is no save
    bool failed = false;
};
static Save gSaves[kMaxOpenFiles];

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
        gCreated.erase(created);
        if (_llseek(file, 0, FILE_BEGIN) != 0) {
            _lclose(file);
            file = HFILE_ERROR;
        }
    } else {
        file = _lopen(target.c_str(), OF_READWRITE);
    }
    if (file == HFILE_ERROR) {
        if (!part.empty()) DeleteFileA(part.c_str());
        return 1;
    }
    int16_t ref = AddFile(file);
    if (ref == kBadFileRef) {
        if (!part.empty()) DeleteFileA(part.c_str());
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
    if (file == HFILE_ERROR) return 0; // the HOpen that follows fails, or opens the old file
    const std::string part = made;
    // An earlier save of the same target that was never opened is given up.
    auto earlier = gCreated.find(target);
    if (earlier != gCreated.end()) {
        _lclose(earlier->second.file);
        DeleteFileA(earlier->second.part.c_str());
        gCreated.erase(earlier);
    }
    // A file that did not exist exists from here on, empty, as the platform's would; only an
    // existing file has contents to keep.
    if (!FileExists(target.c_str(), 0, 0)) {
        HFILE empty = _lcreat(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (empty != HFILE_ERROR) _lclose(empty);
    }
    gCreated[target] = Created{part, file};
    return 0;
}

OSErr FSClose(int16_t refNum) {
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    gFileTable[refNum - 1] = HFILE_ERROR;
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
    UINT read = (file == HFILE_ERROR || !buffer) ? UINT(HFILE_ERROR) : _lread(file, buffer, UINT(*count));
    if (read == UINT(HFILE_ERROR)) {
        *count = 0;
        return eofErr;
    }
    if (read < UINT(*count)) {
        *count = int32_t(read);
        return eofErr;
    }
    return noErr;
}

OSErr FSWrite(int16_t refNum, int32_t *count, const void *buffer) {
    if (!count || *count < 0) return eofErr;
    if (*count == 0) return noErr;
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR || !buffer) return eofErr;
    UINT written = _lwrite(file, static_cast<const char *>(buffer), UINT(*count));
    if (written == UINT(*count)) return noErr;
    gSaves[refNum - 1].failed = true; // a save with a failed write never replaces its target
    return eofErr;
}

int32_t SetFPos(int16_t refNum, int16_t posMode, int32_t offset) {
    HFILE file = FileOf(refNum);
    if (file == HFILE_ERROR) return HFILE_ERROR;
    return _llseek(file, offset, FILE_BEGIN);
}

int32_t GetFPos(int16_t refNum, int32_t *position) {
    HFILE file = FileOf(refNum);
    int32_t at = file == HFILE_ERROR ? HFILE_ERROR : _llseek(file, 0, FILE_CURRENT);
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
    }
    for (const auto &created : gCreated) {
        _lclose(created.second.file);
        DeleteFileA(created.second.part.c_str());
    }
    gCreated.clear();
}
