// Menus: the Menu Manager calls on the frame window's menu bar (menu resource "MainWindow") and
// on pop-up menus loaded from the program's menu resources (resources/MENU/<number>.rc, each one
// pop-up whose items carry the commands menu x 100 + item). Menus are known by number; commands
// above 12800 stand for menu and item (DecodeMenuCommand).
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct HMENU__;
typedef HMENU__ *MenuHandle;

// One recorded menu; an entry whose menu is null is free.
struct MenuTableEntry {
    MenuHandle menu;
    int32_t menuNumber;
};
constexpr int kMenuTableSize = 30;
extern MenuTableEntry gMenuTable[kMenuTableSize];
extern int32_t gLastMenuNumber; // the number given to the last NewMenu or GetMenu

// Positions in the menu bar and in the code-type menu.
constexpr int kItemMenuPosition = 3;        // "&Item": commands 13404 to 13409
constexpr int kCodeTypeMenuPosition = 4;    // the code-type menu (gCodeTypeMenuId)
constexpr int kCustomCodesMenuPosition = 5; // "Custom Codes"
constexpr int kOptionsSubmenuPosition = 3;  // "&Options" inside the code-type menu
constexpr int32_t kFirstCustomCommand = 15101;
constexpr int32_t kLastCustomCommand = 15199;
constexpr int32_t kFirstFontCommand = 142001; // "VintrelAB", the first item of the font menu 142

// A command id c above 12800: menu c / 100 and item c mod 100 up to 100000, above that menu
// c / 1000 and item c mod 1000. False (menu and item 0) for ids up to 12800.
bool DecodeMenuCommand(int64_t id, int32_t *menu, int32_t *item);

// A new empty pop-up menu (the single item of a new holder menu), recorded under the number.
MenuHandle NewMenu(int16_t menuNumber, ConstStringPtr title);
// For gCodeTypeMenuId the code-type menu of the menu bar; otherwise the pop-up of menu resource n,
// freshly loaded (null when there is none). Recorded under the number.
MenuHandle GetMenu(int16_t menuNumber);
// Destroys the menu of the first table entry with the number and frees the entry; never the
// code-type menu.
void DeleteMenu(int16_t menuNumber);
// 'FONT': appends "VintrelAB" (142001), then every font of the current port's device, each with
// command gLastMenuNumber x 1000 + (the item count before the append + 1). Other types: nothing.
void AddResMenu(MenuHandle menu, OSType resourceType);
// Appends a custom code type to the "&Custom" submenu of the code-type menu and to the menu bar's
// "Custom Codes" menu, with command 15101 + that submenu's item count; refused once the command
// would pass 15199 (it would stand for another menu). The menu argument is ignored.
void AppendMenu(MenuHandle menu, ConstStringPtr text);
// Renames the "&Item" menu's entry whose command is 13400 + item; the command stays.
void SetMenuItemText(MenuHandle menu, int16_t item, ConstStringPtr text);
// The text of the entry at position item - 1 (at most 31 characters) as a Str255; for
// gCustomCodeMenu the "&Custom" submenu of the code-type menu is read. Returns the length.
int GetMenuItemText(MenuHandle menu, int16_t item, StringPtr text);
// Sets (1) or clears (0) the check mark of the entry at position item - 1 of the "&Options"
// submenu; other values do nothing. The menu argument is ignored.
void CheckItem(MenuHandle menu, int16_t item, int16_t checked);
// Shows the pop-up menu at the screen point (left, top), owned by the port window, and waits for
// the choice: menu x 65536 + item, or 0 when the menu was closed without one or cannot be shown.
// The port's drawing context is given up meanwhile and taken fresh afterwards.
int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem);
// Do nothing.
void InsertMenu(MenuHandle menu, int16_t beforeId);
void DrawMenuBar();
void HiliteMenu(int16_t menuNumber);
void DisableItem(MenuHandle menu, int16_t item);
void EnableItem(MenuHandle menu, int16_t item);

// Start-up values of the menu table.
void ResetMenuGlobals();
