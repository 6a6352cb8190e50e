// The outline glyphs of the vector exports: which glyph a character code draws, how a glyph is
// written in each dialect, and the four drawers (built-in human-readable glyphs, the H-gauge mark,
// the serif caption capitals, OCR-A).
#include "output/glyphs.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "frame/globals/globals.h"
#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/textoutlines.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"

// Maps character codes to outline glyphs and writes them as filled paths into the vector export,
// or paints simple ones on the port. A drawer moves the origin it is given, picks a glyph through
// BuiltInGlyph or OcrAGlyph and hands it to WriteOutlineGlyph, which writes it contour by contour
// with WriteContour. Characters of a text font go to MakeTextPath instead. The drawers share
// gHumanTextScale, which all but the gauge mark first set from gGlyphSizeScale.
static const OutlineGlyph *const kRegularDigits[10] = {&kDigit0, &kDigit1, &kDigit2, &kDigit3, &kDigit4,
                                                       &kDigit5, &kDigit6, &kDigit7, &kDigit8, &kDigit9};
static const OutlineGlyph *const kBoldDigits[10] = {&kBoldDigit0, &kBoldDigit1, &kBoldDigit2, &kBoldDigit3,
                                                    &kBoldDigit4, &kBoldDigit5, &kBoldDigit6, &kBoldDigit7,
                                                    &kBoldDigit8, &kBoldDigit9};
static const OutlineGlyph *const kSecondDigits[10] = {&kSecondDigit0, &kSecondDigit1, &kSecondDigit2, &kSecondDigit3,
                                                      &kSecondDigit4, &kSecondDigit5, &kSecondDigit6, &kSecondDigit7,
                                                      &kSecondDigit8, &kSecondDigit9};
static const OutlineGlyph *const kOcrDigits[10] = {&kOcrDigit0, &kOcrDigit1, &kOcrDigit2, &kOcrDigit3, &kOcrDigit4,
                                                   &kOcrDigit5, &kOcrDigit6, &kOcrDigit7, &kOcrDigit8, &kOcrDigit9};

// Glyph units of the H-gauge mark: uprights 900 wide, the bar from 2910 to 3910, 7077 high.
constexpr int kGaugeHeight = 7077;
// How far left of its origin a built-in glyph is set: hundred-thousandths of a point at glyph
// scale 1 (a 10-point size at 100 %).
constexpr int kBuiltInGlyphLead = 48505;

const OutlineGlyph *BuiltInGlyph(int code) {
    // The mask folds a sign-extended char back to its byte: -82 becomes 174, the first digit of
    // the second design.
    code &= 0xFF;
    if (code >= '0' && code <= '9') return (gBoldGlyph == 1 ? kBoldDigits : kRegularDigits)[code - '0'];
    // This design has one weight, so gBoldGlyph has no effect on it.
    if (code >= 174 && code <= 183) return kSecondDigits[code - 174];
    switch (code) {
    case '<':
        return &kChevronsRight;
    case '>':
        return &kChevronsLeft;
    case '-':
        return &kDash;
    case 'B':
        return &kCapitalB;
    case 'L':
        return &kCapitalL;
    case 'M':
        return &kCapitalM;
    case 'R':
        return &kCapitalR;
    case 'S':
        return &kCapitalS;
    case 'T':
        return &kCapitalT;
    case 'W':
        return &kCapitalW;
    // Several codes may share one outline, and a code's own shape need not be what is drawn: "%"
    // and "(" both give the X.
    case '%':
    case '(':
        return &kCapitalX;
    case '&':
        return &kCapitalS2;
    case '\'':
        return &kCapitalM2;
    case '[':
        return &kCapitalI;
    case '\\':
    case '`':
        return &kCapitalV;
    case ']':
        return &kCapitalB2;
    case 'N':
    case '^':
        return &kCapitalN;
    case '_':
        return &kCapitalS3;
    default:
        return nullptr;
    }
}

