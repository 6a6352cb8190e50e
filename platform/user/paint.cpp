// Painting: each window's surface, contexts on it (GetDC, BeginPaint), update regions and their
// WM_PAINT / WM_ERASEBKGND, locked windows, system colours, the small drawing calls of this area
// (DrawTextA, DrawEdge, DrawFocusRect), and what a window shows, composed with its children for
// PNG files.
#include "platform/user/internal.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

namespace user_impl {

// Goes up by one on each SurfaceDC call, so a changed value means a drawing context was handed out
// in between, not that a pixel really changed.
unsigned gSurfaceGeneration = 0;
// The window whose drawing is held back, or null; LockWindowUpdate sets and clears it, and
// SurfaceDC checks it through Locked.
static HWND gLockedWindow = nullptr;
static HFONT gCaptionFont = nullptr;
// One cached brush per system colour index, 0 to COLOR_INFOBK; GetSysColorBrush fills a slot on
// first use.
static HBRUSH gSysBrushes[COLOR_INFOBK + 1];

// Colours of the platform's standard scheme.
static const COLORREF kSysColors[COLOR_INFOBK + 1] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240), // 0
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       // 5
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255), // 10
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),    // 15
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225), // 20
};

// Makes the surface match the window's current size and format, and returns at once when it
// already does. A window with no width or height still gets a 1x1 surface, so callers can draw
// without a check.
void EnsureSurface(Window *w) {
    int width = std::max(1, int(w->rect.right - w->rect.left));
    int height = std::max(1, int(w->rect.bottom - w->rect.top));
    cairo_format_t format = w->transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    if (w->surface && cairo_image_surface_get_width(w->surface) == width &&
        cairo_image_surface_get_height(w->surface) == height && cairo_image_surface_get_format(w->surface) == format)
        return;
    cairo_surface_t *s = cairo_image_surface_create(format, width, height);
    cairo_t *cr = cairo_create(s);
    // A new opaque surface would start black, so it is painted white first; a transparent one
    // starts with all pixels clear and is left so.
    if (!w->transparent) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    // Growing from 100x50 to 120x40 keeps the top-left 100x40 pixels and leaves the 20 new columns
    // in the starting colour. When the format has changed, the old picture is dropped instead of
    // copied.
    if (w->surface) {
        // The pixels it had stay where they were, as the platform keeps them on a resize.
        if (cairo_image_surface_get_format(w->surface) == format) {
            cairo_set_source_surface(cr, w->surface, 0, 0);
            cairo_paint(cr);
        }
        cairo_surface_destroy(w->surface);
    }
    cairo_destroy(cr);
    w->surface = s;
}

void DestroySurface(cairo_surface_t *surface) {
    if (surface) cairo_surface_destroy(surface);
}

// The pointer is set to null so that the next EnsureSurface builds a new surface instead of
// reading a destroyed one.
void FreeSurface(Window *w) {
    if (w->surface) cairo_surface_destroy(w->surface);
    w->surface = nullptr;
}

// The rectangles a region is made of; false when the region cannot be read.
static bool RegionRects(HRGN rgn, std::vector<RECT> &rects) {
    // The first call, without a buffer, only asks for the size; the second fills the buffer, where
    // the rectangles follow the header. An empty region is a success with no rectangles.
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return false;
    std::vector<char> bytes(size);
    RGNDATA *data = reinterpret_cast<RGNDATA *>(bytes.data());
    if (GetRegionData(rgn, size, data) == 0) return false;
    const RECT *first = reinterpret_cast<const RECT *>(data->Buffer);
    rects.assign(first, first + data->rdh.nCount);
    return true;
}

