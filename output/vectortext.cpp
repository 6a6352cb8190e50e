// The human-readable text of the vector symbol renderer: captions above the bars, the text of
// matrix symbols, the DataBar coupon caption and text, the add-on digits with the light-margin
// mark, and the human-readable line of linear symbols, as a line of font outline text ("text
// line") or glyph by glyph ("glyph digits"). Every character becomes filled paths.
//
// Horizontal positions are micrometres at 100 % (U, X, P) until they are placed; a glyph origin
// is in export units (hundred-thousandths of a point).
//
// Map: helpers - captions - matrix text - DataBar text - add-on digits - human line.
#include "output/vectortext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/exportdoc.h"
#include "output/glyphs.h"
#include "output/pathwriters.h"
#include "output/symbolwidth.h"
#include "output/textoutlines.h"
#include "output/vectorsymbol.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/text.h"

// Advance units of the glyph line: digits and other characters, "-" and " ", "I" and "[".
constexpr int kDigitAdvance = 2310;
constexpr int kDashAdvance = 2000;
constexpr int kNarrowAdvance = 1700;
constexpr int kAddOnStep = 2970;
constexpr int kMaxTextLine = 255;

// ---- Helpers ----

static bool IsDoubleSizeFamily(int f) {
    return (f >= kFamilyItf && f <= kFamilyCodabar) || f == kFamilySick || f == kFamilyPharmacode;
}

static const char *NameText(ConstStringPtr name) {
    return reinterpret_cast<const char *>(name) + 1;
}

static bool SameName(ConstStringPtr a, ConstStringPtr b) {
    return std::strncmp(NameText(a), NameText(b), 256) == 0;
}

static bool NameBegins(ConstStringPtr name, const char *prefix) {
    return std::strncmp(NameText(name), prefix, std::strlen(prefix)) == 0;
}

static int Trunc(double value) {
    return int(std::trunc(value));
}

// The x of the glyph origin: the item's left edge, margin and extra margin, one point, and X.
static int GlyphOriginX(const VectorSymbolState &s, double X) {
    return Trunc((s.left + s.margin + gExtraMargin + 1) * 100000) + MicronsToExportUnits(X);
}

// The y of the glyph origin: the running y less the margin, in whole points.
static int GlyphOriginY(const VectorSymbolState &s) {
    return Trunc(s.runningY - s.margin) * 100000;
}

// The element width of a space for the human line: halved for the wide spaces of 2540 and 1016.
static int SpaceWidth(int code) {
    int w = -GetElementWidth(code);
    if (w == 2540 || w == 1016) w /= 2;
    return w;
}

// The human-readable row: from the start of the last row to its end.
static int TextRowStart() {
    const int start = HumanRowStart();
    return start < 0 ? std::min<int>(gElementCount, kElementBufferSize) : start;
}

// The width in points of the first count characters of text in the font at size points, as the
// port measures them.
static int PortTextWidth(ConstStringPtr font, int size, const char *text, int count) {
    SelectFontName(font);
    SetFontFlag(1);
    TextSize(size);
    return MeasureTextBytes(text, count);
}

// The caption characters of the symbol font as the OCR-A set and the caption line draw them: the
// grave accent stands for M in the captions (the built-in set draws it as V elsewhere).
static char CaptionCharacter(char c, bool ocr) {
    if (!ocr) return c == '`' ? '\'' : c;
    return c == '`' ? c : CaptionLetter(c);
}

// Draws one caption or text character at the glyph origin; the advance the OCR-A drawer returns,
// else 0.
static int DrawCaptionGlyph(const VectorSymbolState &s, char c, double X, int y) {
    const char ch[2] = {CaptionCharacter(c, s.ocrCaption), 0};
    if (s.ocrCaption) return DrawOcrAGlyph(ch, GlyphOriginX(s, X), y);
    DrawOutlineGlyph(ch, GlyphOriginX(s, X), y);
    return 0;
}

