// Menus: menu bars and pop-up menus with their items, menu resources in the resource-script form
// (MENU ... BEGIN MENUITEM / POPUP ... END), the menu bar drawn in a window's frame, and the
// headless menu loops (the menu bar's and TrackPopupMenu's), which send the loop messages and take
// their choice from injected input or the scripted answers.
#include "platform/user/internal.h"
#include "platform/user/rcscript.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"

namespace user_impl {

namespace {

// One entry of a menu. `sub` is set exactly when MF_POPUP is in `flags`, because MakeItem sets
// both together and the later check and enable calls change only their own bits. Submenus are held
// by handle, so one destroyed elsewhere just stops resolving in M().
struct MenuItem {
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_HELP
    UINT_PTR id = 0; // command id (items that are not pop-ups)
    HMENU sub = nullptr;
    std::string text;
};

struct MenuObj {
    bool popup = false;
    std::vector<MenuItem> items;
};

} // namespace

// Owns each menu. The objects are held through pointers, so a MenuObj stays where it is while
// other menus are added, and goes away only when its entry is erased.
static std::map<HMENU, std::unique_ptr<MenuObj>> gMenus;
// Handles go up by 4 (0x40000, 0x40004, ...) and are not reused before ResetMenus, so the handle
// of a destroyed menu does not come to name a newer one.
static uintptr_t gNextMenu = 0x40000;
static std::vector<StandInShownMenu> gShownMenus;

// Gives null for an unknown or destroyed handle. The pointer is good only until the menu is
// destroyed, so code that sends messages looks the menu up again afterwards.
static MenuObj *M(HMENU menu) {
    auto it = gMenus.find(menu);
    return it == gMenus.end() ? nullptr : it->second.get();
}

static HMENU NewMenu(bool popup) {
    HMENU h = reinterpret_cast<HMENU>(gNextMenu);
    gNextMenu += 4;
    auto m = std::make_unique<MenuObj>();
    m->popup = popup;
    gMenus[h] = std::move(m);
    return h;
}

// Destroys a menu and everything below it. The submenu handles are copied first because the erase
// frees the items that hold them. The entry goes before the recursion, so a menu reached a second
// time is no longer found and the recursion ends.
static void Destroy(HMENU menu) {
    MenuObj *m = M(menu);
    if (!m) return;
    std::vector<HMENU> subs;
    for (const MenuItem &item : m->items)
        if (item.sub) subs.push_back(item.sub);
    gMenus.erase(menu);
    for (HMENU s : subs)
        Destroy(s);
}

// The menu and index of an item by position, or by command anywhere below `menu`.
static bool Locate(HMENU menu, UINT item, UINT flags, HMENU *owner, size_t *index) {
    MenuObj *m = M(menu);
    if (!m) return false;
    // By position, `item` is an index into this menu alone and submenus are not searched. Without
    // the flag it is a command id, as MF_BYCOMMAND is 0.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *owner = menu;
        *index = item;
        return true;
    }
    // The menu's own commands are tried before any submenu, so with duplicate ids the one in the
    // menu itself wins. Pop-ups and separators never match by command.
    for (size_t i = 0; i < m->items.size(); i++) {
        const MenuItem &it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            *owner = menu;
            *index = i;
            return true;
        }
    }
    for (size_t i = 0; i < m->items.size(); i++)
        if (m->items[i].sub && Locate(m->items[i].sub, item, flags, owner, index)) return true;
    return false;
}

// Fills an item from the arguments of the append, insert and modify calls. On false `out` may be
// half filled, and the callers drop it.
static bool MakeItem(UINT flags, UINT_PTR item, LPCSTR text, MenuItem *out) {
    // Only the bits that describe the item are kept; those that say how to find a position, such
    // as MF_BYPOSITION, are not stored.
    out->flags = flags & (MF_SEPARATOR | MF_POPUP | MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_HELP);
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(item);
        // For a pop-up, `item` is a menu handle and must name a live menu. From here the submenu
        // belongs to the item: Destroy on the parent takes it along.
        if (!M(sub)) return false;
        M(sub)->popup = true;
        out->sub = sub;
        out->id = UINT_PTR(-1);
    } else {
        out->id = item;
    }
    if (!(flags & MF_SEPARATOR) && text) out->text = text;
    return true;
}

