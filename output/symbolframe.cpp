// The symbol frame of a barcode item and the variable-area body.
//
// Map: tables - small helpers - mark writers - WriteSymbolFrame - WriteVariableAreaBody.
#include "output/symbolframe.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/globals/colours.h"
#include "output/globals/globals.h"
#include "output/glyphs.h"
#include "output/layoutbody.h"
#include "output/outputfile.h"
#include "output/outputlayout.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/symbolwidth.h"
#include "output/textobjects.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/numbers.h"

// ---- Tables --------------------------------------------------------------------------------

// The glyph of a Type 3 font body: its metrics line, and its end.
const char kType3GlyphStart[] = "/six {3237 0 -429 -353 3419 7409 Cache\r";
const char kType3GlyphEnd[] = "Fill }def\r";

// The page and layer lines of a variable-area body.
static const char *const kVariableAreaLayerLines[] = {
    "%AI5_BeginLayer\r", "1 1 1 1 0 0 0 79 128 255 Lb\r", "(Layer 1) Ln\r", "1 Ap\r", "2540 Ar\r",
};
// The Type 3 font header of a variable-area body of format 2.
static const char *const kVariableAreaType3Header[] = {
    "/$TEST 23 dict def $TEST begin\r",
    "/PaintType 0 def\r",
    "/FontType 3 def\r",
    "/StrokeWidth 0 def\r",
    "/FontBBox{-3 0 2991 7057}def\r",
    "/RefY[-1 0 3528 5292 7056]def\r",
    "%/UniqueID 0 def\r",
    "/FontMatrix[0.000142 0 0 0.000142 0 0]def\r",
    "/InvMtx[7057 0 0 7057 0 0]def\r",
    "/CharStrings 257 dict def\r",
    "/FontName(TEST)def\r",
    "/BuildChar{Fog3.1/BuildChar get exec}def\r",
    "/FontInfo 3 dict def FontInfo begin\r",
    "/UnderlinePosition 0 def\r",
    "/UnderlineThickness 0 def end\r",
    "/Encoding Fog3.1/MacVec get def\r",
    "CharStrings begin\r",
    "/.notdef{500 0 setcharwidth}def\r",
};

int gType3GlyphOpen;

// ---- Small helpers ---------------------------------------------------------------------------

static bool IsPdf() {
    return gOutputFormat == kFormatPdf13;
}

// The newer dialects write the bearer bars as filled paths.
static bool FillsBearers() {
    return IsNewerExportDialect(gOutputFormat) != 0;
}

// Families whose human-readable text is twice the usual size.
static bool TakesDoubleTextSize(int f) {
    return (f >= kFamilyItf && f <= kFamilyCodabar) || f == kFamilySick || f == kFamilyPharmacode;
}

// Families drawn as modules or rows rather than as the bars of a linear symbol.
static bool IsRowDrawnFamily(int f) {
    switch (f) {
    case kFamilyCodablockF:
    case kFamilyMicroPdf417:
    case kFamilyPdf417:
    case kFamilyDataBar:
        return true;
    default:
        return IsTwoDimensionalFamily(f);
    }
}

// "x y m" and "x y L" ("l" in PDF) of whole numbers.
static void WriteWholeMove(int x, int y) {
    ExportFormat("%d %d m\r", x, y);
}

static void WriteWholeLine(int x, int y) {
    ExportFormat(IsPdf() ? "%d %d l\r" : "%d %d L\r", x, y);
}

// A stroked line between two points, truncated to whole numbers.
static void WriteStrokedLine(double x1, double y1, double x2, double y2) {
    WriteWholeMove(int(std::trunc(x1)), int(std::trunc(y1)));
    WriteWholeLine(int(std::trunc(x2)), int(std::trunc(y2)));
    ExportWriteText("S\r");
}

// The stroke colour, then the whole-number line width and " w".
static void WriteStrokeSetUp(int w) {
    WriteSymbolColour(kColourStroke);
    Str255 text;
    NumToString(w, text);
    ExportWrite(text + 1, text[0]);
    ExportWriteText(" w\r");
}

