// The "ListBox" control (rows in the order added, one selected row, a vertical scroll bar,
// LBN_SELCHANGE and LBN_DBLCLK), and the "ComboBox" drop-down list with its dropped list (a
// "ComboLBox" pop-up window that holds the mouse until a row is chosen or the list is closed).
#include "platform/user/internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

// One row, as both controls keep it. Dropping a combo box copies its rows into the list window, so
// the two vectors are separate and a later change to one does not show in the other.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
};

struct ListData : ControlData {
    std::vector<Item> items;
    // -1 means no row is selected. Inserting or deleting a row shifts this index so that it stays
    // on the same row.
    int sel = -1;
    // Index of the first row drawn. SetTop keeps it between 0 and the row count less the visible
    // rows.
    int top = 0;
    bool captured = false;
    // Selection before the press. The release compares against it, so dragging from row 2 to row 5
    // and back to row 2 sends no LBN_SELCHANGE.
    int selAtPress = -1;
    bool scrollBar = false;   // made with WS_VSCROLL: the bar comes and goes with the rows
    bool fitting = false;     // inside the scroll bar's own resize
    HWND combo = nullptr;     // a dropped list: its combo box
    bool justDropped = false; // a dropped list: the release of the press that opened it is still due
};

struct ComboData : ControlData {
    std::vector<Item> items;
    int sel = -1;
    // Least height of the dropped list, taken from the height the control was created with.
    int dropHeight = 0;
    // The dropped window while it is open, null otherwise. This is the test for "dropped"
    // throughout the combo code.
    HWND list = nullptr;
    // Set while CloseDropped runs, because releasing the capture and destroying the list can call
    // it again.
    bool closing = false;
};

} // namespace

// Measures the control's own font on a screen DC at each call, so a new font takes effect without
// any cached height to update. The result is at least 1 because VisibleRows and RowAt divide by
// it.
static int ItemHeight(HWND hwnd) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(W(hwnd)));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max<LONG>(1, tm.tmHeight);
}

// Makes the state on first use and returns null if the window is gone or of another class. The
// class check is what makes the static_cast valid. Callers fetch the pointer again after calls
// that can run other window code, since the window and its state may have been destroyed
// meanwhile.
static ListData *List(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !(ClassIs(w, "ListBox") || ClassIs(w, "ComboLBox"))) return nullptr;
    if (!w->control) w->control = std::make_unique<ListData>();
    return static_cast<ListData *>(w->control.get());
}

// Same scheme as List, for the combo box's own state; the two must not be mixed, as both live in
// the window's one control pointer.
static ComboData *Combo(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !ClassIs(w, "ComboBox")) return nullptr;
    if (!w->control) w->control = std::make_unique<ComboData>();
    return static_cast<ComboData *>(w->control.get());
}

// Counts whole rows only: a client height of 100 with 16-pixel rows gives 6. A window too low for
// one row still counts as 1, so paging and scrolling have a usable size.
static int VisibleRows(HWND hwnd) {
    Window *w = W(hwnd);
    return std::max(1, int(w->client.bottom - w->client.top) / ItemHeight(hwnd));
}

// Gives the bar a range of 0 to count - 1 and a page of the visible rows. With 10 rows and 4
// visible, the furthest position is 9 - 4 + 1 = 6, the same limit that SetTop uses. Does nothing
// unless the list was made with WS_VSCROLL.
static void FitScrollBar(HWND hwnd) {
    Window *w = W(hwnd);
    ListData *d = List(hwnd);
    if (!w || !d || !d->scrollBar || d->fitting) return;
    // Showing or hiding the bar changes the client area, and the WM_SIZE that follows calls this
    // function again; the flag ends that recursion.
    d->fitting = true;
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, int(d->items.size()) - 1),
                    UINT(VisibleRows(hwnd)),
                    d->top,
                    0};
    if (w->style & LBS_DISABLENOSCROLL) info.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
    // The state is fetched again because SetScrollInfo may have sent messages to the window.
    if ((d = List(hwnd))) d->fitting = false;
}