// Searches depth first in item order and gives the menu that directly holds the command and its
// index there. Both outputs may be null and are written only on success.
bool MenuHasEnabledCommand(HMENU menu, UINT id, HMENU *parentMenu, int *position) {
    MenuObj *m = M(menu);
    if (!m) return false;
    for (size_t i = 0; i < m->items.size(); i++) {
        const MenuItem &it = m->items[i];
        // Skipping a grayed pop-up here hides its whole subtree, so a command below it counts as
        // unavailable even if its own item is enabled.
        if (it.flags & (MF_GRAYED | MF_DISABLED)) continue;
        if (it.sub) {
            if (MenuHasEnabledCommand(it.sub, id, parentMenu, position)) return true;
            continue;
        }
        if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            if (parentMenu) *parentMenu = menu;
            if (position) *position = int(i);
            return true;
        }
    }
    return false;
}

// An item's text as shown: without the mnemonic marks and without the accelerator after a tab.
static std::string PlainText(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\t') break;
        if (text[i] == '&') {
            // A doubled mark stands for one real '&', and the extra step passes its second half.
            // "Save && &Quit\tCtrl+Q" becomes "Save & Quit": the pair gives '&', the mark before Q
            // is dropped and the tab ends the text.
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', i++;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Finds the first enabled command whose text is `text`, depth first. A pop-up's own title is not
// compared, only what lies below it.
static bool FindEnabledByText(HMENU menu, const std::string &text, UINT *id) {
    MenuObj *m = M(menu);
    if (!m) return false;
    for (const MenuItem &it : m->items) {
        if (it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) continue;
        if (it.sub) {
            if (FindEnabledByText(it.sub, text, id)) return true;
            continue;
        }
        // A script may give the text as shown or exactly as stored with its marks and accelerator;
        // case counts in both.
        if (PlainText(it.text) == text || it.text == text) {
            *id = UINT(it.id);
            return true;
        }
    }
    return false;
}

// Joins the texts of this one level with '|', as in "New|Open|Exit". Separators are left out, and
// a pop-up gives its title but not its contents.
static void AppendTexts(HMENU menu, std::string *out) {
    MenuObj *m = M(menu);
    if (!m) return;
    for (const MenuItem &it : m->items) {
        if (it.flags & MF_SEPARATOR) continue;
        if (!out->empty()) *out += '|';
        *out += PlainText(it.text);
    }
}

void RecordShownMenu(HWND owner, HMENU menu, UINT chosen) {
    StandInShownMenu shown{owner, "", chosen};
    AppendTexts(menu, &shown.items);
    // Keeps the latest 4096 records by dropping the oldest, so the log stays bounded in a long
    // run.
    if (gShownMenus.size() >= 4096) gShownMenus.erase(gShownMenus.begin());
    gShownMenus.push_back(std::move(shown));
}

void ResetShownMenus() {
    gShownMenus.clear();
}

// The choice the scripted answers make in a menu shown headless: 0 for none; false for "fail".
static bool ScriptedChoice(HMENU menu, UINT *chosen) {
    *chosen = 0;
    // Takes an answer from the script for each menu shown, whether or not it fits the menu.
    ScriptedAnswer a = TakeScriptedAnswer();
    switch (a.kind) {
    case ScriptedAnswer::kFail:
        return false;
    case ScriptedAnswer::kId:
        // An id that is absent or disabled in this menu leaves the choice at 0, as if the menu had
        // been closed, and still counts as an answer.
        if (a.id > 0 && MenuHasEnabledCommand(menu, UINT(a.id), nullptr, nullptr)) *chosen = UINT(a.id);
        return true;
    case ScriptedAnswer::kText:
    case ScriptedAnswer::kType: {
        UINT id = 0;
        if (FindEnabledByText(menu, a.text, &id)) *chosen = id;
        return true;
    }
    default:
        return true;
    }
}

// ----- the menu bar -----------------------------------------------------------------------------

struct TitleBox {
    RECT rect; // window coordinates
    size_t index;
};

// Computes the title boxes afresh from the menu and the bar's rectangle. Drawing, hit testing and
// drop-down placement all use it, so they agree on where a title is. It is empty without a menu or
// a visible bar area.
static std::vector<TitleBox> TitleLayout(const Window *w) {
    std::vector<TitleBox> boxes;
    MenuObj *m = M(w->menu);
    RECT bar = MenuBarRect(w);
    if (!m || RectEmpty(bar)) return boxes;
    HDC dc = GetDC(nullptr);
    // The widths must be measured in the font DrawMenuBarTitles draws with, or the boxes would not
    // fit the titles.
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    std::vector<int> widths;
    for (const MenuItem &it : m->items) {
        std::string t = PlainText(it.text);
        SIZE s{0, 0};
        if (!t.empty()) GetTextExtentPoint32A(dc, t.data(), int(t.size()), &s);
        widths.push_back(s.cx + 12);
    }
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // The first MF_HELP item and all items after it go to the right end of the bar. With no such
    // item `help` stays at the count and the second placing loop does nothing.
    size_t help = m->items.size();
    for (size_t i = 0; i < m->items.size(); i++)
        if (m->items[i].flags & MF_HELP) {
            help = i;
            break;
        }
    int x = bar.left;
    for (size_t i = 0; i < help; i++) {
        boxes.push_back(TitleBox{RECT{x, bar.top, x + widths[i], bar.bottom}, i});
        x += widths[i];
    }
    int right = bar.right;
    // Runs from the last item back, so the last title ends at the bar's right edge. With a bar
    // from 0 to 300, widths 40, 50, 60 and help at 2, the boxes are 0-40, 40-90 and 240-300. Boxes
    // on the right are stored in reverse order, which is why each carries its index.
    for (size_t i = m->items.size(); i-- > help;) {
        boxes.push_back(TitleBox{RECT{right - widths[i], bar.top, right, bar.bottom}, i});
        right -= widths[i];
    }
    return boxes;
}

int MenuBarTitleAt(const Window *w, POINT windowPoint) {
    for (const TitleBox &b : TitleLayout(w))
        if (PointIn(b.rect, windowPoint.x, windowPoint.y)) return int(b.index);
    return -1;
}

bool MenuBarTitleRect(const Window *w, int index, RECT *windowRect) {
    for (const TitleBox &b : TitleLayout(w))
        if (int(b.index) == index) {
            *windowRect = b.rect;
            return true;
        }
    return false;
}

// Gives the index of the first title whose underlined letter is `c`, ignoring case, or -1.
// Disabled titles match too; RunMenuBarChoice is what refuses them.
int MenuBarMnemonic(const Window *w, char c) {
    MenuObj *m = M(w->menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); i++) {
        const std::string &t = m->items[i].text;
        for (size_t k = 0; k + 1 < t.size(); k++) {
            if (t[k] == '&' && t[k + 1] != '&' && tolower((unsigned char)t[k + 1]) == tolower((unsigned char)c))
                return int(i);
            // Steps over both halves of "&&". In "A&&B&C" the second '&' would otherwise mark B,
            // when the mnemonic is C.
            if (t[k] == '&') k++;
        }
    }
    return -1;
}

void DrawMenuBarTitles(Window *w, HDC dc) {
    MenuObj *m = M(w->menu);
    if (!m) return;
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (const TitleBox &b : TitleLayout(w)) {
        const MenuItem &it = m->items[b.index];
        SetTextColor(dc, GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        RECT r = b.rect;
        // The raw text is passed on because DrawTextA itself turns the '&' marks into underlines.
        DrawTextA(dc, it.text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, old);
}

// Runs one pass of the menu bar's loop and returns the chosen command, or 0; sending WM_COMMAND is
// left to the caller. Each message can make the window's code destroy the window or the menu, so
// both are looked up again between steps.
UINT RunMenuBarChoice(HWND hwnd, int titleIndex, UINT forcedId, bool scripted, bool keyboard) {
    Window *w = W(hwnd);
    if (!w || !M(w->menu)) return 0;
    HMENU bar = w->menu;
    SendMessageA(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    if (W(hwnd)) SendMessageA(hwnd, WM_INITMENU, WPARAM(bar), 0);
    MenuObj *m = M(bar);
    if (forcedId && m) {
        // With a forced id and no title given, finds the title that is the command itself or has
        // it enabled somewhere below.
        for (size_t i = 0; i < m->items.size() && titleIndex < 0; i++) {
            const MenuItem &it = m->items[i];
            if ((it.sub && MenuHasEnabledCommand(it.sub, forcedId, nullptr, nullptr)) || (!it.sub && it.id == forcedId))
                titleIndex = int(i);
        }
    }
    UINT chosen = 0;
    HMENU shown = bar;
    if (m && titleIndex >= 0 && size_t(titleIndex) < m->items.size()) {
        // A copy, since the WM_INITMENUPOPUP handler may change the bar's items while the title is
        // still in use.
        const MenuItem title = m->items[size_t(titleIndex)];
        if (title.sub && !(title.flags & (MF_GRAYED | MF_DISABLED))) {
            shown = title.sub;
            // A forced id or a waiting scripted answer goes before the person. PersonMenuBarChoice
            // sends WM_INITMENUPOPUP itself for each menu it drops, so it is sent here only on the
            // other path.
            if (!forcedId && scripted && PersonPresent() && !ScriptedAnswerWaiting()) {
                // A person at the display chooses from the dropped menu.
                chosen = PersonMenuBarChoice(hwnd, titleIndex, keyboard, &shown);
            } else {
                if (W(hwnd))
                    SendMessageA(hwnd, WM_INITMENUPOPUP, WPARAM(title.sub), MAKELPARAM(unsigned(titleIndex), FALSE));
                if (forcedId) {
                    // Checked after WM_INITMENUPOPUP because that is when programs enable and gray
                    // their items.
                    if (MenuHasEnabledCommand(title.sub, forcedId, nullptr, nullptr)) chosen = forcedId;
                } else if (scripted) {
                    ScriptedChoice(title.sub, &chosen);
                }
            }
        } else if (!title.sub && !(title.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) {
            // A command placed directly on the bar is chosen at once, without a drop-down; a
            // forced id must be that very command.
            if (!forcedId || forcedId == title.id) chosen = UINT(title.id);
        }
    }
    // The high word 0xFFFF with no menu handle tells the window that the menu has closed. It is
    // sent even when nothing was chosen, so the enter and exit messages stay paired.
    if (W(hwnd)) SendMessageA(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (W(hwnd)) SendMessageA(hwnd, WM_EXITMENULOOP, FALSE, 0);
    RecordShownMenu(hwnd, shown, chosen);
    return W(hwnd) ? chosen : 0;
}

void ResetMenus() {
    gMenus.clear();
    // Handle numbers start over, so an HMENU kept from before the reset can come to name a new
    // menu.
    gNextMenu = 0x40000;
    gShownMenus.clear();
}

// ----- menu resources ---------------------------------------------------------------------------

namespace {

typedef ResourceScriptTokens Script;

bool IsBegin(const std::string &t) {
    return strcasecmp(t.c_str(), "BEGIN") == 0 || t == "{";
}
bool IsEnd(const std::string &t) {
    return strcasecmp(t.c_str(), "END") == 0 || t == "}";
}

// The options after an item: CHECKED, GRAYED, INACTIVE, HELP, MENUBREAK, MENUBARBREAK.
UINT ReadOptions(Script &s) {
    UINT flags = 0;
    std::string t;
    bool str;
    // Looks before taking, so a token that is not an unquoted comma is left for ReadItems as the
    // start of the next item. Options other than the four below are read and ignored.
    while (s.Peek(&t, &str) && !str && t == ",") {
        s.Next(&t, &str);
        if (!s.Next(&t, &str)) break;
        if (strcasecmp(t.c_str(), "CHECKED") == 0)
            flags |= MF_CHECKED;
        else if (strcasecmp(t.c_str(), "GRAYED") == 0)
            flags |= MF_GRAYED;
        else if (strcasecmp(t.c_str(), "INACTIVE") == 0)
            flags |= MF_DISABLED;
        else if (strcasecmp(t.c_str(), "HELP") == 0)
            flags |= MF_HELP;
    }
    return flags;
}

// Reads one BEGIN ... END block into `menu`, calling itself for each POPUP. On malformed or
// cut-off input it returns false with the items so far already added, and the caller destroys the
// menu.
bool ReadItems(Script &s, HMENU menu) {
    std::string t;
    bool str;
    if (!s.Next(&t, &str) || !IsBegin(t)) return false;
    for (;;) {
        if (!s.Next(&t, &str)) return false;
        if (IsEnd(t)) return true;
        if (strcasecmp(t.c_str(), "MENUITEM") == 0) {
            std::string text;
            if (!s.Next(&text, &str)) return false;
            // Only the bare word makes a separator; a quoted "SEPARATOR" is an ordinary item text.
            if (!str && strcasecmp(text.c_str(), "SEPARATOR") == 0) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            std::string comma, id;
            if (!s.Next(&comma, &str) || comma != "," || !s.Next(&id, &str)) return false;
            char *end = nullptr;
            // Base 0 takes decimal, hexadecimal and octal: "0x10" is 16 and "010" is 8. A symbolic
            // name or trailing characters fail the whole menu.
            unsigned long value = strtoul(id.c_str(), &end, 0);
            if (end == id.c_str() || *end) return false;
            UINT flags = ReadOptions(s);
            AppendMenuA(menu, MF_STRING | flags, UINT_PTR(value), text.c_str());
        } else if (strcasecmp(t.c_str(), "POPUP") == 0) {
            std::string text;
            if (!s.Next(&text, &str) || !str) return false;
            UINT flags = ReadOptions(s);
            HMENU sub = CreatePopupMenu();
            if (!ReadItems(s, sub)) {
                // The submenu is not attached to its parent yet, so destroying the parent would
                // not reach it.
                DestroyMenu(sub);
                return false;
            }
            AppendMenuA(menu, MF_POPUP | flags, UINT_PTR(sub), text.c_str());
        } else {
            return false;
        }
    }
}

} // namespace

static HMENU ParseMenu(const unsigned char *data, size_t size) {
    Script s(reinterpret_cast<const char *>(data), size);
    std::string t;
    bool str;
    // An optional header: "<name> MENU" or "MENU".
    while (s.Peek(&t, &str) && !IsBegin(t))
        s.Next(&t, &str);
    // The loop above stops at BEGIN or at the end of the data; in the latter case ReadItems fails
    // on its first token and null is returned.
    HMENU bar = CreateMenu();
    if (!ReadItems(s, bar)) {
        DestroyMenu(bar);
        return nullptr;
    }
    return bar;
}

} // namespace user_impl

using namespace user_impl;

HMENU CreateMenu() {
    return NewMenu(false);
}
HMENU CreatePopupMenu() {
    return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
    if (!M(menu)) return FALSE;
    Destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return M(menu) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text) {
    MenuObj *m = M(menu);
    MenuItem it;
    if (!m || !MakeItem(flags, item, text, &it)) return FALSE;
    m->items.push_back(std::move(it));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    MenuObj *m = M(menu);
    MenuItem it;
    if (!m || !MakeItem(flags, item, text, &it)) return FALSE;
    if (flags & MF_BYPOSITION) {
        // A position past the end appends, so 0xFFFFFFFF always means last.
        size_t at = position >= m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + long(at), std::move(it));
        return TRUE;
    }
    HMENU owner;
    size_t index;
    // By command, the new item goes before the one found, which may lie in a submenu rather than
    // in `menu` itself.
    if (!Locate(menu, position, MF_BYCOMMAND, &owner, &index)) return FALSE;
    MenuObj *o = M(owner);
    o->items.insert(o->items.begin() + long(index), std::move(it));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
    HMENU owner;
    size_t index;
    MenuItem it;
    // The new item is built before the old one is touched, so a bad submenu handle leaves the menu
    // as it was. `flags` both finds the item and replaces its state: a check mark not passed again
    // is lost.
    if (!Locate(menu, position, flags, &owner, &index) || !MakeItem(flags, item, text, &it)) return FALSE;
    MenuItem &old = M(owner)->items[index];
    // The replaced submenu is destroyed unless the same handle is being set again, as when only
    // the title changes.
    if (old.sub && old.sub != it.sub) Destroy(old.sub);
    old = std::move(it);
    return TRUE;
}

// Shared by DeleteMenu, which destroys the item's submenu, and RemoveMenu, which leaves it alive
// for the caller to reuse or destroy.
static BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, position, flags, &owner, &index)) return FALSE;
    MenuObj *o = M(owner);
    HMENU sub = o->items[index].sub;
    o->items.erase(o->items.begin() + long(index));
    if (destroy && sub) Destroy(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, true);
}
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return Remove(menu, position, flags, false);
}