// A filled four-corner bar: move to the first point, lines through the others and back.
static void WriteFilledBarPath(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    ExportFormat("%f %f m\r", x1, y1);
    ExportFormat("%f %f l\r", x2, y2);
    ExportFormat("%f %f l\r", x3, y3);
    ExportFormat("%f %f l\r", x4, y4);
    ExportFormat("%f %f l\r", x1, y1);
    WritePathFill();
}

// ---- Mark writers ----------------------------------------------------------------------------

int WriteParallelBearerBars(double x1, double y1, double x2, double y2, double w) {
    const bool both = gParallelBars != 0 && gEndBars != 0;
    if (FillsBearers()) {
        x1 -= w / 2;
        y1 -= w / 2;
        x2 += w / 2;
        y2 += w / 2;
        ExportWriteText("0 w\r");
        WriteSymbolColour(kColourFill);
        if (!both) WriteFilledBarPath(x1, y1, x1, y1 + w, x2, y1 + w, x2, y1);
        WriteFilledBarPath(x1, y2, x2, y2, x2, y2 - w, x1, y2 - w);
        return 0;
    }
    WriteStrokeSetUp(int(std::trunc(w)));
    if (!both) WriteStrokedLine(x1, y1, x2, y1);
    WriteStrokedLine(x2, y2, x1, y2);
    ExportWriteText("\r");
    return 0;
}

int WriteTopBearerBar(int x1, int y1, int x2, int y2, int w) {
    (void)y1;
    if (FillsBearers()) {
        const int g = w / 2;
        x1 -= g;
        x2 += g;
        y2 += g + 2;
        ExportWriteText("0 w\r");
        WriteSymbolColour(kColourFill);
        WriteFilledBarPath(x1, y2, x2, y2, x2, y2 - w, x1, y2 - w);
        return 0;
    }
    WriteStrokeSetUp(w);
    WriteStrokedLine(x2, y2, x1, y2);
    ExportWriteText("\r");
    return 0;
}

int WriteEndBearerBars(double x1, double y1, double x2, double y2, int w) {
    WriteStrokeSetUp(w);
    WriteStrokedLine(x1, y1, x1, y2);
    WriteStrokedLine(x2, y1, x2, y2);
    ExportWriteText("\r");
    return 0;
}

int WriteSmallEanFrame(int x1, int y1, int x2, int y2, int w) {
    WriteStrokeSetUp(w);
    WriteWholeMove(x1, y2);
    WriteWholeLine(x1, y1);
    ExportWriteText("s\r");
    WriteWholeMove(x1, y1);
    WriteWholeLine(x2, y1);
    ExportWriteText("s\r");
    WriteWholeMove(x2, y1);
    WriteWholeLine(x2, y2);
    ExportWriteText("s\r");
    // The frame's centre point, as every stroked frame has one (it was written at half the
    // frame's size from the page's corner, below the symbol).
    WriteWholeMove((x1 + x2) / 2, (y1 + y2) / 2);
    ExportWriteText("S\r\r");
    return 0;
}

int WriteCutMarks(int x1, int y1, int x2, int y2, int w) {
    WriteStrokeSetUp(w);
    const int marks[4][6] = {
        {x1, y1 + 10, x1 + 10, y1 + 10, x1 + 10, y1},
        {x1, y2 - 10, x1 + 10, y2 - 10, x1 + 10, y2},
        {x2, y1 + 10, x2 - 10, y1 + 10, x2 - 10, y1},
        {x2, y2 - 10, x2 - 10, y2 - 10, x2 - 10, y2},
    };
    for (const auto &mark : marks) {
        WriteWholeMove(mark[0], mark[1]);
        WriteWholeLine(mark[2], mark[3]);
        WriteWholeLine(mark[4], mark[5]);
        ExportWriteText("S\r");
    }
    return 0;
}

// ---- WriteSymbolFrame ------------------------------------------------------------------------

