// The PostScript pass-through of EPS picture items.
#include "output/passthrough.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "layout/globals/sheet.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/piccomments.h"

// Prints an EPS picture item by sending its file text between picture comments, framed by
// PostScript lines that fit it to the item's rectangle. PrintEpsPicture drives the sequence, and
// the order of its calls is the order of the resulting PostScript. Placement lines leave through
// gPassThroughLine as C strings, while file text leaves through gPassThroughComment in a handle,
// so a receiver of the whole program needs both hooks.
void (*gPassThroughComment)(int32_t kind, int16_t size, Handle data) = PicComment;
void (*gPassThroughLine)(const char *line);

// Formats one line and sends it.
static void SendLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void SendLine(const char *format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    Str255 line;
    const size_t length = strlen(text);
    line[0] = uint8_t(length);
    memcpy(line + 1, text, length + 1);
    SendPostScriptLine(line);
}

void SendPostScriptLine(ConstStringPtr line) {
    if (!line || !gPassThroughLine) return;
    char text[256];
    // The length byte bounds the copy to 255 characters, so the text and its NUL fit the 256
    // bytes.
    memcpy(text, line + 1, line[0]);
    text[line[0]] = 0;
    gPassThroughLine(text);
}

OSErr SendPostScriptFile(ConstStringPtr name, int16_t volume, int32_t folder) {
    if (!name) return -43; // fnfErr
    Str255 path;
    memcpy(path, name, size_t(name[0]) + 1);
    path[path[0] + 1] = 0;
    int16_t file = 0;
    const OSErr opened = HOpen(volume, folder, path, fsRdPerm, &file);
    if (opened != 0) return opened;
    Handle chunk = NewHandle(kPostScriptChunkSize + 1);
    if (chunk) {
        unsigned char *bytes = HLock(chunk);
        int32_t count = 0;
        OSErr error = 0;
        // A full piece may have more behind it: 20,000 bytes go out as 8,192, 8,192 and 3,616.
        do {
            count = kPostScriptChunkSize;
            error = FSRead(file, &count, bytes);
            if (count < 0) count = 0;
            gPassThroughComment(kPostScriptHandle, int16_t(count), chunk);
        } while (count == kPostScriptChunkSize && error == 0);
        // The handle is reused for a carriage return, which keeps the next PostScript line from
        // joining the file's last one.
        bytes[0] = '\r';
        gPassThroughComment(kPostScriptHandle, 1, chunk);
        HUnlock(chunk);
        DisposeHandle(chunk);
    }
    return FSClose(file);
}

int PrintEpsPicture(ConstStringPtr name, int16_t volume, int item, int32_t folder) {
    const Rect r = gItemRect;
    const int32_t halfWidth = (r.right - r.left) / 2, halfHeight = (r.bottom - r.top) / 2;
    int32_t pictureWidth = 0, pictureHeight = 0;
    if (item >= 0 && item < kMaxItems && gItems[item]) {
        pictureWidth = gItems[item]->lineAbove;
        pictureHeight = gItems[item]->serialFlags;
    }
    gPassThroughComment(kPostScriptBegin, 0, nullptr);
    // The picture's own showpage must not eject the label's page; the restore after the file
    // undoes this and the placement.
    SendLine("/originalState save def /showpage {} def");
    // The origin moves to the rectangle's centre first, so the flip and rotation turn the picture
    // about its middle.
    SendLine("%i %i translate", r.left + halfWidth, r.top + halfHeight);
    SendLine("1 -1 scale");
    if (gRotation != 0) SendLine("%i rotate", gRotation);
    SendLine("%f %f scale", 2.0 * halfWidth / pictureWidth, 2.0 * halfHeight / pictureHeight);
    SendLine("%i %i translate", -(pictureWidth / 2), -(pictureHeight / 2));
    SendPostScriptFile(name, volume, folder);
    SendLine("originalState restore");
    gPassThroughComment(kPostScriptEnd, 0, nullptr);
    return 0;
}

void ResetPassThroughGlobals() {
    gPassThroughComment = PicComment;
    gPassThroughLine = nullptr;
}
