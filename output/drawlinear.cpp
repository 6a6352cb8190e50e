// Linear symbols on the current port: captions, bars, add-on digits, the human-readable line in
// text or symbol-font form, light-margin marks; the glyph hooks and the scaled text size.
//
// Horizontal positions are accumulated in micrometres at 100 % (element widths) and turned into
// port units by dividing by D (micrometres per port unit); text sizes and point lengths are
// multiplied by F (port units per point). Conversions to integers truncate toward zero.
//
// Map: unit regime and family tables - fonts - captions - bars - light-margin marks - add-on
// digits - human-readable line - end marks - DrawLinearSymbol - bar, glyph and text-size routines.
#include "output/drawlinear.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "output/glyphs.h"
#include "output/symbolwidth.h"
#include "output/textoutlines.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/pens.h"
#include "toolbox/rects.h"
#include "toolbox/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double gHumanTextScale = 1;
int gTextAboveBaseline;

// The variant of the symbol font that M&S 7 and 8 take in their variants other than 0 and 5.
static const unsigned char kZedozuvarFont[] = "\x09Zedozuvar";
static const unsigned char kHelveticaFont[] = "\x09Helvetica";
static const unsigned char kTimesFont[] = "\x05Times";

// True while a light-margin mark goes through the glyph hook (DrawMarginMark).
static bool sMarginMark;

constexpr int kDefaultAdvance = 2310; // micrometres per character of a 10-point text at 100 %

// ---- Unit regime and family tables ----

struct Regime {
    double F; // port units per point
    double D; // micrometres per port unit
    int BH;   // bar height, port units
};

static Regime RegimeOf(int flag) {
    if (flag == kUnitsHundredthsMm) return Regime{35.277777777, 10.0, int(gBarHeight * 100)};
    return Regime{1.0, 352.777777777, int(gBarHeight * 2.8346)};
}

static double WidthFactor(int family) {
    return ElementWidthFactor(family);
}

// Families whose bars leave room for a caption line above them.
static bool IsCaptionFamily() {
    const int f = gCodeFamily, v = gCodeVariant;
    return f == kFamilyBookland || (f == kFamilyIssn && v == 0) || (f == kFamilyEan13 && (v == 6 || v == 11)) ||
           f == kFamilyPlusCode || f == kFamilyPip || f == kFamilyItf6 || gTextAboveCodeMode == 1 ||
           gTextAboveCodeMode == 2;
}

static bool IsAddOnFamily(int f) {
    return f == kFamilyEan13 || f == kFamilyBookland || f == kFamilyIssn || f == kFamilyUpcA || f == kFamilyUpcE ||
           f == kFamilyMothercare || f == kFamilyPlusCode || f == kFamilyPip;
}

static bool TakesDoubleTextSize(int f) {
    return (f >= kFamilyItf && f <= kFamilyCodabar) || f == kFamilySick || f == kFamilyPharmacode;
}

// ---- Fonts ----

void FixFontNameLength(unsigned char *name) {
    name[0] = uint8_t(strnlen(reinterpret_cast<const char *>(name) + 1, 255));
}

bool SameFontName(const unsigned char *a, const unsigned char *b) {
    return std::strncmp(reinterpret_cast<const char *>(a) + 1, reinterpret_cast<const char *>(b) + 1, 255) == 0;
}

void SelectFontName(const unsigned char *name) {
    int16_t number = 0;
    GetFNum(name, &number);
    TextFont(number);
}

int MeasureTextBytes(const char *text, int count) {
    // TextWidth leaves out the last byte of its range: ask for one more.
    return count > 0 ? TextWidth(text, 0, count + 1) : 0;
}

static bool HumanFontDiffers() {
    return !SameFontName(gHumanFontName, gSymbolFontName);
}

int SetScaledTextSize(int size, int points) {
    gHumanTextScale = points / 10.0 * double(float(gMagnification) / 100);
    TextSize(size);
    return 0;
}

// ---- Drawing state of one call ----

namespace {

struct LinearDraw {
    int S, T, W, L, O, flag;
    Regime r;
    double m, f;
    int XM;
    int LS;
    int Y;
    int lift = 0;
    int textH = 0;
    int addOnStart = 0; // A: micrometres from the symbol's left, 0 when there is no add-on
    int lastTop = 0;    // top offset of the last bar drawn
};

} // namespace