// Captions written as one line of outline text start at the caption position, in points from the
// glyph origin, on the running y; they are written at the size of the glyph scale in use (ten
// times gHumanTextScale points).
static void WriteCaptionOutline(const VectorSymbolState &s, const char *font, double X, double originPoints) {
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    const double x = MicronsToExportUnits(X) / 100000.0 + originPoints;
    WriteTextOutline(font, 100 * gHumanTextScale, gCaptionText, length, x, s.runningY - s.margin);
}

// ---- Captions ----

static bool OcrCaptionFont() {
    // The OCR-A caption fonts ("OCR-ANormal" and the like).
    return NameBegins(gCaptionFont, "OCRA") || NameBegins(gCaptionFont, "OCR-A");
}

static void WriteBooklandCaption(VectorSymbolState &s) {
    const double m = s.m;
    const int variant = gCodeVariant;
    const bool narrowVariant = variant == 2 || variant == 3;
    int digit = kDigitAdvance, dash = kDashAdvance, narrow = kNarrowAdvance;
    double A = 0;
    if (OcrCaptionFont()) {
        SetOcrGlyphScale(Trunc(60 * m));
        s.ocrCaption = true;
        narrow = 1500;
        if (!narrowVariant) A = 1980;
    } else if (variant == 4) {
        SetGlyphScale(Trunc(60 * m));
        s.runningY += 0.2 * s.textSize;
    } else {
        SetGlyphScale(Trunc(80 * m));
    }
    if (!SameName(gHumanFontName, gSymbolFontName)) {
        narrow = 1000;
        A = 1080;
    }
    if (!narrowVariant) {
        A += 3700;
    } else {
        digit = 2100;
        dash = 1700;
    }
    auto advance = [&](char c) {
        if (c == '-' || c == ' ') return dash;
        if (c == 'I' || c == '[') return narrow;
        return digit;
    };
    auto drawLine = [&](const std::string &line, double X) {
        const int y = GlyphOriginY(s);
        for (char c : line) {
            const int returned = DrawCaptionGlyph(s, c, X, y);
            X += (s.ocrCaption ? returned : advance(c)) * gGlyphSizeScale;
        }
    };
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    if (variant != 4) {
        // Every character but the last: the caption ends with its carriage return.
        const size_t n = strnlen(gCaptionText, kCaptionSize);
        if (n > 0) drawLine(std::string(gCaptionText, n - 1), s.captionOffset + A * gGlyphSizeScale);
    } else {
        A += 4000;
        const std::string caption(gCaptionText, strnlen(gCaptionText, size_t(length)));
        const std::string head = caption.substr(0, 4);
        const std::string tail = caption.size() > 5 ? caption.substr(5) : std::string();
        drawLine(head + "-10: " + tail, s.captionOffset + A * gGlyphSizeScale);
        std::string second = head + "-13: 978-" + tail;
        if (!tail.empty() && gCodeDataLength >= 13) second.back() = gCodeData[12];
        s.runningY -= 0.6 * s.textSize;
        drawLine(second, s.captionOffset + 3700 * gGlyphSizeScale);
    }
    s.runningY += 0.2 * s.textSize;
    s.runningY -= s.textSize;
}

// The default glyph scale of the caption families: 120 % for Plus and PIP, 200 % for the double
// size families, 100 % for the others.
static void SetCaptionGlyphScale(double m) {
    const int f = gCodeFamily;
    if (f == kFamilyPlusCode || f == kFamilyPip)
        SetGlyphScale(Trunc(120 * m));
    else
        SetGlyphScale(Trunc((IsDoubleSizeFamily(f) ? 200 : 100) * m));
}

