// Scroll bars: the "ScrollBar" control and a window's own bars (WS_VSCROLL, WS_HSCROLL) with
// their shared geometry, painting and tracking (line, page and thumb requests to the owner, then
// SB_ENDSCROLL), and the SetScrollInfo family of calls.
#include "platform/user/internal.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

struct ScrollBarData : ControlData {
    ScrollState state;
    // Set by a key that sent a request, so that its release sends exactly one SB_ENDSCROLL.
    bool keyHeld = false;
};

} // namespace

static ScrollBarData *Data(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "ScrollBar")) return nullptr;
    // The state is made on first use and belongs to the window. The class check above is what
    // makes the cast below valid.
    if (!w->control) w->control = std::make_unique<ScrollBarData>();
    return static_cast<ScrollBarData *>(w->control.get());
}

// The highest position that still shows a full page: 0 to 100 with page 10 gives 91, and with page
// 0 it gives 100. Never below min, which Clamp needs for a valid interval.
int ScrollMaxPos(const ScrollState &s) {
    int page = s.page > 0 ? int(s.page) - 1 : 0;
    return std::max(s.min, s.max - page);
}

static void Clamp(ScrollState *s) {
    s->pos = std::clamp(s->pos, s->min, ScrollMaxPos(*s));
}

// Positions along the bar: arrows of length a at both ends, the thumb inside the shaft.
struct BarGeometry {
    // All are offsets from the bar's top or left end; without a thumb its two values stay 0.
    int length, arrow, shaftStart, shaftEnd, thumbStart, thumbLength;
    bool thumb;
};

static BarGeometry Geometry(const RECT &r, bool vertical, const ScrollState &s) {
    BarGeometry g{};
    g.length = vertical ? r.bottom - r.top : r.right - r.left;
    int thickness = vertical ? r.right - r.left : r.bottom - r.top;
    // On a short bar the arrows share the length: 16 thick and 20 long gives two arrows of 10 and
    // no shaft.
    g.arrow = std::min(thickness, g.length / 2);
    g.shaftStart = g.arrow;
    g.shaftEnd = g.length - g.arrow;
    int shaft = g.shaftEnd - g.shaftStart;
    int maxPos = ScrollMaxPos(s);
    // There is a thumb only if the position can move and the shaft has room; otherwise the bar is
    // drawn inactive.
    g.thumb = maxPos > s.min && shaft > 0 && (s.page == 0 || int(s.page) <= s.max - s.min);
    if (!g.thumb) return g;
    if (s.page > 0)
        g.thumbLength = int(int64_t(shaft) * s.page / (int64_t(s.max) - s.min + 1));
    else
        g.thumbLength = GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    // The thumb's share of the shaft is the page's share of the range: a shaft of 200, range 0 to
    // 99 and page 25 give 50. It is kept to at least 8 pixels, or to the whole shaft if that is
    // shorter.
    g.thumbLength = std::clamp(g.thumbLength, std::min(8, shaft), shaft);
    // During a drag the thumb follows trackPos while pos keeps the owner's value.
    int pos = s.tracking ? s.trackPos : s.pos;
    // The thumb travels over what it leaves free of the shaft. In the example that is 150 pixels
    // for positions 0 to 75, so at 75 the thumb ends exactly at the shaft's end. The 64-bit
    // products keep large ranges from overflowing.
    g.thumbStart = g.shaftStart + int(int64_t(shaft - g.thumbLength) * (pos - s.min) / (int64_t(maxPos) - s.min));
    return g;
}

// Turns two offsets along the bar into a rectangle across its full thickness.
static RECT Part(const RECT &r, bool vertical, int from, int to) {
    return vertical ? RECT{r.left, r.top + from, r.right, r.top + to}
                    : RECT{r.left + from, r.top, r.left + to, r.bottom};
}