namespace {

// The values of one symbol frame (points unless said).
struct Frame {
    Rect R;      // the item in export coordinates
    double m;    // gMagnification / 100
    double bw;   // gBearerLineWidth
    int F;       // text size
    double Wi;   // item width
    double E;    // right edge of the symbol frame
    double H;    // frame height
    int T;       // text reserve
    int half;    // half the bearer width (whole points)
    bool matrix; // a two-dimensional family
    int itemIndex;
};

} // namespace

// The retailer marks of the EAN-13 and Bookland variants.
static void WriteRetailerMarks(const Frame &f) {
    const int family = gCodeFamily, variant = gCodeVariant;
    const double b = f.bw + gInset;
    const double m = f.m;
    const Rect &R = f.R;
    if (family == kFamilyEan13 && (variant == 1 || variant == 3)) {
        const double k = variant == 3 ? 30 : (gCodeDataLength > 5 && gCodeData[5] == '0' ? 45 : 39);
        const double right = variant == 3 ? 82 : 90;
        WriteSymbolColour(kColourFill);
        WriteFilledRectPath(std::trunc(k * m + b + R.left), std::trunc(R.bottom + b - 2),
                            std::trunc(right * m + b + R.left), std::trunc(R.bottom + b), 0);
    } else if (family == kFamilyBookland && variant == 1 && gSecondField[0] != 0) {
        const double x1 = std::trunc(106 * m + b + gExtraMargin + R.left);
        const double x2 = std::trunc(150 * m + b + gExtraMargin + R.left);
        const double base = R.bottom + b;
        for (int step = 3; step <= 9; step += 3) {
            WriteSymbolColour(kColourFill);
            WriteFilledRectPath(x1, base + f.H - step, x2, base + f.H - step - 1, 0);
        }
    }
}

// The rows of a matrix symbol's box, bottom and top: it stands around the symbol as the renderer
// places it, a margin in from the box on every side. A single code's box is the symbol's own box,
// its text rows with it (the drawn picture frames the same); in a label it is the square of the
// frame whose top is the symbol's, raised by the room the renderer leaves for the text below.
static void MatrixBoxSpan(const Frame &f, double *yLow, double *yTop) {
    const Rect &R = f.R;
    if (gSheet.labelWidth == 0) {
        *yLow = R.bottom;
        *yTop = R.bottom + gExportBoxHeight;
        return;
    }
    double raise = 0;
    if (gHumanReadable == 1) raise = std::trunc((gHumanFontSize > 0 ? gHumanFontSize : 10) * f.m);
    *yTop = R.top + raise;
    *yLow = *yTop - f.H;
}