static void WriteRetailerCaption(VectorSymbolState &s) {
    const double m = s.m;
    const int f = gCodeFamily;
    double A = 0;
    if (!SameName(gCaptionFont, gSymbolFontName)) {
        const int S = IsDoubleSizeFamily(f) ? Trunc(m * 20) : Trunc(m * 10);
        SetOcrGlyphScale(Trunc(S * 8));
        A = 330;
        s.ocrCaption = true;
    } else {
        SetCaptionGlyphScale(m);
    }
    s.runningY -= 0.1 * s.textSize;
    A += 3300;
    if (f == kFamilyPlusCode) A += 17820;
    const double X = s.captionOffset + A * gGlyphSizeScale;
    if (gTextAboveCodeMode == 2) {
        WriteCaptionOutline(s, "Helvetica", X, s.left + s.margin + gExtraMargin + 1);
    } else {
        const int y = GlyphOriginY(s);
        double x = X;
        const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
        for (int i = 0; i < length && gCaptionText[i]; i++) {
            const char c = gCaptionText[i];
            const int returned = DrawCaptionGlyph(s, c, x, y);
            const int advance = s.ocrCaption ? returned : (c == '-' || c == ' ') ? kDashAdvance : kDigitAdvance;
            x += advance * gGlyphSizeScale;
        }
    }
    s.runningY += 0.2 * s.textSize;
    s.runningY -= s.textSize;
}

static void WriteTextAboveCaption(VectorSymbolState &s) {
    const double m = s.m;
    double A = 0;
    if (!SameName(gHumanFontName, gSymbolFontName)) {
        SetOcrGlyphScale(IsDoubleSizeFamily(gCodeFamily) ? Trunc(m * 200) : Trunc(m * 100));
        A = 330;
        s.ocrCaption = true;
    } else {
        SetCaptionGlyphScale(m);
    }
    s.runningY -= 0.1 * s.textSize;
    WriteCaptionOutline(s, NameText(gHumanFontName), s.captionOffset + A * gGlyphSizeScale,
                        s.left + s.margin + gExtraMargin);
    s.runningY += 0.2 * s.textSize;
    s.runningY -= s.textSize;
}

// EAN-13 "text above": the caption right-aligned over the symbol in Times, and "CODE" beside it.
static void WriteEanTextAboveCaption(VectorSymbolState &s) {
    const double m = s.m;
    const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
    static const unsigned char kTimes[] = "\005Times";
    const int w = PortTextWidth(kTimes, 10, gCaptionText, length);
    const int x0 = Trunc(s.width - w - Trunc(m * 6.54) - 2);
    const double y = s.runningY - s.margin;
    SetOcrGlyphScale(100);
    WriteTextOutline("Times-Roman", 100 * gHumanTextScale, gCaptionText, length,
                     s.left + x0 - (s.margin + gExtraMargin), y);
    if (gEan13TextAbove == 1) {
        SetOcrGlyphScale(80);
        WriteTextOutline("Times-Roman", 100 * gHumanTextScale, "CODE    ", 8,
                         s.left + x0 + (s.margin + gExtraMargin + 1), y + 2 * s.margin);
    }
    s.runningY -= 24;
}

static void WriteItemCodeCaption(VectorSymbolState &s) {
    SetOcrGlyphScale(Trunc(s.m * 8) * 8);
    s.runningY += 0.2 * s.textSize;
    WriteCaptionOutline(s, "Helvetica", s.captionOffset + 6600 * gGlyphSizeScale, s.left + s.margin + gExtraMargin + 1);
    s.runningY -= 0.2 * s.textSize;
    s.runningY -= s.textSize;
}

void WriteVectorCaptions(VectorSymbolState &state) {
    const int f = gCodeFamily, variant = gCodeVariant;
    if (f == kFamilyBookland)
        WriteBooklandCaption(state);
    else if (f == kFamilyPlusCode || f == kFamilyPip || (f == kFamilyIssn && variant == 0) || f == kFamilyItf6 ||
             gTextAboveCodeMode == 1)
        WriteRetailerCaption(state);
    else if (gTextAboveCodeMode == 2)
        WriteTextAboveCaption(state);
    else if (f == kFamilyEan13 && variant == 11)
        WriteEanTextAboveCaption(state);
    else if (f == kFamilyGs1128 && variant == 14)
        state.runningY -= 24;
    else if (f == kFamilyEan13 && variant == 6)
        WriteItemCodeCaption(state);
}

// ---- Matrix text ----

namespace {
struct MatrixText {
    int G;       // glyph size
    double left; // points: the centring offset, the item's left edge, margin and extra margin
};
} // namespace

