// The clipboard, inside the program: one opener at a time, the owner set by EmptyClipboard, data
// handed over belonging to the clipboard (global memory blocks, metafiles), and registered
// formats numbered from 0xC000.
#include "platform/user/internal.h"

#include <algorithm>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"

namespace user_impl {

namespace {

struct ClipEntry {
    UINT format;
    HANDLE data;
};

} // namespace

static std::vector<ClipEntry> gClip;
static bool gOpen = false;
static HWND gOpener = nullptr;
static HWND gOwner = nullptr;
static std::vector<std::string> gFormatNames;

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
    if (gOwner && gOwner != gOpener && W(gOwner)) SendMessageA(gOwner, WM_DESTROYCLIPBOARD, 0, 0);
    for (const ClipEntry &e : gClip)
        Free(e);
    gClip.clear();
    // Opened without a window, the clipboard has no owner and takes no data.
    gOwner = gOpener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    if (!gOpen || !gOwner || format == 0) return nullptr;
    for (ClipEntry &e : gClip) {
        if (e.format == format) {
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
    for (const ClipEntry &e : gClip)
        if (e.format == format) return e.data;
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    for (const ClipEntry &e : gClip)
        if (e.format == format) return TRUE;
    return FALSE;
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    if (!name || !*name) return 0;
    for (size_t i = 0; i < gFormatNames.size(); i++)
        if (strcasecmp(gFormatNames[i].c_str(), name) == 0) return UINT(0xC000 + i);
    if (gFormatNames.size() >= 0x3FFF) return 0;
    gFormatNames.push_back(name);
    return UINT(0xC000 + gFormatNames.size() - 1);
}

HWND GetClipboardOwner() {
    return gOwner;
}
