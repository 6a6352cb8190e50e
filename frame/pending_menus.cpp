// Placeholders for the menus of code types, output formats, colours, options and items, the
// palette's pop-up menus, the custom code types and the preferences, until their work lands in
// frame/. Menu commands are recorded in the trace and change nothing.
#include <cstdio>

#include "frame/pending.h"
#include "frame/trace.h"
#include "layout/layoutwindow.h"

int DoPopupMenuCommand(int32_t item, int32_t menu) {
    if (item == 0) return 0;
    char command[24];
    snprintf(command, sizeof command, "%d", int(menu * 100 + item));
    TraceStep("DoPopupMenuCommand", command);
    LayoutPopupMenuCommand(item, menu); // the layout windows' own menus (Scale, Object Align, Shape)
    return 0;
}

int InstallPopupMenus() {
    GetMenu(int16_t(gCodeTypeMenuId));
    return 0;
}

void ListCustomCodeTypes(MenuHandle menu) {}

void LoadPreferences() {}

int PreferencesClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}

void DrawPreferencesWindow() {}
