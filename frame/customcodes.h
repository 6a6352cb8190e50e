// Custom code types: complete code settings saved under a name of the user's choosing in the
// folder "Custom" of the program's per-user data folder, listed at start-up into the "&Custom"
// sub-menu of "&Barcode" and the menu bar's "Custom Codes" (both menu 151: "-" is 15101, the
// custom types 15102 onwards), chosen from there and saved from "Save Custom Code Type".
#pragma once

#include <cstdint>

#include "toolbox/menus.h"

constexpr int32_t kCustomCodeMenu = 151;
// The folder's name inside the per-user data folder.
extern const char kCustomCodeFolder[];
// Longest name a custom type may have: the menu hands back at most this many characters.
constexpr int kCustomCodeNameLimit = 31;
// Most custom types the menus hold (commands 15102 to 15199).
constexpr int kCustomCodeTypeLimit = int(kLastCustomCommand - kFirstCustomCommand);

extern int gCustomCodeCount; // custom types in the menus (the items after "-")

// True when `name` can be a custom type's file in the Custom folder: 1 to 31 characters, no
// control character, none of \ / : * ? " < > |, and not beginning with "." (so never "." or
// ".."): it stays one file inside the folder.
bool IsCustomCodeName(const char *name);
// The path of the sub-folder `name` of the program's per-user data folder, ending in "\", into
// `buffer` (at least MAX_PATH bytes); the program's data folder is made when missing. Empty when
// the folder has no path. Returns buffer.
char *GetPublicDataFolder(char *buffer, const char *name);
// At start-up, with gCustomCodeMenu: lists the Custom folder into the menus.
void ListCustomCodeTypes(MenuHandle menu, int32_t ignored = 0);
// Makes the Custom folder when missing and appends every custom type found in it (by the settings
// name it holds, in the order of the files' names), loading each one's settings in turn. Files
// whose name or settings name is no custom type's name are left out; at most 98 are listed.
void FillCustomCodeMenu();
// Loads the custom type that item n of the "&Custom" sub-menu names (its settings name shown as
// the code type's name). Nothing changes when there is no such file.
void ChooseCustomCodeType(int32_t item);
// Asks for a name, saves the current code settings under it and appends it to the menus. A name
// that cannot be a custom type's, or a new name once the menus are full, is refused with an alert
// and nothing is written. Saving under a name the menus hold replaces its file.
void SaveCustomCodeType();

// Start-up values of the count.
void ResetCustomCodeGlobals();