static MatrixText MeasureMatrixText(const VectorSymbolState &s) {
    const int S = gHumanFontSize > 0 ? gHumanFontSize : Trunc(10 * s.m);
    const int G = gHumanFontSize > 0 ? 10 * gHumanFontSize : Trunc(100 * s.m);
    const std::string line = MatrixCaptionText();
    const int w = PortTextWidth(gHumanFontName, S, line.c_str(), int(line.size()));
    const int c = Trunc((gExportBoxWidth - w) / 2 * s.k);
    // Centred on the box, which holds the margins on both sides already.
    return MatrixText{G, double(c + s.left + gExtraMargin)};
}

static void WriteMatrixCharacters(const VectorSymbolState &s, const MatrixText &t, int y) {
    SetGlyphScale(t.G);
    const std::string line = MatrixCaptionText();
    // The built-in outlines hold digits and a few capitals: other text (letters, spaces) is
    // written whole in the font's outlines, or it would be lost from the file.
    bool builtIn = true;
    for (char c : line)
        builtIn = builtIn && BuiltInGlyph(c) != nullptr;
    if (!s.ocrCaption && !builtIn) {
        DrawFontOutlineText(line.c_str(), int(line.size()), Trunc(t.left * 100000), y);
        return;
    }
    double X = 0;
    for (char c : line) {
        const char ch[2] = {c, 0};
        const int x = Trunc(t.left * 100000) + MicronsToExportUnits(X);
        int advance = kDigitAdvance;
        if (s.ocrCaption)
            advance = DrawOcrAGlyph(ch, x, y);
        else
            DrawOutlineGlyph(ch, x, y);
        X += advance * gGlyphSizeScale;
    }
}

void WriteMatrixTextAbove(VectorSymbolState &state) {
    const MatrixText t = MeasureMatrixText(state);
    WriteMatrixCharacters(state, t, Trunc(state.bottom + gExportBoxHeight - t.G / 10 - state.margin) * 100000);
}

void WriteMatrixTextBelow(VectorSymbolState &state) {
    if (gHumanReadable != 1) return;
    const MatrixText t = MeasureMatrixText(state);
    // The margin keeps the line inside a box around the symbol, as the one above is.
    WriteMatrixCharacters(state, t, Trunc(state.bottom + t.G / 10.0 * 0.1 + state.margin) * 100000);
}

// ---- DataBar text ----

bool WriteDataBarCouponCaption(VectorSymbolState &state) {
    VectorSymbolState &s = state;
    const int S = gHumanFontSize > 0 ? gHumanFontSize : s.textSize;
    const int G = 10 * S;
    const int count = std::clamp(gCaptionLength - 1, 0, kCaptionSize - 1);
    const int w = PortTextWidth(gHumanFontName, S, gCaptionText, count);
    const double x = Trunc((s.width - w) / 2 - 2) + s.left + s.margin + gExtraMargin;
    WriteTextOutline(NameText(gHumanFontName), G, gCaptionText, count, x,
                     s.bottom + gBarHeight * 2.8346 - G / 10.0 - s.margin);
    s.runningY = gBarHeight * 2.8346 - 1.2 * s.textSize;
    return true;
}

void WriteDataBarText(VectorSymbolState &state) {
    if (gHumanReadable != 1) return;
    const VectorSymbolState &s = state;
    const int S = gHumanFontSize > 0 ? gHumanFontSize : s.textSize;
    const int G = 10 * S;
    const int start = HumanRowStart();
    if (start < 0) return;
    const int end = std::min<int>(gElementCount, kElementBufferSize);
    std::string text;
    for (int i = start; i < end && gElementBuffer[i] != 0 && gElementBuffer[i] != kRowEnd; i++)
        text += char(gElementBuffer[i]);
    const int w = PortTextWidth(gHumanFontName, S, text.c_str(), std::min<int>(int(text.size()), 18));
    const double x = Trunc((s.width - w) / 2 - 2) + s.left + s.margin + gExtraMargin;
    WriteTextOutline(NameText(gHumanFontName), G, text.c_str(), std::min<int>(int(text.size()), kMaxTextLine), x,
                     s.bottom + s.margin);
}

