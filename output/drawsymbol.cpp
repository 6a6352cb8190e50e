// Drawing the current symbol on the current port: the symbol rectangle and its measurement,
// background, bearer box or bars, the Small EAN frame, cut marks, the drawer of the symbol's
// kind, H-gauge marks; the colour setters and the drawing hooks.
//
// Map: hooks and globals - colours - line size and rectangle - bearer, frames, marks -
// DrawSymbol - MeasureSymbolBounds - gauge marks - routines without callers.
#include "output/drawsymbol.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/drawmatrix.h"
#include "output/globals/colours.h"
#include "output/pathwriters.h"
#include "output/symbolwidth.h"
#include "output/textoutlines.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/gs1.h"
#include "symbology/settings.h"
#include "symbology/variants.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// The program's symbol font, selected by DrawSymbol whatever the settings name.
static const unsigned char kSymbolFont[] = "\x09VintrelAB";

// Hundredths of a millimetre per point, as the drawing converts lengths: x 2540 / 72.
constexpr int kHundredthsPerInch = 2540;
constexpr int kPointsPerInch = 72;

double gMatrixTextOverhang;
int gBoldGlyph;
int gGaugeMarkAdvance;

BarRectProc gBarRectProc;
GlyphProc gGlyphProc;
GlyphStringProc gGlyphStringProc;
LineItemProc gLineProc;
ShapeItemProc gRectItemProc;
ShapeItemProc gRoundRectItemProc;
ShapeItemProc gOvalItemProc;

// ---- Hooks ----

// Bars turn with an item turned by the rotation comments, as its text does.
int PaintBarRect(Rect *r) {
    PaintRectRotated(r);
    return 0;
}

static int DrawNoLine(int, int, int, int, int) {
    return 0;
}

static int DrawNoShape(int, int, int, int, int) {
    return 0;
}

void InstallSymbolDrawingHooks() {
    gBarRectProc = PaintBarRect;
    gGlyphProc = DrawGlyph;
    gGlyphStringProc = DrawGlyphString;
    gLineProc = DrawNoLine;
    gRectItemProc = DrawNoShape;
    gRoundRectItemProc = DrawNoShape;
    gOvalItemProc = DrawNoShape;
}

void ResetOutputGlobals() {
    gOutputFormat = 95;
    gPostalBarState = 0;
    gPrefFlags = 2;
    gMatrixTextOverhang = 0;
    gBoldGlyph = 0;
    gGaugeMarkAdvance = 0;
    gHumanTextScale = 1;
    gTextAboveBaseline = 0;
    InstallSymbolDrawingHooks();
    ResetColourGlobals();
}

// ---- Colours ----

// One RGB channel from its ink and the black: 0 % ink gives 65535, 100 % gives 0.
static uint16_t InkChannel(int ink, int black) {
    int s = ink + black;
    if (s > 100) s = 100;
    if (s < 0) s = 0;
    return uint16_t(int((100 - s) * 655.355));
}

int SetForeColorCmyk(int cyan, int magenta, int yellow, int black) {
    PenMode(1);
    TextMode(1);
    RGBColor colour{InkChannel(cyan, black), InkChannel(magenta, black), InkChannel(yellow, black)};
    RGBForeColor(&colour);
    return 0;
}