void DrawScrollArrow(HDC dc, const RECT &box, int direction, bool enabled) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_3DFACE));
    RECT edge = box;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // A quarter of the shorter side, so a 16 x 16 box gets a triangle 8 wide; at least 1 in tiny
    // boxes.
    int size = std::max(1, std::min(box.right - box.left, box.bottom - box.top) / 4);
    POINT p[3];
    switch (direction) {
    case 0: // up
        p[0] = {cx - size, cy + size / 2};
        p[1] = {cx + size, cy + size / 2};
        p[2] = {cx, cy - size / 2 - 1};
        break;
    case 1: // down
        p[0] = {cx - size, cy - size / 2};
        p[1] = {cx + size, cy - size / 2};
        p[2] = {cx, cy + size / 2 + 1};
        break;
    case 2: // left
        p[0] = {cx + size / 2, cy - size};
        p[1] = {cx + size / 2, cy + size};
        p[2] = {cx - size / 2 - 1, cy};
        break;
    default: // right
        p[0] = {cx - size / 2, cy - size};
        p[1] = {cx - size / 2, cy + size};
        p[2] = {cx + size / 2 + 1, cy};
        break;
    }
    COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    HBRUSH brush = CreateSolidBrush(c);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, p, 3);
    // The brush and pen must be out of the DC before they are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void DrawScrollBar(HDC dc, const RECT &r, bool vertical, const ScrollState &s, bool enabled) {
    if (RectEmpty(r)) return;
    BarGeometry g = Geometry(r, vertical, s);
    RECT shaft = Part(r, vertical, g.shaftStart, g.shaftEnd);
    FillRect(dc, &shaft, GetSysColorBrush(COLOR_SCROLLBAR));
    // A bar with nothing to scroll gets grey arrows even when it is enabled.
    bool active = enabled && g.thumb;
    DrawScrollArrow(dc, Part(r, vertical, 0, g.arrow), vertical ? 0 : 2, active);
    DrawScrollArrow(dc, Part(r, vertical, g.length - g.arrow, g.length), vertical ? 1 : 3, active);
    if (active) {
        RECT thumb = Part(r, vertical, g.thumbStart, g.thumbStart + g.thumbLength);
        FillRect(dc, &thumb, GetSysColorBrush(COLOR_3DFACE));
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    }
}

// The point and the rectangle must share one coordinate system; TrackScroll passes both in screen
// coordinates.
ScrollPart ScrollHit(const RECT &r, bool vertical, const ScrollState &s, POINT p) {
    if (!PointIn(r, p.x, p.y)) return kScrollNone;
    BarGeometry g = Geometry(r, vertical, s);
    int at = vertical ? p.y - r.top : p.x - r.left;
    if (at < g.arrow) return kScrollLineUp;
    if (at >= g.length - g.arrow) return kScrollLineDown;
    // Without a thumb the shaft does not respond, though the arrows tested above still do.
    if (!g.thumb) return kScrollNone;
    if (at < g.thumbStart) return kScrollPageUp;
    if (at >= g.thumbStart + g.thumbLength) return kScrollPageDown;
    return kScrollThumb;
}

// The inverse of the thumb placement in Geometry; offset is where the thumb's start should lie,
// not where the pointer is.
int ScrollPosFromPoint(const RECT &r, bool vertical, const ScrollState &s, int offset) {
    BarGeometry g = Geometry(r, vertical, s);
    int span = g.shaftEnd - g.shaftStart - g.thumbLength;
    int maxPos = ScrollMaxPos(s);
    if (span <= 0 || !g.thumb) return s.min;
    int64_t along = int64_t(offset) - g.shaftStart;
    // Adding span / 2 rounds to the nearest position: with 150 free pixels for 0 to 75, 50 pixels
    // along gives 25 and 51 gives 26. Offsets beyond either end are clamped next.
    int64_t pos = s.min + (along * (int64_t(maxPos) - s.min) + span / 2) / span;
    return int(std::clamp<int64_t>(pos, s.min, maxPos));
}

static void Repaint(HWND hwnd, int which) {
    Window *w = W(hwnd);
    if (!w) return;
    // A control is repainted at once through its own WM_PAINT. A window's own bars lie outside the
    // client area and are painted directly.
    if (which == SB_CTL) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
    } else if (Visible(w)) {
        PaintNonClient(w);
    }
}

