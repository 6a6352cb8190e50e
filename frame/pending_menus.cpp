// Placeholders for the pop-up menus, the custom code types and the preferences, until their work
// lands in frame/.
#include "frame/pending.h"

void ListCustomCodeTypes(MenuHandle menu) {}

void LoadPreferences() {}

int PreferencesClick(int16_t part, WindowPtr window, EventRecord *event) {
    return 0;
}

void DrawPreferencesWindow() {}

void RunPreferencesWindow() {}

void SaveCustomCodeType() {}

void ChooseCustomCodeType(int32_t item) {}
