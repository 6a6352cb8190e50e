// The "&Barcode" menu's output-format, colour-library, option and colour sub-menus, the menu
// bar's "&Item" menu, and the pop-up menus prepared at start-up.
#pragma once

#include <cstdint>

struct HMENU__;

// The pop-up menus InstallPopupMenus prepares: "&Format" (menu 133, the palette's Format box)
// and "&Colour Libraries" (menu 235, the colour page's library box). Null until then.
extern HMENU__ *gFormatMenu;
extern HMENU__ *gColourLibraryMenu;
// Labels of the layout window's items (1 = shown); start at 0 and are not stored.
extern int gShowItemTypes;
extern int gShowItemNumbers;

// True for the menus OutputMenuCommand handles: 133, 134, 235, 236 and 237.
bool IsOutputMenu(int32_t menu);
// A command of those menus (menu x 100 + item), as DoPopupMenuCommand hands it on. Returns 0.
int OutputMenuCommand(int32_t item, int32_t menu);

// At start-up, once gCodeTypeMenuId is 144: records the menu bar's "&Barcode" menu as menu 144,
// loads gFormatMenu and gColourLibraryMenu and makes gCustomCodeMenu (menu 151). Returns 0.
int InstallPopupMenus();

// Checks the Options menu's "Barco Style Margin Indicators" and "EPS Hi Res Preview" items as the
// two bits of gPrefFlags stand (after "Pref.def" is read and after the Preferences window).
void ShowPrefFlagChecks();
// The "&Item" menu's three label items read "Hide ..." while their value is 1, else "Show ...".
void ShowItemLabelTexts();

// The longest folder "Save To Specific Folder" keeps: gSaveFolder's 255 characters, its
// separator included.
constexpr int kSaveFolderLimit = 255;

// Start-up values of the globals above.
void ResetOutputMenuGlobals();
