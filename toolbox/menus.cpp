// Menus on the frame's menu bar and on pop-up menus loaded from the menu resources.
#include "toolbox/menus.h"

#include <cstring>

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "toolbox/ports.h"

// Finds, builds and changes Windows menus, addressing them by number and by one-based item.
// GetMenu and NewMenu record each handle in a table with a fixed number of entries, which
// DeleteMenu searches to destroy a menu. Command ids carry both menu and item, so a choice made in
// PopUpMenuSelect can be turned back into the pair by DecodeMenuCommand. AddResMenu numbers its
// fonts from gLastMenuNumber, so it must run before another NewMenu or GetMenu changes that
// number.
MenuTableEntry gMenuTable[kMenuTableSize];
int32_t gLastMenuNumber;

static const int32_t kMenuCommandFloor = 12800;
static const int32_t kWideMenuCommandFloor = 100000;
static const int kMenuItemTextMax = 31;
static const char kCustomSubmenuTitle[] = "&Custom";

// Splits by 100 or by 1000 depending on size: 13404 gives menu 134, item 4, while 142001 gives
// menu 142, item 1. Exactly 100000 still takes the narrow split. Ids above INT32_MAX are refused,
// and either output pointer may be null.
bool DecodeMenuCommand(int64_t id, int32_t *menu, int32_t *item) {
    int32_t m = 0, i = 0;
    bool command = false;
    if (id > kWideMenuCommandFloor && id <= INT32_MAX) {
        m = int32_t(id / 1000);
        i = int32_t(id % 1000);
        command = true;
    } else if (id > kMenuCommandFloor && id <= kWideMenuCommandFloor) {
        m = int32_t(id / 100);
        i = int32_t(id % 100);
        command = true;
    }
    if (menu) *menu = m;
    if (item) *item = i;
    return command;
}

// ---- The menu bar's menus ----------------------------------------------------------------------

static HMENU MenuBar() {
    // Without a frame window the bar is null, and the submenu lookups built on it yield null too.
    return gFrameWindow ? GetMenu(gFrameWindow) : nullptr;
}

static HMENU CodeTypeMenu() {
    return GetSubMenu(MenuBar(), kCodeTypeMenuPosition);
}

// The "&Custom" submenu of the code-type menu (found by its title).
static HMENU CustomSubmenu() {
    HMENU codeTypes = CodeTypeMenu();
    const int count = GetMenuItemCount(codeTypes);
    // Runs backwards, so the last submenu with the title wins; a null menu has a count of -1 and
    // skips the loop.
    for (int i = count - 1; i >= 0; i--) {
        HMENU sub = GetSubMenu(codeTypes, i);
        if (!sub) continue;
        char title[64] = {};
        GetMenuStringA(codeTypes, UINT(i), title, sizeof title, MF_BYPOSITION);
        if (strcmp(title, kCustomSubmenuTitle) == 0) return sub;
    }
    return nullptr;
}

static void CopyText(ConstStringPtr text, char out[256]) {
    // The length byte is at most 255, so the cleared buffer always keeps a terminating NUL.
    memset(out, 0, 256);
    if (text) memcpy(out, text + 1, text[0]);
}

// ---- The table ---------------------------------------------------------------------------------

// Stores the menu in the first free entry; with all 30 taken it is not recorded.
static void RecordMenu(MenuHandle menu, int32_t number) {
    // Set even when the menu is null or the table is full, because AppendFontItem builds its
    // commands from it.
    gLastMenuNumber = number;
    if (!menu) return;
    for (MenuTableEntry &entry : gMenuTable) {
        if (entry.menu) continue;
        entry.menu = menu;
        entry.menuNumber = number;
        return;
    }
}

MenuHandle NewMenu(int16_t menuNumber, ConstStringPtr title) {
    HMENU holder = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuA(holder, MF_POPUP, UINT_PTR(popup), "");
    RecordMenu(popup, menuNumber);
    return popup;
}

MenuHandle GetMenu(int16_t menuNumber) {
    HMENU menu = nullptr;
    if (menuNumber == gCodeTypeMenuId) {
        menu = CodeTypeMenu();
    } else {
        // The unsigned cast keeps a negative number from being sign-extended into something other
        // than an integer resource id.
        HMENU loaded = LoadMenuA(nullptr, MAKEINTRESOURCEA(uint16_t(menuNumber)));
        menu = GetSubMenu(loaded, 0);
    }
    RecordMenu(menu, menuNumber);
    return menu;
}

void DeleteMenu(int16_t menuNumber) {
    // This menu belongs to the frame's menu bar, so neither its handle nor its table entry is
    // touched.
    if (menuNumber == gCodeTypeMenuId) return;
    for (MenuTableEntry &entry : gMenuTable) {
        if (!entry.menu || entry.menuNumber != menuNumber) continue;
        DestroyMenu(entry.menu);
        entry.menu = nullptr;
        entry.menuNumber = 0;
        return;
    }
}

// ---- Items -------------------------------------------------------------------------------------

static int AppendFontItem(const LOGFONTA *logFont, const TEXTMETRICA *metrics, DWORD fontType, LPARAM lParam) {
    HMENU menu = reinterpret_cast<HMENU>(lParam);
    // In font menu 142, with one item already present, the next font gets 142 x 1000 + 1 + 1 =
    // 142002. The 64-bit product cannot overflow.
    const int64_t command = int64_t(gLastMenuNumber) * 1000 + GetMenuItemCount(menu) + 1;
    AppendMenuA(menu, MF_STRING, UINT_PTR(command), logFont->lfFaceName);
    // A non-zero result keeps the enumeration going.
    return 1;
}