void TrackScroll(HWND captureWindow, HWND notify, UINT message, HWND control, bool vertical, POINT screen,
                 ScrollState *(*state)(HWND, int), RECT (*bar)(HWND, int), int which) {
    // The two callbacks let one loop serve controls and window bars. They are asked again after
    // messages have run, because the owner may change the bar or destroy the window while handling
    // one.
    ScrollState *s = state(captureWindow, which);
    if (!s) return;
    RECT r = bar(captureWindow, which);
    ScrollPart part = ScrollHit(r, vertical, *s, screen);
    if (part == kScrollNone) return;
    auto send = [&](WORD code, int pos) {
        // Only the low 16 bits of the position fit in wParam. During the drag, SIF_TRACKPOS gives
        // the owner the full value.
        SendMessageA(notify, message, MAKEWPARAM(code, unsigned(pos)), LPARAM(control));
    };
    int grab = 0;
    if (part == kScrollThumb) {
        BarGeometry g = Geometry(r, vertical, *s);
        // Where on the thumb it was gripped, so that it does not jump to the pointer: pressed at
        // 70 with the thumb at 66, grab is 4, and moving to 90 puts the thumb at 86.
        grab = (vertical ? screen.y - r.top : screen.x - r.left) - g.thumbStart;
        s->tracking = true;
        s->trackPos = s->pos;
        Repaint(captureWindow, which);
    } else {
        // Indexed by the ScrollPart value, so the table must keep that enum's order. The request
        // goes out once, at the press; the loop below does not repeat it.
        static const WORD kCodes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
        send(kCodes[part], 0);
    }
    SetCapture(captureWindow);
    MSG msg;
    while (W(captureWindow) && ModalLoopStep(&msg)) {
        if (msg.message == WM_MOUSEMOVE) {
            if (part != kScrollThumb) continue;
            s = state(captureWindow, which);
            if (!s) break;
            r = bar(captureWindow, which);
            int at = (vertical ? msg.pt.y - r.top : msg.pt.x - r.left) - grab;
            int pos = ScrollPosFromPoint(r, vertical, *s, at);
            // Moves that stay within one position send nothing. The new trackPos is stored before
            // the message, so the owner can query it while handling SB_THUMBTRACK.
            if (pos != s->trackPos) {
                s->trackPos = pos;
                Repaint(captureWindow, which);
                send(SB_THUMBTRACK, pos);
            }
            continue;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (!DispatchInLoop(msg)) break;
    }
    if (part == kScrollThumb) {
        // The loop may have ended because the window is gone, so the old pointer cannot be used.
        s = W(captureWindow) ? state(captureWindow, which) : nullptr;
        if (s) {
            int pos = s->trackPos;
            // With tracking off, the thumb falls back to pos. The drag does not set pos itself:
            // the owner must do so when it gets SB_THUMBPOSITION.
            s->tracking = false;
            Repaint(captureWindow, which);
            send(SB_THUMBPOSITION, pos);
        }
    }
    // The capture may have passed to another window during the loop and must then be left there.
    if (GetCapture() == captureWindow) ReleaseCapture();
    // Closes each request that got past the hit test, whichever way the loop ended.
    send(SB_ENDSCROLL, 0);
}

static ScrollState *WindowBarState(HWND hwnd, int which) {
    Window *w = W(hwnd);
    if (!w) return nullptr;
    // Points into the Window itself, so it is good only as long as the window exists.
    return which == SB_VERT ? &w->vscroll : &w->hscroll;
}

static RECT WindowBarScreenRect(HWND hwnd, int which) {
    Window *w = W(hwnd);
    if (!w) return RECT{0, 0, 0, 0};
    RECT wr = ScreenRect(w);
    // ScrollBarRect is relative to the window's corner and is moved to the screen, where the mouse
    // points are.
    return Offset(ScrollBarRect(w, which), wr.left, wr.top);
}

// The unnamed parameter is there to fit TrackScroll's callback type; a control has only one bar.
static ScrollState *ControlState(HWND hwnd, int) {
    ScrollBarData *d = Data(hwnd);
    return d ? &d->state : nullptr;
}

static RECT ControlScreenRect(HWND hwnd, int) {
    Window *w = W(hwnd);
    return w ? ClientScreenRect(w) : RECT{0, 0, 0, 0};
}

void TrackWindowScrollBar(HWND hwnd, int bar, POINT screen) {
    // The null control tells the owner that the message comes from the window's own bar.
    TrackScroll(hwnd, hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, nullptr, bar == SB_VERT, screen, WindowBarState,
                WindowBarScreenRect, bar);
}

static bool Vertical(const Window *w) {
    return (w->style & SBS_VERT) != 0;
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    ScrollBarData *d = Data(hwnd);
    if (!w || !d) return DefWindowProcA(hwnd, message, wParam, lParam);
    ScrollState &s = d->state;
    UINT notifyMessage = Vertical(w) ? WM_VSCROLL : WM_HSCROLL;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR);
        RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        DrawScrollBar(dc, r, Vertical(w), s, !(w->style & WS_DISABLED));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased: DrawScrollBar covers the whole client area, and
        // erasing first would only flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (w->style & WS_TABSTOP) SetFocus(hwnd);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // ControlScreenRect answers in screen coordinates, so the point has to match.
        ClientToScreen(hwnd, &p);
        HWND parent = GetParent(hwnd);
        TrackScroll(hwnd, parent, notifyMessage, hwnd, Vertical(w), p, ControlState, ControlScreenRect, SB_CTL);
        return 0;
    }
    case WM_KEYDOWN: {
        // Keys only send a request; the position changes when the parent sets it. Either pair of
        // arrow keys works on both kinds of bar.
        WORD code;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            code = SB_LINEUP;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            code = SB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            return 0;
        }
        d->keyHeld = true;
        SendMessageA(GetParent(hwnd), notifyMessage, MAKEWPARAM(code, 0), LPARAM(hwnd));
        return 0;
    }
    case WM_KEYUP:
        if (d->keyHeld) {
            d->keyHeld = false;
            SendMessageA(GetParent(hwnd), notifyMessage, MAKEWPARAM(SB_ENDSCROLL, 0), LPARAM(hwnd));
        }
        return 0;
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls.
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SBM_SETPOS: {
        int old = s.pos;
        s.pos = int(wParam);
        Clamp(&s);
        // Compared after clamping, so a request beyond the end of a bar already there repaints
        // nothing.
        if (lParam && s.pos != old) InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETPOS:
        return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = s.pos;
        s.min = int(wParam);
        s.max = int(lParam);
        // Reversed limits are swapped here, while SBM_SETSCROLLINFO below collapses them: nMin 10
        // with nMax 5 becomes 10 to 10.
        if (s.max < s.min) std::swap(s.min, s.max);
        Clamp(&s);
        if (message == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int *>(wParam) = s.min;
        if (lParam) *reinterpret_cast<int *>(lParam) = s.max;
        return 0;
    case SBM_SETSCROLLINFO: {
        auto *info = reinterpret_cast<const SCROLLINFO *>(lParam);
        if (!info) return s.pos;
        if (info->fMask & SIF_RANGE) {
            s.min = info->nMin;
            s.max = std::max(info->nMin, info->nMax);
        }
        // Range comes before page and page before position, as each is limited by the one before.
        // The page is at most the number of positions: 100 for 0 to 99.
        if (info->fMask & SIF_PAGE) s.page = std::min<UINT>(info->nPage, UINT(s.max - s.min + 1));
        if (info->fMask & SIF_POS) s.pos = info->nPos;
        Clamp(&s);
        if (wParam) InvalidateRect(hwnd, nullptr, FALSE);
        // Returns the new, clamped position, unlike SBM_SETPOS, which returns the old one.
        return s.pos;
    }
    case SBM_GETSCROLLINFO: {
        auto *info = reinterpret_cast<SCROLLINFO *>(lParam);
        if (!info) return FALSE;
        if (info->fMask & SIF_RANGE) {
            info->nMin = s.min;
            info->nMax = s.max;
        }
        if (info->fMask & SIF_PAGE) info->nPage = s.page;
        if (info->fMask & SIF_POS) info->nPos = s.pos;
        if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
        return TRUE;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace user_impl

using namespace user_impl;

// ----- the SetScrollInfo family -----------------------------------------------------------------

// Shows or hides a window's bar as its range asks.
static void FitWindowBar(HWND hwnd, int bar, bool keepDisabled) {
    Window *w = W(hwnd);
    if (!w) return;
    ScrollState &s = bar == SB_VERT ? w->vscroll : w->hscroll;
    // The same range and page test as for the thumb in Geometry. With keepDisabled an unneeded bar
    // stays and is drawn inactive.
    bool needed = s.max > s.min && (s.page == 0 || int(s.page) <= s.max - s.min);
    DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (needed && !(w->style & flag))
        ShowScrollBar(hwnd, bar, TRUE);
    else if (!needed && (w->style & flag) && !keepDisabled)
        ShowScrollBar(hwnd, bar, FALSE);
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO *info, BOOL redraw) {
    if (!W(hwnd) || !info) return 0;
    // A control keeps its state in its own data and is reached by message; the window's own bars
    // are stored in the Window.
    if (bar == SB_CTL) return int(SendMessageA(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), LPARAM(info)));
    if (bar != SB_VERT && bar != SB_HORZ) return 0;
    Window *w = W(hwnd);
    ScrollState &s = bar == SB_VERT ? w->vscroll : w->hscroll;
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        s.max = std::max(info->nMin, info->nMax);
    }
    if (info->fMask & SIF_PAGE) s.page = std::min<UINT>(info->nPage, UINT(s.max - s.min + 1));
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    Clamp(&s);
    // Copied now because FitWindowBar can change the frame and so run window procedures; s may not
    // outlive that, and the window is looked up again below.
    int pos = s.pos;
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) FitWindowBar(hwnd, bar, (info->fMask & SIF_DISABLENOSCROLL) != 0);
    if (redraw && (w = W(hwnd)) && Visible(w)) PaintNonClient(w);
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO *info) {
    if (!W(hwnd) || !info) return FALSE;
    if (bar == SB_CTL) return SendMessageA(hwnd, SBM_GETSCROLLINFO, 0, LPARAM(info)) ? TRUE : FALSE;
    if (bar != SB_VERT && bar != SB_HORZ) return FALSE;
    Window *w = W(hwnd);
    const ScrollState &s = bar == SB_VERT ? w->vscroll : w->hscroll;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (bar == SB_CTL) return W(hwnd) ? int(SendMessageA(hwnd, SBM_SETPOS, WPARAM(pos), redraw)) : 0;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    // Read beforehand, since SetScrollInfo returns the new position.
    int old = GetScrollPos(hwnd, bar);
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (bar == SB_CTL) return W(hwnd) ? int(SendMessageA(hwnd, SBM_GETPOS, 0, 0)) : 0;
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    // 0 is also the answer for a failed call, so it does not prove that the bar is at 0.
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!W(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        SendMessageA(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minPos), LPARAM(maxPos));
        return TRUE;
    }
    // Only the range is replaced: the page stays, and the position is clamped to the new limits.
    SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    if (!W(hwnd)) return FALSE;
    if (bar == SB_CTL) {
        SendMessageA(hwnd, SBM_GETRANGE, WPARAM(minPos), LPARAM(maxPos));
        return TRUE;
    }
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(hwnd, bar, &info)) return FALSE;
    if (minPos) *minPos = info.nMin;
    if (maxPos) *maxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    Window *w = W(hwnd);
    if (!w) return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD flags = 0;
    // The value 3 selects both bars.
    if (bar == SB_VERT || bar == 3) flags |= WS_VSCROLL;
    if (bar == SB_HORZ || bar == 3) flags |= WS_HSCROLL;
    DWORD style = show ? (w->style | flags) : (w->style & ~flags);
    // Without a change the frame is left alone, which spares a new layout and repaint.
    if (style == w->style) return TRUE;
    w->style = style;
    // Nothing moves, but the bar takes or gives back client space, so the frame must be worked out
    // again. The window is looked up afresh afterwards because this call can run its procedure.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((w = W(hwnd)) && Visible(w)) InvalidateClient(w, nullptr, true, false);
    return TRUE;
}
