// The "Button" control: push buttons (default and owner-drawn), check boxes, radio buttons and
// group boxes, painted here; a click (press and release inside) notifies the parent with
// BN_CLICKED after the release.
#include "platform/user/internal.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

// State of one button beyond its style bits. What is drawn (pushed) is kept apart from what
// pressed it (captured for the mouse, spaceDown for the keyboard), so a release counts as a click
// only when a press of the same kind came before it.
struct ButtonData : ControlData {
    // Holds 0, 1 or 2, since BM_SETCHECK turns larger values into BST_CHECKED.
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed
    bool captured = false; // a mouse press is being tracked
    // Stops the auto-repeat of a held space bar from pressing again, and makes a key release
    // without an earlier press here do nothing.
    bool spaceDown = false;
    bool focused = false; // between WM_SETFOCUS and WM_KILLFOCUS
};

} // namespace

// Read from the style at each use, because BM_SETSTYLE can change the kind of an existing button.
static DWORD Type(const Window *w) {
    return w->style & BS_TYPEMASK;
}

// The class is checked before the cast, which is right only for a ButtonData. The state is made on
// first use, so a message that arrives before WM_CREATE finds it too. The window owns it: after
// anything that may destroy the window, look it up again.
static ButtonData *Data(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "Button")) return nullptr;
    if (!w->control) w->control = std::make_unique<ButtonData>();
    return static_cast<ButtonData *>(w->control.get());
}

// Sends at once, with the id in the low word and the code in the high word: id 5 with BN_SETFOCUS
// (6) gives 0x00060005. The parent's handler may destroy the control, so the calls in ButtonProc
// and Clicked come last, with nothing read from the window afterwards.
void NotifyParent(HWND control, WORD code) {
    Window *w = W(control);
    if (!w || IsTopLevel(w) || !W(w->parent)) return;
    SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(unsigned(w->id), code), LPARAM(control));
}

// For kinds outside this list BM_GETCHECK answers 0 and BM_SETCHECK changes nothing.
static bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

