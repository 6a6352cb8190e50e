// Print settings and single-code printing: "Print.def" and "Therm.def" (written as new files and
// renamed over the old ones), the page set-up, the single code printed under its caption, the
// thermal model and port names, and the registration marks.
#include "layout/printsettings.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/printloop.h"
#include "layout/render.h"
#include "layout/units.h"
#include "output/outputfile.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "symbology/settings.h"
#include "toolbox/files.h"
#include "toolbox/input.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/progress.h"
#include "toolbox/rects.h"
#include "toolbox/resources.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstring>
#include <string>

// The thermal models' names (ThermalModel 1 to 5); the Kestrine's depends on gThermalDirect.
// The longest print or thermal settings file read (they hold a few integers).
static const size_t kSettingsFileLimit = 4096;
static const char *const kThermalModelNames[] = {"", "CItoh EZ-4", "TEC B470", "TEC B570", "Kestrine TT", "Datamax"};
static const char kKestrineDirect[] = "Kestrine DT";

const char kPrintSettingsFile[] = "Print.def";
const char kThermalSettingsFile[] = "Therm.def";

static const unsigned char kNowPrinting[] = "\x0CNow Printing";
static const int kThermalSetupAlert = 49; // "Thermal Printer Setup This printer does not need setting up"
static const int kPortsMenu = 139;
static const int kNtPlatform = 2;

// The single code on the printed page: the layout window's port rectangle less the item-size
// panel, moved right and down by 70 points; the caption and the two rules above it.
constexpr int kItemSizePanel = 64;
constexpr int kItemSizeFooter = 40;
constexpr int kPageOffset = 70;
constexpr int kCaptionLeft = 50;
constexpr int kCaptionBase = 55;
constexpr int kRuleRight = 250;
constexpr int kFirstRule = 60;
constexpr int kSecondRule = 63;
constexpr int kCaptionPoints = 10;

int gThermalModel;
int gThermalPort;
int gThermalStripper;
int gThermalCutter;
int gThermalContinuous;
int gThermalHeat = 10;
int gThermalEjectLength = 10;
int gThermalDirect;
int gThermalSpeed = 5;
int gThermalGapLength = 2;
Handle gPrintRecordHandle;

// ---- The settings files ----------------------------------------------------------------------

// Writes the values as 32-bit little-endian integers into the settings file of that bare name:
// a new file beside it, renamed over it when complete. 0, or -1 when nothing changed.
static int WriteSettingsFile(const char *name, const int32_t *values, int count) {
    char path[1024] = {};
    MakeAppDataPath(path, name);
    if (!path[0]) return -1;
    OutputFile *file = CreateOutputFile(path);
    if (!file) return -1;
    for (int i = 0; i < count; i++) {
        const uint32_t v = uint32_t(values[i]);
        const unsigned char bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        WriteOutputBytes(file, bytes, 4);
    }
    return CommitOutputFile(file) == 0 ? 0 : -1;
}

// Reads `count` 32-bit little-endian integers from the settings file of that bare name. True only
// when the file exists and holds all of them. Anything but a small regular file at the name is set
// aside as damaged (and never waited for).
static bool ReadSettingsValues(const char *name, int32_t *values, int count) {
    char path[1024] = {};
    MakeAppDataPath(path, name);
    if (!path[0] || std::strlen(path) > 255) return false;
    std::string bytes;
    if (ReadSettingsFile(StandInNativePath(path), kSettingsFileLimit, &bytes) != kSettingsFileRead) return false;
    if (bytes.size() < size_t(count) * 4) return false;
    for (int i = 0; i < count; i++) {
        const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data()) + 4 * i;
        values[i] = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    return true;
}

int SavePrintSettings() {
    const int32_t values[5] = {gPrintDownFirst, gDrawCutMarks, gPrintForm, gFourSheetPage, gLabelOrder};
    return WriteSettingsFile(kPrintSettingsFile, values, 5);
}

int LoadPrintSettings() {
    int32_t values[5];
    if (!ReadSettingsValues(kPrintSettingsFile, values, 5)) return 0;
    gPrintDownFirst = values[0];
    gDrawCutMarks = values[1];
    gPrintForm = values[2];
    gFourSheetPage = values[3];
    gLabelOrder = int16_t(values[4]); // kept in 16 bits
    return 0;
}

int SaveThermalSettings() {
    const int32_t values[10] = {gThermalModel,      gThermalPort,     gThermalStripper,    gThermalCutter,
                                gThermalContinuous, gThermalHeat,     gThermalEjectLength, gThermalDirect,
                                gThermalSpeed,      gThermalGapLength};
    return WriteSettingsFile(kThermalSettingsFile, values, 10);
}