// Makes the pixels of a transparent window see-through again; for an opaque window it only makes
// sure that the surface exists. Without a clip region on the context, the whole surface is
// cleared, frame included.
void ClearSurface(Window *w, HDC dc) {
    EnsureSurface(w);
    if (!w->transparent) return;
    cairo_t *cr = cairo_create(w->surface);
    // Only what the context may draw on is cleared: a paint of part of the window (what another
    // window uncovered) leaves the rest of its picture as it was.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    std::vector<RECT> rects;
    if (dc && GetClipRgn(dc, clip) == 1 && RegionRects(clip, rects)) {
        // The clip rectangles are in client coordinates and the surface starts at the window's
        // corner, so each is moved by the client origin. An empty clip region adds no rectangle,
        // and cairo_clip on an empty path then lets nothing be cleared.
        for (const RECT &r : rects)
            cairo_rectangle(cr, r.left + w->client.left, r.top + w->client.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
    }
    DeleteObject(clip);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
}

// The lock covers the locked window and its descendants.
static bool Locked(const Window *w) {
    return gLockedWindow && (w->handle == gLockedWindow || IsChild(gLockedWindow, w->handle));
}

// Makes a new context on the window's surface, with its origin at the window corner or at the
// client corner. The visible rectangle is in surface coordinates in both cases. The caller has to
// delete the context, as ReleaseDC and EndPaint do.
HDC SurfaceDC(Window *w, bool wholeWindow) {
    EnsureSurface(w);
    gSurfaceGeneration++;
    RECT visible = wholeWindow ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top} : w->client;
    // A locked window still gets a valid context, but with an empty visible area; LockWindowUpdate
    // asks for a full repaint on release to make up for what was not drawn.
    if (Locked(w)) visible = RECT{0, 0, 0, 0};
    int ox = wholeWindow ? 0 : w->client.left;
    int oy = wholeWindow ? 0 : w->client.top;
    return StandInCreateSurfaceDC(w->surface, ox, oy, &visible);
}

// Adds a client rectangle, or the whole client area for null, to the update region, and passes the
// overlapping part on to visible children. Parts outside the client area are cut off, and an empty
// result changes nothing, not even the erase flag.
void InvalidateClient(Window *w, const RECT *rect, bool erase, bool children) {
    RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r = rect ? Intersect(*rect, all) : all;
    if (RectEmpty(r)) return;
    const bool fresh = w->update.Empty(); // a new paint request: WaitMessage ends on it
    w->update.Add(r);
    if (fresh) NoteArrival();
    // The flag is only ever set here, so a later request without erase does not cancel an earlier
    // one that asked for it.
    if (erase) w->erase = true;
    // A parent with WS_CLIPCHILDREN keeps the request to itself; UpdateWindow stops at the same
    // style.
    if (!children || (w->style & WS_CLIPCHILDREN)) return;
    for (HWND c : w->children) {
        Window *cw = W(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT part = Intersect(r, cw->rect);
        if (RectEmpty(part)) continue;
        // From the parent's client coordinates to the child's: with the child at 10 and its client
        // area 2 further in, parent x 15 becomes 15 - (10 + 2) = 3. A part that lies on the
        // child's frame comes out negative or too large and is cut off by the recursive call.
        RECT local = Offset(part, -(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
        InvalidateClient(cw, &local, erase, true);
    }
}

void ValidateClient(Window *w, const RECT *rect) {
    if (!rect) {
        w->update.Clear();
        w->erase = false;
        return;
    }
    w->update.Subtract(*rect);
    // A pending erase lives only as long as some area still waits to be painted.
    if (w->update.Empty()) w->erase = false;
}

// A window class may give a colour index plus one in place of a brush handle. The value 6 means
// index 5, while 0 and values above COLOR_INFOBK + 1 are returned unchanged.
HBRUSH ClassBrush(HBRUSH brush) {
    uintptr_t v = uintptr_t(brush);
    if (v > 0 && v <= uintptr_t(COLOR_INFOBK) + 1) return GetSysColorBrush(int(v - 1));
    return brush;
}

// The type check catches a font handle that no longer names a font; the stock system font then
// stands in, as it does for a null window.
HFONT ControlFont(const Window *w) {
    if (w && w->font && GetObjectType(w->font) == OBJ_FONT) return w->font;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// Lets the parent choose the brush, and the colours it sets on the context, for a control. If
// there is no parent, or the answer is not a live brush, the default procedure supplies them.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT message) {
    Window *w = W(hwnd);
    HWND parent = w && !IsTopLevel(w) ? w->parent : nullptr;
    HBRUSH brush = nullptr;
    if (parent) brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, message, WPARAM(dc), LPARAM(hwnd)));
    if (!brush || GetObjectType(brush) != OBJ_BRUSH)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcA(parent ? parent : hwnd, message, WPARAM(dc), LPARAM(hwnd)));
    return brush;
}