// The bearer bars: a box, parallel bars, end bars or the ITF retailer top bar.
static void WriteBearers(const Frame &f) {
    const int family = gCodeFamily, variant = gCodeVariant;
    const bool itfRetailer = family == kFamilyItf && (variant == 6 || variant == 9);
    if (f.bw == 0 && !itfRetailer) return;
    double bw = f.bw;
    int half = f.half;
    if (itfRetailer) {
        bw = 2;
        gBearerLineWidth = 2;
        half = 1;
    }
    const Rect &R = f.R;
    const int s = family == kFamilyMs7 && variant == 3 ? 1 : 0;
    int t = gLineAboveHumanText == 1 ? f.F : 0;
    const int wi = int(std::trunc(bw));
    const int savedInset = gInset;
    gInset = gCutMarks == 1 ? gInset / 10 * 10 : 0;
    const double barPoints = gBarHeight * kBarPointsPerMm;
    double yTop = R.bottom + barPoints - bw / 2 + gBarYCorrection;
    double yLow = yTop - gBarHeightEntered * kBarPointsPerMm - bw;
    const double xl = half - s + gInset - gExtraMargin / 2 + R.left;
    const double xr = f.E - half - gInset + gExtraMargin / 2;
    if (itfRetailer) {
        // The right ends are measured from the item's left edge, as the left ones are.
        WriteTopBearerBar(half - s + gInset + R.left, half - s + t + gInset + R.bottom,
                          R.left + int(std::trunc(f.Wi - half - gInset)), R.top - gInset - wi + half, wi);
    } else if (!gParallelBars && !gEndBars) {
        yTop = R.bottom + barPoints + gBarYCorrection;
        if (f.matrix)
            MatrixBoxSpan(f, &yLow, &yTop);
        else if (gLineAboveHumanText == 0)
            yLow = R.bottom;
        else if (int(gBarHeightEntered) == int(gBarHeight))
            yLow = f.F;
        else
            yLow = yTop - gBarHeightEntered * kBarPointsPerMm - 2 * gBearerOffset;
        WriteRectFrame(xl, yLow, xr, yTop, gBearerOffset);
    } else if (gParallelBars && gEndBars) {
        if (gLineAboveHumanText == 0) {
            t = 0;
            yLow = half - s + t + gInset + gHumanTextBaseline + R.bottom;
        } else if (!(gSizeOptions & 4)) {
            yLow = std::trunc(yLow);
        }
        WriteParallelBearerBars(xl, yLow, xr, std::trunc(yTop), wi);
    } else if (gParallelBars) {
        if (gLineAboveHumanText == 0) {
            t = 0;
            yLow = half - s + t + gInset + gHumanTextBaseline + R.bottom;
        } else if (!(gSizeOptions & 4)) {
            yLow = std::trunc(yLow);
            if (bw == 5) yLow += 1;
        }
        WriteParallelBearerBars(xl, yLow, xr, std::trunc(yTop), wi);
    } else {
        if (gLineAboveHumanText == 0) t = wi;
        WriteEndBearerBars(xl, std::trunc(s + t + gInset + gHumanTextBaseline + R.bottom), xr, wi - gInset + R.top, wi);
    }
    if (savedInset > 0) gInset = savedInset;
    if (itfRetailer || (family == kFamilyEan8 && variant == 7)) gBearerLineWidth = 0;
}

// The digit a character of the ITF gauge field gives: '1' 0, '2' 1, ... '9' 8, anything else 9.
static int GaugeDigitOf(char c) {
    return c >= '1' && c <= '9' ? c - '1' : 9;
}

// The two H-gauge marks, whose gaps tell the bar-width reduction level, left and right of the
// symbol at the height the text's vertical alignment gives.
static void WriteGaugeMarks(const Frame &f) {
    static const int kLeftDigits[] = {1, 1, 3, 4, 5, 6, 7, 8, 9};
    static const int kRightDigits[] = {0, 0, 2, 2, 4, 4, 6, 6, 8};
    const int family = gCodeFamily;
    const Rect &R = f.R;
    gBwrLevel = int(std::trunc(gBwrMicrons / (50 * gMagnification / 100)));
    if (gHGauges == 2)
        SetGlyphScale(TakesDoubleTextSize(family) ? 200 : 100);
    else
        SetGlyphScale(int(std::trunc(f.F * 10 * f.m)));
    int left = 9, right = 9;
    if (family == kFamilyItf && strnlen(gSecondField, 2) > 1) {
        left = GaugeDigitOf(gSecondField[0]);
        right = GaugeDigitOf(gSecondField[1]);
    } else if (gBwrLevel >= 0 && gBwrLevel < int(std::size(kLeftDigits))) {
        left = kLeftDigits[gBwrLevel];
        right = kRightDigits[gBwrLevel];
    }
    const double bw = f.bw;
    const int wi = int(std::trunc(bw));
    const int g = bw != 0 || gParallelBars || gEndBars ? f.half : 0;
    int y = 0;
    switch (gTextVerticalAlign) {
    case 1:
        y = int(std::trunc(f.H - bw - g - f.F + 2));
        break;
    case 0:
        y = int(std::trunc(f.H / 2 - f.F / 2));
        if (gLineAboveHumanText == 1) y += f.F / 2;
        break;
    case 2:
        if (gLineAboveHumanText == 1) {
            double size = gHumanFontSize != 0 && gHumanFontSize > f.F ? gHumanFontSize : f.F;
            if (gEndBars && !gParallelBars) size = std::trunc(size - bw);
            y = int(std::trunc(size + wi + bw + 2));
        } else {
            y = int(std::trunc(bw + 2));
        }
        break;
    default:
        break;
    }
    const int32_t baseline = int32_t((R.bottom + y) * 100000LL);
    DrawGaugeMarkGlyph(left, int32_t((R.left + gInset + 2 * g) * 100000LL), baseline);
    DrawGaugeMarkGlyph(right, int32_t((R.right - gGaugeMarkAdvance - 2 * g - gInset) * 100000LL), baseline);
    gBwrLevel = 0;
}

