// The clipboard, inside the program: one opener at a time, the owner set by EmptyClipboard, data
// handed over belonging to the clipboard (global memory blocks, metafiles), and registered
// formats numbered from 0xC000.
#include "platform/user/internal.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"

namespace user_impl {

namespace {

// The clipboard owns data and releases it through Free. It may be null, as SetClipboardData stores
// whatever it is given.
struct ClipEntry {
    UINT format;
    HANDLE data;
};

} // namespace

static std::vector<ClipEntry> gClip;
// Kept apart from gOpener, which is null when the clipboard was opened without a window.
static bool gOpen = false;
static HWND gOpener = nullptr;
// Outlasts CloseClipboard, so the next EmptyClipboard can tell this window that its data is going.
static HWND gOwner = nullptr;
// A format's number is 0xC000 plus its index here, so names must keep their places.
static std::vector<std::string> gFormatNames;

// Matches the release call to the format. The entry stays in the list, so callers must clear or
// overwrite it afterwards.
static void Free(const ClipEntry &e) {
    if (!e.data) return;
    switch (e.format) {
    case CF_ENHMETAFILE:
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(e.data));
        break;
    case 2: // CF_BITMAP
        DeleteObject(e.data);
        break;
    default:
        GlobalFree(e.data);
        break;
    }
}

bool ClipboardText(std::string *text) {
    for (const ClipEntry &e : gClip) {
        if (e.format != CF_TEXT || !e.data) continue;
        size_t size = GlobalSize(e.data);
        const char *p = static_cast<const char *>(GlobalLock(e.data));
        if (!p) return false;
        // The length is bounded by the block size, so text without a closing zero isn't read past
        // its end.
        text->assign(p, strnlen(p, size));
        GlobalUnlock(e.data);
        return true;
    }
    return false;
}

void ClipboardTakenByOther() {
    // The owner is told while the data is still in place.
    if (gOwner && W(gOwner)) SendMessageA(gOwner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const ClipEntry &e : gClip)
        Free(e);
    gClip.clear();
    gOwner = nullptr;
}

// CF_TEXT of the program that owns the display's clipboard, kept as the clipboard's data.
static HANDLE ForeignText() {
    std::string text;
    // The old entries are freed only once the new block is filled, so a failure keeps them.
    // Success frees the block returned by an earlier call.
    if (!gDisplayBackEnd->foreignText(&text)) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    char *p = block ? static_cast<char *>(GlobalLock(block)) : nullptr;
    if (!p) {
        if (block) GlobalFree(block);
        return nullptr;
    }
    memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    for (const ClipEntry &e : gClip)
        Free(e);
    gClip.assign(1, ClipEntry{CF_TEXT, block});
    return block;
}

void ResetClipboard() {
    for (const ClipEntry &e : gClip)
        Free(e);
    gClip.clear();
    gOpen = false;
    gOpener = gOwner = nullptr;
    gFormatNames.clear();
}

} // namespace user_impl

using namespace user_impl;

BOOL OpenClipboard(HWND owner) {
    if (owner && !W(owner)) return FALSE;
    // Opening again with the same window succeeds, but nothing is counted: one CloseClipboard ends
    // it.
    if (gOpen) return gOpener == owner ? TRUE : FALSE;
    gOpen = true;
    gOpener = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    if (!gOpen) return FALSE;
    gOpen = false;
    gOpener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    if (!gOpen) return FALSE;
    // A window emptying its own clipboard isn't sent the message.
    if (gOwner && gOwner != gOpener && W(gOwner)) SendMessageA(gOwner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const ClipEntry &e : gClip)
        Free(e);
    gClip.clear();
    // Opened without a window, the clipboard has no owner and takes no data.
    gOwner = gOpener;
    if (gDisplayBackEnd && gOwner) gDisplayBackEnd->clipboardChanged();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!gOpen || !gOwner || format == 0) return nullptr;
    for (ClipEntry &e : gClip) {
        if (e.format == format) {
            // Setting the same handle again must not free it, or the entry would point to a
            // released block.
            if (e.data != data) Free(e);
            e.data = data;
            return data;
        }
    }
    gClip.push_back(ClipEntry{format, data});
    return data;
}

HANDLE GetClipboardData(UINT format) {
    if (!gOpen) return nullptr;
    // While another program holds the display's clipboard, the entries here are out of date, and
    // only text can be fetched.
    if (gDisplayBackEnd && gDisplayBackEnd->clipboardForeign()) return format == CF_TEXT ? ForeignText() : nullptr;
    for (const ClipEntry &e : gClip)
        if (e.format == format) return e.data;
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (gDisplayBackEnd && gDisplayBackEnd->clipboardForeign()) return format == CF_TEXT ? TRUE : FALSE;
    for (const ClipEntry &e : gClip)
        if (e.format == format) return TRUE;
    return FALSE;
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    if (!name || !*name) return 0;
    // Names match without regard to case, so "Rich" and "RICH" share a number.
    for (size_t i = 0; i < gFormatNames.size(); i++)
        if (strcasecmp(gFormatNames[i].c_str(), name) == 0) return UINT(0xC000 + i);
    // The last number given out is 0xC000 + 0x3FFE, or 0xFFFE.
    if (gFormatNames.size() >= 0x3FFF) return 0;
    gFormatNames.push_back(name);
    return UINT(0xC000 + gFormatNames.size() - 1);
}

HWND GetClipboardOwner() {
    return gOwner;
}
