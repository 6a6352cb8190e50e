// The "Static" control: texts (left, centred, right, without wrapping), icons and bitmaps,
// painted here in the colours its parent gives through WM_CTLCOLORSTATIC. Clicks pass through
// to the window beneath unless SS_NOTIFY is set.
#include "platform/user/internal.h"

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

// Runs the window procedure of the "Static" class and keeps one icon and one bitmap handle per
// control. StaticProc changes that state on creation and on the image messages, lets FitToImage
// resize the window to the image, and invalidates it when the look changes. The next WM_PAINT then
// goes to PaintStatic, which fills the client area and draws an icon, a bitmap or the window text
// according to the style's type bits.
struct StaticData : ControlData {
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

} // namespace

// The types are numbers, not flags: SS_ICON (3) has the same bits as SS_CENTER | SS_RIGHT, so
// callers must compare the masked value for equality. A style of 0x0203 gives 3, with
// SS_CENTERIMAGE masked off.
static DWORD Type(const Window *w) {
    return w->style & SS_TYPEMASK;
}

// Creates the state on first use, so it exists whichever message arrives first. The class check
// comes before the cast because other controls keep their own kind of data in the same field.
static StaticData *Data(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "Static")) return nullptr;
    if (!w->control) w->control = std::make_unique<StaticData>();
    return static_cast<StaticData *>(w->control.get());
}

// An image control takes the size of its image, unless it centres it.
static void FitToImage(HWND hwnd) {
    Window *w = W(hwnd);
    StaticData *d = Data(hwnd);
    if (!w || !d || (w->style & SS_CENTERIMAGE)) return;
    int width = 0, height = 0;
    // The body is empty because IconSize has already filled width and height in the condition.
    if (Type(w) == SS_ICON && d->icon && IconSize(d->icon, &width, &height)) {
    } else if (Type(w) == SS_BITMAP && d->bitmap) {
        BITMAP bm{};
        if (!GetObjectA(d->bitmap, sizeof bm, &bm)) return;
        width = bm.bmWidth;
        height = bm.bmHeight;
    } else {
        return;
    }
    // The image must fill the client area, so the frame is added outside it: a 32-pixel image with
    // insets of 2 on each side needs a window 36 pixels wide.
    RECT in = FrameInsets(w->style, w->exStyle, false);
    SetWindowPos(hwnd, nullptr, 0, 0, width + in.left + in.right, height + in.top + in.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

static void PaintStatic(HWND hwnd, HDC dc) {
    Window *w = W(hwnd);
    StaticData *d = Data(hwnd);
    if (!w || !d) return;
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush);
    DWORD type = Type(w);
    if (type == SS_ICON) {
        int iw = 0, ih = 0;
        if (d->icon && IconSize(d->icon, &iw, &ih)) {
            // An image larger than the control gets a negative offset and is cropped on both
            // sides: (20 - 32) / 2 is -6.
            int x = (w->style & SS_CENTERIMAGE) ? (r.right - iw) / 2 : 0;
            int y = (w->style & SS_CENTERIMAGE) ? (r.bottom - ih) / 2 : 0;
            DrawIconEx(dc, x, y, d->icon, iw, ih, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    if (type == SS_BITMAP) {
        BITMAP bm{};
        if (d->bitmap && GetObjectA(d->bitmap, sizeof bm, &bm)) {
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, d->bitmap);
            int x = (w->style & SS_CENTERIMAGE) ? (r.right - bm.bmWidth) / 2 : 0;
            int y = (w->style & SS_CENTERIMAGE) ? (r.bottom - bm.bmHeight) / 2 : 0;
            BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
            // The bitmap must leave the memory context before that is deleted, since a bitmap can
            // be selected into only one context at a time.
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        return;
    }
    UINT format = DT_EXPANDTABS;
    switch (type) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_LEFT | DT_SINGLELINE;
        break;
    // Without DT_WORDBREAK long lines are clipped, but line breaks in the text still count, unlike
    // with SS_SIMPLE.
    case SS_LEFTNOWORDWRAP:
        format |= DT_LEFT;
        break;
    default:
        format |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    // Has to follow ControlColors, so that grey replaces the text colour the parent chose.
    if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, w->text.c_str(), -1, &r, format);
    SelectObject(dc, oldFont);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    StaticData *d = Data(hwnd);
    if (!w || !d) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        LPCSTR name = cs ? cs->lpszName : nullptr;
        // A name with nothing above its low 16 bits is a resource number, such as 101 from
        // MAKEINTRESOURCEA(101), and must not be read as a pointer; the test order ensures that.
        // An empty string loads nothing.
        bool named = name && ((uintptr_t(name) >> 16) == 0 || *name);
        if (Type(w) == SS_ICON && named) d->icon = LoadIconA(cs->hInstance, name);
        if (Type(w) == SS_BITMAP && named) d->bitmap = LoadBitmapA(cs->hInstance, name);
        FitToImage(hwnd);
        return 0;
    }
    case WM_NCHITTEST:
        if (!(w->style & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because PaintStatic fills the whole client area
        // itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintStatic(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: {
        // The default handling stores the new text first; the repaint then draws it.
        LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case STM_SETICON: {
        HICON old = d->icon;
        d->icon = reinterpret_cast<HICON>(wParam);
        FitToImage(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(old);
    }
    case STM_GETICON:
        return LRESULT(d->icon);
    // Hands the previous handle back to the sender without deleting it. Other image types change
    // no handle and return 0.
    case STM_SETIMAGE: {
        LRESULT old = 0;
        if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
            old = LRESULT(d->icon);
            d->icon = reinterpret_cast<HICON>(lParam);
        } else if (wParam == IMAGE_BITMAP) {
            old = LRESULT(d->bitmap);
            d->bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        FitToImage(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? LRESULT(d->bitmap) : LRESULT(d->icon);
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace user_impl