// ---- Add-on digits ----

static bool TakesAddOnDigits(int f) {
    return f <= kFamilyIssn || f == kFamilyUpcA || f == kFamilyUpcE || f == kFamilyMothercare || f == kFamilyPlusCode ||
           f == kFamilyPip;
}

static bool TakesChosenTextSize(int f) {
    switch (f) {
    case kFamilyCode39:
    case kFamilyItf:
    case kFamilyCode93:
    case kFamilyCode128:
    case kFamilyGs1128:
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyCodabar:
    case kFamilyTelepen:
        return true;
    default:
        return false;
    }
}

void WriteAddOnDigits(VectorSymbolState &state) {
    const VectorSymbolState &s = state;
    const int f = gCodeFamily, variant = gCodeVariant;
    const double m = s.m;
    int G;
    if (gHumanFontSize != 0 && TakesChosenTextSize(f))
        G = 10 * gHumanFontSize;
    else
        G = Trunc((IsDoubleSizeFamily(f) ? 200 : 100) * m);
    SetGlyphScale(G);
    if (s.addOnStart < 0 || !TakesAddOnDigits(f)) return;
    double P = s.addOnStart + 1320.0;
    int y;
    if (variant >= 255) {
        const int v = s.symbolFont ? 0 : Trunc(0.2 * s.textSize);
        y = Trunc((v + s.margin + s.bottom) * 100000);
    } else if (f == kFamilyBookland || (f == kFamilyIssn && variant != 1)) {
        y = Trunc(s.runningY + Trunc(s.textSize / 2.0) + 0.3 * s.textSize - s.lastTopOffset - s.margin) * 100000;
    } else {
        y = Trunc((0.15 * s.textSize + s.runningY - s.margin) * 100000);
    }
    const int count = std::clamp(gSecondFieldLength, 0, kCodeDataSize - 1);
    for (int i = 0; i < count && gSecondField[i] && gSecondField[i] != '\r'; i++) {
        const char ch[2] = {gSecondField[i], 0};
        DrawOutlineGlyph(ch, GlyphOriginX(s, std::trunc(P * m)), y);
        P += kAddOnStep;
    }
    if (gLightMarginMarks == 1) {
        P -= 660;
        DrawOutlineGlyph("<", GlyphOriginX(s, std::trunc(P * m)), y);
    }
}

// ---- Human line ----

static bool UsesTextLine(int f) {
    switch (f) {
    case kFamilyItf:
    case kFamilyCode128:
    case kFamilyCode39:
    case kFamilyGs1128:
    case kFamilyCodabar:
    case kFamilyPharmacode:
    case kFamilyCode11:
    case kFamilyPlessey:
    case kFamilyTwoOfFive:
    case kFamilyItfEthelAustin:
    case kFamilyCode93:
    case kFamilyRoyalMail:
    case kFamilyMsi:
    case kFamilyTelepen:
        return true;
    case kFamilyEan13:
        return gGuardBarsExtended == 0 && gHumanTextStyle == 1;
    default:
        return false;
    }
}

static bool IsTextLineCharacter(int c) {
    return (c >= 37 && c <= 57) || (c >= 65 && c <= 122) || c == '>' || c == '<' || c == '-' || c == '$' || c == '+' ||
           c == '/' || c == '#' || c == ':' || c == ';' || c == ' ';
}

// Whether the human text counts as written in the symbol font, or the family draws its digits at
// the default advance anyway.
static bool UsesDefaultAdvance(const VectorSymbolState &s) {
    const int f = gCodeFamily;
    return s.symbolFont || f <= kFamilyEan8 || f == kFamilyUpcA || f == kFamilyUpcE || f == kFamilyMothercare;
}

// The advance of one printable character of the text line (micrometres).
static double TextLineAdvance(const VectorSymbolState &s, char c, int a0, bool textStarted) {
    const char ch[2] = {c, 0};
    if (gHumanTextTracking != 0 && gHumanTextStyle == 2 && textStarted)
        return MeasureFontTextWidth(ch, 1, gGlyphSizeScale, gHumanFontName) + gHumanTextTracking * 72 / 25400 * 100000;
    if (c == '(' || c == ')') return NameBegins(gHumanFontName, "OCRB") ? a0 : Trunc(1320 * gGlyphSizeScale);
    if (UsesDefaultAdvance(s)) return a0;
    return MeasureFontTextWidth(ch, 1, gGlyphSizeScale, gHumanFontName);
}