void PaintNonClient(Window *w) {
    // The window has a frame exactly when its client area is not the whole window rectangle;
    // without one no message is sent.
    bool frame = w->client.left != 0 || w->client.top != 0 || w->client.right != w->rect.right - w->rect.left ||
                 w->client.bottom != w->rect.bottom - w->rect.top;
    if (frame) SendMessageA(w->handle, WM_NCPAINT, 1, 0);
}

// The font is shared and made on demand, and made again if its handle has stopped being a font.
HFONT CaptionFont() {
    if (!gCaptionFont || GetObjectType(gCaptionFont) != OBJ_FONT)
        gCaptionFont = CreateFontA(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    return gCaptionFont;
}

// Forgets the cached handles without deleting them; CaptionFont and GetSysColorBrush make new ones
// when next asked.
void ResetPaint() {
    gLockedWindow = nullptr;
    gCaptionFont = nullptr;
    for (HBRUSH &b : gSysBrushes)
        b = nullptr;
}

// What the window shows: its surface, its visible children's on top (bottom of the z-order
// first, each clipped to the client area), and the caret.
static cairo_surface_t *Compose(Window *w) {
    EnsureSurface(w);
    int width = cairo_image_surface_get_width(w->surface);
    int height = cairo_image_surface_get_height(w->surface);
    cairo_surface_t *out = cairo_image_surface_create(cairo_image_surface_get_format(w->surface), width, height);
    cairo_t *cr = cairo_create(out);
    cairo_set_source_surface(cr, w->surface, 0, 0);
    cairo_paint(cr);
    // The child list runs from front to back, so it is walked in reverse for the front child to be
    // painted last.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window *c = W(*it);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        cairo_surface_t *child = Compose(c);
        cairo_save(cr);
        cairo_rectangle(cr, w->client.left, w->client.top, w->client.right - w->client.left,
                        w->client.bottom - w->client.top);
        cairo_clip(cr);
        cairo_set_source_surface(cr, child, w->client.left + c->rect.left, w->client.top + c->rect.top);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(child);
    }
    HWND caretOwner;
    RECT caret;
    if (CaretVisible(&caretOwner, &caret) && caretOwner == w->handle) {
        RECT r = Intersect(Offset(caret, w->client.left, w->client.top), w->client);
        if (!RectEmpty(r)) {
            // Difference with white inverts what lies below: a white pixel becomes black and a
            // black one white, so the caret shows on either. It is cut to the client area and
            // drawn after the children.
            cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    return out;
}

cairo_surface_t *ComposeWindow(Window *w) {
    return Compose(w);
}

// Paints now whatever waits to be painted in the window and its visible children.
static void PaintTreeNow(HWND hwnd, bool root) {
    // The root is painted even when hidden, but hidden children are skipped along with everything
    // below them.
    Window *w = W(hwnd);
    if (!w || (!root && !(w->style & WS_VISIBLE))) return;
    if (!w->update.Empty()) SendMessageA(hwnd, WM_PAINT, 0, 0);
    // The WM_PAINT handler may destroy the window, so the handle is looked up again before the
    // pointer is used.
    w = W(hwnd);
    if (!w) return;
    // A copy, because the children's handlers may create or destroy windows and so change the list
    // during the walk.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        PaintTreeNow(c, false);
}

// Sends the waiting paint messages before composing, so a call can run window procedures and
// change window state. Returns null when the window does not exist or is destroyed while painting;
// otherwise the caller owns the surface.
static cairo_surface_t *ComposeUpToDate(HWND hwnd, bool clientOnly) {
    Window *w = W(hwnd);
    if (!w) return nullptr;
    if (!Visible(w)) PaintNonClient(w);
    PaintTreeNow(hwnd, true);
    w = W(hwnd);
    if (!w) return nullptr;
    cairo_surface_t *whole = Compose(w);
    if (!clientOnly) return whole;
    int cw = std::max(1, int(w->client.right - w->client.left));
    int ch = std::max(1, int(w->client.bottom - w->client.top));
    cairo_surface_t *client = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cw, ch);
    cairo_t *cr = cairo_create(client);
    // The shift brings the client corner to 0,0: with the client area at 4,23, pixel 4,23 of the
    // whole picture becomes the first pixel of the result.
    cairo_set_source_surface(cr, whole, -w->client.left, -w->client.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(whole);
    return client;
}

} // namespace user_impl

using namespace user_impl;

// ----- contexts ---------------------------------------------------------------------------------

HDC GetDC(HWND hwnd) {
    if (!hwnd) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    Window *w = W(hwnd);
    return w ? SurfaceDC(w, false) : nullptr;
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    Window *w = W(hwnd);
    return w ? SurfaceDC(w, true) : nullptr;
}

// Contexts are made anew by each GetDC or GetWindowDC, so releasing one means deleting it. The
// window handle plays no part.
int ReleaseDC(HWND hwnd, HDC dc) {
    return dc && DeleteDC(dc) ? 1 : 0;
}

// Takes over the pending update region, gives a context clipped to it, and has the background
// erased. Each successful call needs an EndPaint, which deletes the context and brings back a
// hidden caret.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT *paint) {
    Window *w = W(hwnd);
    if (!w || !paint) return nullptr;
    memset(paint, 0, sizeof *paint);
    HWND caretOwner;
    RECT caret;
    if (CaretVisible(&caretOwner, &caret) && caretOwner == hwnd) {
        HideCaret(hwnd);
        paint->fRestore = TRUE; // remembered for EndPaint: the caret is shown again
    }
    // Region and erase flag are taken and cleared before WM_ERASEBKGND goes out. Clearing them
    // afterwards would lose whatever the handler invalidates, which now stays for the next paint.
    RectList region = w->update;
    bool erase = w->erase;
    w->update.Clear();
    w->erase = false;
    HDC dc = SurfaceDC(w, false);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // The clip is the union of the update rectangles, while rcPaint is only their bounding box and
    // can be larger. With nothing to update the clip is empty, so drawing has no effect.
    for (const RECT &r : region.rects) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(clip, clip, part, RGN_OR);
        DeleteObject(part);
    }
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    paint->hdc = dc;
    paint->rcPaint = region.Box();
    paint->fErase = FALSE;
    // A non-zero answer means the handler erased the background; fErase stays TRUE only when it
    // returned 0 and the painter has to do it.
    if (erase) paint->fErase = SendMessageA(hwnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT *paint) {
    if (!paint) return FALSE;
    if (paint->hdc) DeleteDC(paint->hdc);
    // Only a caret that BeginPaint hid is shown again, which keeps hide and show calls paired.
    if (paint->fRestore) ShowCaret(hwnd);
    return TRUE;
}

