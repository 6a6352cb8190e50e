// Length units, the centre gap, the palette's geometry fields and the sheet set-up's rules.
#include "layout/units.h"

#include "frame/globals/globals.h"
#include "layout/selection.h"
#include "platform/user/user.h"
#include "toolbox/numbers.h"
#include "toolbox/pens.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/progress.h"
#include "toolbox/strings.h"
#include "toolbox/textedit.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// A length in 1/720 inch in the unit; an unknown unit leaves it as it is.
static double ToUnit(double u, int unit) {
    // Lengths are held in 1/720 inch, ten to a point, so 720 comes out as 1 inch, 2.54 cm, 25.4
    // mm, 72 points or 812 press dots. FormatLength converts there and back to test its result, so
    // each factor here must stay the exact inverse of the one in FromUnit.
    switch (unit) {
    case kUnitInch:
        return u / 720;
    case kUnitCm:
        return u * 2.54 / 720;
    case kUnitMm:
        return u * 25.4 / 720;
    case kUnitPoint:
        return u / 10;
    case kUnitPressDot:
        return u * 812 / 720;
    default:
        return u;
    }
}

// The inverse of ToUnit, case for case. A unit added to one switch needs its case in the other and
// its precision in UnitPlaces, or its values pass through unscaled and show no decimals.
static double FromUnit(double v, int unit) {
    switch (unit) {
    case kUnitInch:
        return v * 720;
    case kUnitCm:
        return v * 720 / 2.54;
    case kUnitMm:
        return v * 720 / 25.4;
    case kUnitPoint:
        return v * 10;
    case kUnitPressDot:
        return v * 720 / 812;
    default:
        return v;
    }
}

double ConvertLength(double value, int fromUnit, int toUnit) {
    return ToUnit(FromUnit(value, fromUnit), toUnit);
}

double ToDisplayUnits(double tenthPoints) {
    return ToUnit(tenthPoints, gUnits);
}

double ToDialogUnits(double tenthPoints) {
    return ToDisplayUnits(tenthPoints);
}

double FromDisplayUnits(double value) {
    return FromUnit(value, gUnits);
}

// The places after the point that tell lengths 1/720 inch apart in the unit.
static int UnitPlaces(int unit) {
    // Half a step of the last place must stay below half of 1/720 inch, or FormatLength finds no
    // number that reads back. Inches have the least to spare but one: 0.0005 inch is 0.36 of a
    // unit; half a press dot is 0.44.
    switch (unit) {
    case kUnitInch:
    case kUnitCm:
        return 3;
    case kUnitMm:
        return 2;
    case kUnitPoint:
        return 1;
    default:
        return 0;
    }
}

int32_t RoundedLength(double value, int unit) {
    const double length = FromUnit(value, unit);
    // Infinities and NaN become 0, and the clamp keeps lround's result within the 32-bit range
    // before the cast.
    if (!std::isfinite(length)) return 0;
    return int32_t(std::lround(std::clamp(length, -2147483647.0, 2147483647.0)));
}

void FormatLength(double tenthPoints, int unit, char *text, size_t size) {
    if (size == 0) return;
    const int places = UnitPlaces(unit);
    double shown = ToUnit(tenthPoints, unit);
    if (std::isfinite(tenthPoints) && std::fabs(tenthPoints) < 2147483647.0) {
        const double whole = std::round(tenthPoints);
        double scale = 1;
        // Tries 0 places, then 1, up to the unit's precision, and takes the first number that
        // converts back to the same whole length. For 100 in cm (0.35278), 0 gives 0, 0.4 gives
        // 113 and 0.35 gives 99, but 0.353 gives 100 and is shown.
        for (int p = 0; p <= places; p++, scale *= 10) {
            const double candidate = std::round(ToUnit(whole, unit) * scale) / scale;
            if (std::round(FromUnit(candidate, unit)) == whole) {
                shown = candidate;
                break;
            }
        }
    }
    snprintf(text, size, "%.*f", places, shown);
}

// One integer holds two values: gap * kCentreGapFactor + count. With the factor 1280, an across of
// 3843 is column 3 with 3 labels across. The division is unsigned, so a stored value with its top
// bit set still splits into non-negative parts.
int GetCentreGapColumn(SheetLayout sheet) {
    return int(uint32_t(sheet.across) / kCentreGapFactor);
}

int GetCentreGapWidth(SheetLayout sheet) {
    return int(uint32_t(sheet.down) / kCentreGapFactor);
}

int GetLabelsAcross(const SheetLayout &sheet) {
    return int(uint32_t(sheet.across) % kCentreGapFactor);
}

