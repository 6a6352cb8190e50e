// The label stock catalogue and the sheet templates.
#include "layout/stock.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/layoutfile.h"
#include "layout/setupwindow.h"
#include "layout/units.h"
#include "platform/shell/shell.h"
#include "platform/user/user.h"
#include "toolbox/files.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

// Fills the edited sheet gSheetEdit from two sources, a row of the stock catalogue or a template
// file, and writes templates back. The catalogue is read from the start on each call; on the way
// the line at gStockSelection is parsed, converted by LoadStock and shown in the set-up window's
// fields. The selection is therefore the state that ties the list box, the window's drawing and
// the catalogue together, and it has to be set before a read.
static const char kCatalogueName[] = "Label\\Labels.tmp";
// The fields after the name: counts, lengths in millimetres, a code of up to 4 characters and
// four numbers that are read and not used, then the page size.
static const char kStockFormat[] =
    "%d,%d,%lfmm,%lfmm,%lfmm,%lfmm,%lfmm,%lfmm,%lfmm,%lfmm,%d,%lfmm,%4s,%d,%d,%d,%d,%lfmm,%lfmm";
// The number of values kStockFormat stores; sscanf returns it when a line runs through to the page
// height.
static const int kStockFields = 19;
static const int kLineBytes = 1024;
static const double kFirstPageWidth = 210, kFirstPageHeight = 298;
static const int kTemplateFileNumber = 1;
static const Rect kStockListArea{12, 82, 324, 253};
static const Rect kPreviewArea{350, 0, 560, 300};

namespace {

struct LabelStock {
    char name[kStockTextSize];
    int across, down;
    double width, height, top, unused6, left, unused8, gapAcross, gapDown;
    int gapColumn;
    double gapWidth;
    char code[5];
    int unused[4];
    double pageWidth, pageHeight;
};

} // namespace

// Millimetres to thousandths of 1/720 inch, truncated.
static int32_t Thousandths(double mm) {
    // FromDisplayUnits converts from gUnits, so the caller must have set that to millimetres. 254
    // mm is 10 inches, or 7200 units, and gives about 7200000.
    const double v = FromDisplayUnits(mm) * 1000;
    // Written as a negated test so that a NaN fails it too; converting a NaN or an out-of-range
    // double to int32_t is undefined, and 0 is returned instead.
    if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
    return int32_t(v);
}

static void LoadStock(const LabelStock &s) {
    // gUnits is switched for the conversions and put back before the fields are refilled, so they
    // show the stock in the user's unit.
    const int savedUnits = gUnits;
    gUnits = kUnitMm;
    SheetLayout &e = gSheetEdit;
    // The count sits in the remainder and the centre-gap column above it: 3 across with gap column
    // 2 is 3 + 1280 x 2 = 2563. The remainders keep a large count from spilling into the column.
    e.across =
        int32_t(uint32_t(s.across) % kCentreGapFactor + kCentreGapFactor * uint32_t(s.gapColumn % kCentreGapFactor));
    const double gapUnits = FromDisplayUnits(s.gapWidth);
    // Kept in whole 1/720 inch, not thousandths: 10 mm gives 283, and with 7 down the member
    // becomes 283 x 1280 + 7 = 362247. The limit of 1600000 keeps the coded value within int32_t.
    const uint32_t gapWidth = gapUnits > 0 && gapUnits < 1600000 ? uint32_t(gapUnits) : 0;
    e.down = int32_t(uint32_t(s.down) % kCentreGapFactor + kCentreGapFactor * gapWidth);
    e.labelWidth = Thousandths(s.width);
    e.labelHeight = Thousandths(s.height);
    e.topMargin = Thousandths(s.top);
    e.leftMargin = Thousandths(s.left);
    e.gapAcross = Thousandths(s.gapAcross);
    e.gapDown = Thousandths(s.gapDown);
    e.pageWidth = Thousandths(s.pageWidth);
    e.pageHeight = Thousandths(s.pageHeight);
    gUnits = savedUnits;
    if (gSheetSetupWindow) {
        WindowPtr list = gSetupButtons[5];
        if (list) SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        FillSheetSetupFields();
        if (list) SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    }
}