// ----- invalidation -----------------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT *rect, BOOL erase) {
    // A null window means all top-level windows, each invalidated in full; the rectangle is
    // ignored then.
    if (!hwnd) {
        for (HWND t : TopLevelWindows())
            if (Window *w = W(t)) InvalidateClient(w, nullptr, erase != FALSE, true);
        return TRUE;
    }
    Window *w = W(hwnd);
    if (!w) return FALSE;
    InvalidateClient(w, rect, erase != FALSE, true);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT *rect) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    ValidateClient(w, rect);
    return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
    std::vector<RECT> rects;
    if (!RegionRects(rgn, rects)) return FALSE;
    // Each rectangle is added separately, so the gaps between them stay valid.
    for (const RECT &r : rects)
        InvalidateClient(w, &r, erase != FALSE, true);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    // The box is read before any erasing, while the return value below reflects the state after
    // the handler has run.
    if (rect) *rect = w->update.Box();
    if (erase && w->erase && !w->update.Empty()) {
        // Cleared before the message is sent, so that a following BeginPaint does not erase the
        // same area a second time.
        w->erase = false;
        HDC dc = SurfaceDC(w, false);
        SendMessageA(hwnd, WM_ERASEBKGND, WPARAM(dc), 0);
        DeleteDC(dc);
        w = W(hwnd);
    }
    return w && !w->update.Empty() ? TRUE : FALSE;
}

// Sends WM_PAINT directly to the procedure instead of waiting for the queue, then does the same
// for the children, with the same new lookup and copied list as PaintTreeNow.
BOOL UpdateWindow(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    if (NeedsPaint(w)) SendMessageA(hwnd, WM_PAINT, 0, 0);
    w = W(hwnd);
    if (!w || (w->style & WS_CLIPCHILDREN)) return TRUE;
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        UpdateWindow(c);
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    if (hwnd) {
        // Only one window can be locked at a time: locking the same one again succeeds, another
        // one fails until the lock is released with null.
        if (!W(hwnd) || (gLockedWindow && gLockedWindow != hwnd)) return FALSE;
        gLockedWindow = hwnd;
        return TRUE;
    }
    HWND old = gLockedWindow;
    gLockedWindow = nullptr;
    if (Window *w = W(old)) InvalidateClient(w, nullptr, true, true);
    return TRUE;
}