// Whether an element of the text row that is not printable is kept in the text (and counted).
static bool KeepsOtherElement(int c) {
    return gHumanTextStyle == 0 || ((gHumanTextStyle == 1 || gHumanTextStyle == 2) && c != '?');
}

// Collects the text of the line from the last row, summing its advance U; at most 255
// characters.
static std::string CollectTextLine(const VectorSymbolState &s, int a0, double &U) {
    const int f = gCodeFamily;
    std::string text;
    if (gDataSource == kDataImport && gUseSecondImportFile == 1) {
        text.assign(gImportedHumanText, strnlen(gImportedHumanText, sizeof gImportedHumanText));
        if (text.size() > size_t(kMaxTextLine)) text.resize(size_t(kMaxTextLine));
        return text;
    }
    if (f == kFamilyEan13) U = -Trunc(1320 * gGlyphSizeScale);
    const int end = std::min<int>(gElementCount, kElementBufferSize);
    for (int i = TextRowStart(); i < end && text.size() < size_t(kMaxTextLine); i++) {
        const int c = gElementBuffer[i];
        if (c == 0) break;
        if (c == 9 || c == 10 || c == 13 || c >= 127) continue;
        if (IsTextLineCharacter(c)) {
            U += TextLineAdvance(s, char(c), a0, !text.empty());
            text += char(c);
        } else if (KeepsOtherElement(c)) {
            text += char(c);
            U += SpaceWidth(c) * gGlyphSizeScale;
            if (f == kFamilyCode128 && gCodeVariant == 13 && c == '=' && text.size() < size_t(kMaxTextLine))
                text += char(c);
        }
    }
    return text;
}

// The start of the line (micrometres) by the alignment, for a line U wide in a symbol W wide;
// `centreWidth` is the width the centred form uses.
static double AlignTextLine(double U, double W, double centreWidth, double leading) {
    if (gTextAboveAlign == -1) {
        U = std::trunc(W - U);
        return std::trunc(U - leading);
    }
    if (gTextAboveAlign == 0) return std::trunc(leading);
    return std::trunc(double((long long)(centreWidth - U) / 2) + double(gInset / 2) / 72 * 25400);
}

// ITF draws its characters one by one from U, advancing over the spaces of its row.
static void DrawItfTextLine(const VectorSymbolState &s, double U, int y, int a0) {
    const int end = std::min<int>(gElementCount, kElementBufferSize);
    bool started = false;
    for (int i = TextRowStart(); i < end; i++) {
        const int c = gElementBuffer[i];
        if (c == 0 || c == kRowEnd) break;
        if (IsTextLineCharacter(c)) {
            const char ch[2] = {char(c), 0};
            const int returned = DrawOutlineGlyph(ch, s.left * 100000 + MicronsToExportUnits(U), y);
            if (returned != 0)
                U += returned * gGlyphSizeScale;
            else if (!s.symbolFont)
                U += MeasureFontTextWidth(ch, 1, gGlyphSizeScale, gHumanFontName);
            else
                U += TextLineAdvance(s, char(c), a0, started);
            started = true;
        } else if (GetElementWidth(c) < 0) {
            U += SpaceWidth(c) * gGlyphSizeScale;
        }
    }
}