const OutlineGlyph *OcrAGlyph(int code) {
    code &= 0xFF;
    if (code >= '0' && code <= '9') return kOcrDigits[code - '0'];
    switch (code) {
    case '-':
        return &kOcrDash;
    case 'B':
        return &kOcrB;
    case 'I':
        return &kOcrI;
    case 'N':
        return &kOcrN;
    case 'S':
        return &kOcrS;
    case 'X':
        return &kOcrX;
    default:
        return nullptr;
    }
}

// The glyphs that paint white once more before their second counter (the older dialects).
static bool RepaintsWhiteBeforeSecondCounter(const OutlineGlyph &glyph) {
    // The glyphs are told apart by address, so a copy of one of these structs would not match.
    return &glyph == &kCapitalB || &glyph == &kCapitalB2 || &glyph == &kOcrB || &glyph == &kSecondDigit8;
}

// Writes the contour that starts at steps[i]; returns the index after it.
static int WriteContour(const int16_t *steps, int count, int i, int x, int y) {
    bool first = true;
    while (i < count) {
        const int16_t op = steps[i];
        if (op == kStepMove) {
            // A second move belongs to the next contour. The index stays on it, so the next call
            // starts there.
            if (!first) break;
            WritePathMoveTo(steps[i + 1], steps[i + 2], x, y);
            i += 3;
        } else if (op == kStepLine) {
            WritePathLineTo(steps[i + 1], steps[i + 2], x, y);
            i += 3;
        } else {
            // Any code other than move or line is read as a curve with six coordinates. The index
            // is checked only at the start of a step, so the table must hold whole steps.
            WritePathCurveTo(steps[i + 1], steps[i + 2], steps[i + 3], steps[i + 4], steps[i + 5], steps[i + 6], x, y);
            i += 7;
        }
        first = false;
    }
    return i;
}

void WriteOutlineGlyph(const OutlineGlyph &glyph, int x, int y) {
    const int format = gOutputFormat;
    const bool pdf = format == kFormatPdf13;
    // A Type 3 glyph procedure is a mask: no colour can be set in it, so its counters are left
    // open by one non-zero fill of all contours instead of being painted white.
    const bool typeThree = format == kFormatType3PostScript;
    const bool compound = glyph.counters > 0 && IsNewerExportDialect(format) && !pdf;
    const bool whiteCounters = glyph.counters > 0 && !IsNewerExportDialect(format) && !typeThree;
    const int contours = glyph.outlines + glyph.counters;
    // Set anew for each glyph, because white counters leave white as the current fill.
    WriteSymbolColour(kColourFill);
    if (compound) ExportWriteText("*u\r");
    int i = 0;
    // The contour counts must match the moves in the steps. With too many counted, the steps run
    // out before the last contour is reached and the closing fill of the PDF and Type 3 forms is
    // not written.
    for (int n = 0; n < contours && i < glyph.count; n++) {
        // White is set at the first counter and stays in force for the later ones. With 1 outline
        // and 2 counters it is set before contour 1, and again before contour 2 only for the
        // glyphs that repaint.
        if (whiteCounters &&
            (n == glyph.outlines || (n == glyph.outlines + 1 && RepaintsWhiteBeforeSecondCounter(glyph))))
            WriteWhiteFill();
        i = WriteContour(glyph.steps, glyph.count, i, x, y);
        // PDF and Type 3 fill once, after the last contour, so that fill covers them all; PDF
        // closes each earlier contour with "h". The other dialects fill every contour by itself.
        const bool last = n == contours - 1;
        if (last)
            WritePathFill();
        else if (pdf)
            ExportWriteText("h\r");
        else if (!typeThree)
            WritePathFill();
    }
    if (compound) ExportWriteText("*U\r");
}

// ---- On the port ----

// Glyph units per em of the built-in set: kOutlineGlyphUnits belong to a size of 100, ten times
// the size in points.
constexpr double kGlyphUnitsPerEm = kOutlineGlyphUnits / 10;