// Accepts any row number and clamps it, so callers can pass sums that run past either end. When
// the clamped value equals the present top it returns without touching the bar, so a caller that
// changed the row count must call FitScrollBar itself.
static void SetTop(HWND hwnd, int top) {
    ListData *d = List(hwnd);
    int maxTop = std::max(0, int(d->items.size()) - VisibleRows(hwnd));
    top = std::clamp(top, 0, maxTop);
    if (top == d->top) return;
    d->top = top;
    FitScrollBar(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls no further than needed. With top 0 and 4 visible rows, asking for row 5 sets top to 2,
// which makes row 5 the last whole row. A negative index, meaning no selection, is ignored.
static void ShowRow(HWND hwnd, int index) {
    ListData *d = List(hwnd);
    if (index < 0) return;
    int rows = VisibleRows(hwnd);
    if (index < d->top)
        SetTop(hwnd, index);
    else if (index >= d->top + rows)
        SetTop(hwnd, index - rows + 1);
}

// Paints at once instead of waiting for the queue, so the new selection is on screen before the
// parent handles a notification that follows.
static void Redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

// Governs list box notifications only; the combo box sends its CBN_ codes without a style check.
static bool Notifies(HWND hwnd) {
    Window *w = W(hwnd);
    return w && (w->style & LBS_NOTIFY);
}

// Fills the whole client area before drawing the rows, which is why WM_ERASEBKGND can return 1
// without erasing.
static void PaintRows(HWND hwnd, HDC dc, const std::vector<Item> &items, int sel, int top, bool focused) {
    Window *w = W(hwnd);
    RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &all, brush);
    // Read after ControlColors, so a text colour that call put in the DC is used for unselected
    // rows. A disabled control takes the system grey instead.
    COLORREF ink = (w->style & WS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    int h = ItemHeight(hwnd);
    for (int i = std::max(0, top); i < int(items.size()); i++) {
        int y = (i - top) * h;
        // Tests the row's upper edge, so a row that is only partly visible at the bottom is still
        // drawn.
        if (y >= all.bottom) break;
        RECT row{0, y, all.right, y + h};
        if (i == sel) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Set for each row because the selected row leaves the highlight text colour in the
            // DC.
            SetTextColor(dc, ink);
        }
        const std::string &t = items[size_t(i)].text;
        if (!t.empty()) TextOutA(dc, 2, y, t.data(), int(t.size()));
        if (i == sel && focused) DrawFocusRect(dc, &row);
    }
    SelectObject(dc, oldFont);
}

// Maps a client y to a row, with -1 for above the first row and count for below the last. With
// 16-pixel rows and top 3, y = 40 gives row 5.
static int RowAt(HWND hwnd, int y, int top, int count) {
    int h = ItemHeight(hwnd);
    // A y above the window gives the row before top, so a drag upwards can scroll back. Plain
    // division would round -5 / 16 to 0 and give the top row itself.
    int index = top + (y >= 0 ? y / h : -1);
    return std::clamp(index, -1, count);
}

// Returns the length without the terminator, but writes length + 1 bytes. No buffer size comes
// with the message, so the sender must ask for the length first. An index of -1 becomes a huge
// WPARAM and fails the range test.
static LRESULT CopyItemText(const std::vector<Item> &items, WPARAM index, LPARAM buffer) {
    if (index >= items.size()) return LB_ERR;
    const std::string &t = items[index].text;
    if (buffer) {
        memcpy(reinterpret_cast<char *>(buffer), t.c_str(), t.size() + 1);
    }
    return LRESULT(t.size());
}

// Searches from the row after "from", wraps at the end and tests "from" itself last, so typing one
// letter repeatedly steps through the rows that start with it. With 3 rows and from = 2 the order
// is 0, 1, 2; from = -1 gives the same order. Case is ignored and empty rows never match.
static int FindByFirstChar(const std::vector<Item> &items, int from, unsigned char c) {
    int n = int(items.size());
    for (int k = 1; k <= n; k++) {
        int i = (from + k) % n;
        if (i < 0) i += n;
        const std::string &t = items[size_t(i)].text;
        if (!t.empty() && tolower((unsigned char)t[0]) == tolower(c)) return i;
    }
    return -1;
}

// ----- list box ---------------------------------------------------------------------------------

static void ChooseRow(HWND hwnd, int index, bool notify) {
    // Used for keyboard selection. Choosing the row already selected does nothing and sends
    // nothing. The notification comes last, as the parent may destroy the window in it.
    ListData *d = List(hwnd);
    if (index < 0 || index >= int(d->items.size()) || index == d->sel) return;
    d->sel = index;
    ShowRow(hwnd, index);
    Redraw(hwnd);
    if (notify && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
}

// Declared here because the list procedure ends a drop through the combo box, which owns the
// choice.
static void CloseDropped(HWND combo, int chosen);

// Serves both the plain list box and the dropped list. A plain list takes the mouse only during a
// press and reports to its parent; a dropped one holds the mouse throughout and hands its result
// to CloseDropped.
LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    ListData *d = List(hwnd);
    if (!w || !d) return DefWindowProcA(hwnd, message, wParam, lParam);
    // The combo handle is filled in by Drop after the window exists, so messages sent during
    // creation take the plain list path.
    bool dropped = d->combo != nullptr;
    switch (message) {
    case WM_CREATE:
        // The style is remembered at creation, and FitScrollBar goes by this flag from then on.
        d->scrollBar = (w->style & WS_VSCROLL) != 0;
        FitScrollBar(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        PaintRows(hwnd, dc, d->items, d->sel, d->top, GetFocus() == hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SIZE:
        FitScrollBar(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        Redraw(hwnd);
        if (Notifies(hwnd)) NotifyParent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int y = GET_Y_LPARAM(lParam), x = GET_X_LPARAM(lParam);
        bool inside = PointIn(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}, x, y);
        // The dropped list has the capture, so presses anywhere on the combo box or beyond its
        // border arrive here as well. One outside the list closes it with nothing chosen.
        if (dropped) {
            if (!inside) {
                CloseDropped(d->combo, -1);
                return 0;
            }
            d->captured = true;
        } else {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // SetFocus leads to focus notifications, and the parent may destroy the list in one of
            // them.
            if (!(d = List(hwnd))) return 0;
            d->captured = true;
            // Keeps the drag and its release coming here when the mouse leaves the window.
            SetCapture(hwnd);
        }
        int row = RowAt(hwnd, y, d->top, int(d->items.size()));
        d->selAtPress = d->sel;
        // The selection moves on the press, but LBN_SELCHANGE waits for the release. A press below
        // the last row changes nothing.
        if (row >= 0 && row < int(d->items.size()) && row != d->sel) {
            d->sel = row;
            Redraw(hwnd);
        }
        if (message == WM_LBUTTONDBLCLK && !dropped && Notifies(hwnd)) NotifyParent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // A dropped list follows the mouse with no button held; a plain list only during a press.
        if (!d->captured && !dropped) return 0;
        // A position above or below the rows is pulled to a neighbouring row, and ShowRow then
        // brings it into view. Dragging past an edge therefore scrolls, but only as mouse moves
        // arrive, since no timer is involved.
        int row = RowAt(hwnd, GET_Y_LPARAM(lParam), d->top, int(d->items.size()));
        row = std::clamp(row, 0, int(d->items.size()) - 1);
        if (row >= 0 && row != d->sel) {
            d->sel = row;
            ShowRow(hwnd, row);
            Redraw(hwnd);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (dropped) {
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            bool inside = PointIn(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}, x, y);
            // Only a release outside the list is swallowed. Pressing on the combo box, dragging
            // into the list and releasing on a row chooses that row in one movement.
            if (!inside && d->justDropped) {
                d->justDropped = false; // the press that opened the list ends on the combo box
                return 0;
            }
            CloseDropped(d->combo, inside ? d->sel : -1);
            return 0;
        }
        if (!d->captured) return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this procedure; the
        // state is then fetched again.
        d->captured = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        if ((d = List(hwnd)) && d->sel != d->selAtPress && Notifies(hwnd)) NotifyParent(hwnd, LBN_SELCHANGE);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the mouse to another window cancels a drop. When CloseDropped itself released the
        // capture, its closing flag makes this call return at once.
        if (dropped)
            CloseDropped(d->combo, -1);
        else
            d->captured = false;
        return 0;
    case WM_KEYDOWN: {
        int n = int(d->items.size());
        if (n == 0) return 0;
        // With nothing selected (-1), both Up and Down arrive at row 0.
        int target = d->sel;
        int page = VisibleRows(hwnd);
        switch (wParam) {
        case VK_UP:
            target = std::max(0, d->sel - 1);
            break;
        case VK_DOWN:
            target = std::min(n - 1, d->sel + 1);
            break;
        case VK_HOME:
            target = 0;
            break;
        case VK_END:
            target = n - 1;
            break;
        case VK_PRIOR:
            // Paging moves one row less than a page so that one row stays in view as a guide: from
            // row 10 with a page of 5, Page Up goes to 6 and Page Down to 14.
            target = std::max(0, d->sel - page + 1);
            break;
        case VK_NEXT:
            // max(0, sel) counts a missing selection as row 0, so the first Page Down with a page
            // of 5 goes to row 4.
            target = std::min(n - 1, std::max(0, d->sel) + page - 1);
            break;
        default:
            return 0;
        }
        ChooseRow(hwnd, target, true);
        return 0;
    }
    case WM_CHAR: {
        int found = FindByFirstChar(d->items, d->sel, (unsigned char)wParam);
        if (found >= 0) ChooseRow(hwnd, found, true);
        return 0;
    }
    case WM_VSCROLL: {
        // Scrolling leaves the selection alone. The sums may leave the valid range, as SB_BOTTOM
        // does by asking for the row count, because SetTop clamps them.
        int top = d->top, page = VisibleRows(hwnd);
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            top--;
            break;
        case SB_LINEDOWN:
            top++;
            break;
        case SB_PAGEUP:
            top -= page;
            break;
        case SB_PAGEDOWN:
            top += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            top = HIWORD(wParam);
            break;
        case SB_TOP:
            top = 0;
            break;
        case SB_BOTTOM:
            top = int(d->items.size());
            break;
        default:
            return 0;
        }
        SetTop(hwnd, top);
        // Paints now, so the rows keep up with the thumb while it is being dragged.
        UpdateWindow(hwnd);
        return 0;
    }
    case WM_GETDLGCODE:
        // Makes a dialog pass arrow keys and typed characters to the list instead of using them
        // for navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        // A new font changes the row height and with it the page size of the bar.
        FitScrollBar(hwnd);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_ADDSTRING:
        // Null text is stored as an empty row, and the row goes at the end whatever its text.
        d->items.push_back(Item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0});
        FitScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(d->items.size() - 1);
    case LB_INSERTSTRING: {
        int index = int(wParam);
        if (index == -1) index = int(d->items.size());
        if (index < 0 || index > int(d->items.size())) return LB_ERR;
        d->items.insert(d->items.begin() + index, Item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0});
        // Keeps the same row selected: with row 3 selected, an insert at 1 or at 3 makes it 4. No
        // selection stays -1, as index is never negative here.
        if (d->sel >= index) d->sel++;
        FitScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case LB_DELETESTRING: {
        int index = int(wParam);
        if (index < 0 || index >= int(d->items.size())) return LB_ERR;
        d->items.erase(d->items.begin() + index);
        // Deleting the selected row leaves no selection, and the parent is not notified.
        if (d->sel == index)
            d->sel = -1;
        else if (d->sel > index)
            d->sel--;
        // Clamps again for the shorter list: with 4 visible rows and top 6, going from 10 rows to
        // 9 lowers top to 5. FitScrollBar follows because SetTop skips it when top stays the same.
        SetTop(hwnd, d->top);
        FitScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(d->items.size());
    }
    case LB_RESETCONTENT:
        d->items.clear();
        d->sel = -1;
        d->top = 0;
        FitScrollBar(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_SETCURSEL: {
        int index = int(wParam);
        // Clearing the selection also returns LB_ERR, so that result alone does not mean failure.
        // An index out of range returns the same value but keeps the selection.
        if (index == -1) {
            d->sel = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return LB_ERR;
        }
        if (index < 0 || index >= int(d->items.size())) return LB_ERR;
        d->sel = index;
        ShowRow(hwnd, index);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case LB_GETCURSEL:
        return d->sel;
    case LB_GETTEXT:
        return CopyItemText(d->items, wParam, lParam);
    case LB_GETTEXTLEN:
        return wParam < d->items.size() ? LRESULT(d->items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return LRESULT(d->items.size());
    case LB_GETTOPINDEX:
        return d->top;
    case LB_SETTOPINDEX:
        if (wParam >= d->items.size() && !d->items.empty()) return LB_ERR;
        // A valid index can still be too far down to become the top: asking for row 8 of 10 with 4
        // visible gives top 6.
        SetTop(hwnd, int(wParam));
        return 0;
    case LB_GETITEMDATA:
        return wParam < d->items.size() ? LRESULT(d->items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (wParam >= d->items.size()) return LB_ERR;
        d->items[wParam].data = ULONG_PTR(lParam);
        return TRUE;
    case LB_GETITEMHEIGHT:
        return ItemHeight(hwnd);
    case LB_GETITEMRECT: {
        if (wParam >= d->items.size() || !lParam) return LB_ERR;
        int h = ItemHeight(hwnd);
        *reinterpret_cast<RECT *>(lParam) =
            RECT{0, (int(wParam) - d->top) * h, w->client.right - w->client.left, (int(wParam) - d->top + 1) * h};
        return 1;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A click must not activate the pop-up. The combo box would lose the focus, and its
    // WM_KILLFOCUS handler closes the list before a row could be chosen.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return ListBoxProc(hwnd, message, wParam, lParam);
}

// ----- combo box --------------------------------------------------------------------------------

static int FieldHeight(HWND hwnd) {
    // Height of the closed control. Both creation and a font change size the window with it.
    return ItemHeight(hwnd) + 8;
}

// Ends a drop; a chosen row of -1 cancels it. The parent gets CBN_SELENDOK only for a choice, then
// CBN_CLOSEUP, then CBN_SELCHANGE if the selection changed. Without an open list it does nothing.
static void CloseDropped(HWND combo, int chosen) {
    ComboData *c = Combo(combo);
    if (!c || !c->list || c->closing) return;
    c->closing = true;
    HWND list = c->list;
    if (GetCapture() == list) ReleaseCapture();
    // Cleared before the window is destroyed, so messages sent during the destruction already find
    // the combo box closed.
    if ((c = Combo(combo))) c->list = nullptr;
    DestroyWindow(list);
    if (!(c = Combo(combo))) return;
    c->closing = false;
    // Must be worked out before sel is overwritten on the next line.
    bool changed = chosen >= 0 && chosen < int(c->items.size()) && chosen != c->sel;
    // The combo box may have lost rows while the list showed its older copy, so the index is
    // limited: row 5 chosen with 4 rows left becomes 3.
    if (chosen >= 0) c->sel = std::min(chosen, int(c->items.size()) - 1);
    Redraw(combo);
    if (chosen >= 0) NotifyParent(combo, CBN_SELENDOK);
    NotifyParent(combo, CBN_CLOSEUP);
    // The parent may have destroyed the combo box while handling CBN_CLOSEUP.
    if (changed && W(combo)) NotifyParent(combo, CBN_SELCHANGE);
}

// Builds a fresh list window for each drop; CloseDropped destroys it again.
static void Drop(HWND combo) {
    Window *w = W(combo);
    ComboData *c = Combo(combo);
    if (!w || !c || c->list) return;
    // Sent before the rows are counted, so a parent that fills the combo box in reply gets those
    // rows shown. It may also destroy the control, hence the lookups that follow.
    NotifyParent(combo, CBN_DROPDOWN);
    if (!(w = W(combo)) || !(c = Combo(combo))) return;
    RECT r = ScreenRect(w);
    int rows = std::max(1, std::min(int(c->items.size()), 30));
    // Room for up to 30 rows, but no less than dropHeight. With 16-pixel rows, 5 rows need 82
    // pixels, so a dropHeight of 120 wins; 50 rows give 482.
    int height = std::max(ItemHeight(combo) * rows + 2, c->dropHeight);
    HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "ComboLBox", "",
                                WS_POPUP | WS_BORDER | (int(c->items.size()) > 30 ? WS_VSCROLL : 0), r.left, r.bottom,
                                r.right - r.left, height, RootOf(combo), nullptr, w->instance, nullptr);
    if (!list || !(c = Combo(combo))) return;
    ListData *d = List(list);
    // Sent before ShowRow, which needs the right row height to decide how far to scroll.
    SendMessageA(list, WM_SETFONT, WPARAM(W(combo)->font), FALSE);
    for (const Item &item : c->items)
        d->items.push_back(item);
    d->sel = c->sel;
    // From here on ListBoxProc treats the window as a dropped list, so this has to be set before
    // the capture is taken.
    d->combo = combo;
    d->justDropped = true;
    c->list = list;
    ShowRow(list, d->sel);
    // Shown without activation, so the keyboard focus stays on the combo box, which handles the
    // keys for the list.
    ShowWindow(list, SW_SHOWNA);
    SetCapture(list);
    // The field loses its focus highlight while the list is open.
    Redraw(combo);
}

// Draws the sunken frame, the field and the arrow button from the outside in; BF_ADJUST shrinks
// the frame rectangle to what is left inside the edge.
static void PaintCombo(HWND hwnd) {
    Window *w = W(hwnd);
    ComboData *c = Combo(hwnd);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &all, brush);
    RECT frame = all;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    int button = GetSystemMetrics(SM_CXVSCROLL);
    RECT field{frame.left, frame.top, frame.right - button, frame.bottom};
    bool enabled = !(w->style & WS_DISABLED);
    FillRect(dc, &field, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    bool focused = GetFocus() == hwnd && !c->list;
    if (c->sel >= 0 && c->sel < int(c->items.size())) {
        RECT text{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
        if (focused) FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
        HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT t{text.left + 2, text.top, text.right, text.bottom};
        // DT_NOPREFIX shows an ampersand in a row as it is instead of underlining the next letter.
        DrawTextA(dc, c->items[size_t(c->sel)].text.c_str(), -1, &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, oldFont);
        if (focused) DrawFocusRect(dc, &text);
    }
    RECT arrow{field.right, frame.top, frame.right, frame.bottom};
    DrawScrollArrow(dc, arrow, 1, enabled);
    EndPaint(hwnd, &ps);
}

// Changes the selection from the keyboard while the list is closed. Key handlers can pass the
// present row at either end of the list, and no notification is sent then.
static void ComboSelect(HWND hwnd, int index) {
    ComboData *c = Combo(hwnd);
    if (index < 0 || index >= int(c->items.size()) || index == c->sel) return;
    c->sel = index;
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window *w = W(hwnd);
    ComboData *c = Combo(hwnd);
    if (!w || !c) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
        int field = FieldHeight(hwnd);
        // The creation height covers field and dropped list together. With cy = 150 and a field of
        // 24, the list gets 126 and the window is shrunk to 24.
        c->dropHeight = cs ? std::max(0, cs->cy - field) : 0;
        SetWindowPos(hwnd, nullptr, 0, 0, cs ? cs->cx : 0, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintCombo(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (GetFocus() != hwnd) SetFocus(hwnd);
        if (!(c = Combo(hwnd))) return 0;
        // While the list is open its capture takes the mouse, so a press on the combo box normally
        // closes it through ListBoxProc and does not come here.
        if (c->list)
            CloseDropped(hwnd, -1);
        else
            Drop(hwnd);
        return 0;
    case WM_SETFOCUS:
        Redraw(hwnd);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (c->list) CloseDropped(hwnd, -1);
        // Closing the list notifies the parent, which may have destroyed the combo box.
        if (W(hwnd)) {
            Redraw(hwnd);
            NotifyParent(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // With the list open, arrows move only the list's selection. The combo box takes it over
        // on Enter, while Escape and F4 keep the old one. Other keys are swallowed.
        if (c->list) {
            ListData *d = List(c->list);
            if (wParam == VK_RETURN) {
                CloseDropped(hwnd, d ? d->sel : -1);
            } else if (wParam == VK_ESCAPE || wParam == VK_F4) {
                CloseDropped(hwnd, -1);
            } else if (d && (wParam == VK_UP || wParam == VK_DOWN)) {
                int next = std::clamp(d->sel + (wParam == VK_UP ? -1 : 1), 0, int(d->items.size()) - 1);
                d->sel = next;
                ShowRow(c->list, next);
                Redraw(c->list);
            }
            return 0;
        }
        // Alt+Down arrives as WM_SYSKEYDOWN, which is why that message shares this case; other Alt
        // keys go on to the default procedure.
        if (wParam == VK_F4 || (message == WM_SYSKEYDOWN && wParam == VK_DOWN)) {
            Drop(hwnd);
            return 0;
        }
        if (message == WM_SYSKEYDOWN) return DefWindowProcA(hwnd, message, wParam, lParam);
        int n = int(c->items.size());
        if (n == 0) return 0;
        switch (wParam) {
        case VK_UP:
        case VK_LEFT:
            ComboSelect(hwnd, std::max(0, c->sel - 1));
            break;
        case VK_DOWN:
        case VK_RIGHT:
            ComboSelect(hwnd, std::min(n - 1, c->sel + 1));
            break;
        case VK_HOME:
            ComboSelect(hwnd, 0);
            break;
        case VK_END:
            ComboSelect(hwnd, n - 1);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CHAR: {
        int found = FindByFirstChar(c->items, c->sel, (unsigned char)wParam);
        if (found >= 0) ComboSelect(hwnd, found);
        return 0;
    }
    case WM_GETDLGCODE:
        // An open list needs Enter and Escape too, which a dialog would otherwise take for its
        // default and cancel buttons.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->list ? DLGC_WANTALLKEYS : 0);
    case WM_GETTEXT: {
        char *out = reinterpret_cast<char *>(lParam);
        if (!out || wParam == 0) return 0;
        std::string t = c->sel >= 0 && c->sel < int(c->items.size()) ? c->items[size_t(c->sel)].text : "";
        // wParam counts the terminator: "Monday" with a size of 4 copies "Mon" and returns 3.
        size_t n = std::min(t.size(), size_t(wParam) - 1);
        memcpy(out, t.data(), n);
        out[n] = 0;
        return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
        return c->sel >= 0 && c->sel < int(c->items.size()) ? LRESULT(c->items[size_t(c->sel)].text.size()) : 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        // Keeps the width and fits the height to the new font; dropHeight stays as it was.
        SetWindowPos(hwnd, nullptr, 0, 0, w->rect.right - w->rect.left, FieldHeight(hwnd),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(w->font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case CB_ADDSTRING:
        c->items.push_back(Item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0});
        return LRESULT(c->items.size() - 1);
    case CB_INSERTSTRING: {
        int index = int(wParam);
        if (index == -1) index = int(c->items.size());
        if (index < 0 || index > int(c->items.size())) return CB_ERR;
        c->items.insert(c->items.begin() + index, Item{lParam ? reinterpret_cast<const char *>(lParam) : "", 0});
        // Only the index moves; the text in the field is the same, so no repaint is needed.
        if (c->sel >= index) c->sel++;
        return index;
    }
    case CB_DELETESTRING: {
        int index = int(wParam);
        if (index < 0 || index >= int(c->items.size())) return CB_ERR;
        c->items.erase(c->items.begin() + index);
        if (c->sel == index)
            c->sel = -1;
        else if (c->sel > index)
            c->sel--;
        InvalidateRect(hwnd, nullptr, TRUE);
        return LRESULT(c->items.size());
    }
    case CB_RESETCONTENT:
        c->items.clear();
        c->sel = -1;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case CB_GETCOUNT:
        return LRESULT(c->items.size());
    case CB_GETCURSEL:
        return c->sel;
    case CB_SETCURSEL: {
        int index = int(wParam);
        // Unlike the list box, any index out of range clears the selection, not just -1. Setting
        // it this way sends no CBN_SELCHANGE.
        if (index < 0 || index >= int(c->items.size())) {
            c->sel = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return CB_ERR;
        }
        c->sel = index;
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case CB_GETLBTEXT:
        return CopyItemText(c->items, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return wParam < c->items.size() ? LRESULT(c->items[wParam].text.size()) : CB_ERR;
    case CB_SHOWDROPDOWN:
        // Asking for the state the list is already in has no effect, since Drop and CloseDropped
        // both check for it.
        if (wParam)
            Drop(hwnd);
        else
            CloseDropped(hwnd, -1);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->list ? TRUE : FALSE;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

} // namespace user_impl
