// Placeholders for the settings files and the automation server until their work lands in frame/
// and platform/dde: the code settings file keeps the settings name and the code type (the first
// three of its records, in the file's own record form), the automation server's start succeeds
// without a server, and the coupon dialog does nothing. PrintAfterCommand is whole.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/pending.h"
#include "frame/trace.h"
#include "layout/editing.h"
#include "layout/layoutwindow.h"
#include "layout/printsetup.h"
#include "layout/selection.h"
#include "platform/shell/shell.h"
#include "symbology/apply.h"
#include "symbology/settings.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

static const char kRecordEnd[] = "<end>\r\n";

// The file in the settings folder that a bare name names.
static std::string SettingsPath(const char *file) {
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, file ? file : "");
    return path[0] ? StandInNativePath(path) : std::string();
}

int SaveCodeSettings(const char *file, const char *settingsName, int unused) {
    const std::string path = SettingsPath(file);
    if (path.empty()) return 0;
    const std::string name = settingsName ? settingsName : "";
    std::string text;
    text += std::to_string(name.size()) + kRecordEnd;
    text += name + kRecordEnd;
    text += std::to_string(gCodeFamily) + kRecordEnd;
    text += std::to_string(gCodeVariant) + kRecordEnd;
    // Written to a new file beside it and renamed over the old one once complete.
    const std::string fresh = path + ".new";
    FILE *out = fopen(fresh.c_str(), "wb");
    if (!out) return 0;
    const bool written = fwrite(text.data(), 1, text.size(), out) == text.size();
    if (fclose(out) != 0 || !written || rename(fresh.c_str(), path.c_str()) != 0) remove(fresh.c_str());
    return 0;
}

// The next record's text (before "<end>" and its line break); false when none follows.
static bool NextRecord(const std::string &text, size_t *pos, std::string *record) {
    const size_t end = text.find("<end>", *pos);
    if (end == std::string::npos) return false;
    *record = text.substr(*pos, end - *pos);
    *pos = end + 5;
    if (*pos < text.size() && text[*pos] == '\r') ++*pos;
    if (*pos < text.size() && text[*pos] == '\n') ++*pos;
    return true;
}

int LoadCodeSettings(const char *file, char *settingsName, int showName) {
    const std::string path = SettingsPath(file);
    FILE *in = path.empty() ? nullptr : fopen(path.c_str(), "rb");
    if (!in) return 0;
    std::string text(32767, '\0');
    text.resize(fread(text.data(), 1, text.size(), in));
    fclose(in);
    size_t pos = 0;
    std::string record;
    NextRecord(text, &pos, &record); // the name's length
    if (NextRecord(text, &pos, &record) && settingsName) {
        strncpy(settingsName, record.c_str(), 255);
        settingsName[255] = 0;
    }
    gCodeFamily = NextRecord(text, &pos, &record) ? atoi(record.c_str()) : 0;
    gCodeVariant = NextRecord(text, &pos, &record) ? atoi(record.c_str()) : 0;
    ApplyCodeType();
    return 1;
}

int StartDdeServer() {
    return 1; // no automation server yet: start-up goes on as if it had started
}

void PrintAfterCommand() {
    TraceStep("PrintAfterCommand");
    SelectAllItems(0);
    InvalPaletteWindow();
    ResetPaletteFocus();
    if (gLayoutWindow) {
        Rect whole;
        GetPortRect(gLayoutWindow, &whole);
        InvalWindowRect(gLayoutWindow, &whole);
    }
    gShowPrintScreen = 1;
    OpenPrintSetupWindow(); // printing goes on from the window, which ends the freeze when done
}

void RunCouponDialog() {
    TraceStep("RunCouponDialog");
}

void ResetPendingPaletteGlobals();

void ResetPendingGlobals() {
    ResetPendingPaletteGlobals();
}