// The light-margin chevrons, or the serif caption letters "P" and "S" of the ITF and EAN-8
// retailer variants, at the ends of the human-readable line.
static void WriteLightMarginMarks(const Frame &f) {
    const int family = gCodeFamily, variant = gCodeVariant;
    const bool itfRetailer = family == kFamilyItf && (variant == 6 || variant == 9);
    const bool ean8Retailer = family == kFamilyEan8 && variant == 7;
    // Light margins belong to the bars of a linear symbol: matrix, stacked and DataBar symbols
    // get no chevrons, which would stand on their text or in their quiet zone.
    const bool marked = family > kFamilyEan8 && family != kFamilyUpcA && family != kFamilyUpcE &&
                        family != kFamilyMs7 && family != kFamilyMothercare && family != kFamilyPlusCode &&
                        !IsRowDrawnFamily(family) && gLightMarginMarks == 1;
    if (!marked && !itfRetailer && !ean8Retailer) return;
    const double m = f.m;
    const bool doubleSize = TakesDoubleTextSize(family);
    int F = f.F;
    if (gHumanFontSize != 0) {
        SetGlyphScale(gHumanFontSize * 10);
        F = gHumanFontSize;
        SelectSymbolFont(gHumanFontSize);
    } else {
        SetGlyphScale(int(std::trunc(m * (doubleSize ? 200 : 100))));
        SelectSymbolFont(int32_t(m * (doubleSize ? 20 : 10)));
    }
    const Rect &R = f.R;
    const int g = f.bw != 0 || gParallelBars ? 2 * f.half : 0;
    const double b = gHumanTextBaseline;
    int y;
    if (b < 0)
        y = int(std::trunc(R.bottom + g + gInset + F * 0.1 + b / 2));
    else if (b == 0)
        y = R.bottom + g + gInset;
    else
        y = int(std::trunc(R.bottom + g + gInset - F * 0.1 + b / 2));
    if (gLineAboveHumanText == 1) y -= g;
    const int k = int(std::trunc(m * 12));
    const int32_t baseline = int32_t(y * 100000LL);
    auto units = [](int x) { return int32_t(x * 100000LL); };
    if (itfRetailer) {
        DrawSerifCaptionGlyph("P", units(R.left + gInset + g + 12), baseline);
        DrawSerifCaptionGlyph("S", units(R.right - k - g - gInset - 12), baseline);
    } else if (ean8Retailer) {
        DrawSerifCaptionGlyph("P", units(R.left + gInset + g), baseline);
        DrawSerifCaptionGlyph("S", units(R.right - k - g - gInset), baseline);
    } else {
        DrawOutlineGlyph(">", units(R.left + gInset + g), baseline);
        DrawOutlineGlyph("<", units(R.right - k - g - gInset), baseline);
    }
}

