// Vector bar writers: five-point rectangles in the operators of the dialect, fixed-point numbers,
// and the y of a human-readable line above the bars.
//
// A rectangle is written (x1, y1), (x2, y1), (x2, y2), (x1, y2), back to (x1, y1), one point per
// line. The plain PostScript dialect (a glyph procedure of a Type 3 font, filled as a whole by the
// glyph's own "Fill") writes the first point with "moveto" and the other four as the steps from
// point to point with "rlineto", the last closing the path.
#include "output/barwriters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"
#include "toolbox/text.h"

double gBarYCorrection;

// The operators of a dialect: first point, the next three, the last point filled, stroked.
struct PathOperators {
    const char *first;
    const char *line;
    const char *lastFilled;
    const char *lastStroked;
};

static const PathOperators kIllustratorOperators = {" m\r", " L\r", " L\rf\r", " L\rs\r"};
static const PathOperators kPdfOperators = {" m\r", " l\r", " l\rf\r", " l\rs\r"};
static const PathOperators kPostScriptOperators = {" moveto\r", " rlineto\r", " rlineto closepath\r",
                                                   " rlineto closepath\r"};

static const PathOperators &CurrentOperators() {
    switch (gOutputFormat) {
    case kFormatPdf13:
        return kPdfOperators;
    case kFormatType3PostScript:
        return kPostScriptOperators;
    default:
        return kIllustratorOperators;
    }
}

static bool RelativeSteps() {
    return gOutputFormat == kFormatType3PostScript;
}

// The rectangles of the dialects that write every point whole: filled, and left open in the path.
static const RectangleOperators kIllustratorFilled = {" m\r", " L\r", " L\rf\r", true};
static const RectangleOperators kPdfFilled = {" m\r", " l\r", " l\rf\r", true};
static const RectangleOperators kPdfOpen = {" m\r", " l\r", " l\r", false};

// The rectangle's five points as real pairs: "%f %f", a blank and the operator, a line each.
static void WriteRealRectangle(double x1, double y1, double x2, double y2, bool stroked) {
    if (!stroked && !RelativeSteps()) {
        ExportRectangle(x1, y1, x2, y2, gOutputFormat == kFormatPdf13 ? kPdfFilled : kIllustratorFilled);
        return;
    }
    const PathOperators &ops = CurrentOperators();
    const char *const lines[5] = {ops.first, ops.line, ops.line, ops.line, stroked ? ops.lastStroked : ops.lastFilled};
    if (RelativeSteps()) {
        const double points[10] = {x1, y1, x2 - x1, 0, 0, y2 - y1, x1 - x2, 0, 0, y1 - y2};
        ExportPointLines(points, lines, 5);
        return;
    }
    const double points[10] = {x1, y1, x2, y1, x2, y2, x1, y2, x1, y1};
    ExportPointLines(points, lines, 5);
}

// ---- Numbers ----

int PadNumberString(Str255 s, int n) {
    const int length = s[0];
    if (length >= n || n > 255) return 0;
    const int sign = length > 0 && s[1] == '-' ? 1 : 0;
    const int digits = length - sign;
    // The digits move to the end; the freed places after the sign become "0".
    std::memmove(s + 1 + n - digits, s + 1 + sign, size_t(digits));
    std::memset(s + 1 + sign, '0', size_t(n - digits - sign));
    s[0] = uint8_t(n);
    return 0;
}

int FormatFixedPoint(int32_t value, char *text) {
    Str255 digits;
    NumToString(value, digits);
    PadNumberString(digits, 6);
    const int length = digits[0];
    const char *d = reinterpret_cast<const char *>(digits + 1);
    const int whole = length - 5;
    std::memcpy(text, d, size_t(whole));
    text[whole] = '.';
    std::memcpy(text + whole + 1, d + whole, 4);
    text[whole + 5] = 0;
    return whole + 5;
}

// ---- Linear bars ----

// Families that leave room for a caption line above their bars.
static bool LeavesCaptionRoom() {
    const int f = gCodeFamily, v = gCodeVariant;
    return f == kFamilyBookland || (f == kFamilyIssn && v == 0) || (f == kFamilyEan13 && (v == 6 || v == 11)) ||
           f == kFamilyPlusCode || f == kFamilyPip || f == kFamilyItf6 || gTextAboveCodeMode == 1 ||
           gTextAboveCodeMode == 2;
}

// The top H (points, before the top offset) and bottom offset B of a linear bar.
struct BarSpan {
    double H;
    double B;
};

