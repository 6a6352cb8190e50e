// Numbered files (a file opened under a small number) and numbered windows (tables of a tool
// window's buttons and fields by number).
#include "toolbox/numbered.h"

#include <cerrno>
#include <cstring>

#include "frame/globals/globals.h"
#include "toolbox/controls.h"
#include "toolbox/files.h"
#include "toolbox/rects.h"
#include "toolbox/windows.h"

int16_t gFileRefNums[kNumberedFileCount];
OSType gNewFileCreator;
OSType gNewFileType;

WindowPtr gNumberedWindows[kNumberedWindowCount];
int gCurrentWindowNumber;
int gActiveFieldNumber;
ControlHandle gNumberedButtons[kNumberedSlotCount];
TEHandle gNumberedFields[kNumberedSlotCount];
int gFieldFlags[kNumberedSlotCount];
NumberedWindowSlot gNumberedWindowSlots[kNumberedWindowRecords];

// ---- Numbered files --------------------------------------------------------------------------

static bool ValidFileNumber(int number) {
    return number >= 0 && number < kNumberedFileCount;
}

void SetFileCreatorAndType(OSType creator, OSType fileType) {
    gNewFileCreator = creator;
    gNewFileType = fileType;
}

// The path as a Str255 (each platform call converts its own copy in place); false when it does
// not fit.
static bool CopyPath(const char *path, Str255 name) {
    size_t length = strlen(path);
    if (length > 255) return false;
    name[0] = uint8_t(length);
    memcpy(name + 1, path, length + 1);
    return true;
}

int OpenNumberedFile(const char *mode, int number, const char *path, int32_t recordLength, int16_t vRefNum,
                     int32_t dirID) {
    if (!ValidFileNumber(number)) return 0;
    // One file per number: a file still open under it is closed first.
    if (gFileRefNums[number] > 0) FSClose(gFileRefNums[number]);
    gFileRefNums[number] = kBadFileRef;
    Str255 name;
    if (!path || !CopyPath(path, name))
        return 0; // a path too long for a Str255 would name another file: the number fails
    // Output starts from an empty file, so that a shorter file written over a longer one keeps
    // none of the old tail; input keeps the file and reads it from the start. Input makes a file
    // only where there is none: one that exists but cannot be opened (another's, a FIFO, a folder)
    // is never replaced by an empty one.
    bool output = mode && mode[0] == 'O';
    errno = 0;
    const bool missing = !output && !FileExists(path, vRefNum, dirID) && (errno == ENOENT || errno == 0);
    if (output || missing) {
        Str255 created;
        memcpy(created, name, sizeof created);
        HCreate(vRefNum, dirID, created, gNewFileCreator, gNewFileType);
    }
    if (missing) {
        // The empty file is made at once (its save ends here), and then opened as any other input.
        Str255 made;
        memcpy(made, name, sizeof made);
        int16_t empty = kBadFileRef;
        if (HOpen(vRefNum, dirID, made, fsCurPerm, &empty) == 0) FSClose(empty);
    }
    int16_t ref = kBadFileRef;
    HOpen(vRefNum, dirID, name, fsCurPerm, &ref);
    gFileRefNums[number] = ref;
    return 0;
}

OSErr WriteNumberedLong(int number, int32_t value) {
    if (!ValidFileNumber(number)) return eofErr;
    unsigned char bytes[4];
    for (int i = 0; i < 4; i++)
        bytes[i] = uint8_t(uint32_t(value) >> (8 * i));
    int32_t count = 4;
    return FSWrite(gFileRefNums[number], &count, bytes);
}

static int32_t LittleEndian32(const unsigned char *bytes) {
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

OSErr ReadNumberedLong(int number, int32_t *value) {
    if (!ValidFileNumber(number)) return eofErr;
    unsigned char bytes[4];
    int32_t count = 4;
    OSErr result = FSRead(gFileRefNums[number], &count, bytes);
    if (result == noErr && value) *value = LittleEndian32(bytes);
    return result;
}

int ReadLongFromStream(FILE *stream, int32_t *value) {
    unsigned char bytes[4];
    if (!stream || fread(bytes, 1, 4, stream) != 4) return 0;
    if (value) *value = LittleEndian32(bytes);
    return 1;
}

OSErr CloseNumberedFile(int number) {
    if (!ValidFileNumber(number)) return OSErr(-1);
    OSErr result = FSClose(gFileRefNums[number]);
    gFileRefNums[number] = kBadFileRef;
    return result;
}

// ---- Numbered windows ------------------------------------------------------------------------

void CloseNumberedWindow(int number) {
    if (number < 1 || number >= kNumberedWindowCount || !gNumberedWindows[number]) return;
    gActiveFieldNumber = 0;
    gWindow6Field = nullptr;
    DisposeWindow(gNumberedWindows[number]);
    gNumberedWindows[number] = nullptr;
    for (int i = 0; i < kNumberedSlotCount; i++) {
        gNumberedFields[i] = nullptr;
        gFieldFlags[i] = 0;
        gNumberedButtons[i] = nullptr;
    }
    for (NumberedWindowSlot &slot : gNumberedWindowSlots)
        slot.first = 0;
    gCurrentWindowNumber = 0;
}

int FindNumberedButton(ControlHandle control) {
    if (!control) return 0;
    for (int i = 1; i < kNumberedSlotCount; i++) {
        if (gNumberedButtons[i] == control) return i;
    }
    return 0;
}

int FindNumberedFieldAt(int32_t h, int32_t v, WindowPtr window) {
    for (int i = 1; i < kNumberedSlotCount; i++) {
        if (!gNumberedFields[i]) continue;
        Rect r;
        GetControlRect(gNumberedFields[i], &r);
        if (PtInRect(h, v, &r)) return i;
    }
    return 0;
}

void ResetNumberedGlobals() {
    for (int16_t &ref : gFileRefNums) {
        if (ref > 0) FSClose(ref);
        ref = 0;
    }
    gNewFileCreator = 0;
    gNewFileType = 0;
    for (WindowPtr &window : gNumberedWindows)
        window = nullptr;
    gCurrentWindowNumber = 0;
    gActiveFieldNumber = 0;
    for (int i = 0; i < kNumberedSlotCount; i++) {
        gNumberedButtons[i] = nullptr;
        gNumberedFields[i] = nullptr;
        gFieldFlags[i] = 0;
    }
    memset(gNumberedWindowSlots, 0, sizeof gNumberedWindowSlots);
}
