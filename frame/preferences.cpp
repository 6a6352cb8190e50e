// The preferences file "Pref.def" and the Preferences window: seven check boxes, four thermal
// fields and an OK button, run as a nested event loop.
#include "frame/preferences.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/eventloop.h"
#include "frame/globals/globals.h"
#include "frame/outputmenus.h"
#include "frame/trace.h"
#include "layout/printsettings.h"
#include "layout/render.h"
#include "layout/widgets.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "toolbox/controls.h"
#include "toolbox/interface.h"
#include "toolbox/numbered.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

const char kPreferencesFile[] = "Pref.def";
// The longest preferences file read (it holds nine integers).
static const size_t kPreferencesFileLimit = 4096;

// The first eight values of the file, in its order; the ninth is gPrefFlags (16 bits).
static int *const kFileValues[kPreferencesValueCount - 1] = {
    &gHideUserInterface, &gShowPrintScreen,   &gRepeatPrintForever, &gThermalPrinting,
    &gAskLabelCount,     &gPrintSingleLabels, &gThermalGapLength,   &gPaletteTheme,
};

static const int kLabelList = 137;
static const int kWindowTitle = 11;      // "Preferences"
static const int kFirstFieldLabel = 20;  // "Heat Setting on Thermal", then speed, eject, gap
static const int kButtonTitleList = 139; // 1: "OK"
static const int kOkButton = 2;
static const int16_t kToolWindowKind = 16;
static const Rect kWindowBounds{300, 100, 700, 460};
static const Rect kOkBounds{290, 325, 386, 345};
static const unsigned char kGeneva[] = "\x06Geneva";

// A check box: its corner, the value it shows (a bit of gPrefFlags when `bit` is not 0), the
// corner of its label and the label's catalogue entry.
struct PreferenceBox {
    int x, y;
    int *value;
    int bit;
    int labelX, labelY, label;
};
static const PreferenceBox kBoxes[] = {
    {100, 40, &gHideUserInterface, 0, 120, 50, 12},
    {100, 60, &gShowPrintScreen, 0, 120, 70, 13},
    {100, 80, &gRepeatPrintForever, 0, 120, 90, 14},
    {100, 160, &gAskLabelCount, 0, 120, 170, 18},
    {100, 280, &gPrintSingleLabels, 0, 120, 292, 24},
    {100, 300, nullptr, 1, 120, 312, 25},
    {200, 300, nullptr, 2, 220, 312, 26},
};

// The four fields: rectangle and value.
struct PreferenceField {
    Rect bounds;
    int *value;
};
static const PreferenceField kFields[] = {
    {{80, 200, 115, 215}, &gThermalHeat},
    {{80, 220, 115, 235}, &gThermalSpeed},
    {{80, 240, 115, 255}, &gThermalEjectLength},
    {{80, 260, 115, 275}, &gThermalGapLength},
};
static const int kFieldCount = int(sizeof kFields / sizeof kFields[0]);

static bool gPreferencesRunning; // the window's loop is running
// The window's boxes, fields and clicks are all placed without the palette's strip margin
// (NoLeftMargin), so that a click lands where its box is drawn.

// ---- The file -----------------------------------------------------------------------------------

// The file's path: "Pref.def" in the program's folder, which stands for the user's data folder.
static bool PreferencesPath(char *path, size_t size) {
    char name[300];
    snprintf(name, sizeof name, "%s%s", gProgramFolder, kPreferencesFile);
    return ProgramFilePath(path, size, name) == 0;
}

