// The verification run and its verdict: decoding, re-encoding with MakeBarcode, nominal widths
// at the measured magnification, deviations, PASS or FAIL, and the element tables of the report.
//
// Map: tolerances and reference widths | formatting | the run | size report | nominal widths and
//      deviations | verdict | element tables.
//
// Widths are whole numbers of hundredths of a micrometre (1 um = 100 units).
#include "verifier/run.h"

#include "frame/globals/globals.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/textedit.h"
#include "verifier/decode.h"
#include "verifier/inputs.h"
#include "verifier/log.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// Measuring accuracy of the readers: they measure in whole micrometres.
constexpr int32_t kStartAccuracy = 100;

int32_t gMeasuredWidths[kMeasuredSlots];
int16_t gMeasuredCount;
int32_t gMeasuredLength;
int32_t gNominalWidths[kMeasuredSlots];
int32_t gDeviations[kMeasuredSlots];
double gMeasuredMagnification;
int32_t gVerifierAccuracy = kStartAccuracy;
int32_t gToleranceFactor = kToleranceOfFamily;
int32_t gAverageBarDeviation;
int32_t gAverageSpaceDeviation;
int16_t gOutOfSpec;

namespace {

// ---- Tolerances and reference widths ----

// Nominal width in micrometres of a narrow element of ITF, Code 39 and Codabar at 100 %.
constexpr double kNarrowBinaryMicrons = 1016;

// The wide-to-narrow ratio N a gWideRatio setting stands for.
double WideRatioValue(int setting) {
    switch (setting) {
    case 0:
        return 2.0;
    case 2:
        return 2.2;
    case 3:
        return 3.0;
    default:
        return 2.5;
    }
}

// The families the verifier can size, by their reference elements and tolerances.
enum SizeClass { kNoSize, kEanSize, kItfSize, kCode39Size, kCode128Size, kCodabarSize };

SizeClass SizeClassOf(int family) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyEan8:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMs7:
        return kEanSize;
    case kFamilyItf:
        return kItfSize;
    case kFamilyCode39:
        return kCode39Size;
    case kFamilyCode128:
    case kFamilyGs1128:
    case kFamilyMsBel:
    case kFamilyMsShoe:
        return kCode128Size;
    case kFamilyCodabar:
        return kCodabarSize;
    default:
        return kNoSize;
    }
}

// The two elements of one module each (or of one narrow element each) whose nominal sum sizes
// the symbol, by size class; the Code 128 families' glyphs are drawn at twice their width.
// Codabar has its first bar and the gap after its first character, both narrow.
struct SizeReference {
    int first, second; // slots
    int micrometres;   // nominal width of the two at 100 %
    bool doubled;      // the magnification is doubled after the size line
};
const SizeReference kSizeReferences[] = {
    {0, 0, 0, false},    // kNoSize
    {2, 3, 660, false},  // kEanSize
    {2, 3, 2032, false}, // kItfSize
    {3, 4, 2032, false}, // kCode39Size
    {2, 3, 1320, true},  // kCode128Size
    {1, 8, 2032, false}, // kCodabarSize
};

// The film-master tolerance of a family: a tenth of the element-width print tolerance of its
// symbology standard, as hundredths of a micrometre per 100 % of the magnification the verdict
// uses. Print tolerances: EAN/UPC (ISO/IEC 15420) +-101 um at magnification 1.00; Code 128
// (ISO/IEC 15417) +-0.40X; Interleaved 2 of 5 +-(18N - 21)X / 80; Code 39 +-4/27 (N - 2/3) X;
// Codabar +-(5N - 8)X / 20 (N the wide-to-narrow ratio). Code 128's magnification in the verdict
// is half the symbol's, so its X there is 660 um. 0 for the families without a size.
int32_t FamilyTolerance(int family) {
    const double n = WideRatioValue(gWideRatio);
    double microns = 0;
    switch (SizeClassOf(family)) {
    case kEanSize:
        microns = 101;
        break;
    case kCode128Size:
        microns = 0.40 * 660;
        break;
    case kItfSize:
        microns = (18 * n - 21) / 80 * kNarrowBinaryMicrons;
        break;
    case kCode39Size:
        microns = 4.0 / 27.0 * (n - 2.0 / 3.0) * kNarrowBinaryMicrons;
        break;
    case kCodabarSize:
        microns = (5 * n - 8) / 20 * kNarrowBinaryMicrons;
        break;
    case kNoSize:
        return 0;
    }
    return int32_t(std::lround(microns * 100 / 10));
}