// ---- Captions above the bars ----

char CaptionLetter(char c) {
    switch (c) {
    case '[':
        return 'I';
    case '_':
        return 'S';
    case ']':
        return 'B';
    case '^':
        return 'N';
    case '%':
        return 'X';
    case '`':
        return 'M';
    default:
        return c;
    }
}

// Where the vector files set the ISBN caption's characters: the advance of digits, of '-' and
// ' ', and of 'I' and '[' (micrometres of a 10-point glyph at 100 %), and the line's start.
struct CaptionSpacing {
    int digit, dash, narrow;
    double start;
    int Advance(char c) const { return c == '-' || c == ' ' ? dash : c == 'I' || c == '[' ? narrow : digit; }
};

static bool IsOcrACaptionFont() {
    const char *name = reinterpret_cast<const char *>(gCaptionFont) + 1;
    return std::strncmp(name, "OCRA", 4) == 0 || std::strncmp(name, "OCR-A", 5) == 0;
}

// The spacing of the caption lines of the variants other than 2 and 3 (those step by a fixed
// 4.55 points), in a caption font other than OCR-A.
static CaptionSpacing BooklandCaptionSpacing() {
    CaptionSpacing c{2310, 2000, 1700, 3700};
    if (HumanFontDiffers()) {
        c.narrow = 1000;
        c.start += 1080;
    }
    return c;
}

// One caption line set character by character from x (micrometres from the glyph origin, a point
// in from the symbol's edge), each advancing as the vector files advance it at `scale`.
static void DrawSpacedCaptionLine(const LinearDraw &d, const char *line, int count, const CaptionSpacing &c, double x,
                                  double scale, int base) {
    const int origin = d.L + d.O + gExtraMargin + int(d.r.F);
    for (int i = 0; i < count; i++) {
        gGlyphStringProc(line + i, origin + int(x / d.r.D), base, 1);
        x += c.Advance(line[i]) * scale;
    }
}

static void DrawBooklandCaption(LinearDraw &d) {
    const double m = d.m, F = d.r.F;
    SelectFontName(gCaptionFont);
    SetScaledTextSize(int(10 * m * F), 10);
    if (HumanFontDiffers()) {
        SelectFontName(gHumanFontName);
        d.lift = int(0.2 * d.S);
    }
    const int v = gCodeVariant;
    int x0 = (v == 2 || v == 3) ? 0 : d.LS;
    x0 = int(int(x0 * m) / d.r.D);
    if (v == 4)
        SetScaledTextSize(int(6 * m * F), 8);
    else
        SetScaledTextSize(int(8 * m * F), 8);
    int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    const int base = d.S + d.T + d.O - d.lift;
    char caption[kCaptionSize];
    for (int i = 0; i < length; i++)
        caption[i] = CaptionLetter(gCaptionText[i]);
    caption[length] = 0;
    if (v == 2 || v == 3) {
        // 45.5 tenths of a point per character whatever the port unit.
        for (int i = 0; i < length; i++) {
            const int di = int(int(i * 45.5 * m * F) / 10.0);
            gGlyphStringProc(caption + i, d.L + x0 + di, base, 1);
        }
    } else if (v == 4) {
        gCaptionText[length] = 0;
        const char *rest = length > 5 ? caption + 5 : "";
        char line[kCaptionSize + 16];
        std::snprintf(line, sizeof line, "%.4s-10: %s", caption, rest);
        const bool spaced = !IsOcrACaptionFont();
        const CaptionSpacing spacing = BooklandCaptionSpacing();
        const double scale = 0.6 * m;
        if (spaced)
            DrawSpacedCaptionLine(d, line, int(std::strlen(line)), spacing, (spacing.start + 4000) * scale, scale,
                                  int(0.6 * d.S + d.T + d.O));
        else
            gGlyphStringProc(line, d.L + x0 + x0 / 3, int(0.6 * d.S + d.T + d.O), int(std::strlen(line)));
        d.Y = int(0.2 * d.S + d.Y);
        std::snprintf(line, sizeof line, "%.4s-13: 978-%s", caption, rest);
        const int n = int(std::strlen(line));
        if (n > 0 && gCodeDataLength >= 13) line[n - 1] = gCodeData[12];
        if (spaced)
            DrawSpacedCaptionLine(d, line, n, spacing, 3700 * scale, scale, d.S + d.Y + d.O - d.lift);
        else
            gGlyphStringProc(line, d.L + x0 - x0 / 4, d.S + d.Y + d.O - d.lift, n);
    } else {
        // The caption without its closing carriage return.
        while (length > 0 && (caption[length - 1] == '\r' || caption[length - 1] == 0))
            length--;
        if (!IsOcrACaptionFont()) {
            const CaptionSpacing spacing = BooklandCaptionSpacing();
            DrawSpacedCaptionLine(d, caption, length, spacing, spacing.start * 0.8 * m, 0.8 * m, base);
        } else {
            gGlyphStringProc(caption, d.L + x0, base, length);
        }
    }
    d.Y += d.S + 4;
}