void AddResMenu(MenuHandle menu, OSType resourceType) {
    if (resourceType != MakeOSType('F', 'O', 'N', 'T') || !menu) return;
    AppendMenuA(menu, MF_STRING, UINT_PTR(kFirstFontCommand), "VintrelAB");
    // The fonts of the current port's device (the frame's when the port has no context).
    HDC dc = gPortDC;
    HDC taken = dc ? nullptr : TakeFrameContext();
    // The callback runs for the fonts before this returns, so a borrowed context can be released
    // right after.
    EnumFontsA(dc ? dc : taken, nullptr, AppendFontItem, reinterpret_cast<LPARAM>(menu));
    if (taken) ReleaseFrameContext(taken);
}

void AppendMenu(MenuHandle menu, ConstStringPtr text) {
    HMENU custom = CustomSubmenu();
    if (!custom) return;
    const int32_t command = kFirstCustomCommand + GetMenuItemCount(custom);
    // With 98 items the command is 15199, the last one allowed; with 99 it would be 15200, which
    // decodes as menu 152, item 0.
    if (command > kLastCustomCommand) return;
    char item[256];
    CopyText(text, item);
    AppendMenuA(custom, MF_STRING, UINT_PTR(command), item);
    // Both menus share one command, so a choice from either decodes alike.
    AppendMenuA(GetSubMenu(MenuBar(), kCustomCodesMenuPosition), MF_STRING, UINT_PTR(command), item);
}

void SetMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text) {
    HMENU itemMenu = GetSubMenu(MenuBar(), kItemMenuPosition);
    const UINT command = UINT(13400 + item);
    char name[256];
    CopyText(text, name);
    // The command is passed twice: first to find the entry, then as its new id, which would
    // otherwise change.
    ModifyMenuA(itemMenu, command, MF_BYCOMMAND | MF_STRING, command, name);
}

int GetMenuItemText(MenuHandle menu, int16_t item, StringPtr text) {
    // The null test comes first so that a null menu never matches an unset gCustomCodeMenu.
    HMENU source = menu && menu == gCustomCodeMenu ? CustomSubmenu() : menu;
    char name[kMenuItemTextMax + 1] = {};
    int length = 0;
    if (source && item >= 1) length = GetMenuStringA(source, UINT(item - 1), name, sizeof name, MF_BYPOSITION);
    if (length < 0) length = 0;
    if (length > kMenuItemTextMax) length = kMenuItemTextMax;
    if (text) {
        text[0] = uint8_t(length);
        memcpy(text + 1, name, size_t(length));
        // The NUL lies beyond the counted text, so the caller's buffer needs length + 2 bytes, up
        // to 33.
        text[length + 1] = 0;
    }
    return length;
}

void CheckItem(MenuHandle menu, int16_t item, int16_t checked) {
    if (checked != 0 && checked != 1) return;
    HMENU options = GetSubMenu(CodeTypeMenu(), kOptionsSubmenuPosition);
    // Item 0 would wrap to a huge unsigned position below.
    if (!options || item < 1) return;
    CheckMenuItem(options, UINT(item - 1), MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem) {
    // Saved now because messages dispatched during the wait may change the current port.
    WindowPtr port = gPortWindow;
    // The menu draws on the port window itself: give up the port's context meanwhile.
    SetPortDC(nullptr);
    if (!TrackPopupMenu(menu, TPM_LEFTBUTTON, left, top, 0, port, nullptr)) {
        SetPort(port);
        return 0;
    }
    // The choice arrives later as a command message to the port window.
    int32_t chosenMenu = 0, chosenItem = 0;
    // Each pass dispatches one message and then judges gLastMessage, not msg. A command ends the
    // wait with a choice, a completed paint continues it, and anything else ends it with 0.
    for (;;) {
        MSG msg{};
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(int(msg.wParam)); // the quit stays for the event loop
            break;
        }
        if (got < 0) break; // nothing can arrive any more
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (gLastMessage == int16_t(WM_COMMAND) && gLastWParam > WPARAM(kMenuCommandFloor)) {
            // Keeps 32 bits rather than 16, since font commands such as 142001 exceed 65535.
            DecodeMenuCommand(int64_t(gLastWParam & 0xFFFFFFFFu), &chosenMenu, &chosenItem);
            break;
        }
        if (gLastMessage == int16_t(WM_PAINT) && msg.hwnd) {
            // A window that the event loop paints keeps its update region: waiting on would take
            // the same paint request for ever.
            if (GetUpdateRect(msg.hwnd, nullptr, FALSE)) break;
            continue;
        }
        break;
    }
    SetPortDC(nullptr);
    SetPort(port);
    // Menu 142, item 1 returns 142 x 65536 + 1 = 9306113.
    return chosenMenu * 65536 + chosenItem;
}

void InsertMenu(MenuHandle menu, int16_t beforeId) {}
void DrawMenuBar() {}
void HiliteMenu(int16_t menuNumber) {}
void DisableItem(MenuHandle menu, int16_t item) {}
void EnableItem(MenuHandle menu, int16_t item) {}

void ResetMenuGlobals() {
    // Entries are only forgotten here; DeleteMenu can no longer find menus recorded earlier.
    for (MenuTableEntry &entry : gMenuTable)
        entry = MenuTableEntry{nullptr, 0};
    gLastMenuNumber = 0;
}
