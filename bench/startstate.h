// The program's start state in the benchmark's own process: what main and WinMain do to the globals
// before the event loop takes the first message (frame/main.cpp, StartProgram and RunApplication up
// to RunEventLoop), so that a benchmark that calls the program's routines directly makes the files
// the running program makes. The benchmarks that use it compare their files with the running
// program's, byte for byte, so a start step added to the program and missing here shows.
//
// The calling process's HOME, XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR should be folders
// of the benchmark's own: the start reads the settings there and opens the automation server's
// socket (which nothing here serves).
#pragma once

#include "frame/customcodes.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/menucommands.h"
#include "frame/outputmenus.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/settingsfile.h"
#include "frame/startup.h"
#include "frame/startvalues.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/printsettings.h"
#include "layout/selection.h"
#include "layout/startup.h"
#include "layout/toolwindows.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "symbology/apply.h"
#include "toolbox/textcopy.h"

#include <cstdlib>
#include <cstring>

namespace startstate {

// The start, as the program makes it (the settings file's name as RunApplication's).
inline bool Start() {
    SetStartUpValues();
    static char commandLine[1] = "";
    if (!StartProgram(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL)) return false;
    // RunApplication, before its event loop.
    InitWindowTables();
    char folder[256] = {};
    GetModuleFolder(254, folder);
    const size_t length = std::strlen(folder);
    if (length > 0 && folder[length - 1] != '\\' && folder[length - 1] != '/' && length < 254) {
        char path[256] = {};
        GetModuleFileNameA(nullptr, path, sizeof path);
        folder[length] = path[length] == '/' ? '/' : '\\';
        folder[length + 1] = 0;
    }
    CopyCut(gProgramFolder, sizeof gProgramFolder, folder);
    LoadPreferences();
    gDesignToolsShown = 1;
    gPaletteTheme = 1;
    gExportSheetLayout.labelWidth = 0;
    ResetSheetLayout();
    CreateMainWindow();
    ListCustomCodeTypes(gCustomCodeMenu);
    if (!LoadCodeSettings("vintrel6e.def", gCodeSettingsName, 0)) ApplyCodeType();
    LoadThermalSettings();
    gCurrentWindow = gMainWindow;
    GetSelectedItemKinds(&gSelectedKinds);
    ActivateFocusedField();
    OpenStartupDocument();
    // What the start made is given back at the end of the run, as the tests' fixture gives it back
    // between tests (the start-up values release the windows, contexts and surfaces).
    static bool ending = false;
    if (!ending) {
        ending = true;
        std::atexit([] { SetStartUpValues(); });
    }
    return true;
}

// The Barcode menu's Format "600 dpi BMP To File" (menu 133, item 19), chosen as a person chooses it.
inline void ChooseBmp600() {
    DoMenuCommand((133 << 16) | 19);
}

} // namespace startstate
