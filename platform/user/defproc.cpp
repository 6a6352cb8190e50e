// The default window procedure and the non-client area: frames, captions, the menu bar and the
// window's own scroll bars (their geometry, hit testing and painting), the default colours of
// controls, moving a window by its caption, the close button, and the loops those run.
#include "platform/user/internal.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace user_impl {

// The frame outside the client edge: size frame, dialog frame or border.
static int OuterBorder(DWORD style, DWORD exStyle) {
    // The order decides when several styles are set: a size frame wins over a dialog frame, and
    // that over a plain border. WS_CAPTION contains both WS_DLGFRAME and WS_BORDER, so a captioned
    // window without a size frame gets the fixed frame.
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXSIZEFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXFIXEDFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

static int CaptionHeight(const Window *w) {
    // WS_CAPTION is two bits, and both must be set: a window with WS_BORDER alone has no caption.
    if ((w->style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

static bool HasMenuBar(const Window *w) {
    return IsTopLevel(w) && w->menu;
}

// In window coordinates, like the rectangles below, with 0,0 at the window's outer corner; empty
// when there is no caption. A window 200 wide with a border of 3 and a caption of 18 gives {3, 3,
// 197, 21}.
RECT CaptionRect(const Window *w) {
    int h = CaptionHeight(w);
    if (!h) return RECT{0, 0, 0, 0};
    int b = OuterBorder(w->style, w->exStyle);
    int width = w->rect.right - w->rect.left;
    return RECT{b, b, width - b, b + h};
}

// Lies directly below the caption, or below the border when there is none, as CaptionHeight is
// then 0.
RECT MenuBarRect(const Window *w) {
    if (!HasMenuBar(w)) return RECT{0, 0, 0, 0};
    int b = OuterBorder(w->style, w->exStyle);
    int width = w->rect.right - w->rect.left;
    int top = b + CaptionHeight(w);
    return RECT{b, top, width - b, top + GetSystemMetrics(SM_CYMENU)};
}

// The bars lie just outside the client area, in the space that WM_NCCALCSIZE takes off for them,
// so w->client must be up to date. A bar the window lacks gives an empty rectangle, which no point
// hits.
RECT ScrollBarRect(const Window *w, int bar) {
    if (bar == SB_VERT && (w->style & WS_VSCROLL))
        return RECT{w->client.right, w->client.top, w->client.right + GetSystemMetrics(SM_CXVSCROLL), w->client.bottom};
    if (bar == SB_HORZ && (w->style & WS_HSCROLL))
        return RECT{w->client.left, w->client.bottom, w->client.right,
                    w->client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return RECT{0, 0, 0, 0};
}

// A square two pixels inside the caption's right end: for the caption {3, 3, 197, 21} the size is
// 14 and the result {181, 5, 195, 19}.
static RECT CloseButtonRect(const Window *w) {
    RECT c = CaptionRect(w);
    if (RectEmpty(c) || !(w->style & WS_SYSMENU)) return RECT{0, 0, 0, 0};
    int size = c.bottom - c.top - 4;
    return RECT{c.right - 2 - size, c.top + 2, c.right - 2, c.top + 2 + size};
}

// Turns the screen point into window coordinates and tests the parts in turn. The close button
// must come before the caption, since it lies within it.
LRESULT NonClientHitTest(Window *w, POINT screen) {
    RECT wr = ScreenRect(w);
    if (!PointIn(wr, screen.x, screen.y)) return HTNOWHERE;
    int x = screen.x - wr.left, y = screen.y - wr.top;
    if (PointIn(w->client, x, y)) return HTCLIENT;
    if (PointIn(ScrollBarRect(w, SB_VERT), x, y)) return HTVSCROLL;
    if (PointIn(ScrollBarRect(w, SB_HORZ), x, y)) return HTHSCROLL;
    if (PointIn(MenuBarRect(w), x, y)) return HTMENU;
    if (PointIn(CloseButtonRect(w), x, y)) return HTCLOSE;
    if (PointIn(CaptionRect(w), x, y)) return HTCAPTION;
    if (w->style & WS_THICKFRAME) {
        int width = wr.right - wr.left, height = wr.bottom - wr.top;
        int b = GetSystemMetrics(SM_CXSIZEFRAME);
        // A corner reaches further along the edges than the frame is thick, which makes it easier
        // to grab. With a frame of 4, a corner of 18 and a height of 100, a point at x 2 gives
        // HTTOPLEFT at y 10 but HTLEFT at y 50.
        int corner = GetSystemMetrics(SM_CYCAPTION);
        bool left = x < b, right = x >= width - b, top = y < b, bottom = y >= height - b;
        if ((top || y < corner) && (left || x < corner) && (top || left)) return HTTOPLEFT;
        if ((top || y < corner) && (right || x >= width - corner) && (top || right)) return HTTOPRIGHT;
        if ((bottom || y >= height - corner) && (left || x < corner) && (bottom || left)) return HTBOTTOMLEFT;
        if ((bottom || y >= height - corner) && (right || x >= width - corner) && (bottom || right))
            return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
    }
    // What remains is a frame that can't be sized, or a gap such as the client edge.
    return HTBORDER;
}

static void Fill(HDC dc, const RECT &r, int colour) {
    FillRect(dc, &r, GetSysColorBrush(colour));
}

// Expects a DC whose origin is the window's outer corner. It uses the same rectangle functions as
// the hit test, so what is drawn and what reacts to the mouse stay in the same place.
void DrawNonClient(Window *w, HDC dc) {
    int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    RECT r{0, 0, width, height};
    int b = OuterBorder(w->style, w->exStyle);
    if (b == 1) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    } else if (b > 1) {
        RECT inner = r;
        DrawEdge(dc, &inner, EDGE_RAISED, BF_RECT | BF_ADJUST);
        // The raised edge takes the outer two pixels, and BF_ADJUST shrinks inner past it. The
        // loop fills the rest ring by ring: a border of 4 gets two rings of face colour.
        for (int i = 2; i < b; i++) {
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DFACE));
            inner = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
        }
    }
    RECT caption = CaptionRect(w);
    if (!RectEmpty(caption)) {
        bool active = w->ncActive;
        Fill(dc, caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        RECT text{caption.left + 4, caption.top, caption.right - 4, caption.bottom};
        RECT close = CloseButtonRect(w);
        // Keeps a long title from running under the close button.
        if (!RectEmpty(close)) text.right = close.left - 2;
        // DT_NOPREFIX shows an ampersand in the title as it is instead of underlining the next
        // letter.
        DrawTextA(dc, w->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        if (!RectEmpty(close)) {
            Fill(dc, close, COLOR_3DFACE);
            RECT edge = close;
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            // LineTo leaves out its end point, so the second stroke starts one pixel further in
            // and aims one further out. In a button 14 wide both strokes then cover columns 4 to
            // 9.
            int m = 4;
            MoveToEx(dc, close.left + m, close.top + m, nullptr);
            LineTo(dc, close.right - m, close.bottom - m);
            MoveToEx(dc, close.right - m - 1, close.top + m, nullptr);
            LineTo(dc, close.left + m - 1, close.bottom - m);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    RECT menu = MenuBarRect(w);
    if (!RectEmpty(menu)) {
        Fill(dc, menu, COLOR_MENU);
        DrawMenuBarTitles(w, dc);
    }
    if (w->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) {
        int e = (w->exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0;
        e += (w->exStyle & WS_EX_STATICEDGE) ? 1 : 0;
        // The edge goes around the client area and its scroll bars together, so the bars' space is
        // added back before growing by the edge width.
        RECT inner = w->client;
        if (w->style & WS_VSCROLL) inner.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
        RECT edge{inner.left - e, inner.top - e, inner.right + e, inner.bottom + e};
        // BF_ADJUST moves edge inwards, so a static edge set as well is drawn inside the client
        // edge and not over it.
        if (w->exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        if (w->exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    }
    bool enabled = !(w->style & WS_DISABLED);
    if (w->style & WS_VSCROLL) DrawScrollBar(dc, ScrollBarRect(w, SB_VERT), true, w->vscroll, enabled);
    if (w->style & WS_HSCROLL) DrawScrollBar(dc, ScrollBarRect(w, SB_HORZ), false, w->hscroll, enabled);
    // The square where the two bars meet belongs to neither, so it is filled here.
    if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
        RECT v = ScrollBarRect(w, SB_VERT), h = ScrollBarRect(w, SB_HORZ);
        Fill(dc, RECT{v.left, h.top, v.right, h.bottom}, COLOR_3DFACE);
    }
}

// Sets the text colours in the DC and returns the background brush for the caller to fill with. It
// is a system brush, which the caller must not delete. Buttons, dialogs and static controls share
// the last case.
LRESULT DefaultCtlColor(HDC dc, UINT message) {
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return LRESULT(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORSCROLLBAR:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
        return LRESULT(GetSysColorBrush(COLOR_SCROLLBAR));
    default:
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_3DFACE));
        return LRESULT(GetSysColorBrush(COLOR_3DFACE));
    }
}

// Fetches the next message for a loop that runs inside a handler; false tells that loop to end. It
// waits only while a person is present and a mouse button is held.
bool ModalLoopStep(MSG *msg) {
    while (!PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) {
        // Headless, nothing waiting means the button was let go; a person may still hold it.
        bool held = AsyncKeyDown(VK_LBUTTON) || AsyncKeyDown(VK_RBUTTON) || AsyncKeyDown(VK_MBUTTON);
        if (!PersonPresent() || !held || !WaitForAnything()) return false;
    }
    if (msg->message == WM_QUIT) {
        // Posted again so that the outer message loop also sees the quit and ends.
        PostQuitMessage(int(msg->wParam));
        return false;
    }
    return true;
}

// WM_PAINT keeps coming while a window has an area to paint. If the handler left it unpainted, the
// loop would get the same message without end, so false stops it.
bool DispatchInLoop(const MSG &msg) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return !(msg.message == WM_PAINT && NeedsPaint(W(msg.hwnd)));
}

// Moving a window with the mouse after a press on its caption.
static void MoveLoop(HWND hwnd, POINT start) {
    Window *w = W(hwnd);
    if (!w) return;
    // Each position is worked out from this start and not from the last one, so no error builds
    // up: a left edge of 100, pressed at 150 with the mouse now at 170, moves to 120. Escape uses
    // it to put the window back.
    RECT origin = w->rect;
    SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    MSG msg;
    // Dispatched messages may destroy the window, so it is checked at each turn.
    while (W(hwnd) && ModalLoopStep(&msg)) {
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            SetWindowPos(hwnd, nullptr, origin.left + msg.pt.x - start.x, origin.top + msg.pt.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // The release is handled after the move above, so the window ends where the button was
            // let go.
            if (msg.message == WM_LBUTTONUP) break;
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            SetWindowPos(hwnd, nullptr, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (!DispatchInLoop(msg)) break;
    }
    // Released only if still held here, so a capture that another window took meanwhile is left
    // alone.
    if (GetCapture() == hwnd) ReleaseCapture();
    if (W(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// The close button: pressed until the release; TRUE when released over it.
static bool TrackCloseButton(HWND hwnd) {
    SetCapture(hwnd);
    bool inside = false;
    MSG msg;
    while (W(hwnd) && ModalLoopStep(&msg)) {
        if (msg.message == WM_LBUTTONUP) {
            // Only the place of the release counts: sliding off and back still closes, letting go
            // elsewhere doesn't. The window is looked up anew because dispatched messages may have
            // changed it.
            inside = NonClientHitTest(W(hwnd), msg.pt) == HTCLOSE;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) continue;
        if (!DispatchInLoop(msg)) break;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    return inside && W(hwnd);
}

// Prefers the pop-up used last; failing that, it takes the first usable top-level window that root
// owns directly. Hidden or disabled ones don't count.
HWND EnabledPopupOf(HWND root) {
    Window *r = W(root);
    if (!r) return nullptr;
    auto usable = [root](HWND h) {
        Window *p = W(h);
        return p && h != root && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED);
    };
    if (usable(r->lastActivePopup)) return r->lastActivePopup;
    for (HWND t : TopLevelWindows())
        if (Window *tw = W(t); tw && tw->owner == root && usable(t)) return t;
    return nullptr;
}

// The window whose menu bar the keys of `hwnd` open: its own top-level window, or the nearest of
// its owners with a menu bar; null when none is shown and enabled.
static HWND MenuBarWindowOf(HWND hwnd) {
    for (HWND h = RootOf(hwnd); Window *w = W(h); h = w->owner) {
        if (!HasMenuBar(w)) continue;
        // The first window with a menu bar decides. If it is hidden or disabled, the search stops
        // there and doesn't go on to its owner.
        return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) ? h : nullptr;
    }
    return nullptr;
}

// An id of 0 means that nothing was chosen. The command is posted, not sent, so it runs after the
// menu and the system command that opened it are finished.
static void MenuFromMenuBar(HWND hwnd, int title, bool keyboard) {
    UINT id = RunMenuBarChoice(hwnd, title, 0, true, keyboard);
    if (id && W(hwnd))
        PostMessageA(hwnd, WM_COMMAND, WPARAM(id), 0); // the whole id: the font menu uses ids above 65535
}

} // namespace user_impl

using namespace user_impl;

// Base behaviour for windows and controls, also reached from ButtonProc. Several cases send
// further messages, which may destroy the window, so w is looked up again before its next use.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        // A name whose value fits in 16 bits is a number and not a pointer, so it must not be read
        // as text.
        if (cs && cs->lpszName && (uintptr_t(cs->lpszName) >> 16) != 0) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        RECT *r = reinterpret_cast<RECT *>(lParam);
        if (!r) return 0;
        // Not a rectangle but four widths to take off the sides. The scroll bars add theirs, and
        // lParam's window rectangle shrinks in place to the client area.
        RECT in = FrameInsets(w->style, w->exStyle, HasMenuBar(w));
        if (w->style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
        r->left += in.left;
        r->top += in.top;
        r->right -= in.right;
        r->bottom -= in.bottom;
        return 0;
    }
    case WM_NCHITTEST:
        return NonClientHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: {
        HDC dc = SurfaceDC(w, true);
        DrawNonClient(w, dc);
        DeleteDC(dc);
        return 0;
    }
    case WM_NCACTIVATE:
        // Stored even while the window is hidden, so that it is drawn correctly when shown. The
        // repaint is limited to windows with a caption, the part that shows the active state.
        w->ncActive = wParam != FALSE;
        if (Visible(w) && (w->style & WS_CAPTION) == WS_CAPTION) PaintNonClient(w);
        return TRUE;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
        // Text that appears elsewhere than in a caption isn't redrawn here; ButtonProc, for one,
        // asks for its own repaint.
        if (Visible(w) && (w->style & WS_CAPTION) == WS_CAPTION) PaintNonClient(w);
        return TRUE;
    case WM_GETTEXT: {
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || wParam == 0) return 0;
        // Leaves room for the closing zero: "Hello" into a buffer of 5 gives "Hell" and returns 4.
        size_t n = std::min(w->text.size(), size_t(wParam) - 1);
        memcpy(out, w->text.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return LRESULT(w->text.size());
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing drawn, the pair marks the area as painted; without it WM_PAINT would
        // keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = ClassBrush(w->cls->background);
        // With no class brush nothing is erased, and 0 says so.
        if (!brush) return 0;
        RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        return 1;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        if (!IsTopLevel(w) && W(w->parent)) {
            // The ancestors are asked first, and any answer other than 0 stands.
            LRESULT r = SendMessageA(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR: {
        WORD hit = LOWORD(uintptr_t(lParam)), mouse = HIWORD(uintptr_t(lParam));
        if (hit == WORD(HTERROR) && (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)) {
            // A press on a disabled window: a beep, and its enabled pop-up comes forward.
            MessageBeep(0);
            if (HWND popup = EnabledPopupOf(RootOf(hwnd))) SetActiveWindow(popup);
            return TRUE;
        }
        // The parent may set the cursor first; a nonzero answer ends the matter before the class
        // cursor is used.
        if (!IsTopLevel(w) && W(w->parent) && SendMessageA(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!(w = W(hwnd))) return FALSE;
        if (hit == HTCLIENT && w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_WINDOWPOSCHANGED: {
        auto *pos = reinterpret_cast<const WINDOWPOS *>(lParam);
        if (!pos) return 0;
        if (!(pos->flags & SWP_NOCLIENTSIZE))
            SendMessageA(
                hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(unsigned(w->client.right - w->client.left), unsigned(w->client.bottom - w->client.top)));
        // The WM_SIZE handler may have destroyed the window, so it is looked up again before its
        // position is read for WM_MOVE.
        if (!(w = W(hwnd))) return 0;
        if (!(pos->flags & SWP_NOCLIENTMOVE))
            SendMessageA(hwnd, WM_MOVE, 0,
                         MAKELPARAM(unsigned(w->rect.left + w->client.left), unsigned(w->rect.top + w->client.top)));
        return 0;
    }
    case WM_NCLBUTTONDOWN: {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        switch (wParam) {
        case HTCAPTION:
            // Goes through WM_SYSCOMMAND so that the window's own procedure can step in. The hit
            // code travels in the low four bits, SC_MOVE | HTCAPTION being 0xF012, and the mask
            // 0xFFF0 removes it on arrival.
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
            break;
        case HTCLOSE:
            if (TrackCloseButton(hwnd)) SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
            break;
        case HTMENU:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
            break;
        case HTVSCROLL:
        case HTHSCROLL:
            TrackWindowScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ, pt);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            SendMessageA(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
            // From where the mouse was pressed (the cursor of the messages taken so far).
            MoveLoop(hwnd, SyncCursor());
            break;
        case SC_MOUSEMENU: {
            RECT wr = ScreenRect(w);
            // Takes window coordinates, hence the subtraction; a negative result means that the
            // press missed the titles.
            int title = MenuBarTitleAt(w, POINT{GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top});
            if (title >= 0) MenuFromMenuBar(hwnd, title, false);
            break;
        }
        case SC_KEYMENU: {
            char c = char(lParam);
            if (c == ' ') break; // the window menu: not shown here
            // A window without a menu bar of its own (a tool window, a palette) opens the menu bar
            // of the window that owns it.
            HWND bar = MenuBarWindowOf(hwnd);
            Window *b = W(bar);
            // No character, as sent for F10, opens the first title; a letter looks for its
            // mnemonic. Below, a letter without a match beeps, while F10 without a menu bar stays
            // silent.
            int title = !b ? -1 : c == 0 ? 0 : MenuBarMnemonic(b, c);
            if (title < 0) {
                if (c != 0) MessageBeep(0);
            } else {
                MenuFromMenuBar(bar, title, true);
            }
            break;
        }
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 tells that Alt is down. The command goes to the top-level window, so Alt+F4 in a
        // control closes the window around it.
        if (wParam == VK_F4 && (lParam & (1 << 29))) SendMessageA(RootOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        // F10 opens the first menu of the menu bar.
        if (wParam == VK_F10 && !(lParam & (1 << 30))) SendMessageA(RootOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Carries the character to the SC_KEYMENU case above, so Alt+F arrives there as the letter
        // F.
        if (lParam & (1 << 29)) SendMessageA(RootOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(wParam & 0xFF));
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return DefaultCtlColor(reinterpret_cast<HDC>(wParam), message);
    case WM_CANCELMODE:
        // Giving up the capture also ends a button press under way, through WM_CAPTURECHANGED in
        // ButtonProc.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    default:
        return 0;
    }
}