// The symbol of a frame whose item is R.
static int WriteSymbolFrameAt(int itemIndex, const Rect &R, double offsetX, double offsetY) {
    const int format = gOutputFormat;
    const int family = gCodeFamily;
    Frame f{};
    f.R = R;
    f.itemIndex = itemIndex;
    f.m = gMagnification / 100;
    f.bw = gBearerLineWidth;
    f.matrix = IsTwoDimensionalFamily(family);
    f.F = int(std::trunc((TakesDoubleTextSize(family) ? 20 : 10) * gMagnification / 100));
    SelectSymbolFont(f.F);

    f.Wi = R.right - R.left;
    // The symbol's own width: the frame's right edge lies that far right of the item's left edge.
    double width = MeasureSymbolWidth() / 25400 * 72 * f.m + 2 * f.bw + 2 * gInset + 2 * gExtraMargin;
    if (!f.matrix) width += 2;
    f.E = width + R.left;
    if (f.matrix) {
        f.H = width;
        f.Wi = width;
    } else {
        f.H = gBarHeight * kBarPointsPerMm + 2 * f.bw + 2 * gInset;
    }
    f.T = f.matrix ? 0 : f.F;
    f.half = f.bw > 1 ? int(std::trunc(f.bw / 2)) : int(std::trunc(f.bw));
    gBarYCorrection = 0;
    if (gSizeOptions & 4) gBarYCorrection = 2 * (gBearerOffset - std::trunc(gBearerOffset));

    const bool moved = offsetX != 0 || offsetY != 0;
    if (moved) ExportFormat(IsPdf() ? "1 0 0 1 %f %f cm\r" : "%f %f translate\r", offsetX, offsetY);
    WriteSymbolColour(kColourObjectStart);
    if (!gTransparent && format != kFormatType3PostScript && !f.matrix) {
        const Cmyk bg = ItemBackground(itemIndex);
        WriteCmykColour(kCmykProcessFill, bg.c, bg.m, bg.y, bg.k);
        WriteFilledRectPath(R.left, R.bottom + gBarHeight * kBarPointsPerMm + gHumanTextBaseline + gBarYCorrection, f.E,
                            R.bottom, 0);
    }
    if ((family == kFamilyEan13 && gCodeVariant == 11) || family == kFamilyBookland ||
        (family == kFamilyIssn && gCodeVariant == 0))
        f.H += 2;
    const bool overprint = gOverprint == 1 && format != kFormatType3PostScript && !IsPdf();
    if (overprint) ExportWriteText("1 O\r");
    const bool ownGlyph = format == kFormatType3PostScript && !gType3GlyphOpen;
    if (ownGlyph) ExportWriteText(kType3GlyphStart);

    const double margin = gInset + gBearerOffset;
    if (!f.matrix)
        RenderSymbolVector(f.F, R.bottom, R.top - f.T, std::trunc(f.Wi) - gInset, R.left, itemIndex, margin, R.bottom);
    // A matrix symbol stands the margin in from its frame's top, as it does from its left edge.
    else if (gSheet.labelWidth != 0)
        RenderSymbolVector(f.F, 0, R.top - margin, f.Wi - gInset, R.left, itemIndex, margin, R.bottom);
    else
        RenderSymbolVector(f.F, 0, f.H - margin, f.Wi - gInset, R.left, itemIndex, margin, R.bottom);

    WriteRetailerMarks(f);
    WriteBearers(f);
    if (family == kFamilySmallEan)
        WriteSmallEanFrame(R.left + gInset + 1, int(std::trunc(f.H - gInset + R.bottom)),
                           R.left + int(std::trunc(f.Wi - 1 - gInset)), int(std::trunc(f.H / 2)) + R.bottom, 1);
    if (gCutMarks == 1)
        WriteCutMarks(R.left, R.bottom, R.left + int(std::trunc(f.Wi)), int(std::trunc(R.bottom + f.H)), 1);
    if (gHGauges > 0) WriteGaugeMarks(f);
    WriteLightMarginMarks(f);

    if (overprint) ExportWriteText("0 O\r");
    if (ownGlyph) ExportWriteText(kType3GlyphEnd);
    if (moved) ExportFormat(IsPdf() ? "1 0 0 1 %f %f cm\r" : "%f %f translate\r", -offsetX, -offsetY);
    return 0;
}

int WriteSymbolFrame(int itemIndex, const Rect *labelRect, double offsetX, double offsetY) {
    if (!labelRect) return 0;
    Rect R{};
    if (itemIndex >= 0) {
        FlipRectVertically(labelRect->bottom, &gItemRect, &R);
    } else {
        // The current symbol alone fills the label rectangle.
        FlipRectVertically(labelRect->bottom, labelRect, &R);
    }
    return WriteSymbolFrameAt(itemIndex, R, offsetX, offsetY);
}

// ---- WriteVariableAreaBody -------------------------------------------------------------------

