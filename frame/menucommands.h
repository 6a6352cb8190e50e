// Menu commands and command keys: the About, File, Edit and Help menus of the frame window's menu
// bar (menu resource "MainWindow"), the Control+letter keys that reach the same commands, and the
// question that offers to save a changed label layout. Every other menu goes to
// DoPopupMenuCommand.
#pragma once

#include <cstdint>

// The menus handled here, and the items of the File menu that other routines call.
enum : int32_t { kAboutMenu = 128, kFileMenu = 129, kEditMenu = 130, kHelpMenu = 131 };
enum FileItem : int32_t {
    kFileNew = 1,
    kFileOpen = 2,
    kFileSave = 3,
    kFileSaveAs = 4,
    kFileExport = 5,
    kFileLabelSetup = 9,
    kFilePrintSetup = 10,
    kFilePrint = 11,
    kFilePrintIfShown = 12, // the toolbar's Print: only with the layout window open
    kFileQuit = 14,
    kFileCloseLayout = 15
};

// choice = menu x 65536 + item. Returns 1.
int DoMenuCommand(int32_t choice);
// False for the choices that cannot change the document (none, About, Help, and Save, Save As,
// Export, Print Setup, Print and Quit of the File menu): they leave the changed flag as it is.
bool MenuChoiceCanChangeDocument(int32_t choice);
// The same for a letter typed with Control (S, P, Q and H reach such commands).
bool CommandKeyCanChangeDocument(int key);
// Item 1: the About window.
void DoAboutMenu(int32_t item);
// Returns 1. New, Open and Quit do nothing more when AskSaveChanges says the layout must stay.
int DoFileMenu(int32_t item);
// 1 for items 3 to 7 (cut, copy, paste, clear, duplicate), else 0.
int DoEditMenu(int32_t item);
// A letter typed with Control: 1 when it was a command; 0 sends it on to the layout commands.
int DoCommandKey(int key);
// When the label layout has changed since it was opened or saved, asks whether to save it and
// saves it on the first answer. False when the save was chosen but the layout was not saved (file
// dialog cancelled, a failed write): the caller then gives up what it was doing and keeps the
// layout. True otherwise (nothing to ask, "Don't Save", or saved).
bool AskSaveChanges();
// Hands a letter to the layout's letter commands (LayoutKeyCommand), noting it in the trace.
void HandToLayoutCommands(int letter);
// Closes the layout window (with its scroll bars) and makes the palette the current port.
void CloseLayoutWindow();
