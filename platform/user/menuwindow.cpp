// Menus a person answers at a display: the menu bar's drop-down menus and TrackPopupMenu's menus
// as pop-up windows of the class "#32768", one for each open level, with the loop that takes the
// mouse and the keyboard until an item is chosen or the menu is closed. The pointer moves the
// highlight and opens submenus, a click on an item chooses it, a click elsewhere closes the menu;
// Up, Down, Right, Left, Return, Escape and the items' underlined letters work as usual, and on
// the menu bar Left and Right (or the pointer over another title) go to the next title's menu.
#include "platform/user/internal.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

const int kRowHeight = 20;
const int kSeparatorHeight = 9;
const int kCheckColumn = 20;    // left of the text: the check mark
const int kArrowColumn = 18;    // right of the text: the submenu arrow
const int kAcceleratorGap = 24; // between an item's text and its key
const int kSlack = 12;          // room for the text as drawn (measured on the screen)

struct Row {
    UINT state = 0; // MF_SEPARATOR, MF_GRAYED, MF_DISABLED, MF_CHECKED
    UINT id = 0;
    HMENU sub = nullptr;
    std::string label, accelerator;
    RECT rect{}; // client coordinates
};

struct Level {
    HMENU menu = nullptr;
    HWND hwnd = nullptr;
    int hot = -1;
    std::vector<Row> rows;
};

struct MenuRun {
    HWND owner = nullptr;
    HWND bar = nullptr;         // the window whose menu bar opened the menu, or null
    int barTitle = -1;          // its title that opened it
    UINT button = WM_LBUTTONUP; // the button that chooses
    std::vector<Level> levels;
    bool done = false;
    UINT chosen = 0;
    int switchTo = -1;        // the menu bar title to go to next
    bool switchByKey = false; // by Left or Right: its first item is highlighted
    // A pop-up opened under the pointer: the release of the click that opened it chooses nothing
    // until the pointer has moved or a button was pressed on the menu.
    POINT openedAt{};
    bool armed = true;
};

MenuRun *gRun = nullptr; // the menu being shown (one at a time)

} // namespace