int GetMenuItemCount(HMENU menu) {
    MenuObj *m = M(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuObj *m = M(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItem &it = m->items[size_t(position)];
    if (it.sub) return 0xFFFFFFFFu;
    if (it.flags & MF_SEPARATOR) return 0;
    return UINT(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuObj *m = M(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    return m->items[size_t(position)].sub;
}

// Copies the stored text with its '&' marks and accelerator. With no buffer it returns the full
// length; otherwise the text is cut to fit with its null: "Open" with size 4 gives "Ope" and
// returns 3.
int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, item, flags, &owner, &index)) return 0;
    const std::string &t = M(owner)->items[index].text;
    if (!text || size <= 0) return int(t.size());
    size_t n = std::min(t.size(), size_t(size - 1));
    memcpy(text, t.data(), n);
    text[n] = 0;
    return int(n);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFFu;
    const MenuItem &it = M(owner)->items[index];
    UINT state = it.flags;
    // A pop-up's item count goes into the second byte, capped at 255: a checked pop-up with 3
    // items gives 0x318. A destroyed submenu counts as 0.
    if (it.sub) state |= UINT(std::min<size_t>(255, M(it.sub) ? M(it.sub)->items.size() : 0)) << 8;
    return state;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    HMENU owner;
    size_t index;
    // `check` has two uses: its MF_BYPOSITION bit says how to find the item, its MF_CHECKED bit is
    // the new state.
    if (!Locate(menu, item, check, &owner, &index)) return 0xFFFFFFFFu;
    MenuItem &it = M(owner)->items[index];
    DWORD previous = it.flags & MF_CHECKED;
    if (check & MF_CHECKED)
        it.flags |= MF_CHECKED;
    else
        it.flags &= ~MF_CHECKED;
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    HMENU owner;
    size_t index;
    if (!Locate(menu, item, enable, &owner, &index)) return -1;
    MenuItem &it = M(owner)->items[index];
    BOOL previous = BOOL(it.flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together. MF_ENABLED is 0, so passing it clears them.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return previous;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window *w = W(hwnd);
    if (!w || !IsTopLevel(w) || (menu && !M(menu))) return FALSE;
    w->menu = menu;
    // The bar takes room from the frame, so the frame is worked out again with position, size and
    // order kept. The previous menu is not destroyed and remains the caller's.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    Window *w = W(hwnd);
    return w && IsTopLevel(w) ? w->menu : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window *w = W(hwnd);
    if (!w || !IsTopLevel(w)) return FALSE;
    if (Visible(w)) PaintNonClient(w);
    return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
    const unsigned char *data;
    size_t size;
    if (!name || !FindEmbedded("MENU", name, &data, &size)) return nullptr;
    // Each call builds a new menu from the resource, which the caller owns until it is attached or
    // destroyed.
    return ParseMenu(data, size);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT *rect) {
    if (!M(menu) || !W(owner)) return FALSE;
    // Comes before the first message, so a scripted failure leaves the owner without a loop to end
    // and records nothing.
    if (PeekScriptedFail()) return FALSE;
    bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
        if (W(owner)) SendMessageA(owner, WM_INITMENUPOPUP, WPARAM(menu), MAKELPARAM(0, FALSE));
    }
    UINT chosen = 0;
    // Both handles are tested again because the WM_INITMENUPOPUP handler may have destroyed
    // either.
    if (M(menu) && W(owner) && PersonPresent() && !ScriptedAnswerWaiting())
        chosen = PersonPopupChoice(owner, menu, x, y, (flags & TPM_RIGHTBUTTON) != 0);
    else if (M(menu))
        ScriptedChoice(menu, &chosen);
    if (notify && W(owner)) {
        SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        if (W(owner)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    RecordShownMenu(owner, menu, chosen);
    // With TPM_RETURNCMD the id is the result and no WM_COMMAND is posted. Without it the result
    // is TRUE even when nothing was chosen.
    if (flags & TPM_RETURNCMD) return BOOL(chosen);
    if (chosen && W(owner))
        PostMessageA(owner, WM_COMMAND, WPARAM(chosen), 0); // the whole id: the font menu uses ids above 65535
    return TRUE;
}

// A live reference, not a snapshot: later menus are added to it and the resets empty it.
const std::vector<StandInShownMenu> &StandInShownMenus() {
    return gShownMenus;
}
