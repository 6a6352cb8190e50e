// Pictures as enhanced metafiles: recording through the port, playing into a rectangle, copies,
// frames, and the picture record of files.
#include "toolbox/pictures.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

HDC gPictureDC;

// What the null port stood for before the recording began, so that a print job's context comes
// back to the null port after a picture recorded during the job.
static HDC sPrintPortBeforeRecording;

// The description text of our metafiles: the program, then the title, each NUL-ended.
static const char kPictureDescription[] = "Vintrel\0Picture\0";

// value * 2540 / ppi with ppi = pixels / millimetres * 25.4, worked as value * 100 * mm / pixels
// so that exact resolutions give exact results.
static int32_t ToHundredthsMm(int32_t value, int pixels, int millimetres) {
    if (pixels <= 0 || millimetres <= 0) return value;
    double v = std::trunc(double(value) * 100.0 * millimetres / pixels);
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

PicHandle OpenPicture(Rect *r) {
    gScaleMode = kScalePicture;
    HDC reference = gPortDC;
    HDC screen = nullptr;
    if (GetDeviceCaps(reference, HORZRES) <= 0) reference = screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    const int horzRes = GetDeviceCaps(reference, HORZRES), horzSize = GetDeviceCaps(reference, HORZSIZE);
    const int vertRes = GetDeviceCaps(reference, VERTRES), vertSize = GetDeviceCaps(reference, VERTSIZE);
    if (screen) DeleteDC(screen);
    gRecordingPicture = 1;
    RECT frame{0, 0, 0, 0};
    if (r) {
        r->left = ToHundredthsMm(r->left, horzRes, horzSize);
        r->right = ToHundredthsMm(r->right, horzRes, horzSize);
        r->top = ToHundredthsMm(r->top, vertRes, vertSize);
        r->bottom = ToHundredthsMm(r->bottom, vertRes, vertSize);
        frame = RECT{r->left, r->top, r->right, r->bottom};
    }
    sPrintPortBeforeRecording = gPrintPortDC;
    gPictureDC = CreateEnhMetaFileA(nullptr, nullptr, r ? &frame : nullptr, kPictureDescription);
    gPortDC = gPictureDC;
    return nullptr;
}

PicHandle ClosePicture() {
    PicHandle picture = gPictureDC ? CloseEnhMetaFile(gPictureDC) : nullptr;
    if (gPrintPortDC == gPictureDC) gPrintPortDC = sPrintPortBeforeRecording;
    sPrintPortBeforeRecording = nullptr;
    gPictureDC = nullptr;
    gRecordingPicture = 0;
    gScaleMode = kScaleScreen;
    return picture;
}

static int32_t TruncateZoom(int32_t value) {
    return TruncateCoordinate(double(value) * gZoomFactor);
}

void DrawPicture(PicHandle picture, const Rect *r) {
    if (!r) return;
    const int saved = SaveDC(gPortDC);
    Rect copy = *r;
    if (gScaleMode == kScaleScreen) {
        ZoomRect(&copy);
        MoveTo(0, 0);
    } else if (gScaleMode == kScalePicture) {
        const double w = std::fabs(double(copy.right) - copy.left), h = std::fabs(double(copy.bottom) - copy.top);
        const double inset = gWindowFrameInsets[0];
        const double left = double(TruncateZoom(copy.left)) + inset;
        const double top = TruncateZoom(copy.top);
        copy.left = TruncateCoordinate(left);
        copy.top = TruncateCoordinate(top);
        copy.right = TruncateCoordinate(left + TruncateCoordinate(w * gZoomFactor) + inset);
        copy.bottom = TruncateCoordinate(top + TruncateCoordinate(h * gZoomFactor));
    }
    RECT target{copy.left, copy.top, copy.right, copy.bottom};
    if (picture) PlayEnhMetaFile(gPortDC, picture, &target);
    SetMapMode(gPortDC, MM_TEXT);
    if (saved > 0) RestoreDC(gPortDC, saved);
}

PicHandle KillPicture(PicHandle picture) {
    if (picture) DeleteEnhMetaFile(picture);
    return nullptr;
}

PicHandle DuplicatePicture(PicHandle picture) {
    if (!picture) return nullptr;
    return CopyEnhMetaFileA(picture, nullptr);
}

void GetPictureFrame(PicHandle picture, Rect *r) {
    if (!picture || !r) return;
    ENHMETAHEADER header;
    if (GetEnhMetaFileHeader(picture, sizeof header, &header) == 0) return;
    r->left = 0;
    r->top = 0;
    // Bounds from outside may span more than 32 bits: the size saturates instead of wrapping.
    auto span = [](int32_t from, int32_t to) {
        return int32_t(std::clamp<int64_t>(int64_t(to) - from, INT32_MIN, INT32_MAX));
    };
    r->right = span(header.rclBounds.left, header.rclBounds.right);
    r->bottom = span(header.rclBounds.top, header.rclBounds.bottom);
}

// ----- the picture record of files ------------------------------------------------------------

OSErr WritePictureToFile(int16_t refNum, PicHandle picture) {
    const UINT n = picture ? GetEnhMetaFileBits(picture, 0, nullptr) : 0;
    if (n > 0x7FFFFFFF) return memFullErr;
    Handle bytes = NewHandle(int32_t(n));
    if (!bytes) return memFullErr;
    unsigned char *data = HLock(bytes);
    if (n > 0 && GetEnhMetaFileBits(picture, n, data) != n) {
        HUnlock(bytes);
        DisposeHandle(bytes);
        return memFullErr;
    }
    unsigned char count[4];
    StoreLittleEndian32(count, int32_t(n));
    int32_t length = 4;
    OSErr result = FSWrite(refNum, &length, count);
    if (result == noErr && n > 0) {
        length = int32_t(n);
        result = FSWrite(refNum, &length, data);
    }
    HUnlock(bytes);
    DisposeHandle(bytes);
    return result;
}

// The byte count the metafile header claims, or 0 when the bytes do not start like a metafile.
static uint32_t ClaimedMetafileSize(const unsigned char *data, int32_t n) {
    if (n < 88) return 0;
    auto get32 = [&](int at) {
        return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
               (uint32_t(data[at + 3]) << 24);
    };
    if (get32(0) != 1 || get32(40) != 0x464D4520) return 0; // EMR_HEADER, " EMF"
    return get32(48);
}

PicHandle ReadPictureFromFile(int16_t refNum, OSErr *error) {
    OSErr ignored;
    OSErr &result = error ? *error : ignored;
    result = noErr;
    int32_t start = -1;
    GetFPos(refNum, &start);
    int32_t end = -1;
    GetEOF(refNum, &end);

    unsigned char count[4];
    int32_t length = 4;
    if (FSRead(refNum, &length, count) != noErr) {
        if (start >= 0) SetFPos(refNum, 0, start);
        result = eofErr;
        return nullptr;
    }
    const int32_t n = int32_t(uint32_t(count[0]) | (uint32_t(count[1]) << 8) | (uint32_t(count[2]) << 16) |
                              (uint32_t(count[3]) << 24));
    // The count must fit in what is left of the file.
    if (n < 0 || start < 0 || end < 0 || int64_t(n) > int64_t(end) - start - 4) {
        SetFPos(refNum, 0, start >= 0 ? start : 0);
        result = kBadPictureRecordErr;
        return nullptr;
    }
    if (n == 0) return nullptr;

    Handle bytes = NewHandle(n);
    if (!bytes) {
        SetFPos(refNum, 0, start + 4 + n); // skip the picture, never stop inside it
        result = memFullErr;
        return nullptr;
    }
    unsigned char *data = HLock(bytes);
    length = n;
    if (FSRead(refNum, &length, data) != noErr) {
        HUnlock(bytes);
        DisposeHandle(bytes);
        SetFPos(refNum, 0, start);
        result = eofErr;
        return nullptr;
    }
    // A metafile that claims more bytes than the record holds means the count lies: what follows
    // in the file would be read from inside the picture.
    const uint32_t claimed = ClaimedMetafileSize(data, n);
    if (claimed > uint32_t(n)) {
        HUnlock(bytes);
        DisposeHandle(bytes);
        SetFPos(refNum, 0, start);
        result = kBadPictureRecordErr;
        return nullptr;
    }
    PicHandle picture = SetEnhMetaFileBits(UINT(n), data);
    HUnlock(bytes);
    DisposeHandle(bytes);
    return picture;
}

void AppendPreviewMetafile(void *ignored, int16_t refNum) {
    (void)ignored;
    const std::string path = std::string(gProgramFolder) + "Atemp.WMF";
    if (path.size() > 255) return;
    Str255 name;
    name[0] = static_cast<unsigned char>(path.size());
    std::memcpy(name + 1, path.data(), path.size());
    name[path.size() + 1] = 0;
    int16_t preview = kBadFileRef;
    if (HOpen(0, 0, name, 0, &preview) != noErr) return;
    int32_t end = 0;
    GetEOF(refNum, &end);
    if (end >= 0) SetFPos(refNum, 0, end);
    unsigned char block[2048];
    for (;;) {
        int32_t got = int32_t(sizeof block);
        FSRead(preview, &got, block);
        if (got <= 0) break;
        int32_t length = got;
        if (FSWrite(refNum, &length, block) != noErr || got < int32_t(sizeof block)) break;
    }
    FSClose(preview);
}

void ResetPictureGlobals() {
    if (gPictureDC) {
        PicHandle unfinished = CloseEnhMetaFile(gPictureDC);
        if (unfinished) DeleteEnhMetaFile(unfinished);
    }
    gPictureDC = nullptr;
    sPrintPortBeforeRecording = nullptr;
}