int UseSymbolColour() {
    return SetForeColorCmyk(gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
}

// ---- Line size and the symbol rectangle ----

static bool TakesDoubleTextSize(int family) {
    return (family >= kFamilyItf && family <= kFamilyCodabar) || family == kFamilySick || family == kFamilyPharmacode;
}

int CodeTypeLineSize() {
    if (TakesDoubleTextSize(gCodeFamily)) return int(20 * gMagnification / 100);
    if (gCodeFamily == kFamilyItf6) return int(5 * gMagnification / 100);
    return int(10 * gMagnification / 100);
}

static bool IsLabelLayout() {
    return gSheet.labelWidth != 0;
}

static int PointsToHundredths(int points) {
    return points * kHundredthsPerInch / kPointsPerInch;
}

// Rows and columns of a Data Matrix size "8X18" in the second field; false for any other text,
// and for a zero or negative count (such sizes are drawn square).
static bool ReadMatrixSize(int *rows, int *columns) {
    if (gCodeFamily != kFamilyDataMatrix || gSecondFieldLength <= 0 || gSecondField[0] == 0) return false;
    const char *x = std::strchr(gSecondField, 'X');
    if (!x) x = std::strchr(gSecondField, 'x');
    if (!x) return false;
    const int r = std::atoi(gSecondField);
    const int c = std::atoi(x + 1);
    if (r <= 0 || c <= 0) return false;
    *rows = r;
    *columns = c;
    return true;
}

struct SymbolBox {
    int right, bottom; // points
    int lineSize;
    int textExtra; // X: room below linear ITF-6 and Ethel Austin symbols
    int overhang;  // points on each side by which a single matrix code's text is wider than it
};

std::string MatrixLineText(const char *text, int length) {
    std::string line(text, strnlen(text, size_t(std::clamp(length, 0, kCodeDataSize - 1))));
    for (char &c : line)
        if (uint8_t(c) < 32 || c == 127) c = ' ';
    return line;
}

std::string MatrixCaptionText() {
    const int length = int(strnlen(gCodeData, size_t(std::clamp(gCodeDataLength, 0, kCodeDataSize - 1))));
    const bool gs1 = (gCodeFamily == kFamilyDataMatrix &&
                      (gCodeVariant == kDataMatrixGs1 || gCodeVariant == kDataMatrixGs1Square)) ||
                     (gCodeFamily == kFamilyQrCode && gCodeVariant == kQrGs1);
    if (!gs1) return MatrixLineText(gCodeData, length);
    // The data as the encoder took it: "\1" (or, once its escapes are expanded, the FNC1 byte 134)
    // in front and after each field it ends. Each run between them is an element string.
    const std::string data(gCodeData, size_t(length));
    std::string shown;
    size_t from = 0;
    while (from <= data.size()) {
        size_t end = from;
        while (end < data.size() && uint8_t(data[end]) != 134 && data.compare(end, 2, "\\1") != 0)
            end++;
        if (end > from) {
            char bracketed[kCodeDataSize];
            const std::string run = data.substr(from, end - from);
            const int n = BracketGs1ElementString(run.c_str(), bracketed, int(sizeof bracketed));
            shown.append(bracketed, size_t(n));
        }
        if (end >= data.size()) break;
        from = end + (uint8_t(data[end]) == 134 ? 1 : 2);
    }
    return MatrixLineText(shown.c_str(), int(shown.size()));
}

double MatrixTextWidth(double points) {
    const std::string text = MatrixCaptionText();
    const double set = MatrixLineWidth(text.c_str(), int(text.size()), points);
    if (set >= 0) return set;
    const std::string font(reinterpret_cast<const char *>(gHumanFontName) + 1, gHumanFontName[0]);
    return MeasureTextWidth(text.c_str(), font.c_str(), int32_t(points * 10)) * 72.0 / 96 / 10;
}

// The symbol rectangle from (h, v) at the current magnification. measuring: the differences of
// MeasureSymbolBounds (UPC-A room for its last digit, ISSN room only for variant 0, the base-line
// lift taken off the height).
static SymbolBox ComputeSymbolBox(int h, int v, bool measuring) {
    SymbolBox box{};
    const double mag = gMagnification;
    box.lineSize = CodeTypeLineSize();
    double w = int(MeasureSymbolWidth());
    if (IsTwoDimensionalFamily(gCodeFamily) && IsLabelLayout()) {
        // In points the modules are drawn a whole number of points wide (a quarter band rounded
        // up): the rectangle is measured with that side, so that it holds what is drawn.
        const int band = int(4000 * mag / 100 * 72 / 25400);
        const double side = std::ceil(band / 4.0);
        w = w / 1000 * side / 72 * 25400 / mag * 100;
        w += 2 * int(mag / 100 * int(gQuietZoneMm * 1000.0 / 25400 * 72)) / 72.0 * 25400 / mag * 100;
    }
    // UPC-A without an add-on draws its last digit beyond the bars.
    const int upcRoom = measuring && gCodeFamily == kFamilyUpcA && gSecondField[0] == 0 ? 4 : 0;
    box.right =
        int(h + 2 + w / 25400 * 72 * mag / 100 + 2 * gBearerLineWidth + 2 * gInset + 2 * gExtraMargin + upcRoom);
    if (gCodeFamily == kFamilyItfEthelAustin)
        box.textExtra = box.lineSize;
    else if (gCodeFamily == kFamilyItf6)
        box.textExtra = int(5 * mag / 100);
    int issnExtra = 0;
    if (gCodeFamily == kFamilyIssn && (measuring ? gCodeVariant == 0 : gCodeVariant < 255))
        issnExtra = int(box.lineSize * 0.2);
    double bottom = v + gBarHeight * 2.8346 + box.textExtra + issnExtra;
    if (measuring) bottom -= gHumanTextBaseline;
    box.bottom = int(bottom);
    if (IsTwoDimensionalFamily(gCodeFamily)) {
        box.bottom = v + (box.right - h);
        int rows = 0, columns = 0;
        if (ReadMatrixSize(&rows, &columns)) box.bottom = int(v + double(box.right - h) / columns * rows);
        // A single code's text has rows of its own under and over the symbol (the symbol is moved
        // down by the upper one): drawn inside the square, it covered the bottom row of modules. A
        // text wider than the symbol widens the box by as much on each side.
        if (!IsLabelLayout() && (gHumanReadable != 0 || gHumanTextAbove == 1)) {
            const int below = int(std::ceil(kMatrixTextRow * (gHumanFontSize > 0 ? gHumanFontSize : 10 * mag / 100)));
            const int above = gHumanFontSize > 0 ? int(gHumanFontSize * mag / 100) : int(10 * mag / 100);
            if (gHumanReadable != 0) box.bottom += below;
            if (gHumanTextAbove == 1) box.bottom += above;
            const double text = MatrixTextWidth(gHumanFontSize > 0 ? gHumanFontSize : 10 * mag / 100);
            const int side = box.right - h;
            if (text > side) {
                box.overhang = int(std::ceil((text - side) / 2));
                box.right += 2 * box.overhang;
            }
        }
    }
    return box;
}

// ---- Bearer, Small EAN frame, cut marks ----

static void DrawBearer(const Rect &background, double scale, int lineSize) {
    const bool itfRetail = gCodeFamily == kFamilyItf && (gCodeVariant == 6 || gCodeVariant == 9);
    if (gBearerLineWidth == 0 && !itfRetail) return;
    if (itfRetail) gBearerLineWidth = 2;
    const int p = int(gBearerLineWidth * scale);
    PenSize(p, p);
    int k = gCutMarks == 1 ? (gInset / 10) * 10 : 0;
    k = int(k * scale);
    Rect box{background.left + k, background.top + k, background.right - k, 0};
    if (gLineAboveHumanText == 1) {
        const int T = (gHumanFontSize != 0 && gHumanFontSize > lineSize) ? gHumanFontSize : lineSize;
        box.bottom = background.bottom - int(T * scale) - k;
    } else {
        box.bottom = int(background.bottom - k - gHumanTextBaseline);
    }
    auto topBar = [&] {
        MoveTo(box.left + p, box.top);
        LineTo(box.right - 2 * p, box.top);
    };
    if (itfRetail) {
        box.bottom -= p;
        topBar();
        // Placed as without a bearer; the setting stays 0 after the call.
        gBearerLineWidth = 0;
        return;
    }
    if (gParallelBars == 0 && gEndBars == 0) {
        FrameRect(&box);
    } else if (gParallelBars == 1 && gEndBars == 1) {
        box.bottom -= p;
        topBar();
    } else if (gParallelBars == 1) {
        box.bottom -= p;
        topBar();
        MoveTo(box.left + p, box.bottom);
        LineTo(box.right - 2 * p, box.bottom);
    } else if (gEndBars != 0) {
        const int e = box.bottom - p / 2 - p / 3;
        MoveTo(box.left, box.top + p / 2);
        LineTo(box.left, e);
        MoveTo(box.right - p, box.top + p / 2);
        LineTo(box.right - p, e);
    }
}

// The open frame of Small EAN: the top and the upper half of both sides, as the vector files
// draw it. The pen hangs right of and below its path, so the right side stands a pen's width in
// from the symbol's right edge. Each line starts from its own MoveTo: a LineTo leaves the pen
// half its width short of its end, so a line drawn on from there would slant by as much (the
// top, a point wide, rose out of the symbol at its left end).
static void DrawSmallEanFrame(const Rect &background, double scale) {
    const int s = int(1 * scale);
    PenSize(s, s);
    const int left = background.left + gInset;
    const int top = background.top + gInset;
    const int right = background.right - s - gInset;
    const int lower = background.top + (background.bottom - background.top) / 2;
    MoveTo(left, lower);
    LineTo(left, top);
    MoveTo(left, top);
    LineTo(right, top);
    MoveTo(right, top);
    LineTo(right, lower);
}

static void DrawCutMarks(const Rect &b, double scale) {
    const int s = int(1 * scale);
    PenSize(s, s);
    const int L = 10 * s;
    MoveTo(b.left + L - 1, b.top);
    LineTo(b.left + L - 1, b.top + L);
    LineTo(b.left, b.top + L);
    MoveTo(b.right - L, b.top);
    LineTo(b.right - L, b.top + L);
    LineTo(b.right, b.top + L);
    MoveTo(b.left + L - 1, b.bottom);
    LineTo(b.left + L - 1, b.bottom - L);
    LineTo(b.left, b.bottom - L);
    MoveTo(b.right - L, b.bottom);
    LineTo(b.right - L, b.bottom - L);
    LineTo(b.right, b.bottom - L);
}

// ---- H-gauge marks ----

// Left and right mark codes: by the bar-width-reduction level, or for ITF with a gauge text in
// the second field by its digits. Levels without a mark of their own give 0 (no mark).
static int GaugeCode(bool left) {
    if (gCodeFamily != kFamilyItf || gSecondFieldLength <= 1) {
        static const int kLeft[] = {245, 0, 247, 0, 248, 0, 250, 0, 252};
        static const int kRight[] = {244, 0, 245, 0, 246, 0, 247, 0, 249};
        if (gBwrLevel < 0 || gBwrLevel > 8) return 0;
        return left ? kLeft[gBwrLevel] : kRight[gBwrLevel];
    }
    const char c = gSecondField[left ? 0 : 1];
    return (c >= '1' && c <= '9') ? 244 + (c - '1') : 253;
}

// One mark with its dimensions in hundredths of a millimetre times unit (port units per
// hundredth).
static void DrawGaugeMarkScaled(int glyph, int h, int v, double unit) {
    const int g = int(static_cast<signed char>(glyph));
    const int k = 5 * g;
    auto at = [unit](double hundredths) { return int(hundredths * unit); };
    const int height = at(707.7);
    Rect first{h + at(k + 241), v, h + at(k + 321), v + height};
    Rect cross{h + at(141 - k), v + at(291), h + at(k + 321), v + at(391)};
    Rect second{h + at(141 - k), v, h + at(221 - k), v + height};
    PaintRectRotated(&first);
    PaintRectRotated(&cross);
    PaintRectRotated(&second);
}

int DrawGaugeMark(int glyph, int h, int v) {
    DrawGaugeMarkScaled(glyph, h, v, 1.0);
    return 0;
}

static void DrawGaugeMarks(int h, int v, int right, int bottom, int lineSize) {
    SelectFontName(kSymbolFont);
    if (gHGauges == 2) {
        lineSize = TakesDoubleTextSize(gCodeFamily) ? 20 : 10;
        TextSize(lineSize);
    }
    const double B = gBearerLineWidth;
    const int height = bottom - v;
    int y = 0;
    switch (gTextVerticalAlign) {
    case 1:
        y = int(v + B + 2 + gInset);
        break;
    case 2:
        // The bottom case measures from the symbol's top: the rectangle's own height.
        if (gLineAboveHumanText == 1) {
            double T = (gHumanFontSize != 0 && gHumanFontSize > lineSize) ? gHumanFontSize : lineSize;
            if (gEndBars != 0 && gParallelBars == 0) T = int(T - B);
            y = int(height - B - lineSize - T + v - 2);
        } else {
            y = int(height - B - lineSize + v - 2);
        }
        break;
    default:
        y = height / 2 + v;
        y = gLineAboveHumanText == 0 ? int(y - B / 2) : y - lineSize;
        break;
    }
    const int leftCode = GaugeCode(true), rightCode = GaugeCode(false);
    if (IsLabelLayout()) {
        const double unit = double(kPointsPerInch) / kHundredthsPerInch;
        if (leftCode) DrawGaugeMarkScaled(leftCode, h + gPenWidth + gInset, y, unit);
        gGaugeMarkAdvance = 12;
        if (rightCode) DrawGaugeMarkScaled(rightCode, right - int(450 * unit) - gPenWidth, y, unit);
    } else {
        const int yh = PointsToHundredths(y);
        if (leftCode) DrawGaugeMark(leftCode, PointsToHundredths(h + gInset) + gPenWidth, yh);
        gGaugeMarkAdvance = 12;
        if (rightCode) DrawGaugeMark(rightCode, PointsToHundredths(right) - 450 - gPenWidth, yh);
    }
}

// ---- DrawSymbol ----

// Codablock F: every row of the buffer in order, one line size high each.
static int DrawCodablockRows(int h, int v, int lineSize, double scale) {
    SelectFontName(kSymbolFont);
    TextSize(int(5 * gMagnification / 100));
    const int mag = int(gMagnification);
    int r = lineSize;
    int start = 0;
    const int count = gElementCount < kElementBufferSize ? gElementCount : kElementBufferSize;
    for (int i = 0; i < count; i++) {
        if (gElementBuffer[i] != kRowEnd) continue;
        const char *row = reinterpret_cast<const char *>(gElementBuffer + start);
        if (scale == 1)
            DrawCodablockRow(h, r + v, 5, mag, row, i - start, lineSize, 1);
        else
            DrawCodablockRow(PointsToHundredths(h), PointsToHundredths(r + v), 5, mag, row, i - start,
                             PointsToHundredths(lineSize), 1);
        r += lineSize;
        start = i + 1;
    }
    return r;
}

int DrawCodablockRow(int h, int v, int textSize, int magnification, const char *row, int length, int lineSize,
                     int flag) {
    (void)textSize;
    (void)flag;
    const double m = magnification / 100.0;
    const double D = IsLabelLayout() ? 352.777777777 : 10.0;
    // The rows are Code 128 lines of 1-mm module glyphs, drawn at half width.
    const double factor = 0.5;
    long long x = 0;
    int i = 0;
    while (i < length) {
        const int w = GetElementWidth(uint8_t(row[i]));
        if (w <= 0) {
            x -= w;
            i++;
            continue;
        }
        long long bw = 0;
        while (i < length && GetElementWidth(uint8_t(row[i])) > 0)
            bw += GetElementWidth(uint8_t(row[i++]));
        int width = int(bw * m * factor - gBwrMicrons / 10);
        if (width < 0) width = 0;
        Rect bar{h + int(x * m * factor / D + 0.05), v - lineSize, 0, v};
        bar.right = bar.left + int(width / D + 0.05);
        if (bar.right <= bar.left) bar.right = bar.left + 1;
        gBarRectProc(&bar);
        x += bw;
    }
    return 0;
}

int DrawSymbol(int h, int v, int *rightOut, int *bottomOut, int item) {
    (void)item;
    const double exactMagnification = gMagnification;
    const int keptInset = gInset;
    gBoldGlyph = 0;
    SelectFontName(kSymbolFont);
    TextFace(0);

    gMagnification = int(gMagnification);
    const SymbolBox box = ComputeSymbolBox(h, v, false);
    const int S = box.lineSize;
    TextSize(S);
    SelectFontName(kSymbolFont);

    const bool label = IsLabelLayout();
    const double scale = label ? 1 : 35;
    Rect background = label ? Rect{h, v, box.right, box.bottom}
                            : Rect{0, 0, PointsToHundredths(box.right), PointsToHundredths(box.bottom)};
    if (rightOut) *rightOut = box.right;
    if (bottomOut) *bottomOut = box.bottom;
    const int width = box.right - h;
    const int height = box.bottom - v;
    const int family = gCodeFamily;
    const bool matrix = IsTwoDimensionalFamily(family);

    if (!gTransparent) {
        SetForeColorCmyk(0, 0, 0, 0);
        BackColor(30);
        PaintRectRotated(&background);
        if (!matrix) {
            SetForeColorCmyk(gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack);
            PaintRectRotated(&background);
        }
        SetForeColorCmyk(gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
        PenMode(1);
    }
    UseSymbolColour();

    DrawBearer(background, scale, S);
    if (family == kFamilySmallEan) DrawSmallEanFrame(background, scale);
    if (gCutMarks == 1) DrawCutMarks(background, scale);

    const double B = gBearerLineWidth, I = gInset, E = gExtraMargin, X = box.textExtra;
    const double m = gMagnification / 100;
    int result = 0;
    // The offsets of stacked and DataBar symbols are points; in hundredths they are converted.
    auto offset = [label](double points) { return label ? int(points) : int(points * 2540 / 72); };
    switch (family) {
    case kFamilyDataMatrix:
    case kFamilyQrCode:
    case kFamilyAztec:
    case kFamilyCodeOne:
    case kFamilyMicroQr: {
        const int n = int(10 * m * scale);
        const int q = int(m * scale * int(gQuietZoneMm * 1000.0 / 25400 * 72));
        int a = 0;
        if (gHumanTextAbove == 1) a = gHumanFontSize > 0 ? int(gHumanFontSize * m * scale) : int(10 * m * scale);
        const double o = box.overhang * scale;
        // A single code is drawn in hundredths of a millimetre: the bearer and the extra margin
        // (points) are taken by the scale, as the bearer's pen is, so that the symbol stands inside
        // its box (the drawer adds the inset itself).
        const double across = label ? B + I + h + E : (B + E) * scale + I + h;
        const double down = label ? X + B + I + v : (X + B) * scale + I + v;
        DrawMatrixSymbol(int(across + 1 + q + o), int(down + q + a), n, scale, width, height);
        break;
    }
    case kFamilyCodablockF:
        result = DrawCodablockRows(int(B + I + h + E + 1), int(B + I + v), S, scale);
        break;
    case kFamilyMicroPdf417:
    case kFamilyPdf417:
        DrawStackedRows(offset(B + I + h + E + 1), offset(X + B + I + v), int(10 * m * scale), scale, 0, 0, 0,
                        background.right - background.left, 0, B);
        break;
    case kFamilyDataBar:
        DrawDataBarRows(offset(B + I + h + E + 1), offset(X + B + I + v), int(10 * m * scale), scale, 0, 0, 0,
                        background.right - background.left);
        break;
    default:
        if (label)
            DrawLinearSymbol(S, int(v + B), int(height - (I + B) - S), width, h, item, int(I + B), kUnitsPoints);
        else
            DrawLinearSymbol(PointsToHundredths(S), PointsToHundredths(int(B)), int((height - (I + B) - S) * 2540 / 72),
                             PointsToHundredths(box.right), PointsToHundredths(h), item, PointsToHundredths(int(I + B)),
                             kUnitsHundredthsMm);
        if (gHGauges > 0) DrawGaugeMarks(h, v, box.right, box.bottom, S);
        break;
    }

    PenNormal();
    gMagnification = exactMagnification;
    gInset = keptInset;
    return result;
}

int MeasureSymbolBounds(Rect *bounds, Rect *shifted) {
    const double exactMagnification = gMagnification;
    const SymbolBox box = ComputeSymbolBox(0, 0, true);
    if (bounds) {
        if (IsLabelLayout())
            *bounds = Rect{0, 0, box.right, box.bottom};
        else
            *bounds = Rect{0, 0, PointsToHundredths(box.right), PointsToHundredths(box.bottom)};
    }
    if (shifted) *shifted = Rect{200, 120, box.right + 200, box.bottom + 120};
    gMagnification = exactMagnification;
    return 0;
}

// ---- Routines without callers ----

// One group of the grouped text: count characters from text + first, at the glyph scale g, in the
// symbol font, at (x, y) points.
static void WriteTextGroup(const char *text, int first, int count, int g, int x, int y) {
    char group[16] = {};
    for (int i = 0; i < count && i < 15 && text[first + i]; i++)
        group[i] = text[first + i];
    SetGlyphScale(g);
    WriteTextOutline(reinterpret_cast<const char *>(gSymbolFontName) + 1, 100 * gHumanTextScale, group,
                     int(std::strlen(group)), x, y);
}

void WriteGroupedOutlineText(const char *text, int count, int mode, int x, int y, double scale) {
    // The port drawing passes mode 2: only the vector export writes this text.
    if (mode == 0 || mode == 2 || !text) return;
    (void)count;
    // The 17 characters of the text (a shorter one leaves its missing groups empty).
    char padded[18] = {};
    std::memcpy(padded, text, strnlen(text, 17));
    text = padded;
    const double m = gMagnification / 100;
    const int px = x / 100000, py = y / 100000;
    const int g1 = int(100 * scale), g2 = int(180 * scale);
    WriteSymbolColour(kColourFill);
    WriteTextGroup(text, 0, 1, g1, px, py);
    SetGlyphScale(g2);
    WriteSymbolColour(kColourFill);
    WriteFilledRectPath(px + 24, py + int(15 * m), px + int(40 * m + 25), py - 2, 0);
    WriteWhiteFill();
    WriteTextGroup(text, 2, 3, g2, px + 24, py);
    WriteSymbolColour(kColourFill);
    WriteTextGroup(text, 6, 7, g2, px + 72, py);
    WriteTextGroup(text, 14, 3, g1, px + 152, py);
}

void EmitCopyPage() {
    PicComment(kPostScriptBegin, 0, nullptr);
    // The "copypage" line goes to the printer's PostScript stream, which this platform's ports
    // do not have.
    PicComment(kPostScriptEnd, 0, nullptr);
}

void EmitPostScriptBlock() {
    PicComment(kPostScriptBegin, 0, nullptr);
    PicComment(kPostScriptEnd, 0, nullptr);
}

void SetFormsPrinting(int on) {
    PicComment(on ? 210 : 211, 0, nullptr);
}

int DrawSpacedText(const char *text, int unused, int count, int unused2, int draw, double spacing) {
    (void)unused;
    (void)unused2;
    if (!text || count <= 0) return 0;
    if (draw == 0) HidePen();
    TextMode(1);
    Point start{};
    GetPen(&start);
    if (spacing == 0) {
        DrawText(text, 0, count);
    } else {
        for (int i = 0; i < count; i++) {
            if (spacing > 0) {
                Point at{};
                GetPen(&at);
                MoveTo(start.h + int(i * spacing), at.v);
            }
            DrawText(text, i, 1);
            if (spacing < 0) {
                Point at{};
                GetPen(&at);
                MoveTo(at.h + int(-spacing), at.v);
            }
        }
    }
    ShowPen();
    Point end{};
    GetPen(&end);
    return end.h - start.h;
}
