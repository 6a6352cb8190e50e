// Drawing ports on device contexts: the current port, the null port while recording or
// printing, the zoom and margin conversions and the update bracket.
//
// Map: 1 globals and conversions - 2 window contexts (the window layer's calls) -
// 3 port calls - 4 reset.
#include "toolbox/ports.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "toolbox/offscreen.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/pictures.h"
#include "toolbox/text.h"

#include <climits>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------------------------
// 1. Globals and conversions
// ---------------------------------------------------------------------------------------------

WindowPtr gPortWindow;
HDC gPortDC;
HDC gPrintPortDC;
int gRecordingPicture;
int gPrinting;
ScaleMode gScaleMode;

int32_t TruncateCoordinate(double v) {
    if (!(v == v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(std::trunc(v));
}

int32_t ZoomH(int32_t x) {
    if (gScaleMode != kScaleScreen) return x;
    double shifted = gLeftMarginFlag == 1 ? double(x) + 20.0 : double(x);
    return TruncateCoordinate(gZoomFactor * shifted);
}

int32_t ZoomV(int32_t y) {
    if (gScaleMode != kScaleScreen) return y;
    return TruncateCoordinate(gZoomFactor * double(y));
}

void ZoomRect(Rect *r) {
    if (!r) return;
    r->left = ZoomH(r->left);
    r->right = ZoomH(r->right);
    r->top = ZoomV(r->top);
    r->bottom = ZoomV(r->bottom);
}

int32_t ZoomSize(int32_t size) {
    if (gScaleMode != kScaleScreen) return size;
    return TruncateCoordinate(gZoomFactor * double(size));
}

// Device to logical, whatever the scale mode; a zoom factor of 0 is taken as 1.
static int32_t Unzoom(int32_t device) {
    double zoom = gZoomFactor != 0.0 ? gZoomFactor : 1.0;
    return TruncateCoordinate(double(device) / zoom);
}

// ---------------------------------------------------------------------------------------------
// 2. Window contexts, from the window half of the platform stand-in
// ---------------------------------------------------------------------------------------------

// The paint record of the update under way (BeginUpdate to EndUpdate).
static PAINTSTRUCT sUpdatePaint;

PAINTSTRUCT *UpdatePaintRecord() {
    return &sUpdatePaint;
}

HDC TakeWindowContext(WindowPtr w) {
    return GetDC(w);
}

void ReleaseWindowContext(WindowPtr w, HDC dc) {
    if (dc) ReleaseDC(w, dc);
}

HDC TakeFrameContext() {
    return TakeWindowContext(gFrameWindow);
}

void ReleaseFrameContext(HDC dc) {
    ReleaseWindowContext(gFrameWindow, dc);
}

COLORREF GetSystemColor(int index) {
    return GetSysColor(index);
}

void GetFullScreenClientSize(int32_t *width, int32_t *height) {
    *width = GetSystemMetrics(SM_CXFULLSCREEN);
    *height = GetSystemMetrics(SM_CYFULLSCREEN);
}

// ---------------------------------------------------------------------------------------------
// 3. Port calls
// ---------------------------------------------------------------------------------------------

// Window contexts this layer took and has not given back yet.
struct TakenContext {
    WindowPtr window;
    HDC dc;
};
static std::vector<TakenContext> sTaken;

static HDC TakeTracked(WindowPtr w) {
    HDC dc = TakeWindowContext(w);
    if (dc) sTaken.push_back(TakenContext{w, dc});
    return dc;
}

// Gives back every taken context that neither gPortDC nor gPrintPortDC names any more, so that a
// context is released once the port has moved on, and never while it is still in use.
static void ReleaseUnused() {
    for (size_t i = 0; i < sTaken.size();) {
        if (sTaken[i].dc == gPortDC || sTaken[i].dc == gPrintPortDC) {
            i++;
            continue;
        }
        ReleaseWindowContext(sTaken[i].window, sTaken[i].dc);
        sTaken.erase(sTaken.begin() + long(i));
    }
}

static bool RecordingOrPrinting() {
    return gRecordingPicture == 1 || gPrinting == 1;
}

WindowPtr *GetPort(WindowPtr *port) {
    if (RecordingOrPrinting()) {
        gPrintPortDC = gPortDC;
        if (!gPrintPortDC) {
            gPortDC = TakeTracked(gFrameWindow);
            gPrintPortDC = gPortDC;
            gPortWindow = gFrameWindow;
        }
        if (port) *port = nullptr;
        return port;
    }
    if (port) *port = gPortWindow;
    return port;
}

WindowPtr SetPort(WindowPtr w) {
    const bool window = w && w != GetDesktopWindow();
    if (window) {
        gPortDC = TakeTracked(w);
    } else if (RecordingOrPrinting()) {
        gPortDC = gPrintPortDC;
    } else {
        gPortDC = TakeTracked(gFrameWindow);
    }
    gPortWindow = window ? w : nullptr;
    ReleaseUnused();
    return w;
}

void RestorePort(WindowPtr w) {
    SetPort(w);
    SetMapMode(gPortDC, MM_TEXT);
}

void ReleasePortContexts() {
    gPortWindow = nullptr;
    gPortDC = nullptr;
    gPrintPortDC = nullptr;
    ReleaseUnused();
}

void BeginUpdate(WindowPtr w) {
    gPortDC = BeginPaint(w, &sUpdatePaint);
    if (w != gMainWindow) gLeftMarginFlag = 0;
}

void EndUpdate(WindowPtr w) {
    if (w != gMainWindow) gLeftMarginFlag = 1;
    EndPaint(w, &sUpdatePaint);
}

NoLeftMargin::NoLeftMargin() : kept_(gLeftMarginFlag) {
    gLeftMarginFlag = 0;
}

NoLeftMargin::~NoLeftMargin() {
    gLeftMarginFlag = kept_;
}

void ResetMapMode() {
    SetMapMode(gPortDC, MM_TEXT);
}

void GetPortRect(WindowPtr w, Rect *r) {
    if (!r) return;
    int32_t width = 0, height = 0;
    if (w) {
        RECT client{0, 0, 0, 0};
        GetClientRect(w, &client);
        r->left = Unzoom(client.left);
        r->top = Unzoom(client.top);
        r->right = Unzoom(client.right);
        r->bottom = Unzoom(client.bottom);
        return;
    }
    GetFullScreenClientSize(&width, &height);
    r->left = 0;
    r->top = 0;
    r->right = Unzoom(width);
    r->bottom = Unzoom(height);
}

void GlobalToLocal(Point *p) {
    if (!p || gScaleMode != kScaleScreen) return;
    int32_t h = Unzoom(p->h);
    p->h = gLeftMarginFlag == 1 ? h - 20 : h;
    p->v = Unzoom(p->v);
}

void LocalToGlobal(Point *p) {
    if (!p) return;
    POINT q{p->h, p->v};
    ClientToScreen(gPortWindow, &q);
    p->h = q.x;
    p->v = q.y;
}

void LocalToGlobalRect(Rect *r) {
    ZoomRect(r);
}

void SetPortDC(HDC dc) {
    gPortDC = dc;
    ReleaseUnused();
}

// ---------------------------------------------------------------------------------------------
// 4. Reset
// ---------------------------------------------------------------------------------------------

// Start-up values of the port globals; contexts this layer took are given back.
static void ResetPortGlobals() {
    ReleasePortContexts();
    gRecordingPicture = 0;
    gPrinting = 0;
    gScaleMode = kScaleScreen;
    sUpdatePaint = PAINTSTRUCT{};
}

void ResetDrawingGlobals() {
    ResetOffscreenGlobals();
    ResetPictureGlobals();
    ResetTextGlobals();
    ResetPenGlobals();
    ResetPicCommentGlobals();
    ResetPortGlobals();
}