static void WriteTextLine(VectorSymbolState &s) {
    const int f = gCodeFamily;
    const double m = s.m;
    int G;
    if (gHumanFontSize != 0)
        G = 10 * gHumanFontSize;
    else if (f == kFamilyCode93 || f == kFamilyCode11 || f == kFamilyPlessey || f == kFamilyTelepen ||
             f == kFamilyMsi || f == kFamilyTwoOfFive || f == kFamilyEan13)
        G = Trunc(100 * m);
    else
        G = Trunc(200 * m);
    SetGlyphScale(G);
    if (f == kFamilyItfEthelAustin) SetGlyphScale(Trunc(200 * m));
    const int v = f == kFamilyItf ? 0 : Trunc(0.1 * s.textSize);
    const int a0 = Trunc(kDigitAdvance * gGlyphSizeScale);
    double U = 0;
    const std::string text = CollectTextLine(s, a0, U);
    const bool grouped = f == kFamilyCode128 && (gCodeVariant == 2 || gCodeVariant == 3);
    if (grouped) U = 68086;
    const double W = std::trunc(s.width / 72 * 25400);
    const double leading = GetLeadingSpaceWidth() * s.k * m + gBearerLineWidth / 72 * 25400;
    U = AlignTextLine(U, W, W, leading);
    int y;
    if (gHumanTextAbove != 0)
        y = 100000 * s.textAboveY;
    else if (gLineAboveHumanText == 1)
        y = (v + s.bottom) * 100000;
    else
        y = Trunc((v + s.margin + s.bottom) * 100000);
    const int length = int(text.size());
    if (f == kFamilyItf) {
        DrawItfTextLine(s, U, y, a0);
    } else if (grouped) {
        WriteGroupedOutlineText(text.c_str(), length, 1, s.left * 100000 + MicronsToExportUnits(U), y, m);
    } else {
        const double size = 100 * gHumanTextScale;
        const double w = MeasureTextOutlineWidth(NameText(gHumanFontName), size, text.c_str(), length);
        const double Wp = std::trunc((s.width + 2 * gBearerLineWidth) / 72 * 25400);
        U = AlignTextLine(std::trunc(w / 72 * 25400), Wp, Wp * m, leading);
        if (gHumanTextAbove == 0) y -= Trunc(gHumanTextScale * 100000);
        // ITF Ethel Austin's digits are twice the line size: they stand a line size lower, below
        // the bars, as the drawn symbol has them (at the line size they covered the bars' feet).
        if (f == kFamilyItfEthelAustin && gHumanTextAbove == 0) y -= s.textSize * 100000;
        const int x = (s.left * 100000 + MicronsToExportUnits(U)) / 100000;
        WriteTextOutline(NameText(gHumanFontName), size, text.c_str(), length, x, y / 100000);
    }
}

// UPC-A draws its number-system digit and check digit small, outside the bars.
static bool IsSmallUpcDigit(int variant, int Y) {
    if (Y == 1) return true;
    if (variant == 3 || variant == 4) return Y == 14;
    if (variant == 5) return Y == 13;
    return Y == 12;
}

static bool IsGlyphLineCharacter(int c) {
    return (c >= '0' && c <= '9') || (c >= 174 && c <= 183) || (c >= 37 && c <= 40) || (c >= 65 && c <= 96) ||
           c == '>' || c == '<' || c == '-';
}

static int BoldForPosition(int variant, int Y) {
    if (gCodeFamily != kFamilyEan13) return 0;
    if (variant == 10) return Y > 6 && Y < 13;
    if (variant == 7) return Y > 7 && Y < 13;
    if (variant == 8) return Y > 7 && Y < 14;
    return 0;
}

// The extra shift of the small UPC-A check digit by the digit's shape.
static int UpcCheckDigitShift(char check) {
    switch (check) {
    case '1':
        return 116000;
    case '2':
    case '8':
        return 10000;
    case '4':
        return 14000;
    case '6':
        return -2000;
    default:
        return 0;
    }
}