// Plus, PIP, ISSN, ITF-6 and the text-above mode 1: characters one by one from 3.3 mm.
static void DrawSpacedCaption(LinearDraw &d) {
    const double m = d.m, F = d.r.F;
    if (HumanFontDiffers()) {
        SelectFontName(gHumanFontName);
        d.lift = int(0.2 * d.S);
    }
    int start = 0;
    bool draw = true;
    if (!SameFontName(gCaptionFont, gSymbolFontName)) {
        SetScaledTextSize(int(8 * m * F), 8);
        start = 330;
        draw = false;
    } else if (gCodeFamily == kFamilyPlusCode || gCodeFamily == kFamilyPip) {
        SetScaledTextSize(int(12 * m * F), 12);
    } else if (gCodeFamily == kFamilyItf6) {
        SetScaledTextSize(d.S, 20);
    } else {
        SetScaledTextSize(d.S, 10);
    }
    start += 3300;
    if (gCodeFamily == kFamilyPlusCode) start += 17820;
    double p = int(start * gHumanTextScale); // micrometres from the symbol's left
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    for (int i = 0; i < length && draw; i++) {
        char &c = gCaptionText[i];
        if (HumanFontDiffers()) {
            if (c == '[')
                c = 'I';
            else if (c == '^')
                c = 'N';
            else if (c == '_')
                c = 'S';
        }
        char letter = CaptionLetter(c);
        const int r = gGlyphProc(&letter, d.L + int(p / d.r.D), d.S + d.T - d.lift);
        p = int(p + (r == 0 ? kDefaultAdvance : r) * gHumanTextScale);
    }
    d.Y += d.S + 4;
}

static void DrawTextAboveCaption(LinearDraw &d) {
    const double m = d.m, F = d.r.F;
    CopyPString(gCaptionFont, gHumanFontName);
    int e = 0;
    if (HumanFontDiffers()) {
        SelectFontName(gHumanFontName);
        d.lift = int(0.2 * d.S);
        e = 2;
    }
    if (gHumanFontSize != 0) {
        SetScaledTextSize(int(gHumanFontSize * F), gHumanFontSize);
        gHumanTextScale /= m;
    } else {
        SetScaledTextSize(int(10 * m * F), 10);
    }
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    const int w = MeasureTextBytes(gCaptionText, length);
    const int offset = gTextAboveAlign == -1 ? d.W - w : gTextAboveAlign == 0 ? 0 : (d.W - w) / 2;
    gGlyphStringProc(gCaptionText, d.L + offset, d.S + d.T - d.lift + e, length);
    d.Y += SameFontName(gCaptionFont, gSymbolFontName) ? d.S + 4 : d.S + 2;
}

static void DrawPresscodeCaption(LinearDraw &d) {
    SelectFontName(kHelveticaFont);
    SetScaledTextSize(int(8 * d.m * d.r.F), 8);
    const double p = int(660 * gHumanTextScale);
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    gGlyphStringProc(gCaptionText, d.L + int(p / d.r.D), d.S + d.T, length);
    d.Y += d.S + 4;
}

static void DrawCaptions(LinearDraw &d) {
    const int f = gCodeFamily, v = gCodeVariant;
    if (f == kFamilyBookland)
        DrawBooklandCaption(d);
    else if (f == kFamilyPlusCode || f == kFamilyPip || (f == kFamilyIssn && v == 0) || f == kFamilyItf6 ||
             gTextAboveCodeMode == 1)
        DrawSpacedCaption(d);
    else if (gTextAboveCodeMode == 2)
        DrawTextAboveCaption(d);
    else if (f == kFamilyEan13 && v == 6)
        DrawPresscodeCaption(d);
}