int LoadThermalSettings() {
    int32_t values[10];
    if (!ReadSettingsValues(kThermalSettingsFile, values, 10)) return 0;
    int *const targets[10] = {&gThermalModel,      &gThermalPort,     &gThermalStripper,    &gThermalCutter,
                              &gThermalContinuous, &gThermalHeat,     &gThermalEjectLength, &gThermalDirect,
                              &gThermalSpeed,      &gThermalGapLength};
    for (int i = 0; i < 10; i++)
        *targets[i] = values[i];
    return 0;
}

// ---- Page set-up -----------------------------------------------------------------------------

void EnsurePrintRecord() {
    if (gPrintRecordHandle) return;
    gPrintRecordHandle = NewHandle(kPrintRecordSize);
    if (gPrintRecordHandle) PrValidate(gPrintRecordHandle);
}

int PageSetup() {
    if (gThermalPrinting) {
        AlertListString(kThermalSetupAlert);
        return 0;
    }
    const bool nt = GetPlatformId() == kNtPlatform;
    if (!nt) {
        PrOpen();
        EnsurePrintRecord();
    }
    const int result = PrStlDialog(gPrintRecordHandle);
    if (!nt) PrClose();
    return result;
}

// ---- Single-code printing --------------------------------------------------------------------

// A horizontal rule of the pen size from (left, v) to (right, v).
static void DrawRule(int left, int right, int v, int penWidth, int penHeight) {
    PenSize(penWidth, penHeight);
    MoveTo(left, v);
    LineTo(right, v);
}

void PrintSingleCode() {
    if (!gLayoutWindow) return;
    WindowPtr savedPort = nullptr;
    GetPort(&savedPort);
    RenderLayout(0, 0, kRenderScreen);

    Rect target{};
    if (gLayoutWindow) {
        GetPortRect(gLayoutWindow, &target);
        if (gShowItemSize > 0) {
            target.right -= kItemSizePanel;
            target.bottom -= kItemSizePanel + gLayoutHeaderHeight + kItemSizeFooter;
        }
    } else {
        target = gItemRect; // the render closed the window
    }
    OffsetRect(&target, kPageOffset, kPageOffset);

    PrOpen();
    OpenProgressWindow(kNowPrinting);
    EnsurePrintRecord();
    if (StartPrintJob(gPrintRecordHandle, 1, 1, 1, gCopies) <= 0) {
        CloseToolWindow(gProgressWindow, 3);
        PrClose();
        RestorePort(savedPort);
        return;
    }
    PrOpenPage(nullptr, nullptr);
    PenNormal();

    const double sx = GetDeviceCaps(gPrinterDC, LOGPIXELSX) / 72.0;
    const double sy = GetDeviceCaps(gPrinterDC, LOGPIXELSY) / 72.0;
    target.left = int32_t(target.left * sx);
    target.right = int32_t(target.right * sx);
    target.top = int32_t(target.top * sy);
    target.bottom = int32_t(target.bottom * sy);
    MarkPenPosition();

    // The caption: the batch's output name, or the code type's name and a blank; then the text.
    std::string caption = gOutputName[0] ? std::string(gOutputName) : std::string(gCodeTypeName) + " ";
    const int textLength = std::clamp(gHumanTextLength, 0, int(strnlen(gHumanText, kCodeDataSize - 1)));
    caption.append(gHumanText, size_t(textLength));
    static const unsigned char kHelvetica[] = "\x09Helvetica";
    int16_t font = 0;
    GetFNum(kHelvetica, &font);
    TextFont(font);
    TextFace(0);
    TextSize(int32_t(kCaptionPoints * sx));
    MoveTo(int32_t(kCaptionLeft * sx), int32_t(kCaptionBase * sy));
    DrawText(caption.data(), 0, int32_t(caption.size()));

    const int left = int(kCaptionLeft * sx), right = int(kRuleRight * sx);
    DrawRule(left, right, int(kFirstRule * sy), int(sx), int(sy));
    DrawRule(left, right, int(kSecondRule * sy), int(2 * sx), int(2 * sy));
    PenNormal();

    if (gOutputPicture) DrawPicture(gOutputPicture, &target);
    const bool pageFailed = PrClosePage(nullptr) <= 0;
    if (pageFailed && gPrintContinue) ReportPrinterFailure();
    EndPrintJob(pageFailed);
    CloseToolWindow(gProgressWindow, 3);
    PrClose();
    RestorePort(savedPort);
}