// ---- Formatting ----

// A double as int32, saturating (the widths of absurd magnifications stay defined).
int32_t SaturateInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= double(INT32_MAX)) return INT32_MAX;
    if (v <= double(INT32_MIN)) return INT32_MIN;
    return int32_t(v);
}

int32_t SaturateInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// "-12.05": hundredths as a decimal with two places; `places` 5 for millimetres from hundredths
// of a micrometre.
void FormatFixed(char *text, size_t size, int64_t value, int64_t unit, int places) {
    const char *sign = value < 0 ? "-" : "";
    const int64_t magnitude = value < 0 ? -value : value;
    std::snprintf(text, size, "%s%lld.%0*lld", sign, (long long)(magnitude / unit), places,
                  (long long)(magnitude % unit));
}

void Log(const char *text) {
    LogVerifierText(text, int(std::strlen(text)));
}

// A C string as a length-prefixed string.
void ToPascal(Str255 out, const char *text) {
    const size_t n = std::min<size_t>(std::strlen(text), 255);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, text, n);
    out[n + 1] = 0;
}

int Slots() {
    int c = gMeasuredCount;
    if (c < 0) c = 0;
    if (c > kMeasuredSlots - 2) c = kMeasuredSlots - 2;
    return c;
}

// Refuses the symbol: the run's failure line, and a verdict of out of specification.
void RefuseSymbol() {
    Log("Paths are not a barcode");
    gOutOfSpec = 1;
}

} // namespace

// ---- The run ----

void VerifyMeasuredSymbol(int barCount) {
    const int keptOutputKind = gOutputKind;
    gOutputKind = 1;
    OpenVerifierLog(VerifierRunLogPath());

    // The data typed in the main window is the starting data.
    gCodeData[0] = 0;
    char data[255], addOn[255];
    const int dataLength = TEGetText(data, sizeof data, gCodeFields[16]);
    const int addOnLength = TEGetText(addOn, sizeof addOn, gAddOnField);
    SplitCodeText(data, dataLength, addOn, addOnLength);

    if (DecodeMeasuredSymbol(barCount) != 0) {
        RefuseSymbol();
    } else {
        ReportSymbolSize(1);
        // Without a reference width (or with a measured one of nothing) no nominal width can be
        // scaled.
        if (!(gMeasuredMagnification > 0) || !std::isfinite(gMeasuredMagnification)) {
            RefuseSymbol();
        } else {
            if (gCodeFamily != kFamilyUpcE) {
                // The decoded data carries its check characters (and Codabar its start and stop).
                gNoCheckDigit =
                    (gCodeFamily == kFamilyItf || gCodeFamily == kFamilyCode39 || gCodeFamily == kFamilyCodabar) ? 1
                                                                                                                 : 0;
                gPalettePage = 0;
                // The nominal widths are those of the plain glyphs: the verifier takes the bar
                // width reduction off itself.
                const int keptBwrLevel = gBwrLevel;
                gBwrLevel = 0;
                // The encoders leave their working text behind: the run leaves the decoded data.
                static char decoded[kCodeDataSize];
                std::memcpy(decoded, gCodeData, sizeof decoded);
                MakeBarcode();
                std::memcpy(gCodeData, decoded, sizeof decoded);
                std::memcpy(gLastEncodedData, decoded, sizeof decoded);
                gCodeDataLength = int(strnlen(gCodeData, kCodeDataSize - 1));
                gBwrLevel = keptBwrLevel;
                gPalettePage = 0;
            }
            BuildNominalWidths();
            JudgeSymbol();
            static const Str255 kNoTitle = {};
            LogElementTable(kNoTitle, 1);
            LogElementTable(kNoTitle, 0);
        }
    }

    CloseVerifierLog();
    gOutputKind = keptOutputKind;
}

// ---- Size report ----