static bool IsRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The button shows the focus: it has it and is not losing it (the focus moves on only after the
// WM_KILLFOCUS that redraws it without).
static bool ShowsFocus(HWND hwnd, const ButtonData *d) {
    return d->focused && GetFocus() == hwnd;
}

// Taken from the current state and not from the action that caused the drawing, so the parent can
// draw the whole button from it. The bits combine: pressed with the focus is ODS_SELECTED |
// ODS_FOCUS, 0x11.
static UINT OwnerDrawState(HWND hwnd, const Window *w, const ButtonData *d) {
    UINT state = 0;
    if (d->pushed) state |= ODS_SELECTED;
    if (ShowsFocus(hwnd, d)) state |= ODS_FOCUS;
    if (w->style & WS_DISABLED) state |= ODS_DISABLED;
    return state;
}

// The parent draws before SendMessageA returns, so the structure can live on the stack and the
// caller may release the DC right after. A top-level button has no parent to draw it and stays as
// it is.
static void SendDrawItem(HWND hwnd, HDC dc, UINT action) {
    Window *w = W(hwnd);
    ButtonData *d = Data(hwnd);
    if (!w || !d || IsTopLevel(w)) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(w->id);
    dis.itemAction = action;
    dis.itemState = OwnerDrawState(hwnd, w, d);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    // The client rectangle is stored relative to the window, but drawing starts at 0,0: a client
    // of {3, 3, 83, 26} gives {0, 0, 80, 23}.
    dis.rcItem = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    SendMessageA(w->parent, WM_DRAWITEM, WPARAM(w->id), LPARAM(&dis));
}

// Puts the old font back into the DC but leaves the text colour and the transparent mode changed,
// so callers can't count on the earlier ones.
static void DrawLabel(HDC dc, const Window *w, RECT r, UINT format) {
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    if (w->style & WS_DISABLED) {
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        // The light copy, one pixel down and right, has to go first: drawn second it would cover
        // the grey text instead of showing as its engraved edge.
        RECT shadow = Offset(r, 1, 1);
        DrawTextA(dc, w->text.c_str(), -1, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }
    DrawTextA(dc, w->text.c_str(), -1, &r, format);
    SelectObject(dc, oldFont);
}

// Measures with the same font and format that DrawLabel uses, so the two agree. DT_CALCRECT draws
// nothing; with DT_WORDBREAK the width of r sets where lines break and the height grows to fit.
static RECT LabelExtent(HDC dc, const Window *w, RECT r, UINT format) {
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    RECT calc = r;
    DrawTextA(dc, w->text.c_str(), -1, &calc, format | DT_CALCRECT);
    SelectObject(dc, oldFont);
    return calc;
}

// Works from the outside in, each step inset from frame. The extra outline of a default button
// therefore moves the edge, label and focus rectangle in by one pixel without separate cases.
static void PaintPush(HWND hwnd, HDC dc, const Window *w, const ButtonData *d) {
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    ControlColors(hwnd, dc, WM_CTLCOLORBTN);
    FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
    RECT frame = r;
    if (Type(w) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
        frame = RECT{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    }
    // A pressed button has a flat shadow line in place of the raised edge; with the shifted label
    // this gives the sunken look.
    if (d->pushed) {
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_3DSHADOW));
    } else {
        RECT e = frame;
        DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    }
    // For a default button of 80 by 23, frame is {1, 1, 79, 22} and the label gets {3, 3, 77, 20};
    // pressed, it moves to {4, 4, 78, 21}.
    RECT text{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
    if (d->pushed) text = Offset(text, 1, 1);
    UINT format = DT_CENTER | ((w->style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER));
    // DT_VCENTER works only together with DT_SINGLELINE, so wrapped text is measured and centred
    // by hand. Text 26 high in a space of 40 starts 7 lower; text taller than the space stays at
    // the top instead of starting above it.
    if (w->style & BS_MULTILINE) {
        RECT extent = LabelExtent(dc, w, text, format);
        int h = extent.bottom - extent.top;
        text.top += std::max(0, int(text.bottom - text.top - h) / 2);
    }
    DrawLabel(dc, w, text, format);
    if (ShowsFocus(hwnd, d)) {
        RECT focus{frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
}

// Paints check boxes and radio buttons. The background is filled first with the brush that
// ControlColors returns, then come the mark, the label beside it and the focus rectangle around
// the label alone.
static void PaintCheck(HWND hwnd, HDC dc, const Window *w, const ButtonData *d) {
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, brush);
    const int box = 13;
    bool leftText = (w->style & BS_LEFTTEXT) != 0;
    // Centres the box: in a client area 23 high it runs from 5 to 18.
    int top = r.top + (r.bottom - r.top - box) / 2;
    RECT b = leftText ? RECT{r.right - box, top, r.right, top + box} : RECT{r.left, top, r.left + box, top + box};
    bool enabled = !(w->style & WS_DISABLED);
    COLORREF ink = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (IsRadio(Type(w))) {
        // A pressed or disabled button has its mark filled with the face colour, which is the only
        // sign of the press on these kinds.
        HBRUSH fill = GetSysColorBrush(d->pushed || !enabled ? COLOR_3DFACE : COLOR_WINDOW);
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        if (d->check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(ink);
            HPEN dotPen = CreatePen(PS_SOLID, 1, ink);
            SelectObject(dc, dot);
            SelectObject(dc, dotPen);
            // An inset of 4 on each side of the 13-pixel box leaves a dot 5 pixels across.
            Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
            SelectObject(dc, pen);
            DeleteObject(dot);
            DeleteObject(dotPen);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
    } else {
        FillRect(dc, &b, GetSysColorBrush(d->pushed || !enabled ? COLOR_3DFACE : COLOR_WINDOW));
        RECT e = b;
        DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
        // Anything but unchecked shows the tick, BST_INDETERMINATE included, whereas the radio dot
        // needs exactly BST_CHECKED.
        if (d->check != BST_UNCHECKED) {
            // The tick: a short stroke down and a long stroke up, three pixels thick.
            HPEN pen = CreatePen(PS_SOLID, 1, ink);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            // Each pass repeats the path 3,5 to 5,7 to 10,2 one pixel lower, which gives the
            // thickness with a one-pixel pen.
            for (int t = 0; t < 3; t++) {
                MoveToEx(dc, b.left + 3, b.top + 5 + t, nullptr);
                LineTo(dc, b.left + 5, b.top + 7 + t);
                LineTo(dc, b.left + 10, b.top + 2 + t);
            }
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    RECT text = leftText ? RECT{r.left, r.top, b.left - 4, r.bottom} : RECT{b.right + 4, r.top, r.right, r.bottom};
    UINT format = (w->style & BS_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    DrawLabel(dc, w, text, format);
    if (ShowsFocus(hwnd, d) && !w->text.empty()) {
        // The label is measured without DT_VCENTER because only its height is wanted; the
        // rectangle is then centred here. A label 13 high in a client area of 23 gives a focus
        // rectangle from 4 to 19, one pixel clear of the text above and below.
        RECT extent = LabelExtent(dc, w, text, format & ~DT_VCENTER);
        int h = extent.bottom - extent.top;
        RECT focus{text.left - 1, r.top + (r.bottom - r.top - h) / 2 - 1, extent.right + 1,
                   r.top + (r.bottom - r.top - h) / 2 + h + 1};
        DrawFocusRect(dc, &focus);
    }
}

// Paints only the etched frame and the title over a cleared surface. The inside of the frame gets
// no fill of its own, because the controls of the group lie there.
static void PaintGroup(HWND hwnd, HDC dc, Window *w) {
    ClearSurface(w, dc);
    RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, oldFont);
    // The frame starts half a text height down so that its top line meets the middle of the title:
    // with a text height of 13 it starts at 6.
    RECT frame{r.left, r.top + tm.tmHeight / 2, r.right, r.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!w->text.empty()) {
        RECT text{r.left + 8, r.top, r.right - 8, r.top + tm.tmHeight};
        RECT extent = LabelExtent(dc, w, text, DT_SINGLELINE);
        // This strip, two pixels wider than the title on both sides, breaks the frame line behind
        // the text. It must come after the edge and before the label.
        RECT back{extent.left - 2, extent.top, extent.right + 2, extent.bottom};
        FillRect(dc, &back, brush);
        DrawLabel(dc, w, text, DT_SINGLELINE);
    }
}

// Shared by all kinds. Types without a case of their own are painted as push buttons.
static void Paint(HWND hwnd, HDC dc, UINT action) {
    Window *w = W(hwnd);
    ButtonData *d = Data(hwnd);
    if (!w || !d) return;
    switch (Type(w)) {
    case BS_OWNERDRAW:
        SendDrawItem(hwnd, dc, action);
        break;
    case BS_GROUPBOX:
        PaintGroup(hwnd, dc, w);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        PaintCheck(hwnd, dc, w, d);
        break;
    default:
        PaintPush(hwnd, dc, w, d);
        break;
    }
}

// Redraws at once after a change of state.
static void Redraw(HWND hwnd, UINT action) {
    Window *w = W(hwnd);
    if (!w || !Visible(w)) return;
    // Sent directly instead of through WM_PAINT, which would reach the parent as ODA_DRAWENTIRE
    // and lose the selection or focus action.
    if (Type(w) == BS_OWNERDRAW) {
        HDC dc = GetDC(hwnd);
        SendDrawItem(hwnd, dc, action);
        ReleaseDC(hwnd, dc);
        return;
    }
    // Each painter covers its own background, so no erase is asked for. UpdateWindow paints now,
    // so the new look is on screen before any notification that follows.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

// Returning early when nothing changes keeps a stream of mouse moves from repainting. The flag is
// set before Redraw because the painters read it.
static void SetPushed(HWND hwnd, ButtonData *d, bool pushed) {
    if (d->pushed == pushed) return;
    d->pushed = pushed;
    Redraw(hwnd, ODA_SELECT);
}

// The radio buttons of the control's group: from the previous WS_GROUP sibling to the next.
static std::vector<HWND> RadioGroup(HWND hwnd) {
    std::vector<HWND> group;
    Window *w = W(hwnd);
    Window *p = w && !IsTopLevel(w) ? W(w->parent) : nullptr;
    if (!p) return group;
    const auto &list = p->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return group;
    // Walks back to the nearest WS_GROUP sibling or the first child, testing the button itself
    // first. With children A (group), B, C, D (group), E, button C gives A, B, C, and D gives D,
    // E.
    auto start = it;
    while (start != list.begin()) {
        Window *sw = W(*start);
        if (sw && (sw->style & WS_GROUP)) break;
        --start;
    }
    for (auto i = start; i != list.end(); ++i) {
        Window *sw = W(*i);
        if (!sw) continue;
        // The start may carry WS_GROUP itself, so only a later one ends the group.
        if (i != start && (sw->style & WS_GROUP)) break;
        group.push_back(*i);
    }
    // A copy of the handles: the caller sends messages while it loops, and these could change the
    // parent's list of children.
    return group;
}

// Common end of a mouse click and a space press. The check state changes before the parent is
// told, so a BN_CLICKED handler that asks with BM_GETCHECK gets the new value.
static void Clicked(HWND hwnd) {
    Window *w = W(hwnd);
    ButtonData *d = Data(hwnd);
    if (!w || !d) return;
    switch (Type(w)) {
    case BS_AUTOCHECKBOX:
        d->check = d->check == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED;
        Redraw(hwnd, ODA_DRAWENTIRE);
        break;
    case BS_AUTORADIOBUTTON:
        // The others are cleared before this one is set. Other controls in the group, such as push
        // buttons, are skipped, and each handle is looked up afresh because the messages before it
        // may have destroyed its window.
        for (HWND other : RadioGroup(hwnd)) {
            Window *ow = W(other);
            if (other != hwnd && ow && ClassIs(ow, "Button") && Type(ow) == BS_AUTORADIOBUTTON)
                SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        // Clicking the radio button already chosen draws nothing new, but the parent is still
        // notified below.
        if (d->check != BST_CHECKED) {
            d->check = BST_CHECKED;
            Redraw(hwnd, ODA_DRAWENTIRE);
        }
        break;
    default:
        break;
    }
    NotifyParent(hwnd, BN_CLICKED);
}

// w, d and type are read once at the start. A case that sends messages or moves the focus and then
// needs the window must look it up again, as several do below.
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    ButtonData *d = Data(hwnd);
    if (!w || !d) return DefWindowProcA(hwnd, message, wParam, lParam);
    DWORD type = Type(w);
    switch (message) {
    case WM_CREATE:
        if (type == BS_GROUPBOX) {
            w->transparent = true;
            EnsureSurface(w);
        }
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse through to the controls that lie inside the frame, which would otherwise
        // get no clicks.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the erase as done, because painting covers the background and a separate erase
        // would flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, ODA_DRAWENTIRE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; taken as a press, it makes fast
    // clicking count each time.
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        // Moving the focus runs other handlers, which may destroy this button, so its state is
        // fetched again before use.
        if (!(d = Data(hwnd))) return 0;
        SetCapture(hwnd);
        d->captured = true;
        SetPushed(hwnd, d, true);
        return 0;
    case WM_MOUSEMOVE:
        // While the mouse is held, leaving the button raises it and coming back presses it again.
        // The capture brings moves from outside, where coordinates can be negative, hence the
        // signed macros.
        if (d->captured) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            SetPushed(
                hwnd, d,
                PointIn(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}, p.x, p.y));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!d->captured) return 0;
        // Read before SetPushed clears it: pushed tells whether the mouse was last over the
        // button.
        bool inside = d->pushed;
        // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED it brings finds no press to
        // cancel.
        d->captured = false;
        SetPushed(hwnd, d, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (inside && W(hwnd)) Clicked(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // The capture went elsewhere in the middle of a press: the button comes up and no click is
        // reported.
        if (d->captured) {
            d->captured = false;
            SetPushed(hwnd, d, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX && !d->spaceDown) {
            d->spaceDown = true;
            SetPushed(hwnd, d, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && d->spaceDown) {
            d->spaceDown = false;
            // The button is raised before the parent hears of the click, so a handler that runs
            // for long or opens a dialog doesn't leave it drawn pressed.
            SetPushed(hwnd, d, false);
            Clicked(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
        d->focused = true;
        Redraw(hwnd, ODA_FOCUS);
        if (w->style & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Drops a space press under way, so the key release that follows clicks nothing. A press
        // held by the mouse stays, because its capture is still being tracked.
        d->spaceDown = false;
        d->focused = false;
        if (d->pushed && !d->captured) d->pushed = false;
        Redraw(hwnd, ODA_FOCUS);
        // The redraw of an owner-drawn button runs the parent's code, so the window is looked up
        // again.
        if ((w = W(hwnd)) && (w->style & BS_NOTIFY)) NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The new text is stored before the repaint is asked for. WM_ENABLE needs only the
        // repaint, as the painters read WS_DISABLED from the style.
        LRESULT r = message == WM_SETTEXT ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return message == WM_SETTEXT ? r : 0;
    }
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    case WM_GETDLGCODE:
        // Tells the dialog code which button is the default one and which could become it.
        // Owner-drawn buttons and check boxes answer plain DLGC_BUTTON.
        switch (type) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case BM_GETCHECK:
        return IsCheckType(type) ? LRESULT(d->check) : 0;
    case BM_SETCHECK:
        if (IsCheckType(type) && d->check != UINT(wParam)) {
            d->check = UINT(wParam) > 2 ? BST_CHECKED : UINT(wParam);
            Redraw(hwnd, ODA_DRAWENTIRE);
        }
        return 0;
    case BM_GETSTATE:
        // The parts use separate bits: checked (1), pressed (4) and focused (8) together give 13.
        return LRESULT(d->check) | (d->pushed ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, d, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // Only the low word, which holds the button styles, is replaced. The high word keeps
        // window flags such as WS_VISIBLE and WS_DISABLED: 0x50010000 with a new style of 1
        // becomes 0x50010001.
        w->style = (w->style & 0xFFFF0000u) | (DWORD(wParam) & 0xFFFF);
        if (lParam) Redraw(hwnd, ODA_DRAWENTIRE);
        return 0;
    case BM_CLICK:
        if (w->style & WS_DISABLED) return 0;
        // Takes the same path as a real click, focus change included. With no move in between, the
        // button is still pushed at the release and so counts as clicked.
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace user_impl
