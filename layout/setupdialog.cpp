// The "Layout" dialog of the sheet set-up: running it, and its start, unit and OK functions on
// the document's sheet.
#include "layout/setupdialog.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "layout/globals/sheet.h"
#include "layout/units.h"
#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"
#include "toolbox/numbers.h"

using PortableViews::FindControlById;
using PortableViews::LayoutControl;
using PortableViews::PortString;

// Command ids of the dialog's fields and radios.
enum : int {
    kFieldPageWidth = 103,
    kFieldPageHeight = 105,
    kFieldTopMargin = 110,
    kFieldLeftMargin = 112,
    kFieldAcross = 123,
    kFieldDown = 122,
    kFieldLabelWidth = 133,
    kFieldLabelHeight = 134,
    kFieldGapAcross = 128,
    kFieldGapDown = 127,
    kFieldGapColumn = 116,
    kFieldGapWidth = 118,
    kRadioInches = 147, // 147 to 150: inches, cm, mm, points
    kRadioPoints = 150
};

// The length fields, in the order the unit change converts them.
static const int kLengthFields[] = {kFieldPageWidth,  kFieldPageHeight, kFieldTopMargin,
                                    kFieldLeftMargin, kFieldLabelWidth, kFieldLabelHeight,
                                    kFieldGapDown,    kFieldGapAcross,  kFieldGapWidth};

static void WriteField(std::vector<LayoutControl> &controls, int id, const char *text) {
    PortableViews::SetControlText(FindControlById(controls, id), PortString(text));
}

// A length in 1/720 inch, shown in the dialog's unit at its precision.
static void WriteLength(std::vector<LayoutControl> &controls, int id, double length) {
    char text[64];
    FormatLength(length, gUnits, text, sizeof text);
    WriteField(controls, id, text);
}

static void WriteCount(std::vector<LayoutControl> &controls, int id, long count) {
    char text[32];
    snprintf(text, sizeof text, "%ld", count);
    WriteField(controls, id, text);
}

// The field's number; 0 when it is empty or does not read as one.
static double ReadField(std::vector<LayoutControl> &controls, int id) {
    PortString text;
    PortableViews::GetControlText(FindControlById(controls, id), text);
    double value = 0;
    ParseRealCString(&value, text.Text());
    return std::isfinite(value) ? value : 0;
}