void ReportSymbolSize(int divisor) {
    if (divisor < 1) divisor = 1;
    char line[160], number[40];
    FormatFixed(number, sizeof number, gMeasuredLength, 100000, 5);
    std::snprintf(line, sizeof line, "\rSymbol length %s mm", number);
    Log(line);

    if (gHasBox) {
        const int64_t width = gBoxX[0] == gBoxX[1] ? int64_t(gBoxX[2]) - gBoxX[1] : int64_t(gBoxX[1]) - gBoxX[0];
        const int64_t height = gBoxY[0] == gBoxY[1] ? int64_t(gBoxY[2]) - gBoxY[1] : int64_t(gBoxY[1]) - gBoxY[0];
        const double widthMm = double(MillionthsToMeasured(width)) / 100000.0;
        const double heightMm = double(MillionthsToMeasured(height)) / 100000.0;
        std::snprintf(line, sizeof line, "\rExternal Box Width %lf Height %lf mm", widthMm, heightMm);
        Log(line);
    }

    const SizeClass size = SizeClassOf(gCodeFamily);
    if (size == kNoSize) return;
    const SizeReference &reference = kSizeReferences[size];
    const int64_t sum = int64_t(gMeasuredWidths[reference.first]) + gMeasuredWidths[reference.second];
    gMeasuredMagnification = double(sum / 100) / reference.micrometres * 100;
    std::snprintf(line, sizeof line, "\rCode is Sized at %lf%c", gMeasuredMagnification / divisor, '%');
    Log(line);
    if (reference.doubled) gMeasuredMagnification *= 2;
}

// ---- Nominal widths and deviations ----

void BuildNominalWidths() {
    const int c = Slots();
    gNominalWidths[0] = gMeasuredWidths[0];
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    int e = 0;
    while (e < count && GetElementWidth(gElementBuffer[e]) < 0)
        e++;
    const double scale = gMeasuredMagnification / 100;
    for (int k = 1; k <= c; k += 2) {
        int64_t bar = 0, space = 0;
        while (e < count && GetElementWidth(gElementBuffer[e]) > 0)
            bar += GetElementWidth(gElementBuffer[e++]);
        while (e < count && GetElementWidth(gElementBuffer[e]) < 0)
            space -= GetElementWidth(gElementBuffer[e++]);
        gNominalWidths[k] = SaturateInt32(double(bar) * 100 * scale);
        gNominalWidths[k + 1] = SaturateInt32(double(space) * 100 * scale);
    }
    if (gCodeFamily == kFamilyCode128 || gCodeFamily == kFamilyGs1128) gMeasuredMagnification /= 2;
    ComputeDeviations();
}

void ComputeDeviations() {
    const int c = Slots();
    const int64_t reduction = 100 * int64_t(gBwrMicrons);
    const int64_t allowance = gVerifierAccuracy / 2;
    int64_t barSum = 0, spaceSum = 0, largestBar = 0;
    int bars = 0, spaces = 0;
    for (int k = 1; k <= c; k++) {
        const bool bar = k % 2 == 1;
        const int64_t expected = int64_t(gNominalWidths[k]) + (bar ? -reduction : reduction);
        int64_t deviation = int64_t(gMeasuredWidths[k]) - expected;
        // Within the measuring accuracy a deviation is none.
        if (deviation < 0)
            deviation = deviation + allowance > 0 ? 0 : deviation + allowance;
        else if (deviation > 0)
            deviation = deviation - allowance < 0 ? 0 : deviation - allowance;
        gDeviations[k] = SaturateInt32(deviation);
        const int64_t magnitude = deviation < 0 ? -deviation : deviation;
        if (bar) {
            barSum += magnitude;
            bars++;
            if (magnitude > largestBar) largestBar = magnitude;
        } else {
            spaceSum += magnitude;
            spaces++;
        }
    }
    gAverageBarDeviation = bars ? SaturateInt32(barSum / bars) : 0;
    gAverageSpaceDeviation = spaces ? SaturateInt32(spaceSum / spaces) : 0;

    char line[160], number[40];
    std::snprintf(line, sizeof line, "\rBWR Measured As   %d microns", gBwrMicrons);
    Log(line);
    FormatFixed(number, sizeof number, largestBar, 100, 2);
    std::snprintf(line, sizeof line, "\rBar Deviance   %s microns\r", number);
    Log(line);
}

// ---- Verdict ----

int32_t ToleranceFactorInForce() {
    return gToleranceFactor == kToleranceOfFamily ? FamilyTolerance(gCodeFamily) : gToleranceFactor;
}

void JudgeSymbol() {
    const double limit =
        double(gVerifierAccuracy / 100) + double(ToleranceFactorInForce()) * gMeasuredMagnification / 100;
    const int c = Slots();
    bool failed = false;
    for (int k = 1; k <= c - 1 && !failed; k++) {
        const double deviation = gDeviations[k];
        failed = deviation > limit || (deviation < 0 && -deviation > limit);
    }
    gOutOfSpec = failed ? 1 : 0;
    Log(failed ? "Out of readable specification - FAIL\r\r" : "Within readable specification - PASS\r\r");
}

