// Drawing ports: the current port (a window, or the null port), the device context every
// drawing call of the toolbox draws into, the conversion of logical units to device pixels
// (zoom factor, 20-unit left margin, scale mode) and the update bracket.
//
// Logical units are pixels of a 96-dpi screen. In kScaleScreen a point becomes device pixels by
//   device x = trunc(gZoomFactor * (x + 20)) while gLeftMarginFlag is 1, trunc(gZoomFactor * x) else,
//   device y = trunc(gZoomFactor * y);
// in kScalePicture and kScaleNone nothing is converted. Truncation is toward zero throughout.
#pragma once

#include <cstdint>

#include "platform/wintypes.h"
#include "toolbox/types.h"

enum ScaleMode : int {
    kScaleScreen = 0,  // zoom and margin applied
    kScalePicture = 1, // picture units: nothing converted (a recording, the layout window's playing)
    kScaleNone = 2     // nothing converted (the bitmap export's offscreen drawing)
};

extern WindowPtr gPortWindow; // window of the current port; null for the null port
extern HDC gPortDC;           // the context every drawing call draws into
extern HDC gPrintPortDC;      // what the null port stands for while recording or printing
extern int gRecordingPicture; // 1 between OpenPicture and ClosePicture
extern int gPrinting;         // 1 from the print job dialog until the print document is closed
extern ScaleMode gScaleMode;

// Toward zero, held inside the 32-bit range (NaN gives 0).
int32_t TruncateCoordinate(double v);

// The forward rule, applied only in kScaleScreen (the value is returned unchanged otherwise).
int32_t ZoomH(int32_t x);
int32_t ZoomV(int32_t y);
void ZoomRect(Rect *r);
// A size that is not a position (pen size, text size): times the zoom factor, truncated, in
// kScaleScreen only; no margin.
int32_t ZoomSize(int32_t size);

// Stores the current port in *port: null while a picture is recorded or a page printed (the
// context then in use is kept in gPrintPortDC, so that setting the null port again keeps drawing
// into the picture or page), else gPortWindow. Returns port.
WindowPtr *GetPort(WindowPtr *port);
// Makes w the current port (null: the null port) and fetches its drawing context. Returns w.
WindowPtr SetPort(WindowPtr w);
// As SetPort, and puts the new context in the text mapping mode (one unit per device pixel).
void RestorePort(WindowPtr w);
// Gives back every window context the port calls hold and leaves no port: the program's last
// step before its windows go.
void ReleasePortContexts();
// The update bracket of a paint request: gPortDC becomes the paint context; the margin flag is
// cleared inside the update of any window but the main window.
void BeginUpdate(WindowPtr w);
void EndUpdate(WindowPtr w);
// While it lives, gLeftMarginFlag is 0: for the windows that draw and take clicks without the
// palette's 20-unit strip margin (Print Setup, Preferences). The flag is restored afterwards.
struct NoLeftMargin {
    NoLeftMargin();
    ~NoLeftMargin();
    NoLeftMargin(const NoLeftMargin &) = delete;
    NoLeftMargin &operator=(const NoLeftMargin &) = delete;

  private:
    int kept_;
};
// Sets the mapping mode of gPortDC to the text mode.
void ResetMapMode();
// r = the client area of w divided by the zoom factor (any scale mode, no margin); for null the
// full-screen client area divided by the zoom factor.
void GetPortRect(WindowPtr w, Rect *r);
// In kScaleScreen turns a device point of the port window into logical units (the backward rule:
// trunc(x / zoom) - 20 with the margin flag, trunc(y / zoom)); unchanged in the other modes.
void GlobalToLocal(Point *p);
// Turns client pixels of gPortWindow into screen pixels; no zoom.
void LocalToGlobal(Point *p);
// The forward rule on r in place (kScaleScreen only).
void LocalToGlobalRect(Rect *r);
// Makes dc the drawing context directly; the port window is not changed.
void SetPortDC(HDC dc);

// The paint record of the update under way, filled by BeginUpdate and released by EndUpdate.
struct PAINTSTRUCT;
PAINTSTRUCT *UpdatePaintRecord();

// A context of the frame window (the screen's, for measuring, when there is no frame window yet);
// give it back with ReleaseFrameContext.
HDC TakeFrameContext();
void ReleaseFrameContext(HDC dc);
// A context of window w taken for one call, and its release.
HDC TakeWindowContext(WindowPtr w);
void ReleaseWindowContext(WindowPtr w, HDC dc);
// The platform's system colour of the index (the window layer's GetSysColor).
COLORREF GetSystemColor(int index);
// The full-screen client area in pixels.
void GetFullScreenClientSize(int32_t *width, int32_t *height);

// Start-up values of the whole drawing layer: worlds, recording, text, pens, rotation, scrap and
// ports. Runs before the platform's own reset, while the contexts it gives back still exist.
void ResetDrawingGlobals();