void PaintOutlineGlyph(const OutlineGlyph &glyph, int h, int v, double em) {
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (glyph.counters > 0 || !(em > 0)) return;
    // Moves and lines both take three values, so a stride of 3 stays on step codes until the first
    // curve, where the function returns.
    for (int i = 0; i < glyph.count; i += 3)
        if (glyph.steps[i] == kStepCurve) return; // only glyphs of straight contours are painted
    const double unit = em / kGlyphUnitsPerEm;
    // The lead in glyph units: the points of kBuiltInGlyphLead at scale 1, whose em is 10 points.
    const int lead = int(std::lround(kBuiltInGlyphLead / 100000.0 * kGlyphUnitsPerEm / 10));
    std::vector<Point> contour;
    // Paints the contour gathered so far and empties it; fewer than three points are dropped,
    // which also makes the call at the first move harmless.
    auto fill = [&] {
        if (contour.size() >= 3) PaintGridPolygon(contour.data(), int32_t(contour.size()), h, v, unit);
        contour.clear();
    };
    for (int i = 0; i < glyph.count; i += 3) {
        if (glyph.steps[i] == kStepMove) fill();
        contour.push_back(Point{glyph.steps[i + 1] - lead, glyph.steps[i + 2]});
    }
    // No move follows the last contour, so it is painted here.
    fill();
}

// ---- The drawers ----

static bool HumanFontIs(const char *name) {
    // Skips the length byte and compares the rest as a C string, so the font name must be
    // zero-terminated as well as length-prefixed.
    return std::strncmp(reinterpret_cast<const char *>(gHumanFontName) + 1, name, 256) == 0;
}

static bool HumanFontBegins(const char *prefix) {
    return std::strncmp(reinterpret_cast<const char *>(gHumanFontName) + 1, prefix, std::strlen(prefix)) == 0;
}

// The character through the outline of the human-readable font.
static int DrawFontOutlineGlyph(int ch, int x, int y) {
    gHumanTextScale = gGlyphSizeScale;
    const double m = gMagnification / 100;
    const int family = gCodeFamily;
    double px = x / 100000.0;
    // Export units become points here. At scale 1 and 100 %, outside ITF and with a font other
    // than Helvetica, the character ends 1 point below the baseline value: -3 here, +2 from k.
    double py = y / 100000.0 + gHumanTextBaseline - gHumanTextScale * (family == kFamilyItf ? 1.5 : 3);
    if (ch == '7') py += 0.25 * m;
    if (ch == 'S') {
        px -= 0.5 * m;
        py -= 0.25 * m;
    }
    if (ch == '-') {
        px += 0.25 * m;
        py += 5 * m;
    }
    int k = 2;
    if (HumanFontBegins("Helvetica")) k = (family < kFamilyItf || family == kFamilyUpcA) ? 3 : 4;
    py += m * k;
    const char text[2] = {char(ch), 0};
    MakeTextPath(reinterpret_cast<const char *>(gHumanFontName) + 1, gHumanTextScale * 10, text, px, py, 1, 0);
    if (ch == 'M') return 3122;
    if ((ch == '(' || ch == ')') && !HumanFontBegins("OCRB")) return 1320;
    return 0;
}

void DrawFontOutlineText(const char *text, int count, int x, int y) {
    gHumanTextScale = gGlyphSizeScale;
    const double m = gMagnification / 100;
    const double px = x / 100000.0;
    // The same offsets as for a single character outside ITF with k = 2, whatever the family or
    // font, and without the nudges for single characters.
    const double py = y / 100000.0 + gHumanTextBaseline - gHumanTextScale * 3 + m * 2;
    MakeTextPath(reinterpret_cast<const char *>(gHumanFontName) + 1, gHumanTextScale * 10, text, px, py, count, 0);
}