// ---- Element tables ----

namespace {

enum TableLayout { kNoRows, kEanTable, kShortEanTable, kUpcETable, kCode128Table, kCode39Table, kItfTable, kSickTable };

TableLayout LayoutOfFamily(int family) {
    switch (family) {
    case 0:
    case 1:
    case 2:
    case 10:
        return kEanTable;
    case 3:
    case 16:
        return kShortEanTable;
    case 11:
        return kUpcETable;
    case 5:
    case 7:
    case 13:
    case 15:
        return kCode128Table;
    case 6:
        return kCode39Table;
    case 4:
    case 14:
        return kItfTable;
    case 12:
        return kSickTable;
    default:
        return kNoRows;
    }
}

// Cells in row `row` of a layout, and whether the row starts with the indent.
int CellsInRow(TableLayout layout, int row, bool &indent) {
    indent = false;
    switch (layout) {
    case kEanTable:
        if (row == 0) return indent = true, 3;
        if (row <= 6) return 4;
        if (row == 7) return 5;
        indent = true;
        return row <= 13 ? 4 : 3;
    case kShortEanTable:
        if (row == 0) return indent = true, 3;
        if (row <= 4) return 4;
        if (row == 5) return 5;
        indent = true;
        return row <= 9 ? 4 : 3;
    case kUpcETable:
        return (row >= 1 && row <= 6) ? 4 : 3;
    case kCode128Table:
        return 6;
    case kCode39Table:
        return 9;
    case kItfTable:
        return row == 0 ? 4 : 10;
    case kSickTable:
        return 2;
    default:
        return 0;
    }
}

const char kSpaceFirstHeader[] = "    S       B        S        B        S\r";
const char kBarFirstHeader[] = "    B       S        B        S        B       S        B        S        B        S\r";

} // namespace

void LogElementTable(ConstStringPtr title, int kind) {
    Str255 label;
    if (kind == 1 || kind == 0) {
        ToPascal(label, kind == 1 ? "\rActual Measurements = +- mic " : "\rBar/Space Deviances = +- mic ");
        LogLabelledValue(gVerifierAccuracy / 2, label);
    }
    if (title && title[0]) {
        char text[256];
        std::memcpy(text, title + 1, title[0]);
        text[title[0]] = 0;
        Log(text);
    }
    const TableLayout layout = LayoutOfFamily(gCodeFamily);
    switch (layout) {
    case kNoRows:
    case kUpcETable:
        break;
    case kEanTable:
    case kShortEanTable:
        Log(kSpaceFirstHeader);
        break;
    default:
        Log(kBarFirstHeader);
        break;
    }
    if (layout == kNoRows) return;
    const int last = Slots() - 1;
    int slot = 1;
    for (int row = 0; slot <= last; row++) {
        bool indent;
        const int cells = CellsInRow(layout, row, indent);
        if (indent) Log("         ");
        for (int i = 0; i < cells && slot <= last; i++)
            LogTableCell(slot++, kind);
        Log("\r");
    }
}

void LogTableCell(int index, int kind) {
    if (index < 0 || index >= kMeasuredSlots) return;
    const int32_t value = kind == 1 ? gMeasuredWidths[index] : gDeviations[index];
    char number[40], cell[48];
    FormatFixed(number, sizeof number, value, 100, 2);
    std::snprintf(cell, sizeof cell, " %-8.8s", number);
    Log(cell);
}

void LogLabelledValue(int32_t value, ConstStringPtr label) {
    char text[300];
    const int n = label ? label[0] : 0;
    if (n) std::memcpy(text, label + 1, size_t(n));
    std::snprintf(text + n, sizeof text - size_t(n), "%d\r", value);
    Log(text);
}

void ResetVerifierRunGlobals() {
    std::memset(gMeasuredWidths, 0, sizeof gMeasuredWidths);
    gMeasuredCount = 0;
    gMeasuredLength = 0;
    std::memset(gNominalWidths, 0, sizeof gNominalWidths);
    std::memset(gDeviations, 0, sizeof gDeviations);
    gMeasuredMagnification = 0;
    gVerifierAccuracy = kStartAccuracy;
    gToleranceFactor = kToleranceOfFamily;
    gAverageBarDeviation = 0;
    gAverageSpaceDeviation = 0;
    gOutOfSpec = 0;
}