// A real as a 32-bit value, rounded; out-of-range values stop at the ends of the range.
static int32_t RoundToInt32(double value) {
    if (!(value > INT32_MIN)) return INT32_MIN;
    if (value >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(std::lround(value));
}

// The whole part, likewise kept in range.
static int32_t WholePart(double value) {
    return RoundToInt32(std::trunc(value));
}

int SetupLayoutDialog(HWND dialog, std::vector<LayoutControl> &controls) {
    gSheetEdit = gSheet;
    if (gSheetEdit.across == 0) gSheetEdit.across = 1;
    if (gSheetEdit.down == 0) gSheetEdit.down = 1;
    for (int id = kRadioInches; id <= kRadioPoints; id++)
        PortableViews::SetControlCheck(FindControlById(controls, id), BST_UNCHECKED);
    if (gUnits >= kUnitInch && gUnits <= kUnitPoint)
        PortableViews::SetControlCheck(FindControlById(controls, kRadioInches + gUnits), BST_CHECKED);
    WriteLength(controls, kFieldPageWidth, gSheetEdit.pageWidth);
    WriteLength(controls, kFieldPageHeight, gSheetEdit.pageHeight);
    WriteLength(controls, kFieldTopMargin, gSheetEdit.topMargin);
    WriteLength(controls, kFieldLeftMargin, gSheetEdit.leftMargin);
    WriteCount(controls, kFieldAcross, GetLabelsAcross(gSheetEdit));
    WriteCount(controls, kFieldDown, GetLabelsDown(gSheetEdit));
    WriteLength(controls, kFieldLabelWidth, gSheetEdit.labelWidth);
    WriteLength(controls, kFieldLabelHeight, gSheetEdit.labelHeight);
    WriteLength(controls, kFieldGapAcross, gSheetEdit.gapAcross);
    WriteLength(controls, kFieldGapDown, gSheetEdit.gapDown);
    WriteCount(controls, kFieldGapColumn, GetCentreGapColumn(gSheetEdit));
    WriteLength(controls, kFieldGapWidth, GetCentreGapWidth(gSheetEdit));
    return 0;
}

int ConvertUnitField(HWND field, int oldUnit, int newUnit) {
    PortString text;
    PortableViews::GetControlText(field, text);
    double value = 0;
    ParseRealCString(&value, text.Text());
    // Through the length as it is kept (whole 1/720 inch), so that a change of unit and back
    // shows what was typed.
    char converted[64];
    FormatLength(RoundedLength(value, oldUnit), newUnit, converted, sizeof converted);
    PortableViews::SetControlText(field, PortString(converted));
    return 0;
}

int ChangeLayoutUnit(HWND control, int index, std::vector<LayoutControl> &controls) {
    int unit = kUnitInch;
    for (int id = kRadioInches; id <= kRadioPoints; id++) {
        if (PortableViews::GetControlCheck(FindControlById(controls, id)) == BST_CHECKED) {
            unit = id - kRadioInches;
            break;
        }
    }
    for (int id : kLengthFields)
        ConvertUnitField(FindControlById(controls, id), gUnits, unit);
    gUnits = unit;
    return 0;
}

int AcceptLayoutDialog(std::vector<LayoutControl> &controls) {
    SheetLayout sheet = gSheetEdit;
    // The counts carry the centre gap: its column, and its width in whole 1/720 inch.
    sheet.across = RoundToInt32(double(WholePart(ReadField(controls, kFieldAcross))) +
                                double(WholePart(ReadField(controls, kFieldGapColumn) * kCentreGapFactor)));
    sheet.down =
        RoundToInt32(double(WholePart(ReadField(controls, kFieldDown))) +
                     kCentreGapFactor * double(RoundToInt32(FromDisplayUnits(ReadField(controls, kFieldGapWidth)))));
    // Lengths in thousandths of 1/720 inch, rounded: a length shown with six decimals reads back
    // as the length it was.
    const struct {
        int32_t *length;
        int field;
    } lengths[] = {{&sheet.gapAcross, kFieldGapAcross},   {&sheet.gapDown, kFieldGapDown},
                   {&sheet.labelWidth, kFieldLabelWidth}, {&sheet.labelHeight, kFieldLabelHeight},
                   {&sheet.leftMargin, kFieldLeftMargin}, {&sheet.topMargin, kFieldTopMargin},
                   {&sheet.pageWidth, kFieldPageWidth},   {&sheet.pageHeight, kFieldPageHeight}};
    for (const auto &entry : lengths)
        *entry.length = RoundToInt32(FromDisplayUnits(ReadField(controls, entry.field)) * 1000);
    if (CheckSheetSetup(sheet)) {
        gEditingExportSheet = 0;
        return 1;
    }
    if (sheet.flags < kSheetTenthPoints) sheet.flags += kSheetTenthPoints;
    const int16_t last = gSheetEdit.lastItemIndex;
    gSheet = sheet;
    for (int32_t *length : {&gSheet.pageWidth, &gSheet.pageHeight, &gSheet.labelWidth, &gSheet.labelHeight,
                            &gSheet.topMargin, &gSheet.leftMargin, &gSheet.gapAcross, &gSheet.gapDown})
        *length = ThousandthsToLength(*length);
    gSheet.lastItemIndex = last;
    return 0;
}

void InstallLayoutDialogFunctions() {
    PortableViews::gLayoutDialogFunctions = {SetupLayoutDialog, ChangeLayoutUnit, AcceptLayoutDialog};
}

int RunLayoutSetupDialog() {
    InstallLayoutDialogFunctions();
    PortableViews::RunXmlDialog("Layout.xml", "Layout");
    RefreshLayoutWindowForSheet();
    return 0;
}