// ---- Bars ----

namespace {

// The bars of one symbol as DrawLinearBar draws each, with what does not change from bar to bar
// (the bar height's part below the bars, the bearer's lift) worked out once.
class LinearBarDraw {
  public:
    LinearBarDraw(int textH, int O, int BH, double F) : O_(O), bearer_(gBearerLineWidth * F) {
        if (IsCaptionFamily()) BH -= textH + int(0.2 * textH);
        BH -= textH;
        if (gLineAboveHumanText != 1) BH -= O;
        BH_ = BH;
    }
    void Draw(int x, int w, int L, int Y, int drop, int top) const {
        Rect r{x + L + O_, int(top + Y + O_ - bearer_), x + w + O_ + L, int(BH_ + Y + drop - bearer_)};
        if (r.right - r.left < 1) r.right = r.left + 1;
        NormalizeRect(&r);
        gBarRectProc(&r);
    }

  private:
    int O_, BH_;
    double bearer_;
};

} // namespace

static void DrawBars(LinearDraw &d) {
    const int family = gCodeFamily;
    const bool postal = family == kFamilyRoyalMail || family == kFamilyPostnet;
    const int count = std::min<int>(gElementCount, kElementBufferSize);
    int i = 0;
    if (postal) {
        gPostalBarState = family == kFamilyRoyalMail ? 3 : 2;
    } else {
        i = BarRowStart();
    }
    if (gHumanTextAbove == 1 && family >= kFamilyItf) {
        const int t = gHumanFontSize != 0 ? int(gHumanFontSize * d.r.F) : 0;
        d.Y = d.S < t ? int(d.Y + t + 0.2 * d.S) : int(d.Y + d.S + 0.2 * d.S);
        gTextAboveBaseline = int(d.Y - 0.2 * d.S);
    }
    d.textH = (gHumanFontSize != 0 && !postal) ? std::max(int(gHumanFontSize * d.r.F), d.S) : d.S;
    // Bars follow the extra margin of a label layout as the characters do.
    const int margin = d.XM > 0 ? int(gExtraMargin * d.r.F) : 0;

    const int32_t *widths = DrawnElementWidths();
    const LinearBarDraw bars(d.textH, d.O, d.r.BH, d.r.F);
    while (i < count) {
        // The row's drops and top offsets (the postal bar state changes from row to row).
        const BarDrops drops = GetBarDrops(d.flag == kUnitsPoints ? d.S : d.S / 10);
        long long x = 0;
        int n = 0;
        while (i < count && gElementBuffer[i] != kRowEnd) {
            const int w0 = widths[gElementBuffer[i]];
            if (w0 < 0 || w0 == kCharacterElementWidth) {
                // A space advances; a character of the symbol font (no width of its own) is no bar.
                if (w0 < 0) x -= w0;
                i++;
                continue;
            }
            long long bw = 0;
            while (i < count && gElementBuffer[i] != kRowEnd && widths[gElementBuffer[i]] > 0 &&
                   widths[gElementBuffer[i]] != kCharacterElementWidth)
                bw += widths[gElementBuffer[i++]];
            n++;
            int drop, top;
            if (d.flag == kUnitsPoints) {
                drop = int(drops.Drop(n));
                top = drops.TopOffset(n);
            } else {
                drop = int(drops.Drop(n)) * 10;
                top = drops.TopOffset(n) * 10;
            }
            if (top > 0 && IsAddOnFamily(family) && d.addOnStart == 0) d.addOnStart = int(x);
            if (gCodeVariant >= 255) top = 0;
            d.lastTop = top;
            int w = int(bw * d.m * d.f - gBwrMicrons / 10);
            if (w < 0) w = 0;
            int p = int(x * d.m * d.f);
            w = int(w / d.r.D + 0.05);
            p = int(p / d.r.D + 0.05) + margin;
            if (postal)
                DrawPostalBar(p, w, d.S, d.L, d.Y, drop, top, d.textH, d.O, d.r.BH);
            else
                bars.Draw(p, w, d.L, d.Y, drop, top);
            x += bw;
        }
        gPostalBarState--;
        if (gPostalBarState <= 0) break;
        i++; // past the row end: the next row of a postal symbol
    }
    if (TakesDoubleTextSize(family))
        SetScaledTextSize(d.S, 20);
    else
        SetScaledTextSize(d.S, 10);
}