int GetLabelsDown(const SheetLayout &sheet) {
    return int(uint32_t(sheet.down) % kCentreGapFactor);
}

// ---- The palette's geometry fields ----

static void ShowLength(WindowPtr field, int32_t points) {
    char text[64];
    FormatLength(points * 10.0, gUnits, text, sizeof text);
    TESetText(text, int(std::strlen(text)), field);
}

int ShowItemGeometryFields() {
    // Only this copy is turned, so gItemRect keeps its unrotated form; ApplyItemGeometryFields
    // undoes the turn when the fields are read back.
    Rect r = gItemRect;
    RotateRectByAngle(&r);
    ShowLength(gCodeFields[9], r.top);
    ShowLength(gCodeFields[10], r.left);
    ShowLength(gCodeFields[11], r.right - r.left);
    ShowLength(gCodeFields[12], r.bottom - r.top);
    return 0;
}

// The field's number in 1/720 inch (0 when it holds none).
static double ReadLength(WindowPtr field) {
    Str255 text = {};
    // The text goes in behind a length byte because ParseReal takes a counted string; the limit of
    // 255 keeps the count within that byte.
    const int n = TEGetText(reinterpret_cast<char *>(text + 1), 255, field);
    text[0] = uint8_t(n);
    double value = 0;
    ParseReal(&value, text);
    return FromDisplayUnits(value);
}

// A real truncated into the range of a 32-bit length.
static int32_t ToLength(double value) {
    if (!std::isfinite(value)) return 0;
    return int32_t(std::clamp(value, -2147483647.0, 2147483647.0));
}

int ApplyItemGeometryFields() {
    const double y = ReadLength(gCodeFields[9]);
    const double x = ReadLength(gCodeFields[10]);
    const double w = ReadLength(gCodeFields[11]);
    const double h = ReadLength(gCodeFields[12]);
    Rect r;
    // Whole points, rounded to the nearest.
    r.top = ToLength(std::round(y / 10));
    r.left = ToLength(std::round(x / 10));
    // The width is rounded by itself and added to the rounded left edge, so the size typed is
    // kept. An X of 10.4 points and a W of 20.4 give left 10 and right 30, not the 31 that
    // rounding the sum 30.8 would give.
    r.right = r.left + ToLength(std::round(w / 10));
    r.bottom = r.top + ToLength(std::round(h / 10));
    // The fields describe the rectangle as turned, so it is turned back before it is stored, and
    // stored before it is applied to the selection.
    UnrotateRect(&r);
    gItemRect = r;
    ApplyItemRectToSelection();
    return 0;
}

// ---- The sheet set-up ----

void StoreSheetSetupField(int field, double value) {
    SheetLayout &s = gSheetEdit;
    const uint32_t across = uint32_t(s.across);
    const uint32_t down = uint32_t(s.down);
    // A count must stay below kCentreGapFactor; one more would carry into the centre gap that
    // shares its integer.
    const int count = int(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, double(kCentreGapFactor - 1)));
    switch (field) {
    case 1:
        s.across = int32_t(across / kCentreGapFactor * kCentreGapFactor + uint32_t(count));
        break;
    case 2:
        s.down = int32_t(down / kCentreGapFactor * kCentreGapFactor + uint32_t(count));
        break;
    case 9: {
        // The column is typed in three characters at most.
        const int column = int(std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 999.0));
        s.across = int32_t(uint32_t(column) * kCentreGapFactor + across % kCentreGapFactor);
        break;
    }
    case 10: {
        // Truncated to whole 1/720 inch, so 2 mm (56.69) is kept as 56. The limit of 999999 keeps
        // width * 1280 plus the count within 32 bits.
        const int width = int(std::clamp(FromDisplayUnits(std::isfinite(value) ? value : 0.0), 0.0, 999999.0));
        s.down = int32_t(uint32_t(width) * kCentreGapFactor + down % kCentreGapFactor);
        break;
    }
    default: {
        int32_t *const lengths[13] = {nullptr,       nullptr,        nullptr,       &s.gapAcross, &s.gapDown,
                                      &s.labelWidth, &s.labelHeight, &s.leftMargin, &s.topMargin, nullptr,
                                      nullptr,       &s.pageWidth,   &s.pageHeight};
        // Fields without an entry in the table are ignored. The others are stored in thousandths
        // of 1/720 inch, so that what is typed survives being shown again: 1 mm is kept as 28346,
        // not 28.
        if (field < 0 || field > 12 || !lengths[field]) return;
        *lengths[field] = ToLength(FromDisplayUnits(value) * 1000);
        break;
    }
    }
}