static void WriteGlyphDigits(VectorSymbolState &s) {
    const int f = gCodeFamily, variant = gCodeVariant;
    const double m = s.m;
    gBoldGlyph = 0;
    const bool chosenSize = gHumanFontSize != 0 && gHumanTextStyle == 0;
    const int G = chosenSize ? 10 * gHumanFontSize : Trunc(100 * m);
    const bool gap = f == kFamilyUpcA && variant == 2;
    SetGlyphScale(gap ? Trunc(80 * m) : G);
    if (chosenSize && (f <= kFamilyEan8 || f == kFamilyMothercare || f == kFamilyPlusCode || f == kFamilyPip ||
                       f == kFamilyUpcA || f == kFamilyUpcE))
        gGlyphAdvanceScale = m;
    if (gap) gGlyphAdvanceScale = 0.825;
    const int v = s.symbolFont ? 0 : Trunc(0.2 * s.textSize);
    double U = 0;
    if (f == kFamilyMothercare || (f == kFamilyEan13 && variant == 12)) {
        SetGlyphScale(Trunc(90 * m));
        U = Trunc(kDigitAdvance * gGlyphSizeScale) + Trunc(990 * gGlyphSizeScale);
    }
    const int a0 = Trunc(kDigitAdvance * gGlyphSizeScale);
    const int y = Trunc((v + s.margin + s.bottom) * 100000);
    const int origin = Trunc((s.left + s.margin + gExtraMargin + 1) * 100000);
    const bool upc = f == kFamilyUpcA && !gap;
    int Y = 1;
    const int end = std::min<int>(gElementCount, kElementBufferSize);
    for (int i = TextRowStart(); i < end; i++) {
        const int c = gElementBuffer[i];
        if (c == kRowEnd || c == 0) break;
        if (!IsGlyphLineCharacter(c)) {
            if (GetElementWidth(c) < 0)
                U += SpaceWidth(c) * (s.symbolFont || IsOptionKeyDown() ? gGlyphSizeScale : gGlyphAdvanceScale);
            continue;
        }
        const int dx = c == '-' ? Trunc(0.15 * s.textSize * 100000) : 0;
        int X = MicronsToExportUnits(U);
        int shift = 0;
        const bool smallFirst = f == kFamilyEan13 && gSmallFirstDigit == 1 && Y == 1;
        if (smallFirst) {
            SetGlyphScale(Trunc(70 * m));
            shift = Trunc(3.239595058 * m * 100000);
        }
        if (f == kFamilyEan13 && variant != 12 && Y >= 2 && Y <= 7)
            X += s.symbolFont ? Trunc(140000 * m) : Trunc(100000 * m);
        const bool small = upc && IsSmallUpcDigit(variant, Y);
        if (small) {
            SetGlyphScale(Trunc(80 * m));
            if (Y == 1) {
                X += Trunc(140000 * m);
            } else if (Y == 12 && variant != 3 && variant != 4 && variant != 5) {
                X += gSecondField[0] != 0 ? Trunc(140000 * m) : Trunc((421000 + UpcCheckDigitShift(gCodeData[12])) * m);
            } else if (Y == 13 && variant == 5) {
                X += Trunc(431000 * m);
            }
        }
        if (upc && Y == 1 && variant >= 3 && variant <= 6)
            DrawOutlineGlyph(variant == 6 ? "^" : "N", origin + X + shift, y + Trunc(0.7 * s.textSize * 100000));
        gBoldGlyph = BoldForPosition(variant, Y);
        const char ch[2] = {char(c), 0};
        const int returned = DrawOutlineGlyph(ch, origin + X + shift + dx, y);
        if (smallFirst) SetGlyphScale(G);
        if (small) SetGlyphScale(Trunc(100 * m));
        Y++;
        if (returned != 0)
            U += returned * gGlyphSizeScale;
        else if (s.symbolFont)
            U += a0;
        else
            U += kDigitAdvance * gGlyphAdvanceScale;
    }
    gBoldGlyph = 0;
}

void WriteLinearHumanLine(VectorSymbolState &state) {
    // Small EAN's digits are the symbol itself: written whatever the human-readable setting.
    if (gHumanReadable != 1 && gCodeFamily != kFamilySmallEan) return;
    const bool ikea = gCodeFamily == kFamilyItf && gCodeVariant == 14;
    if (ikea) {
        gHumanTextTracking = 2.0;
        gHumanTextStyle ^= 2;
    }
    if (UsesTextLine(gCodeFamily))
        WriteTextLine(state);
    else
        WriteGlyphDigits(state);
    if (ikea) {
        gHumanTextTracking = 0;
        gHumanTextStyle ^= 2;
    }
}