static bool Enabled(const Row &r) {
    return !(r.state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

static char Mnemonic(const std::string &text) {
    for (size_t k = 0; k + 1 < text.size(); k++) {
        if (text[k] == '&' && text[k + 1] != '&') return char(toupper((unsigned char)text[k + 1]));
        if (text[k] == '&') k++;
    }
    return 0;
}

static std::vector<Row> ReadRows(HMENU menu) {
    std::vector<Row> rows;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; i++) {
        Row r;
        r.sub = GetSubMenu(menu, i);
        // A submenu's state has its item count in the high byte; a separator's flag lies there too.
        const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
        r.state = r.sub ? state & 0xFF : state & (0xFF | MF_SEPARATOR);
        r.id = r.sub ? 0 : GetMenuItemID(menu, i);
        if (!(r.state & MF_SEPARATOR)) {
            char text[512];
            GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            std::string t = text;
            size_t tab = t.find('\t');
            r.label = t.substr(0, tab);
            if (tab != std::string::npos) r.accelerator = t.substr(tab + 1);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

static Level *LevelOf(HWND hwnd) {
    if (!gRun) return nullptr;
    for (Level &l : gRun->levels)
        if (l.hwnd == hwnd) return &l;
    return nullptr;
}

static void PaintMenu(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    Level *l = LevelOf(hwnd);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; l && i < l->rows.size(); i++) {
        const Row &r = l->rows[i];
        if (r.state & MF_SEPARATOR) {
            RECT line{r.rect.left + 2, (r.rect.top + r.rect.bottom) / 2 - 1, r.rect.right - 2, r.rect.bottom};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        bool hot = int(i) == l->hot;
        if (hot) FillRect(dc, &r.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        COLORREF color = GetSysColor(!Enabled(r) ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
        SetTextColor(dc, color);
        RECT text{r.rect.left + kCheckColumn, r.rect.top, r.rect.right - kArrowColumn, r.rect.bottom};
        DrawTextA(dc, r.label.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!r.accelerator.empty())
            DrawTextA(dc, r.accelerator.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
        int mid = (r.rect.top + r.rect.bottom) / 2;
        if (r.state & MF_CHECKED) {
            for (int d = 0; d < 2; d++) {
                MoveToEx(dc, r.rect.left + 6, mid - 1 + d, nullptr);
                LineTo(dc, r.rect.left + 9, mid + 2 + d);
                LineTo(dc, r.rect.left + 15, mid - 4 + d);
            }
        }
        if (r.sub) {
            POINT arrow[3] = {{r.rect.right - 12, mid - 4}, {r.rect.right - 8, mid}, {r.rect.right - 12, mid + 4}};
            Polygon(dc, arrow, 3);
        }
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

LRESULT MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintMenu(hwnd);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

// Opens a level for `menu` with its top-left at (x, y), moved to stay on the screen; `beside` is
// the item it drops from (a submenu goes to its left when there is no room on its right).
static bool OpenLevel(HMENU menu, int x, int y, const RECT *beside) {
    Level l;
    l.menu = menu;
    l.rows = ReadRows(menu);
    if (l.rows.empty()) return false;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int labels = 0, keys = 0;
    for (const Row &r : l.rows) {
        SIZE s{0, 0};
        std::string plain;
        for (size_t k = 0; k < r.label.size(); k++)
            if (r.label[k] != '&' || (k + 1 < r.label.size() && r.label[++k] == '&')) plain += r.label[k];
        if (!plain.empty()) GetTextExtentPoint32A(dc, plain.data(), int(plain.size()), &s);
        labels = std::max(labels, int(s.cx));
        s = SIZE{0, 0};
        if (!r.accelerator.empty()) GetTextExtentPoint32A(dc, r.accelerator.data(), int(r.accelerator.size()), &s);
        keys = std::max(keys, int(s.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    int width = kCheckColumn + labels + (keys ? kAcceleratorGap + keys : 0) + kArrowColumn + kSlack;
    int top = 0;
    for (Row &r : l.rows) {
        int h = (r.state & MF_SEPARATOR) ? kSeparatorHeight : kRowHeight;
        r.rect = RECT{0, top, width, top + h};
        top += h;
    }
    RECT outer{0, 0, width, top};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_BORDER, FALSE, 0);
    int ow = outer.right - outer.left, oh = outer.bottom - outer.top;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (x + ow > sw) x = beside ? beside->left - ow : sw - ow;
    if (y + oh > sh) y = std::max(0, sh - oh);
    x = std::max(0, x);
    l.hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP | WS_BORDER, x,
                             y, ow, oh, RootOf(gRun->owner), nullptr, nullptr, nullptr);
    if (!l.hwnd) return false;
    gRun->levels.push_back(std::move(l));
    ShowWindow(gRun->levels.back().hwnd, SW_SHOWNA);
    return true;
}

static void CloseLevelsAbove(size_t keep) {
    while (gRun->levels.size() > keep) {
        HWND hwnd = gRun->levels.back().hwnd;
        gRun->levels.pop_back();
        if (GetCapture() == hwnd) ReleaseCapture();
        DestroyWindow(hwnd);
    }
}

static void SetHot(size_t level, int hot) {
    Level &l = gRun->levels[level];
    if (l.hot == hot) return;
    l.hot = hot;
    InvalidateRect(l.hwnd, nullptr, FALSE);
    if (hot >= 0 && W(gRun->owner)) {
        const Row &r = l.rows[size_t(hot)];
        UINT id = r.sub ? UINT(hot) : r.id;
        UINT flags = r.state | (r.sub ? MF_POPUP : 0);
        SendMessageA(gRun->owner, WM_MENUSELECT, MAKEWPARAM(id, flags), LPARAM(l.menu));
    }
}

// Opens the submenu of the hot item of `level` (closing what was open beyond it).
static void OpenSub(size_t level, bool selectFirst) {
    Level &l = gRun->levels[level];
    const Row &r = l.rows[size_t(l.hot)];
    HMENU sub = r.sub;
    if (level + 1 < gRun->levels.size() && gRun->levels[level + 1].menu == sub) return; // open already
    CloseLevelsAbove(level + 1);
    if (!sub || !Enabled(r)) return;
    SendMessageA(gRun->owner, WM_INITMENUPOPUP, WPARAM(sub), MAKELPARAM(unsigned(l.hot), FALSE));
    if (gRun->done || !W(gRun->owner)) return;
    RECT screen = r.rect;
    POINT origin{0, 0};
    ClientToScreen(gRun->levels[level].hwnd, &origin);
    screen = RECT{screen.left + origin.x, screen.top + origin.y, screen.right + origin.x, screen.bottom + origin.y};
    if (!OpenLevel(sub, screen.right, screen.top - 1, &screen)) return;
    if (selectFirst) {
        Level &opened = gRun->levels.back();
        for (size_t i = 0; i < opened.rows.size(); i++)
            if (!(opened.rows[i].state & MF_SEPARATOR)) {
                SetHot(gRun->levels.size() - 1, int(i));
                break;
            }
    }
}

// Acts on an item as Return or a click does: a command is chosen, a submenu opens.
static void Take(size_t level, int index) {
    SetHot(level, index);
    const Row &r = gRun->levels[level].rows[size_t(index)];
    if (!Enabled(r)) return;
    if (r.sub) {
        OpenSub(level, true);
        return;
    }
    gRun->chosen = r.id;
    gRun->done = true;
}

// The level and item under a screen point: false when it is over none of the menu's windows.
static bool ItemAt(POINT pt, size_t *level, int *index) {
    for (size_t i = gRun->levels.size(); i-- > 0;) {
        const Level &l = gRun->levels[i];
        RECT r;
        GetWindowRect(l.hwnd, &r);
        if (!PointIn(r, pt.x, pt.y)) continue;
        *level = i;
        *index = -1;
        POINT local = pt;
        ScreenToClient(l.hwnd, &local);
        for (size_t k = 0; k < l.rows.size(); k++)
            if (PointIn(l.rows[k].rect, local.x, local.y) && !(l.rows[k].state & MF_SEPARATOR)) *index = int(k);
        return true;
    }
    return false;
}

// The menu bar title under a screen point, or -1.
static int BarTitleAt(POINT pt) {
    Window *w = gRun->bar ? W(gRun->bar) : nullptr;
    if (!w) return -1;
    RECT wr = ScreenRect(w);
    return MenuBarTitleAt(w, POINT{pt.x - wr.left, pt.y - wr.top});
}

static void Mouse(const MSG &msg) {
    size_t level;
    int index;
    bool over = ItemAt(msg.pt, &level, &index);
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (std::abs(msg.pt.x - gRun->openedAt.x) > 2 || std::abs(msg.pt.y - gRun->openedAt.y) > 2) gRun->armed = true;
        if (over) {
            if (index < 0) break;
            // Levels beyond this one go, unless the next is the submenu of the item pointed at.
            HMENU sub = gRun->levels[level].rows[size_t(index)].sub;
            bool keepNext = gRun->levels.size() > level + 1 && sub && gRun->levels[level + 1].menu == sub;
            CloseLevelsAbove(level + 1 + (keepNext ? 1 : 0));
            SetHot(level, index);
            if (gRun->levels[level].rows[size_t(index)].sub) OpenSub(level, false);
        } else if (int title = BarTitleAt(msg.pt); title >= 0 && title != gRun->barTitle) {
            gRun->switchTo = title;
            gRun->done = true;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (over) gRun->armed = true;
        if (!over) {
            int title = BarTitleAt(msg.pt);
            if (title >= 0 && title != gRun->barTitle) gRun->switchTo = title;
            gRun->done = true; // a click elsewhere (or on its own title) closes the menu
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (!gRun->armed) {
            gRun->armed = true;
            break;
        }
        if (over && index >= 0 && (msg.message == WM_LBUTTONUP || gRun->button == WM_RBUTTONUP)) Take(level, index);
        break;
    default:
        break;
    }
}

static void Step(int direction) {
    size_t level = gRun->levels.size() - 1;
    Level &l = gRun->levels[level];
    int n = int(l.rows.size());
    int at = l.hot;
    for (int tries = 0; tries < n; tries++) {
        at = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
        if (!(l.rows[size_t(at)].state & MF_SEPARATOR)) {
            SetHot(level, at);
            return;
        }
    }
}

static void BarStep(int direction) {
    Window *w = gRun->bar ? W(gRun->bar) : nullptr;
    int count = w ? GetMenuItemCount(w->menu) : 0;
    if (count <= 1) return;
    gRun->switchTo = (gRun->barTitle + direction + count) % count;
    gRun->switchByKey = true;
    gRun->done = true;
}

static void Key(const MSG &msg) {
    size_t level = gRun->levels.size() - 1;
    Level &l = gRun->levels[level];
    if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        char c = char(toupper(int(msg.wParam & 0xFF)));
        std::vector<int> matches;
        for (size_t i = 0; i < l.rows.size(); i++)
            if (Mnemonic(l.rows[i].label) == c) matches.push_back(int(i));
        if (matches.size() == 1)
            Take(level, matches[0]);
        else if (!matches.empty()) // several: the highlight goes to the next of them
            SetHot(level, *std::upper_bound(matches.begin(), matches.end() - 1, l.hot));
        return;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    switch (msg.wParam) {
    case VK_DOWN:
        Step(1);
        break;
    case VK_UP:
        Step(-1);
        break;
    case VK_RIGHT:
        if (l.hot >= 0 && l.rows[size_t(l.hot)].sub)
            OpenSub(level, true);
        else
            BarStep(1);
        break;
    case VK_LEFT:
        if (level > 0)
            CloseLevelsAbove(level);
        else
            BarStep(-1);
        break;
    case VK_RETURN:
        if (l.hot >= 0) Take(level, l.hot);
        break;
    case VK_ESCAPE:
        if (level > 0)
            CloseLevelsAbove(level);
        else
            gRun->done = true;
        break;
    case VK_MENU:
    case VK_F10:
        gRun->done = true;
        break;
    default:
        break;
    }
}

static bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

static bool IsKeyMessage(UINT m) {
    return m >= WM_KEYFIRST && m <= WM_KEYLAST;
}

// Shows `menu` at (x, y) and takes the person's input until an item is chosen (its id) or the
// menu is closed (0).
static UINT Track(MenuRun &run, HMENU menu, int x, int y, bool selectFirst) {
    MenuRun *outer = gRun;
    gRun = &run;
    ModalLoopScope scope;
    if (OpenLevel(menu, x, y, nullptr)) {
        if (selectFirst) Step(1);
        SetCapture(run.levels[0].hwnd);
        while (!run.done) {
            MSG msg;
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (!W(run.owner) || !WaitForAnything()) break;
                continue;
            }
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                break;
            }
            if (IsMouseMessage(msg.message)) {
                if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK)
                    msg.message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
                Mouse(msg);
            } else if (IsKeyMessage(msg.message)) {
                TranslateMessage(&msg);
                Key(msg);
                // The key that closed the menu (Return, Escape) was the menu's: its character does
                // not go on to the window that has the keys.
                if (run.done && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
                    MSG character;
                    PeekMessageA(&character, msg.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
                    PeekMessageA(&character, msg.hwnd, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE);
                }
            } else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (!W(run.owner) || run.levels.empty() || GetCapture() != run.levels[0].hwnd) break;
        }
    }
    CloseLevelsAbove(0);
    gRun = outer;
    return run.done ? run.chosen : 0;
}

UINT PersonPopupChoice(HWND owner, HMENU menu, int x, int y, bool rightButton) {
    MenuRun run;
    run.owner = owner;
    run.button = rightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
    GetCursorPos(&run.openedAt);
    run.armed = false;
    return Track(run, menu, x, y, false);
}

UINT PersonMenuBarChoice(HWND hwnd, int titleIndex, bool keyboard, HMENU *shown) {
    for (;;) {
        Window *w = W(hwnd);
        HMENU sub = w ? GetSubMenu(w->menu, titleIndex) : nullptr;
        RECT title;
        if (!sub || !MenuBarTitleRect(w, titleIndex, &title)) return 0;
        *shown = sub;
        SendMessageA(hwnd, WM_INITMENUPOPUP, WPARAM(sub), MAKELPARAM(unsigned(titleIndex), FALSE));
        if (!(w = W(hwnd))) return 0;
        RECT wr = ScreenRect(w);
        MenuRun run;
        run.owner = hwnd;
        run.bar = hwnd;
        run.barTitle = titleIndex;
        UINT chosen = Track(run, sub, wr.left + title.left, wr.top + title.bottom, keyboard);
        if (run.switchTo < 0 || !W(hwnd)) return chosen;
        titleIndex = run.switchTo;
        keyboard = run.switchByKey;
    }
}

} // namespace user_impl