static BarSpan ComputeBarSpan(int textSize, double margin, double drop, double textReserve, bool wholeBottom) {
    BarSpan s;
    s.H = gBarHeight * kBarPointsPerMm - margin;
    s.B = textReserve - drop;
    if (gSizeOptions & 4) s.B = (gBarHeight - gBarHeightEntered) * kBarPointsPerMm - drop - 2 * margin;
    if (wholeBottom) s.B = std::trunc(s.B);
    s.H -= margin;
    if (gLineAboveHumanText != 1) s.B += margin;
    if (wholeBottom) s.B = std::trunc(s.B);
    if (LeavesCaptionRoom()) {
        s.H -= textSize;
        s.H -= 0.2 * textSize;
        if (gCodeFamily == kFamilyBookland && gCodeVariant == 4) s.H -= 0.4 * textSize;
    }
    return s;
}

static void WriteLinearBar(int32_t x, int32_t width, int textSize, double margin, double drop, double topOffset,
                           double textReserve, int left, int bottom, bool stroked) {
    const BarSpan s = ComputeBarSpan(textSize, margin, drop, textReserve, stroked);
    const double X0 = std::trunc(margin) * 100000;
    const double L = left * 100000.0;
    const double x1 = (x + L + X0) / 100000;
    const double x2 = (double(x) + width + L + X0) / 100000;
    const double y1 = s.H - topOffset + margin + bottom + gBarYCorrection;
    const double y2 = (s.B + bottom) + gBarYCorrection;
    WriteRealRectangle(x1, y1, x2, y2, stroked);
}

// The same values as ComputeBarSpan and WriteLinearBar for a filled bar, each worked out by the
// same operations in the same order: the parts that do not depend on the bar once, the rest a bar.
LinearBarRow::LinearBarRow(int textSize, double margin, double textReserve, int left, int bottom) {
    const BarSpan s = ComputeBarSpan(textSize, margin, 0, textReserve, false);
    top_ = s.H;
    const bool entered = (gSizeOptions & 4) != 0;
    base_ = entered ? (gBarHeight - gBarHeightEntered) * kBarPointsPerMm : textReserve;
    entered_ = entered;
    lowerBy_ = 2 * margin;
    raise_ = gLineAboveHumanText != 1;
    margin_ = margin;
    bottom_ = bottom;
    correction_ = gBarYCorrection;
    left_ = left * 100000.0;
    inset_ = std::trunc(margin) * 100000;
}

void LinearBarRow::Write(int32_t x, int32_t width, double drop, double topOffset) const {
    double B = base_ - drop;
    if (entered_) B -= lowerBy_;
    if (raise_) B += margin_;
    const double x1 = (x + left_ + inset_) / 100000;
    const double x2 = (double(x) + width + left_ + inset_) / 100000;
    const double y1 = top_ - topOffset + margin_ + bottom_ + correction_;
    const double y2 = (B + bottom_) + correction_;
    WriteRealRectangle(x1, y1, x2, y2, false);
}

int WriteFilledBar(int32_t x, int32_t width, int textSize, double margin, int baseY, double drop, double topOffset,
                   double textReserve, int left, int bottom) {
    (void)baseY;
    WriteLinearBar(x, width, textSize, margin, drop, topOffset, textReserve, left, bottom, false);
    return 0;
}

int WriteStrokedBar(int32_t x, int32_t width, int textSize, double margin, int baseY, double drop, int topOffset,
                    int textReserve, int left, int bottom) {
    (void)baseY;
    WriteLinearBar(x, width, textSize, margin, drop, topOffset, textReserve, left, bottom, true);
    return 0;
}

// ---- Postal bars ----

// A postal bar in one line: x in fixed point, y in whole points.
static void WritePostalBar(int32_t x, int32_t width, int margin, int baseY, int drop, int topOffset, int reserve,
                           int left, bool stroked) {
    const int32_t xA = int32_t(x + int64_t(margin) * 100000 + int64_t(left) * 100000);
    const int32_t xB = xA + width;
    const int yT = baseY + reserve - topOffset;
    const int yD = baseY + reserve - drop;
    const PathOperators &ops = CurrentOperators();
    char a[16], b[16], line[256];
    FormatFixedPoint(xA, a);
    int n;
    if (RelativeSteps()) {
        char back[16];
        FormatFixedPoint(xB - xA, b);
        FormatFixedPoint(xA - xB, back);
        n = std::snprintf(line, sizeof line, "%s %d%s%s 0%s0 %d%s%s 0%s0 %d%s", a, yT, ops.first, b, ops.line, yD - yT,
                          ops.line, back, ops.line, yT - yD, stroked ? ops.lastStroked : ops.lastFilled);
    } else {
        FormatFixedPoint(xB, b);
        n = std::snprintf(line, sizeof line, "%s %d%s%s %d%s%s %d%s%s %d%s%s %d%s", a, yT, ops.first, b, yT, ops.line,
                          b, yD, ops.line, a, yD, ops.line, a, yT, stroked ? ops.lastStroked : ops.lastFilled);
    }
    if (n >= int(sizeof line)) n = int(sizeof line) - 1;
    ExportWrite(line, n);
}