int DrawOutlineGlyph(const char *ch, int x, int y) {
    const int c = uint8_t(ch[0]);
    const bool symbolFont = HumanFontIs("VintrelAB");
    const bool chevron = c == '<' || c == '>';
    const int family = gCodeFamily;
    // Chevrons always come from the built-in set. Other characters use the font's outlines when
    // "VintrelAB" was explicitly chosen, or when another font is set and the family is neither of
    // the two named here.
    if (!chevron &&
        ((gHumanFontChosen == 1 && symbolFont) || (!symbolFont && family != kFamilyMs7 && family != kFamilyMothercare)))
        return DrawFontOutlineGlyph(c, x, y);
    if (!symbolFont && chevron) y = int(std::trunc(y - gFontLineHeight * 0.1 * 100000));
    y = int(std::trunc(y + gHumanTextBaseline * 100000));
    gHumanTextScale = gGlyphSizeScale;
    // Needs the scale set just above: at scale 2 the shift is 97010 units, about 0.97 point.
    x = int(std::trunc(x - kBuiltInGlyphLead * gHumanTextScale));
    if (gBearerLineWidth != 0 && gLineAboveHumanText == 0) y = int(std::trunc(y + gHumanTextScale / 2 * 83720));
    // A code without a glyph writes nothing and is not reported to the caller.
    if (const OutlineGlyph *glyph = BuiltInGlyph(c)) WriteOutlineGlyph(*glyph, x, y);
    return c == 'M' ? 3122 : 0;
}

int DrawGaugeMarkGlyph(int digit, int x, int y) {
    // Half the gap between the uprights: digit 0 gives a gap of 100 glyph units, digit 9 one of
    // 1000. The uprights move apart by the same amount on both sides of 2310, keeping their width.
    const int c = (digit + 1) * 50;
    const int points[12][2] = {
        {2310 - c, kGaugeHeight}, {2310 - c, 3910}, {2310 + c, 3910}, {2310 + c, kGaugeHeight},
        {3210 + c, kGaugeHeight}, {3210 + c, 0},    {2310 + c, 0},    {2310 + c, 2910},
        {2310 - c, 2910},         {2310 - c, 0},    {1410 - c, 0},    {1410 - c, kGaugeHeight},
    };
    WriteSymbolColour(kColourFill);
    WritePathMoveTo(points[0][0], points[0][1], x, y);
    for (int i = 1; i < 12; i++)
        WritePathLineTo(points[i][0], points[i][1], x, y);
    // Returns to the first corner explicitly, so the outline is closed before the fill.
    WritePathLineTo(points[0][0], points[0][1], x, y);
    WritePathFill();
    return 0;
}

int DrawSerifCaptionGlyph(const char *ch, int x, int y) {
    gHumanTextScale = gGlyphSizeScale;
    if (ch[0] == 'P')
        WriteOutlineGlyph(kSerifP, x, y);
    else if (ch[0] == 'S')
        WriteOutlineGlyph(kSerifS, x, y);
    // The advance is the same for a character that is neither "P" nor "S", though nothing is
    // drawn.
    return 2910;
}

int DrawOcrAGlyph(const char *ch, int x, int y) {
    // Adds the baseline, given in points, but not the lead that the built-in glyphs get.
    y = int(std::trunc(y + gHumanTextBaseline * 100000));
    gHumanTextScale = gGlyphSizeScale;
    if (const OutlineGlyph *glyph = OcrAGlyph(uint8_t(ch[0]))) WriteOutlineGlyph(*glyph, x, y);
    return 2910;
}

int MeasureFontTextWidth(const char *text, int length, double scale, ConstStringPtr fontName) {
    char buffer[256];
    int n = 0;
    // Stops at a zero byte or after 255 characters, so longer text is measured by its beginning
    // only.
    for (; n < length && n < 255 && text[n]; n++)
        buffer[n] = text[n];
    buffer[n] = 0;
    const int32_t width = MeasureTextWidth(buffer, reinterpret_cast<const char *>(fontName) + 1, 720);
    // A width of 100 at scale 2 gives 100 / 254 x 1.35 x 2000 = 1062.99, cut to 1062.
    return int(std::trunc(width / 254.0 * 1.35 * (scale * 1000)));
}