// ---- Light-margin marks ----

// A light-margin mark ('<' or '>') through the glyph hook, which draws it as the barcode font's
// chevron, as the vector files do, not as the character of a text font.
static int DrawMarginMark(char mark, int h, int v) {
    sMarginMark = true;
    const int r = gGlyphProc(&mark, h, v);
    sMarginMark = false;
    return r;
}

// ---- Add-on digits ----

static void DrawAddOnDigits(LinearDraw &d) {
    if (d.addOnStart <= 0 || !IsAddOnFamily(gCodeFamily)) return;
    int A = d.addOnStart + 1320;
    const double B = gBearerLineWidth * d.r.F;
    auto baseLine = [&] {
        return gCodeVariant >= 255 ? int(d.Y + d.r.BH - d.lift - d.O - B) : d.Y + d.lastTop - d.lift;
    };
    const int length = std::clamp(gSecondFieldLength, 0, kCodeDataSize - 1);
    for (int j = 0; j < length && gSecondField[j] != '\r' && gSecondField[j] != 0; j++) {
        const int p = int(int(A * d.m) / d.r.D);
        gGlyphProc(gSecondField + j, p + d.L + d.O + gExtraMargin, baseLine());
        A += 2970;
    }
    if (gLightMarginMarks == 1) {
        A -= 660;
        const int p = int(int(A * d.m) / d.r.D);
        DrawMarginMark('<', p + d.L + d.O + gExtraMargin, baseLine());
    }
}

// ---- Human-readable line ----

static bool UsesTextForm() {
    const int f = gCodeFamily;
    switch (f) {
    case kFamilyItf:
    case kFamilyCode128:
    case kFamilyCode39:
    case kFamilyGs1128:
    case kFamilyCodabar:
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyCode93:
    case kFamilyRoyalMail:
    case kFamilyTelepen:
        return true;
    case kFamilyEan13:
        return gGuardBarsExtended == 0 && gHumanTextStyle == 1;
    default:
        return false;
    }
}

int HumanRowStart() {
    int end = std::min<int>(gElementCount, kElementBufferSize);
    if (end > 0 && gElementBuffer[end - 1] == kRowEnd) end--;
    int start = end;
    while (start > 0 && gElementBuffer[start - 1] != kRowEnd)
        start--;
    // Small EAN has no bars: its one row is its digits.
    if (start == 0) return gCodeFamily == kFamilySmallEan && end > 0 ? 0 : -1;
    const int32_t *widths = CurrentElementWidths();
    for (int i = start; i < end; i++)
        if (widths[gElementBuffer[i]] == kCharacterElementWidth) return start;
    return -1;
}

// The text of the text form: imported, the code data, or the printable characters of the last
// row.
static int CollectHumanText(char *text, int size) {
    int n = 0;
    auto put = [&](char c) {
        if (n < size - 1) text[n++] = c;
    };
    const int f = gCodeFamily;
    if (gDataSource == kDataImport && gUseSecondImportFile == 1) {
        for (const char *p = gImportedHumanText; *p && p < gImportedHumanText + sizeof gImportedHumanText; p++)
            put(*p);
    } else if (f == kFamilyCode39) {
        if (gCodeVariant == 1) put('*');
        for (int i = 0; i < gCodeDataLength && i < kCodeDataSize && gCodeData[i]; i++)
            put(gCodeData[i]);
        if (gCodeVariant == 1) put('*');
    } else if (gHumanTextStyle >= 0 && gHumanTextStyle <= 2) {
        const bool keepMarks =
            f == kFamilyMsShoe || f == kFamilyMsTopBottom || (f == kFamilyCode128 && gCodeVariant == 13);
        const int end = std::min<int>(gElementCount, kElementBufferSize);
        const int start = HumanRowStart();
        for (int i = start; i >= 0 && i < end && gElementBuffer[i] != kRowEnd; i++) {
            const int c = gElementBuffer[i];
            if (c < 32 || c > 126) continue;
            if (c == ';' && !keepMarks) continue;
            if (c == '?' && gHumanTextStyle == 1) continue;
            put(char(c));
        }
    }
    text[n] = 0;
    return n;
}

