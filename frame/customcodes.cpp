// Custom code types: the Custom folder listed into the two menus of menu 151, a custom type chosen
// from them, and the current settings saved as a new one.
//
// The folder lies in the user's own data folder, beside the code settings file, so that no other
// user can put settings files in front of the program. Every name that goes into a path (a file
// found in the folder, a settings name read from a file, an answer typed in) must be a single file
// name inside the folder first (IsCustomCodeName); files are read by the code settings reader,
// which never reads past its bounds.
#include "frame/customcodes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "frame/settingsfile.h"
#include "frame/trace.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "toolbox/prompts.h"
#include "toolbox/resources.h"
#include "toolbox/strings.h"

const char kCustomCodeFolder[] = "Custom";
int gCustomCodeCount;

static const char kNamePrompt[] = "Name this custom code type";
static const char kForbiddenCharacters[] = "\\/:*?\"<>|";
static const char kBadNameAlert[] = "A custom code type's name has 1 to 31 characters, does not begin with a dot and "
                                    "holds none of \\ / : * ? \" < > |";
static const char kMenusFullAlert[] = "The Custom menu holds 98 code types: save this one under the name of one it "
                                      "holds, or remove one from the Custom folder.";

bool IsCustomCodeName(const char *name) {
    if (!name) return false;
    const size_t length = strnlen(name, kCustomCodeNameLimit + 1);
    if (length == 0 || length > size_t(kCustomCodeNameLimit) || name[0] == '.') return false;
    for (size_t i = 0; i < length; i++) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127 || strchr(kForbiddenCharacters, c)) return false;
    }
    return true;
}

char *GetPublicDataFolder(char *buffer, const char *name) {
    if (!buffer) return buffer;
    buffer[0] = 0;
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, name ? name : ""); // makes the program's data folder
    const size_t length = strlen(path);
    if (!path[0] || length + 2 > size_t(MAX_PATH)) return buffer;
    memcpy(buffer, path, length);
    buffer[length] = '\\';
    buffer[length + 1] = 0;
    return buffer;
}

// The code settings reader's name for a custom type's file: the name inside the Custom folder of
// the data folder where the reader keeps its own file.
static std::string SettingsReference(const char *name) {
    return std::string(kCustomCodeFolder) + "\\" + name;
}

static void ToCounted(const char *text, Str255 counted) {
    const size_t n = strnlen(text, 255);
    counted[0] = uint8_t(n);
    memcpy(counted + 1, text, n);
    counted[n + 1] = 0;
}

static void AppendCustomItem(const char *name) {
    Str255 counted;
    ToCounted(name, counted);
    AppendMenu(gCustomCodeMenu, counted);
    gCustomCodeCount++;
}

// True when an item after "-" carries the name.
static bool MenusHoldName(const char *name) {
    for (int position = 2; position <= gCustomCodeCount + 1; position++) {
        Str255 text;
        GetMenuItemText(gCustomCodeMenu, int16_t(position), text);
        if (strcmp(reinterpret_cast<const char *>(text + 1), name) == 0) return true;
    }
    return false;
}

static void Alert(const char *message) {
    AlertText(message);
}

void ListCustomCodeTypes(MenuHandle menu, int32_t ignored) {
    (void)ignored;
    // The menus are recorded as menu 151 at start-up; a start that recorded none gets it here.
    if (!gCustomCodeMenu) gCustomCodeMenu = menu ? menu : NewMenu(int16_t(kCustomCodeMenu), nullptr);
    FillCustomCodeMenu();
}

// True for the copy of a damaged file that the settings reader set aside ("name.damaged"): it is
// not read again, or each start would say it again and set it aside once more.
static bool IsSetAside(const char *name) {
    const size_t length = strlen(name), suffix = strlen(kDamagedSuffix);
    return length > suffix && strcmp(name + length - suffix, kDamagedSuffix) == 0;
}

void FillCustomCodeMenu() {
    char folder[MAX_PATH];
    GetPublicDataFolder(folder, kCustomCodeFolder);
    if (!folder[0]) return;
    CreateDirectoryA(folder, nullptr); // fails when it exists already
    char pattern[MAX_PATH + 1];
    snprintf(pattern, sizeof pattern, "%s*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (gCustomCodeCount >= kCustomCodeTypeLimit) break;
        if (found.cFileName[0] == '.' || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (!IsCustomCodeName(found.cFileName) || IsSetAside(found.cFileName)) continue;
        char settingsName[256] = {};
        if (!LoadCodeSettings(SettingsReference(found.cFileName).c_str(), settingsName, 1)) continue;
        // The item is chosen by its text: a settings name that names no file here is left out.
        if (!IsCustomCodeName(settingsName)) continue;
        AppendCustomItem(settingsName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

void ChooseCustomCodeType(int32_t item) {
    Str255 text = {};
    GetMenuItemText(gCustomCodeMenu, int16_t(item), text);
    const char *name = reinterpret_cast<const char *>(text + 1);
    TraceStep("ChooseCustomCodeType", name);
    if (!IsCustomCodeName(name)) return;
    char settingsName[256] = {};
    LoadCodeSettings(SettingsReference(name).c_str(), settingsName, 1);
}

void SaveCustomCodeType() {
    char answer[kAnswerTextSize] = {};
    AskString(kNamePrompt, answer, "", "");
    if (!answer[0]) return; // cancelled
    if (!IsCustomCodeName(answer)) {
        Alert(kBadNameAlert);
        return;
    }
    const bool known = MenusHoldName(answer);
    if (!known && gCustomCodeCount >= kCustomCodeTypeLimit) {
        Alert(kMenusFullAlert);
        return;
    }
    char folder[MAX_PATH];
    GetPublicDataFolder(folder, kCustomCodeFolder);
    if (!folder[0]) return;
    CreateDirectoryA(folder, nullptr);
    SaveCodeSettings(SettingsReference(answer).c_str(), answer, 0);
    TraceStep("SaveCustomCodeType", answer);
    // A second item of the same name while there is room, as every save appends one.
    if (gCustomCodeCount < kCustomCodeTypeLimit) AppendCustomItem(answer);
}

void ResetCustomCodeGlobals() {
    gCustomCodeCount = 0;
}