// ---- Thermal names ---------------------------------------------------------------------------

static void SetPString(StringPtr s, const char *text) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text, n);
    s[n + 1] = 0;
}

void GetThermalModelName(StringPtr name) {
    if (!name) return;
    const int count = int(sizeof kThermalModelNames / sizeof kThermalModelNames[0]);
    const char *text = gThermalModel > 0 && gThermalModel < count ? kThermalModelNames[gThermalModel] : "";
    if (gThermalModel == kThermalKestrine && gThermalDirect == 1) text = kKestrineDirect;
    SetPString(name, text);
}

void GetThermalPortName(StringPtr name) {
    if (!name) return;
    SetPString(name, "");
    MenuHandle menu = GetMenu(kPortsMenu);
    if (menu && gThermalPort > 0) GetMenuItemText(menu, int16_t(gThermalPort), name);
    DeleteMenu(kPortsMenu);
}

// ---- Registration marks ----------------------------------------------------------------------

// Millimetres as points: the 1/720-inch value (with 0.01 added) divided by 10, truncated.
static int MmToPoints(double mm) {
    return int((mm * 720 / 25.4 + 0.01) / 10);
}

// A line between two points given in points, drawn on the printer's scale.
static void DrawScaledLine(int h1, int v1, int h2, int v2) {
    MoveTo(int32_t(h1 * gPrintScale), int32_t(v1 * gPrintScale));
    LineTo(int32_t(h2 * gPrintScale), int32_t(v2 * gPrintScale));
}

// One registration bar with its lines, from 4 mm to 1 mm above y (points).
static void DrawRegistrationBar(int x, int y) {
    const Rect bar{x - MmToPoints(5.5), y - MmToPoints(4), x + MmToPoints(0.5), y - MmToPoints(1)};
    Rect scaled{int32_t(bar.left * gPrintScale), int32_t(bar.top * gPrintScale), int32_t(bar.right * gPrintScale),
                int32_t(bar.bottom * gPrintScale)};
    PaintRect(&scaled);
    const int lineV = bar.top + MmToPoints(1.5);
    DrawScaledLine(bar.right + MmToPoints(32.5), lineV, bar.right + MmToPoints(32.5) + MmToPoints(20), lineV);
    for (double below : {6.0, 12.0}) {
        const int v = bar.bottom + MmToPoints(below);
        DrawScaledLine(bar.right - MmToPoints(4), v, bar.right - MmToPoints(4) + MmToPoints(1.5), v);
    }
    const int pen = std::max(1, int(3 * gPrintScale));
    PenSize(pen, pen);
    const int lineH = gDrawCutMarks == 2 ? bar.left + MmToPoints(1) - 3 : bar.right - MmToPoints(1) - 3;
    DrawScaledLine(lineH, bar.top + MmToPoints(20.5), lineH, bar.top + MmToPoints(20.5) + MmToPoints(15));
    PenSize(std::max(1, int(gPrintScale)), std::max(1, int(gPrintScale)));
}

void DrawRegistrationMarks(int unused, int y, int flag, int xOrigin) {
    (void)unused;
    if (flag != 0) return;
    const int across = GetLabelsAcross(gSheet);
    const int k = gDrawCutMarks == 2 ? 1 : 0;
    const int64_t pitch = int64_t(gSheet.labelHeight) + gSheet.gapDown;
    PenNormal();
    PenSize(std::max(1, int(gPrintScale)), std::max(1, int(gPrintScale)));
    for (int c = 0; c < across; c++) {
        const int x =
            xOrigin + int((int64_t(gSheet.labelWidth + int64_t(gSheet.gapAcross)) * (c + k) + gSheet.leftMargin) / 10);
        DrawRegistrationBar(x, y);
        // The same bar one label pitch lower, when that bar's top is beyond 1100 points.
        const int lowerY = y + int(pitch / 10);
        if (lowerY - MmToPoints(4) > 1100) DrawRegistrationBar(x, lowerY);
    }
    PenNormal();
}

void ResetPrintSettingsGlobals() {
    gThermalModel = 0;
    gThermalPort = 0;
    gThermalStripper = 0;
    gThermalCutter = 0;
    gThermalContinuous = 0;
    gThermalHeat = 10;
    gThermalEjectLength = 10;
    gThermalDirect = 0;
    gThermalSpeed = 5;
    gThermalGapLength = 2;
    if (gPrintRecordHandle) DisposeHandle(gPrintRecordHandle);
    gPrintRecordHandle = nullptr;
}
