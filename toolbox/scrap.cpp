// The scrap calls on the platform's clipboard: text and metafile pictures, written only.
#include "toolbox/scrap.h"

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "toolbox/ports.h"

#include <cstring>

// Opens the clipboard for the port window, empties it and hands the data over. False when the
// clipboard could not be opened or refused the data: the data then still belongs to the caller.
static bool HandOver(UINT format, HANDLE data) {
    if (!OpenClipboard(gPortWindow)) return false;
    EmptyClipboard();
    const bool taken = SetClipboardData(format, data) != nullptr;
    CloseClipboard();
    return taken;
}

void PutScrapText(const char *text, int length) {
    if (!text || length < 0) return;
    size_t returns = 0;
    for (int i = 0; i <= length; i++)
        if (text[i] == 13) returns++;
    const size_t size = size_t(length) + 1 + returns;
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (!block) return;
    char *out = static_cast<char *>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return;
    }
    size_t at = 0;
    for (int i = 0; i <= length; i++) {
        out[at++] = text[i];
        if (text[i] == 13) out[at++] = 10;
    }
    GlobalUnlock(block);
    if (!HandOver(CF_TEXT, block)) GlobalFree(block);
}

void PutScrapPicture(int32_t length, OSType scrapType, PicHandle picture, void *ignored) {
    (void)length, (void)ignored;
    if (scrapType != MakeOSType('P', 'I', 'C', 'T') || !picture) return;
    HENHMETAFILE copy = CopyEnhMetaFileA(picture, nullptr);
    if (!copy) return;
    if (!HandOver(CF_ENHMETAFILE, copy)) DeleteEnhMetaFile(copy);
}

void ZeroScrap() {}

int32_t GetScrap(Handle destination, OSType scrapType, int32_t *offset) {
    (void)destination, (void)scrapType, (void)offset;
    return kNoScrapTypeErr;
}

void PutScrap(int32_t length, OSType scrapType, const void *data) {
    (void)length, (void)scrapType, (void)data;
}

void NotifyScrapChanged() {}