// ----- colours ----------------------------------------------------------------------------------

COLORREF GetSysColor(int index) {
    if (index < 0 || index > COLOR_INFOBK) return 0;
    return kSysColors[index];
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_INFOBK) return nullptr;
    // The drawing stand-in's reset deletes every object: make the brush again when it is gone.
    if (!gSysBrushes[index] || GetObjectType(gSysBrushes[index]) != OBJ_BRUSH)
        gSysBrushes[index] = CreateSolidBrush(kSysColors[index]);
    return gSysBrushes[index];
}

// ----- drawing calls ----------------------------------------------------------------------------

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (!dc || !rect) return 0;
    std::string source = text ? (count < 0 ? std::string(text) : std::string(text, size_t(count))) : std::string();
    // The mnemonic marks: "&x" shows x, "&&" shows one "&".
    std::string shown;
    for (size_t i = 0; i < source.size(); i++) {
        char c = source[i];
        if (c == '&' && !(format & DT_NOPREFIX)) {
            if (i + 1 < source.size() && source[i + 1] == '&') {
                shown += '&';
                i++;
            }
            // A single mark is dropped and no underline is drawn for it: "&Save" gives "Save", and
            // "A&&B" gives "A&B".
            continue;
        }
        if (c == '\t' && (format & DT_EXPANDTABS)) {
            shown += "        ";
            continue;
        }
        shown += c;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int lineHeight = tm.tmHeight;
    int width = rect->right - rect->left;
    auto measure = [dc](const std::string &s) {
        SIZE sz{0, 0};
        if (!s.empty()) GetTextExtentPoint32A(dc, s.data(), int(s.size()), &sz);
        return int(sz.cx);
    };
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : shown)
            if (c != '\r' && c != '\n') one += c;
        lines.push_back(one);
    } else {
        std::vector<std::string> hard;
        std::string cur;
        // CR LF counts as one break, and a lone CR or LF as one too. The piece after the last
        // break is kept even when empty, so empty text still has the height of one line.
        for (size_t i = 0; i < shown.size(); i++) {
            if (shown[i] == '\r' || shown[i] == '\n') {
                hard.push_back(cur);
                cur.clear();
                if (shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n') i++;
                continue;
            }
            cur += shown[i];
        }
        hard.push_back(cur);
        for (const std::string &h : hard) {
            if (!(format & DT_WORDBREAK) || measure(h) <= width) {
                lines.push_back(h);
                continue;
            }
            // Break at spaces; a word wider than the rectangle stands alone on its line.
            std::string line;
            size_t i = 0;
            // With 10-pixel characters and a width of 50, "ab cd ef" first grows to "ab cd", which
            // is exactly 50 and fits; adding "ef" makes 80, so "ab cd" is stored and "ef" starts
            // the next line.
            while (i < h.size()) {
                size_t end = h.find(' ', i);
                std::string word = h.substr(i, end == std::string::npos ? std::string::npos : end - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                if (!line.empty() && measure(candidate) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (end == std::string::npos) break;
                i = end + 1;
            }
            lines.push_back(line);
        }
    }
    int total = lineHeight * int(lines.size());
    int y = rect->top;
    // Vertical placement applies to single lines only. For a rectangle from 10 to 40 and a line
    // height of 16, centring gives y = 10 + (30 - 16) / 2 = 17.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    // Measuring leaves the top-left corner alone and draws nothing. The new width is that of the
    // widest line, so it can exceed the given width when one word is too long to fit.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const std::string &l : lines)
            widest = std::max(widest, measure(l));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total;
        return total;
    }
    // The clip and the alignment set below are undone by RestoreDC, so the caller's context keeps
    // its own settings.
    int saved = SaveDC(dc);
    if (!(format & DT_NOCLIP)) IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    // The positions below are top-left corners, so whatever alignment the caller had selected must
    // not apply.
    SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    for (const std::string &l : lines) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - measure(l)) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - measure(l);
        if (!l.empty()) TextOutA(dc, x, y, l.data(), int(l.size()));
        y += lineHeight;
    }
    RestoreDC(dc, saved);
    // For a centred or bottom-aligned line the result is the distance from the rectangle's top to
    // the text's bottom: with y = 17, height 16 and top 10 it is 33 - 10 = 23.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - rect->top;
    return total;
}