void RefreshLayoutWindowForSheet() {
    // Reads gSheet, not gSheetEdit, so a changed sheet has to be stored before this runs.
    if (gSheet.labelWidth != 0 && gSheet.labelHeight != 0) {
        if (gLayoutWindow)
            InvalLayoutWindow();
        else if (gOpenLayoutWindowHook)
            gOpenLayoutWindowHook();
    } else if (gLayoutWindow) {
        DisposeWindow(gLayoutWindow);
        gLayoutWindow = nullptr;
    }
}

int CloseToolWindow(WindowPtr window, int kind) {
    if (window) DisposeWindow(window);
    switch (kind) {
    case 0:
        gPrintSetupWindow = nullptr;
        break;
    case 1:
        gSheetSetupWindow = nullptr;
        break;
    case 3:
        gProgressWindow = nullptr;
        break;
    default:
        break;
    }
    if (kind == 0 || kind == 1) {
        // The preview picture belongs to kind 0 alone, while the field and button arrays are
        // shared by kinds 0 and 1 and are cleared for both, so that nothing refers to controls of
        // the closed window.
        if (kind == 0) gPreviewPicture = KillPicture(gPreviewPicture);
        for (WindowPtr &field : gSetupFields)
            field = nullptr;
        for (WindowPtr &button : gSetupButtons)
            button = nullptr;
        gSetupFieldFocus = 0;
        if (kind == 1) RefreshLayoutWindowForSheet();
    }
    if (gMainWindow) {
        SetForegroundWindow(gMainWindow);
        // ForeColor acts on the current port, so the main window is made current for it and the
        // caller's port is put back.
        WindowPtr saved;
        GetPort(&saved);
        SetPort(gMainWindow);
        ForeColor(33); // black
        SetPort(saved);
        Rect r;
        GetPortRect(gMainWindow, &r);
        InvalWindowRect(gMainWindow, &r);
    }
    return 0;
}

int CheckSheetSetup(const SheetLayout &sheet) {
    const struct {
        int32_t value;
        int alert;
    } checks[] = {{sheet.labelWidth, 35}, // "You haven't set a width"
                  {sheet.labelHeight, 36},
                  {GetLabelsAcross(sheet), 37},
                  {GetLabelsDown(sheet), 38}};
    for (const auto &check : checks) {
        // The counts come from the remainders, so an across of 3840, a centre gap with no labels,
        // still counts as 0 and raises alert 37.
        if (check.value == 0) {
            AlertListString(check.alert);
            return 1;
        }
    }
    return 0;
}

int32_t ThousandthsToLength(int32_t thousandths) {
    // Dividing by a real keeps the fraction for the rounding: 5952756 gives 5953, where an integer
    // division would give 5952.
    return int32_t(std::lround(thousandths / 1000.0));
}

void ApplySheetSetup() {
    if (CheckSheetSetup(gSheetEdit)) return;

    // The test keeps kSheetTenthPoints from being added a second time.
    if (gSheet.flags < kSheetTenthPoints) gSheet.flags += kSheetTenthPoints;
    gSheet.pageWidth = ThousandthsToLength(gSheetEdit.pageWidth);
    gSheet.pageHeight = ThousandthsToLength(gSheetEdit.pageHeight);
    // Taken before gSheet is overwritten: the index belongs to the document's items, and the
    // edited copy must not replace it.
    const int16_t last = gSheet.lastItemIndex;
    if (gEditingExportSheet == 1) {
        // The export sheet is stored as edited, its lengths still in thousandths; only the
        // document's sheet is converted to whole 1/720 inch.
        gExportSheetLayout = gSheetEdit;
        gExportSheetLayout.lastItemIndex = last;
    } else {
        gSheet = gSheetEdit;
        // Across and down are left out because they hold counts, and the centre-gap width packed
        // in down is already in whole 1/720 inch.
        for (int32_t *length : {&gSheet.pageWidth, &gSheet.pageHeight, &gSheet.labelWidth, &gSheet.labelHeight,
                                &gSheet.topMargin, &gSheet.leftMargin, &gSheet.gapAcross, &gSheet.gapDown})
            *length = ThousandthsToLength(*length);
        // The document's lengths are in 1/720 inch, whatever flags the edited copy came with.
        if (gSheet.flags < kSheetTenthPoints) gSheet.flags += kSheetTenthPoints;
        gSheet.lastItemIndex = last;
    }
    gEditingExportSheet = 0;
    // Last, because closing kind 1 refreshes the layout window from gSheet, which must hold its
    // new values by then.
    CloseToolWindow(gSheetSetupWindow, 1);
}