static void DrawTextFormLine(LinearDraw &d) {
    const double m = d.m, F = d.r.F;
    const int f = gCodeFamily;
    if (f != kFamilyItf) SelectFontName(kHelveticaFont);
    if (gHumanFontSize != 0) {
        SetScaledTextSize(int(gHumanFontSize * F), gHumanFontSize);
        gHumanTextScale /= m;
    } else {
        const int N = TakesDoubleTextSize(f) ? 20 : 10;
        SetScaledTextSize(int(N * m * F), N);
    }
    char text[kCodeDataSize + 4];
    const int count = CollectHumanText(text, sizeof text);
    const bool grouped = f == kFamilyCode128 && (gCodeVariant == 2 || gCodeVariant == 3);
    // Each character takes the default advance; in ITF a space of the row (between digit groups)
    // takes its own width, halved for the wide ones, as the vector files space it.
    auto advance = [&](char c) {
        int w = f == kFamilyItf ? -GetElementWidth(uint8_t(c)) : 0;
        if (w == 2540 || w == 1016) w /= 2;
        return w > 0 ? int(w * gHumanTextScale) : int(kDefaultAdvance * gHumanTextScale);
    };
    int tw = int(count * float(gHumanTextScale) * kDefaultAdvance);
    // Code 128 and GS1-128 draw their line whole, each character advancing by its own width in
    // the font, as the vector files write it: at one fixed advance wide letters ran into their
    // neighbours ("Wl", "M(") and the line stood wider than in the vector files.
    const bool proportional = (f == kFamilyCode128 || f == kFamilyGs1128) && !grouped;
    if (proportional) tw = int(MeasureTextBytes(text, count) * d.r.D);
    if (f == kFamilyItf) {
        tw = 0;
        for (int i = 0; i < count; i++)
            tw += advance(text[i]);
    }
    if (grouped) tw = d.flag == kUnitsPoints ? 193 : 68086;
    const int Wu = d.flag == kUnitsPoints ? int(d.W / 72.0 * 25400) : int(d.W * 10);
    const double lead = d.LS * m + gBearerLineWidth / 72 * 25400;
    int x;
    if (gTextAboveAlign == 0)
        x = int(lead);
    else if (gTextAboveAlign == -1)
        x = int(Wu - tw - lead);
    else
        x = (Wu - tw) / 2;
    if (gLineAboveHumanText == 1) d.Y = int(d.Y + gBearerLineWidth * F);
    if (grouped) {
        WriteGroupedOutlineText(text, count, 2, 0, 0, m);
        return;
    }
    int v;
    if (gHumanTextAbove) {
        v = gTextAboveBaseline - d.lift + d.O;
    } else if (f != kFamilyItf) {
        // The base line where the vector files put their outline text: that text stands on its
        // ink, a line size tenth less the text scale above the symbol's bottom, so that the
        // picture holds the same marks as their box (brackets reach well below the base line).
        const char *font = reinterpret_cast<const char *>(gHumanFontName) + 1;
        const double rise = std::trunc(0.1 * CodeTypeLineSize()) - gHumanTextScale +
                            TextOutlineBaseline(font, 100 * gHumanTextScale, text, count);
        v = int(d.Y + d.r.BH - d.lift - d.O - gBearerLineWidth * F - rise * F);
    } else if (HumanFontDiffers())
        v = int(d.Y + d.r.BH - d.lift - d.O - gBearerLineWidth * F - 3 * m * F);
    else
        v = int(d.Y + d.r.BH - d.lift - d.O - gBearerLineWidth * F);
    if (proportional) {
        if (count > 0) gGlyphStringProc(text, int(x / d.r.D) + d.L + gExtraMargin, v, count);
        return;
    }
    for (int i = 0; i < count; i++) {
        const int p = int(x / d.r.D);
        // A '?' of the text row holds a space (between the digits of ITF): passed over, not drawn.
        if (text[i] != '?') gGlyphProc(text + i, p + d.L + gExtraMargin, v);
        x += advance(text[i]);
    }
}

static bool IsHumanGlyph(int c) {
    return (c >= '0' && c <= '9') || (c >= 174 && c <= 183) || c == '%' || c == '&' || c == '\'' || c == '(' ||
           (c >= 65 && c <= 96) || c == '>' || c == '<' || c == '-';
}