// The end coordinate is exclusive, and the colour is a system colour index, not an RGB value.
static void HLine(HDC dc, int x0, int x1, int y, int colour) {
    RECT r{x0, y, x1, y + 1};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

static void VLine(HDC dc, int x, int y0, int y1, int colour) {
    RECT r{x, y0, x + 1, y1};
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// One ring of an edge: top and left in one colour, bottom and right in the other.
static void Ring(HDC dc, RECT *r, UINT flags, int topLeft, int bottomRight) {
    if (RectEmpty(*r)) return;
    // Bottom and right are drawn after top and left, so with all four sides the top-right and
    // bottom-left corner pixels take the second colour.
    if (flags & BF_TOP) HLine(dc, r->left, r->right, r->top, topLeft);
    if (flags & BF_LEFT) VLine(dc, r->left, r->top, r->bottom, topLeft);
    if (flags & BF_BOTTOM) HLine(dc, r->left, r->right, r->bottom - 1, bottomRight);
    if (flags & BF_RIGHT) VLine(dc, r->right - 1, r->top, r->bottom, bottomRight);
    // The rectangle shrinks only on the sides that were drawn, which puts the next ring directly
    // inside this one.
    if (flags & BF_TOP) r->top++;
    if (flags & BF_LEFT) r->left++;
    if (flags & BF_BOTTOM) r->bottom--;
    if (flags & BF_RIGHT) r->right--;
}

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    // The outer ring goes first because Ring shrinks r for the inner one. Raised wins if both
    // styles of a ring are given. With both rings and all sides, 0,0,20,20 leaves 2,2,18,18, which
    // BF_ADJUST hands back to the caller.
    if (edge & BDR_RAISEDOUTER)
        Ring(dc, &r, flags, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge & BDR_SUNKENOUTER)
        Ring(dc, &r, flags, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    if (edge & BDR_RAISEDINNER)
        Ring(dc, &r, flags, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    else if (edge & BDR_SUNKENINNER)
        Ring(dc, &r, flags, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// Because pixels are inverted, drawing the same rectangle a second time removes it again.
BOOL DrawFocusRect(HDC dc, const RECT *rect) {
    if (!dc || !rect || RectEmpty(*rect)) return FALSE;
    // Every other pixel of the frame, inverted.
    for (int x = rect->left; x < rect->right; x += 2) {
        PatBlt(dc, x, rect->top, 1, 1, DSTINVERT);
        PatBlt(dc, x, rect->bottom - 1, 1, 1, DSTINVERT);
    }
    // Starts two below the top, since the corner pixels were already inverted by the loop above
    // and a second inversion would undo them; the bottom row is left out for the same reason.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        PatBlt(dc, rect->left, y, 1, 1, DSTINVERT);
        PatBlt(dc, rect->right - 1, y, 1, 1, DSTINVERT);
    }
    return TRUE;
}

// ----- stand-in entries -------------------------------------------------------------------------

BOOL StandInWriteWindowPng(HWND hwnd, const char *path, BOOL clientOnly) {
    cairo_surface_t *s = ComposeUpToDate(hwnd, clientOnly != FALSE);
    if (!s) return FALSE;
    BOOL ok = StandInWriteSurfacePng(s, path);
    cairo_surface_destroy(s);
    return ok;
}

// Reads one pixel in client coordinates after bringing the window up to date; CLR_INVALID stands
// for a missing window or a point outside.
COLORREF StandInWindowPixel(HWND hwnd, int x, int y) {
    cairo_surface_t *s = ComposeUpToDate(hwnd, TRUE);
    if (!s) return CLR_INVALID;
    COLORREF c = CLR_INVALID;
    // Cairo requires a flush before the pixel memory is read directly, so that pending drawing has
    // reached it.
    cairo_surface_flush(s);
    if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s)) {
        const unsigned char *row =
            cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
        uint32_t px;
        memcpy(&px, row + size_t(x) * 4, 4);
        // Cairo keeps red in the high colour byte and COLORREF in the lowest, so the order is
        // turned round: pixel 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
        c = RGB(BYTE((px >> 16) & 0xFF), BYTE((px >> 8) & 0xFF), BYTE(px & 0xFF));
    }
    cairo_surface_destroy(s);
    return c;
}