// The item's text as a text item shows it, in `text` (at least kItemFieldBytes + the room for a
// linked text); its length.
static int VariableAreaText(int itemIndex, std::string &text);

int WriteVariableAreaBody(int page, int itemIndex) {
    const int format = gOutputFormat;
    if (format == kFormatIllustrator5Page) ExportFormat("%sPage: %d %d\r", "%%", page, page);
    if (format == kFormatIllustrator5 || format == kFormatIllustrator5Page)
        for (const char *line : kVariableAreaLayerLines)
            ExportWriteText(line);
    if (format == kFormatType3PostScript)
        for (const char *line : kVariableAreaType3Header)
            ExportWriteText(line);

    if (gOutputLayout.loadItemSettings) gOutputLayout.loadItemSettings(itemIndex);
    const LayoutItem *item =
        itemIndex >= 0 && itemIndex <= gSheet.lastItemIndex && itemIndex < kMaxItems ? gItems[itemIndex] : nullptr;
    const Rect N{0, 0, 1, 1};
    Rect R{};
    FlipRectVertically(N.bottom, &gItemRect, &R);
    const int kind = item ? item->kind : 0;
    const Cmyk symbol = ItemSymbolColour(itemIndex);
    const Cmyk bg = ItemBackground(itemIndex);
    switch (kind) {
    case kItemText: {
        if (format == kFormatType3PostScript) break; // a glyph carries no font text
        if (gTextStyle & 128) {
            WriteCmykColour(kCmykProcessFill, symbol.c, symbol.m, symbol.y, symbol.k);
            WriteFilledRectPath(R.left, R.top, R.right, R.bottom, 0);
            WriteCmykColour(kCmykProcessFill, bg.c, bg.m, bg.y, bg.k);
        } else {
            WriteCmykColour(kCmykProcessFill, symbol.c, symbol.m, symbol.y, symbol.k);
        }
        if (gHumanFontSize == 0) gHumanFontSize = 10; // a font of size 0 cannot be measured
        SetScaledTextSize(gHumanFontSize, gHumanFontSize);
        const int size = int(std::trunc(gHumanTextScale * 1000000));
        WriteFontSelection(size, size, gHumanFontName, itemIndex);
        WriteTextOriginPoints(R.left, R.bottom);
        std::string text;
        const int length = VariableAreaText(itemIndex, text);
        if (length > 0) WriteTextRun(text.c_str(), 0, length - 1);
        break;
    }
    case kItemBarcode:
        if (IsFontTextBarcode()) {
            if (format == kFormatType3PostScript) break;
            if (gHumanFontSize == 0) gHumanFontSize = 10;
            WriteSymbolColour(kColourObjectStart);
            if (!gTransparent) {
                WriteCmykColour(kCmykProcessFill, bg.c, bg.m, bg.y, bg.k);
                WriteFilledRectPath(0, 0, 1, 1, 0);
            }
            WriteSymbolColour(kColourFill);
            SetScaledTextSize(gHumanFontSize, gHumanFontSize);
            const int size = int(std::trunc(gHumanTextScale * 1000000));
            WriteFontSelection(size, size, gHumanFontName, -1);
            WriteTextOrigin(0, 0);
            if (MakeBarcode() == 0) WriteCodeDataRun();
            if (gOverprint == 1 && !IsPdf()) ExportWriteText("1 O\r0 O\r");
        } else {
            MakeBarcode();
            WriteSymbolFrame(itemIndex, &N, 0, 0);
        }
        break;
    default:
        WriteShapeItem(kind, R, itemIndex);
        break;
    }
    return WriteBodyEnd();
}

static int VariableAreaText(int itemIndex, std::string &text) {
    if (gItemTemplate[0] != 0) {
        const int own = int(strnlen(gItemTemplate, kItemTextSize - 1));
        const int length = gCodeDataLength > 0 ? std::min(gCodeDataLength, own) : own;
        text.assign(gItemTemplate, size_t(length));
        return length;
    }
    text = ItemTextWithLinks(itemIndex);
    return int(strlen(text.c_str()));
}

void ResetSymbolFrameGlobals() {
    gType3GlyphOpen = 0;
}