static void DrawSymbolFontLine(LinearDraw &d) {
    const double m = d.m, F = d.r.F;
    const int f = gCodeFamily, variant = gCodeVariant;
    if (f == kFamilyMs7 && variant != 0 && variant != 5) SelectFontName(kZedozuvarFont);
    int e = 0;
    if (f == kFamilyUpcA && variant == 2) {
        SetScaledTextSize(int(8 * m * F), 8);
        gHumanTextScale = double(float(gMagnification) / 100 * 0.825f);
    } else if (f == kFamilyMothercare || (f == kFamilyEan13 && variant == 12)) {
        SetScaledTextSize(int(9 * m * F), 9);
    } else if (f == kFamilyItfEthelAustin) {
        SetScaledTextSize(int(20 * m * F), 20);
        e = d.S;
    }
    const int adv = int(kDefaultAdvance * gHumanTextScale);
    gBoldGlyph = 0;
    int BH = d.r.BH;
    if (IsCaptionFamily()) BH = int(BH - d.textH - 0.2 * d.textH);
    long long x = 0;
    if (f == kFamilyMothercare || (f == kFamilyEan13 && variant == 12)) x = int(x + adv + 0.45 * adv);
    if (HumanFontDiffers()) d.lift = int(d.lift + 0.2 * d.S);
    // UPC-A draws its first and last digits small, outside the bars.
    const bool upc = f == kFamilyUpcA && variant != 2;
    const int lastDigit = (variant == 3 || variant == 4) ? 14 : variant == 5 ? 13 : 12;
    const int end = std::min<int>(gElementCount, kElementBufferSize);
    int n = 1;
    const int start = HumanRowStart();
    for (int k = start < 0 ? end : start; k < end && gElementBuffer[k] != kRowEnd && gElementBuffer[k] != 0; k++) {
        const int c = gElementBuffer[k];
        if (!IsHumanGlyph(c)) {
            int w = GetElementWidth(c);
            if (w < 0) {
                w = -w;
                if (w == 2540 || w == 1016) w /= 2;
                x += (long long)(w * gHumanTextScale);
            }
            continue;
        }
        int p = int(x / d.r.D);
        const int v = int(d.Y + BH - d.lift - d.O - gBearerLineWidth * F + e);
        const bool small = upc && (n == 1 || n == lastDigit);
        if (small) {
            SetScaledTextSize(int(8 * m * F), 8);
            if (n == lastDigit && gSecondField[0] != 0)
                p += int(m * F);
            else
                p += int(3 * m * F);
            if (n == 1 && (variant >= 3 && variant <= 6)) {
                const char mark = variant == 6 ? '^' : 'N';
                gGlyphProc(&mark, p + d.L + d.O + gExtraMargin + 1, int(v - 0.7 * d.S));
            }
        }
        if (f == kFamilyEan13)
            gBoldGlyph = ((variant == 10 && n > 6 && n < 13) || (variant == 7 && n > 7 && n < 13) ||
                          (variant == 8 && n > 7 && n < 14))
                             ? 1
                             : 0;
        if (c == '<') d.lift = 0;
        const char ch = char(c);
        const int h = p + d.L + d.O + gExtraMargin;
        const int r = c == '<' || c == '>' ? DrawMarginMark(ch, h, v) : gGlyphProc(&ch, h, v);
        if (small) SetScaledTextSize(d.S, 10);
        n++;
        x = r == 0 ? x + adv : (long long)(x + r * gHumanTextScale);
    }
}

// ---- End marks ----

static void DrawEndMarks(LinearDraw &d) {
    gBoldGlyph = 0;
    const int f = gCodeFamily, v = gCodeVariant;
    const bool lettered = (f == kFamilyItf && (v == 6 || v == 9)) || (f == kFamilyEan8 && v == 7);
    const bool arrows = f > kFamilyEan8 && f != kFamilyUpcA && f != kFamilyUpcE && f != kFamilyMs7 &&
                        f != kFamilyMothercare && f != kFamilyPlusCode && gLightMarginMarks == 1;
    if (!lettered && !arrows) return;
    const int adv = int(kDefaultAdvance * gHumanTextScale);
    Str255 keptFont;
    std::memcpy(keptFont, gHumanFontName, sizeof keptFont);
    char left = '>', right = '<';
    if (lettered) {
        left = 'P';
        right = 'S';
        std::memset(gHumanFontName, 0, sizeof gHumanFontName);
        std::memcpy(gHumanFontName, kTimesFont, sizeof kTimesFont);
        d.Y = int(d.Y - 0.2 * d.S);
    }
    const int v0 = int(d.Y + d.r.BH - d.lift - d.O - gBearerLineWidth * d.r.F);
    const int r = d.flag == kUnitsPoints ? d.L + d.W - adv / 250 : d.W - adv / 10;
    if (lettered) {
        gGlyphProc(&left, d.L + d.O + gExtraMargin, v0);
        gGlyphProc(&right, int(r - (d.O + gExtraMargin)), v0);
        std::memcpy(gHumanFontName, keptFont, sizeof keptFont);
    } else {
        DrawMarginMark(left, d.L + d.O + gExtraMargin, v0);
        DrawMarginMark(right, int(r - (d.O + gExtraMargin)), v0);
    }
}