static void ReadPreferencesFile() {
    char path[MAX_PATH];
    if (!PreferencesPath(path, sizeof path)) return;
    // Only a small regular file is read; anything else at the name is set aside as damaged.
    std::string text;
    if (ReadSettingsFile(StandInNativePath(path), kPreferencesFileLimit, &text) != kSettingsFileRead) return;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const size_t got = std::min<size_t>(text.size(), kPreferencesValueCount * 4);
    // Only values the file holds whole are taken.
    for (size_t i = 0; i < got / 4; i++) {
        const unsigned char *b = bytes + 4 * i;
        const int32_t v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        if (i < size_t(kPreferencesValueCount - 1))
            *kFileValues[i] = v;
        else
            gPrefFlags = uint16_t(uint32_t(v) & 0xFFFFu);
    }
}

void LoadPreferences() {
    ReadPreferencesFile();
    ShowPrefFlagChecks(); // the Options menu's check marks as the bits stand, file or not
}

int SavePreferences() {
    char path[MAX_PATH];
    if (!PreferencesPath(path, sizeof path)) return -1;
    OutputFile *file = CreateOutputFile(path);
    if (!file) return -1;
    for (int i = 0; i < kPreferencesValueCount; i++) {
        const uint32_t v = uint32_t(i < kPreferencesValueCount - 1 ? *kFileValues[i] : int32_t(int16_t(gPrefFlags)));
        const unsigned char bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        WriteOutputBytes(file, bytes, 4);
    }
    return CommitOutputFile(file) == 0 ? 0 : -1;
}

// ---- The window ---------------------------------------------------------------------------------

bool ReadPreferenceNumber(const char *text, int *value) {
    if (!text || !value) return false;
    char *end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 0);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *value = int(v);
    return true;
}

static bool BoxChecked(const PreferenceBox &box) {
    return box.value ? *box.value != 0 : (gPrefFlags & box.bit) != 0;
}

static void ToggleBox(const PreferenceBox &box) {
    if (box.value)
        *box.value = *box.value ? 0 : 1;
    else {
        gPrefFlags = uint16_t(gPrefFlags ^ box.bit);
        ShowPrefFlagChecks();
    }
}

static void SelectGeneva10(int mode) {
    int16_t font = 0;
    GetFNum(kGeneva, &font);
    TextFont(font);
    TextSize(10);
    TextFace(0);
    TextMode(mode);
}

int DrawPreferencesWindow() {
    WindowPtr window = gNumberedWindows[kPreferencesWindowNumber];
    if (!window) return 0;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(window);
    BeginUpdate(window);
    Rect whole;
    GetPortRect(window, &whole);
    SetPaletteBackColor();
    EraseRect(&whole);
    DrawControls(window);
    SelectGeneva10(0);
    for (const PreferenceBox &box : kBoxes) {
        DrawCheckBox(box.x, box.y, BoxChecked(box) ? 1 : 0);
        DrawIndString(int16_t(box.labelX), int16_t(box.labelY), kLabelList, box.label);
    }
    // The fields' labels, right of each field.
    for (int n = 0; n < kFieldCount; n++)
        DrawIndString(int16_t(kFields[n].bounds.right + 5), int16_t(kFields[n].bounds.bottom - 3), kLabelList,
                      kFirstFieldLabel + n);
    EndUpdate(window);
    RestorePort(saved);
    return 0;
}

int PreferencesClick(int16_t part, WindowPtr window, EventRecord *event) {
    (void)part;
    if (!window || !event) return gQuestionDone;
    NoLeftMargin margin;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(window);
    Point p = event->where;
    GlobalToLocal(&p);
    ControlHandle control = nullptr;
    const int field = FindNumberedFieldAt(p.h, p.v, window);
    if (FindControl(p.h, p.v, window, &control) == kControlButtonPart && FindNumberedButton(control) == kOkButton) {
        TrackControl(control, p.h, p.v, nullptr);
        gQuestionButton = kOkButton;
        gQuestionDone = 1;
        gLoopResult = 1;
    } else if (field > 0 && (gFieldFlags[field] & kFieldEditable)) {
        // The field takes the caret, and the keys go to it.
        TEClick(p.h, p.v, (event->modifiers & 4) != 0, gNumberedFields[field]);
        TEActivate(gNumberedFields[field]);
        gActiveFieldNumber = field;
    } else {
        for (const PreferenceBox &box : kBoxes) {
            if (!HitSmallBox(window, box.x, box.y, p.h, p.v)) continue;
            ToggleBox(box);
            DrawPreferencesWindow();
            break;
        }
    }
    RestorePort(saved);
    return gQuestionDone;
}