int WriteFilledPostalBar(int32_t x, int32_t width, int textSize, int margin, int baseY, int drop, int topOffset,
                         int textReserve, int left, int bottom) {
    (void)textSize;
    (void)bottom;
    WritePostalBar(x, width, margin, baseY, drop, topOffset, textReserve, left, false);
    return 0;
}

int WriteStrokedPostalBar(int32_t x, int32_t width, int textSize, int margin, int baseY, int drop, int topOffset,
                          int textReserve, int left, int bottom) {
    (void)textReserve;
    (void)bottom;
    WritePostalBar(x, width, margin, baseY, drop, topOffset, textSize, left, true);
    return 0;
}

// ---- Modules and row bars ----

// Joining: the PDF's modules wait for one fill; sJoinedCount counts those not yet painted.
static bool sJoiningModules = false;
static int sJoinedCount = 0;

void BeginJoinedModules() {
    sJoiningModules = gOutputFormat == kFormatPdf13;
    sJoinedCount = 0;
}

void EndJoinedModules() {
    if (sJoiningModules && sJoinedCount > 0) ExportWriteText("f\r");
    sJoiningModules = false;
    sJoinedCount = 0;
}

int WriteMatrixModule(int32_t x, int32_t size, double moduleHeight, int left, double y, int drop, int topOffset,
                      int textReserve) {
    (void)moduleHeight;
    (void)drop;
    (void)textReserve;
    const double x1 = (x + left * 100000.0) / 100000;
    const double x2 = (double(x) + size + left * 100000.0) / 100000;
    const double y1 = y / 100000 - topOffset;
    const double y2 = y1 - (x2 - x1);
    if (sJoiningModules) {
        // Only the PDF joins its modules.
        ExportRectangle(x1, y1, x2, y2, kPdfOpen);
        sJoinedCount++;
        return 0;
    }
    WriteRealRectangle(x1, y1, x2, y2, false);
    return 0;
}

int WriteMatrixModuleUp(int32_t x, int32_t size, int c, int d, int e, int unused, int f) {
    (void)unused;
    const double x1 = (x + d * 100000.0) / 100000;
    const double x2 = (double(x) + size + d * 100000.0) / 100000;
    const double y1 = (double(e) + c) / 100000 + d - f;
    const double y2 = y1 + (x2 - x1);
    WriteRealRectangle(x1, y1, x2, y2, false);
    return 0;
}

int WriteRowBar(int32_t x, int32_t width, int textSize, int margin, double y, int drop, double top, double bottom,
                int left, int bottomEdge) {
    (void)textSize;
    (void)y;
    (void)drop;
    const double offset = left * 100000.0 + margin * 100000.0;
    const double x1 = (x + offset) / 100000;
    const double x2 = (double(x) + width + offset) / 100000;
    // The whole row stands `margin` above the bottom edge: raising only its top would make each
    // row reach into the one above it and cover that row's lower part.
    const double y1 = margin + top + bottomEdge;
    const double y2 = margin + bottom + bottomEdge;
    if (x1 == x2 || y1 == y2) return 0;
    WriteRealRectangle(x1, y1, x2, y2, false);
    return 0;
}

// ---- Text above the bars ----

static bool HumanFontIsSymbolFont() {
    return std::strncmp(reinterpret_cast<const char *>(gHumanFontName + 1), "VintrelAB", 10) == 0;
}

double ComputeTextAboveBaseline(int a, int b) {
    double y = gBarHeight * kBarPointsPerMm - a - b;
    const bool symbolFont = HumanFontIsSymbolFont();
    if ((gHumanFontChosen == 1 && symbolFont) ||
        (!symbolFont && gCodeFamily != kFamilyMs7 && gCodeFamily != kFamilyMothercare))
        y += 0.2 * b;
    return y;
}

int MeasureLeadingSpaceText() {
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    int n = 0;
    while (n < count && GetElementWidth(gElementBuffer[n]) < 0)
        n++;
    return TextWidth(gElementBuffer, 0, n);
}

void ResetBarWriterGlobals() {
    gBarYCorrection = 0;
}