// ---- DrawLinearSymbol ----

void DrawLinearSymbol(int S, int T, int H, int W, int L, int item, int O, int flag) {
    (void)H;
    (void)item;
    FixFontNameLength(gCaptionFont);
    FixFontNameLength(gHumanFontName);
    FixFontNameLength(gSymbolFontName);
    LinearDraw d{};
    d.S = S;
    d.T = T;
    d.W = W;
    d.L = L;
    d.O = O;
    d.flag = flag;
    d.r = RegimeOf(flag);
    d.XM = (gSheet.labelWidth != 0 && gExtraMargin > 0) ? gExtraMargin + 1 : 0;
    gPostalBarState = 1;
    d.m = gMagnification / 100;
    gHumanTextScale = 1;
    d.f = WidthFactor(gCodeFamily);
    d.LS = GetLeadingSpaceWidth();
    d.Y = T;

    DrawCaptions(d);
    DrawBars(d);
    DrawAddOnDigits(d);
    // Small EAN's digits are the symbol itself: drawn whatever the human-readable setting.
    if (gHumanReadable == 1 || gCodeFamily == kFamilySmallEan) {
        if (UsesTextForm())
            DrawTextFormLine(d);
        else
            DrawSymbolFontLine(d);
    }
    DrawEndMarks(d);
    gBoldGlyph = 0;
    gPostalBarState = 0;
}

// ---- Bars and glyphs ----

int DrawLinearBar(int x, int w, int S, int L, int Y, int drop, int top, int textH, int O, int BH, double F) {
    (void)S;
    LinearBarDraw(textH, O, BH, F).Draw(x, w, L, Y, drop, top);
    return 0;
}

int DrawPostalBar(int x, int w, int S, int L, int Y, int tracker, int bottom, int textH, int O, int BH) {
    (void)S;
    (void)textH;
    (void)BH;
    Rect r{x + L + O, tracker + O + Y, x + w + L + O, Y + bottom + O};
    if (w <= 0) r.right = r.left + 1;
    NormalizeRect(&r);
    gBarRectProc(&r);
    return 0;
}

int DrawGlyph(const char *c, int h, int v) {
    int ch = uint8_t(*c);
    if (sMarginMark && (ch == '<' || ch == '>')) {
        // The barcode font's chevrons ('<' points right, '>' left: outward at the right and left
        // margins) are in no installed font: the font standing for "VintrelAB" draws the
        // characters, which point inward. They are painted from the outlines the vector files write.
        if (const OutlineGlyph *glyph = BuiltInGlyph(ch)) PaintOutlineGlyph(*glyph, h, v, gTextSize);
        return 0;
    }
    const int f = gCodeFamily;
    if (f == kFamilyMs7 && gCodeVariant != 0 && gCodeVariant != 5) {
        SelectFontName(kZedozuvarFont);
        if (ch >= 128) ch -= 126;
    } else if ((f == kFamilyMs7 || f == kFamilyMothercare || ch == '<' || ch == '>') && f != kFamilyItf &&
               f != kFamilyCode128) {
        SelectFontName(gSymbolFontName);
    } else {
        SelectFontName(gHumanFontName);
    }
    TextFace(gBoldGlyph == 1 ? kStyleBold : 0);
    MoveTo(h, v);
    DrawChar(ch);
    if (ch == 'M') return 3122;
    if (ch == '(' || ch == ')') return 1320;
    return 0;
}

int DrawGlyphString(const char *text, int h, int v, int count) {
    MoveTo(h, v);
    if (text && count > 0) DrawText(text, 0, count);
    return 0;
}