bool ClosePreferencesWindow(WindowPtr window) {
    if (!window || !gPreferencesRunning || window != gNumberedWindows[kPreferencesWindowNumber]) return false;
    gQuestionButton = kOkButton;
    gQuestionDone = 1;
    gLoopResult = 1;
    return true;
}

// Makes the window with its button and fields, and draws it.
static WindowPtr OpenPreferencesWindow() {
    WindowPtr window =
        NewWindowFromIndString(&kWindowBounds, kLabelList, kWindowTitle, 1, kToolWindowKind, nullptr, 0, 0);
    if (!window) return nullptr;
    NoLeftMargin margin;
    gNumberedWindows[kPreferencesWindowNumber] = window;
    gCurrentWindowNumber = kPreferencesWindowNumber;
    SetPort(window);
    SelectGeneva10(1);
    SetWhiteBackColor();
    gNumberedButtons[kOkButton] = NewButtonFromIndString(window, kOkBounds.left, kOkBounds.top, kOkBounds.right,
                                                         kOkBounds.bottom, kButtonTitleList, 1);
    for (int n = 0; n < kFieldCount; n++) {
        Rect r = kFields[n].bounds;
        TEHandle field = TENew(&r, &r);
        gNumberedFields[n + 1] = field;
        gFieldFlags[n + 1] = kFieldEditable;
        char text[16];
        snprintf(text, sizeof text, "%i", *kFields[n].value);
        TESetText(text, int(strlen(text)), field);
        TEUpdate(&r, field); // on the white back colour: shown as an edit
    }
    gActiveFieldNumber = -1;
    DrawPreferencesWindow();
    return window;
}

// The fields' numbers into their values, while the fields exist.
static void TakeFieldValues() {
    if (gCurrentWindowNumber != kPreferencesWindowNumber) return;
    for (int n = 0; n < kFieldCount; n++) {
        TEHandle field = gNumberedFields[n + 1];
        if (!field) continue;
        char text[254] = {};
        TEGetText(text, sizeof text, field);
        ReadPreferenceNumber(text, kFields[n].value);
    }
}

void RunPreferencesWindow() {
    // A second request while the window runs would close it under its own loop.
    if (gPreferencesRunning) {
        BringToFront(gNumberedWindows[kPreferencesWindowNumber]);
        return;
    }
    WindowPtr saved = nullptr;
    GetPort(&saved);
    CloseNumberedWindow(kPreferencesWindowNumber);
    CloseNumberedWindow(5); // the question window
    CloseNumberedWindow(2);
    WindowPtr window = OpenPreferencesWindow();
    if (!window) {
        RestorePort(saved);
        return;
    }
    gQuestionDone = 0;
    gCurrentWindow = window;
    RestorePort(saved);
    TraceStep("RunPreferencesWindow");

    gPreferencesRunning = true;
    RunEventLoop();
    gPreferencesRunning = false;
    // A Quit ends this loop too: the values are stored as after OK, and then the program's own
    // loop is ended as the Quit asked.
    const int ended = gLoopResult;
    gLoopResult = 0;

    TakeFieldValues();
    gCurrentWindow = gMainWindow;
    if (gNumberedWindows[kPreferencesWindowNumber] == window) CloseNumberedWindow(kPreferencesWindowNumber);
    SavePreferences();
    SaveThermalSettings();
    gQuestionDone = 0;
    RestorePort(saved);
    if (ended < 0) gLoopResult = ended;
}

void ResetPreferencesGlobals() {
    gPreferencesRunning = false;
}