int ReadLabelStockCatalogue(char *text, int mode) {
    HSetVol(nullptr, 0, 0);
    const std::string path = std::string(gProgramFolder) + kCatalogueName;
    FILE *file = StandInFopen(path.c_str(), "r");
    if (!file) return -1;
    char line[kLineBytes];
    // A line longer than the buffer is read to its end and the rest dropped.
    auto readLine = [&](char *buffer) -> bool {
        if (!fgets(buffer, kLineBytes, file)) return false;
        if (!std::strchr(buffer, '\n')) {
            int c;
            while ((c = fgetc(file)) != EOF && c != '\n') {
            }
        }
        buffer[std::strcspn(buffer, "\r\n")] = 0;
        return true;
    };
    int count = 0;
    if (readLine(line)) { // the heading
        LabelStock stock{};
        stock.pageWidth = kFirstPageWidth;
        stock.pageHeight = kFirstPageHeight;
        while (readLine(line)) {
            const char *comma = std::strchr(line, ',');
            if (!comma) {
                if (line[0] == 0) continue; // a blank line, such as the last one
                // A line with text but no comma ends the reading; the stocks counted before it
                // stand.
                break;
            }
            count++;
            std::snprintf(stock.name, sizeof stock.name, "%.*s", int(comma - line), line);
            // Saved because sscanf may store the width and stop before the height; the pair is
            // then put back together.
            const double pageWidth = stock.pageWidth, pageHeight = stock.pageHeight;
            const int read =
                std::sscanf(comma + 1, kStockFormat, &stock.across, &stock.down, &stock.width, &stock.height,
                            &stock.top, &stock.unused6, &stock.left, &stock.unused8, &stock.gapAcross, &stock.gapDown,
                            &stock.gapColumn, &stock.gapWidth, stock.code, &stock.unused[0], &stock.unused[1],
                            &stock.unused[2], &stock.unused[3], &stock.pageWidth, &stock.pageHeight);
            // A line that ends before the page size keeps the page size of the line before it.
            if (read < kStockFields) {
                stock.pageWidth = pageWidth;
                stock.pageHeight = pageHeight;
            }
            // Rows count from 0, so selection 0 is the first stock after the heading. The load
            // happens in both modes; a selection of -1 matches no line.
            if (count - 1 == gStockSelection) LoadStock(stock);
            // The buffer is reused for each stock, so the caller is left with the line of the last
            // one read.
            const int length = std::snprintf(text, kStockTextSize, "%s %0.2f x %0.2fmm %d across x %d down", stock.name,
                                             stock.width, stock.height, stock.across, stock.down);
            // A line longer than the list holds (a long name, absurd sizes) is shown cut, marked so.
            if (length >= kStockTextSize) std::memcpy(text + kStockTextSize - 4, "...", 4);
            if (mode == 1 && gSetupButtons[5]) AddListBoxItem(gSetupButtons[5], count - 1, text);
        }
    }
    fclose(file);
    return count;
}

int GetStockListSelection(WindowPtr list) {
    return list ? GetListBoxSelection(list) : -1;
}

int StockListSelectionChanged() {
    // Set before the redraw, since DrawSheetSetupWindow loads the stock of this row in template
    // mode.
    gStockSelection = GetStockListSelection(gSetupButtons[5]);
    if (gSheetSetupWindow) {
        InvalWindowRect(gSheetSetupWindow, &kStockListArea);
        InvalWindowRect(gSheetSetupWindow, &kPreviewArea);
        DrawSheetSetupWindow();
    }
    return 0;
}

void StockListDoubleClick() {
    ApplySheetSetup();
}

int OpenSheetTemplate() {
    SFReply reply{};
    Str255 prompt = {0};
    const OSType type = MakeOSType('L', 'A', 'T', 'E');
    SFGetFile(0, 0, prompt, nullptr, 1, &type, nullptr, &reply);
    if (reply.good) {
        const std::string path(reinterpret_cast<const char *>(reply.fName + 1), reply.fName[0]);
        OpenNumberedFile("I", kTemplateFileNumber, path.c_str(), 0, 0, 0);
        // What the file does not hold keeps the values it had.
        unsigned char bytes[kSheetBytes];
        WriteSheetBytes(gSheetEdit, bytes);
        int32_t count = kSheetBytes;
        FSRead(gFileRefNums[kTemplateFileNumber], &count, bytes);
        CloseNumberedFile(kTemplateFileNumber);
        ReadSheetBytes(gSheetEdit, bytes, kSheetBytes);
    }
    FillSheetSetupFields();
    if (gSheetSetupWindow) {
        Rect all;
        GetPortRect(gSheetSetupWindow, &all);
        InvalWindowRect(gSheetSetupWindow, &all);
    }
    return 0;
}

int SaveSheetTemplate() {
    SetFileCreatorAndType(MakeOSType('J', 'Q', 'T', 'W'), MakeOSType('L', 'A', 'T', 'E'));
    SFReply reply{};
    Str255 prompt = {8, 'S', 'a', 'v', 'e', ' ', 't', 'o', ':'};
    Str255 proposal = {0};
    SFPutFile(0, 0, prompt, proposal, nullptr, &reply);
    if (!reply.good) return 0; // cancelled: nothing to say
    const std::string path(reinterpret_cast<const char *>(reply.fName + 1), reply.fName[0]);
    unsigned char bytes[kSheetBytes];
    // The lengths go out as gSheetEdit holds them, in thousandths, so a template does not match
    // the 1/720 inch header of a layout file.
    WriteSheetBytes(gSheetEdit, bytes);
    const int result = WriteFileInPlace(path.c_str(), [&](int16_t ref) {
        int32_t count = kSheetBytes;
        return FSWrite(ref, &count, bytes) == noErr;
    });
    if (result != 0) {
        AlertListString(33); // "Error creating file"
        return 0;
    }
    return 1;
}
