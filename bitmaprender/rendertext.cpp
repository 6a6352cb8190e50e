// The texts of a rendered symbol: the caption above it, the human-readable text below it (the
// EAN/UPC digits one by one between the guard bars with their light-margin marks and add-on
// digits, every other symbol one aligned line) and the "H" mark.
#include "bitmaprender/renderer.h"
#include "bitmaprender/renderlayout.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Tavlo;

// The system's symbol font.
static const char kSymbolFontName[] = "VintrelAB";

// Caption glyphs of the symbol font ("ISBN", "ISSN" and the like drawn in a text font).
static const struct {
    const char *from, *to;
} kCaptionGlyphLetters[] = {{"[", "I"}, {"]", "B"}, {"_", "S"}, {"^", "N"}};

// Where the characters of the EAN/UPC text rows stand: the leading character (a digit at the
// left edge, or EAN-8's left light-margin mark), the digits of the two halves (each placed from the
// left and centre guard bars), and the character after the right guard (UPC-A's last digit, or
// the right mark at row position 13 of EAN-13 and 9 of EAN-8); whether an add-on ends in a mark.
struct EanTextLayout {
    bool leadIsMark;
    int halves[2][2];
    int tail;
    bool tailIsMark;
    bool addOnMark;
};
static const EanTextLayout kEan13Text = {false, {{1, 6}, {7, 12}}, 13, true, true};
static const EanTextLayout kEan8Text = {true, {{1, 4}, {5, 8}}, 9, true, true};
static const EanTextLayout kUpcAText = {false, {{1, 5}, {6, 10}}, 11, false, false};
// The add-on's mark stands at EAN-13's right-mark position of the row.
static const size_t kAddOnMarkPosition = 13;

static bool IsSymbolFont(const char *name) {
    return std::strncmp(name, kSymbolFontName, kRenderFontNameSize) == 0;
}

void PrepareRenderHumanText(int family, const char *row, char *out, size_t outSize) {
    if (!out || outSize == 0) return;
    std::string text = row ? row : "";
    TrimBlanks(text.data());
    size_t n = 0;
    for (const char *c = text.c_str(); *c && n + 1 < outSize; c++) {
        char ch = *c;
        if (ch == ':' || ch == ';' || ch == '?') continue;
        const unsigned char u = static_cast<unsigned char>(ch);
        if ((family == kFamilyItf || family == kFamilyCode39) && (u < 32 || u > 126)) continue;
        // The Code 128 human row writes "(" as ">" and ")" as "<" for the symbol font.
        if (family == kFamilyGs1128 && ch == '>')
            ch = '(';
        else if (family == kFamilyGs1128 && ch == '<')
            ch = ')';
        out[n++] = ch;
    }
    out[n] = 0;
}

// The character at a position of an EAN/UPC text row; a blank beyond the row's end.
static char RowChar(const std::string &row, size_t at) {
    return at < row.size() ? row[at] : ' ';
}

// The current font: a new font of the family at the size, not bold.
static void UseFont(AOFont &font, const char *family, double size) {
    font = GetFontManager().NewFont(UtString(family), int16_t(size));
    font.SetBold(false);
}

static float Width(AVDrawContext &context, const char *text, const AOFont &font) {
    return context.MeasureText(UtString(text), font);
}

// The x of a text of width w by the record's alignment in a field of width fieldW from firstX.
static int AlignedX(const RenderParams &p, double firstX, double fieldW, double w) {
    switch (p.alignment) {
    case 0:
        return int(p.originX + firstX);
    case 1:
        return int((fieldW - w) / 2 + p.originX);
    case 2:
        return int(p.originX + fieldW - w);
    default:
        return 0;
    }
}

static void DrawCaption(RenderParams &p, AVDrawContext &context, RenderLayout &L, AOFont &font) {
    const bool publishing = p.family == kFamilyBookland || p.family == kFamilyIssn;
    UseFont(font, p.captionFontName, publishing ? p.fontSize * L.f * 0.8 : p.fontSize * L.f);
    if (publishing && !IsSymbolFont(p.captionFontName)) {
        for (const auto &glyph : kCaptionGlyphLetters) {
            char *replaced = ReplaceAllText(p.captionText, glyph.from, glyph.to);
            if (!replaced) continue;
            const size_t n = strnlen(replaced, sizeof p.captionText - 1);
            std::memcpy(p.captionText, replaced, n);
            p.captionText[n] = 0;
            std::free(replaced);
        }
    }
    if (!p.captionText[0]) {
        const size_t n = strnlen(p.data, sizeof p.captionText - 1);
        std::memcpy(p.captionText, p.data, n);
        p.captionText[n] = 0;
    }
    const size_t length = std::strlen(p.captionText);
    if (length > 0 && p.captionText[length - 1] == '\r') p.captionText[length - 1] = 0;

    double captionW = L.twoDimensional ? L.maxW : 0;
    if (L.twoDimensional) {
        L.top = int(L.top - p.quietModules * L.X);
    } else if (p.alignment == 1) {
        captionW = int(L.drawnWidth);
    } else if (p.alignment == 2) {
        captionW = int(L.drawnWidth - L.firstBarX);
    }
    const int captionX = AlignedX(p, L.firstBarX, captionW, Width(context, p.captionText, font));
    context.DrawText(UtString(p.captionText), font, float(L.bearer + captionX), float(L.top + L.bearer - 2 * L.f));
}

// The add-on digits above the add-on bars, and its mark when asked.
static void DrawAddOn(const RenderParams &p, AVDrawContext &context, const RenderLayout &L, const AOFont &font,
                      const std::string &row, double pos, bool mark) {
    const float baseline = float(L.top + L.bearer + int(L.bandPx));
    pos += 7 * L.X;
    const int count = std::min(gSecondFieldLength, int(strnlen(gSecondField, sizeof gSecondField)));
    for (int i = 0; i < count; i++) {
        context.DrawChar(gSecondField[i], font, float(L.bearer + pos), baseline);
        pos += L.digit + 2 * L.X;
    }
    if (mark && p.lightMarginMarks == 1) {
        pos += L.X;
        context.DrawChar(IsSymbolFont(p.humanFontName) ? RowChar(row, kAddOnMarkPosition) : '>', font,
                         float(L.bearer + pos), baseline);
    }
}

// The EAN/UPC digits between the guard bars (families 0, 1, 2, 3 and 10).
static void DrawEanUpcText(const RenderParams &p, AVDrawContext &context, const RenderLayout &L, const AOFont &font,
                           const std::string &row) {
    const float baseline = float(L.top + L.bearer + L.symH - 2 * L.m);
    const bool symbolFont = IsSymbolFont(p.humanFontName);
    const bool addOn = p.secondFieldLength > 0;
    const EanTextLayout &layout = p.family == kFamilyEan8   ? kEan8Text
                                  : p.family == kFamilyUpcA ? kUpcAText
                                                            : kEan13Text;
    auto draw = [&](char c, double pos) { context.DrawChar(c, font, float(L.bearer + pos), baseline); };
    // The leading character at the left edge: a digit, or the left mark (when marks are on).
    if (!layout.leadIsMark)
        draw(RowChar(row, 0), p.originX);
    else if (p.lightMarginMarks == 1)
        draw(symbolFont ? RowChar(row, 0) : '<', p.originX);
    for (int half = 0; half < 2; half++) {
        double pos = L.guardX[half] + L.X;
        for (int i = layout.halves[half][0]; i <= layout.halves[half][1]; i++, pos += L.digit)
            draw(RowChar(row, size_t(i)), pos);
    }
    // After the right guard: the last digit, or the right mark (with marks on and no add-on).
    const double pos = L.guardX[2] + L.X;
    if (!layout.tailIsMark)
        draw(RowChar(row, size_t(layout.tail)), pos);
    else if (p.lightMarginMarks == 1 && !addOn)
        draw(symbolFont ? RowChar(row, size_t(layout.tail)) : '>', pos);
    if (addOn) DrawAddOn(p, context, L, font, row, pos, layout.addOnMark);
}

// The baseline of the one-line text of a linear symbol.
static double LinearTextBaseline(const RenderParams &p, const RenderLayout &L) {
    const double rise = p.textRise * L.f;
    return p.bearerExtension > 0 ? L.top + L.symH - rise : L.top + L.bearer + L.symH - rise;
}

static void DrawHumanText(RenderParams &p, AVDrawContext &context, RenderLayout &L, AOFont &font) {
    UseFont(font, p.humanFontName, p.fontSize * L.f);
    std::string text;
    if (L.twoDimensional) {
        L.symH = int(L.totalH - L.bearer - L.X);
        text.assign(p.data, strnlen(p.data, sizeof p.data));
    } else {
        L.symH = int(L.symH + L.X);
        std::vector<char> row(kRenderElementsSize), prepared(kRenderElementsSize);
        NthToken(row.data(), p.elements, 13, L.rows, row.size());
        PrepareRenderHumanText(p.family, row.data(), prepared.data(), prepared.size());
        text = prepared.data();
    }
    L.firstBarX -= p.originX;
    double textW = L.twoDimensional ? L.maxW : 0;
    if (!L.twoDimensional && p.alignment == 1)
        textW = int(L.drawnWidth);
    else if (!L.twoDimensional && p.alignment == 2)
        textW = int(L.drawnWidth - L.firstBarX);
    L.textX = AlignedX(p, L.firstBarX, textW, Width(context, text.c_str(), font));

    if (!L.twoDimensional && IsRenderEanUpcFamily(p.family)) {
        DrawEanUpcText(p, context, L, font, text);
    } else if (L.twoDimensional) {
        context.DrawText(UtString(text.c_str()), font, float(L.bearer + L.textX), float(L.symH - p.textRise * L.f));
    } else {
        context.DrawText(UtString(text.c_str()), font, float(L.bearer + L.textX), float(LinearTextBaseline(p, L)));
    }
}

void RenderTexts(RenderParams &p, AVDrawContext &context, RenderLayout &L, AOFont &font) {
    if (p.family == kFamilyPdf417 || p.family == kFamilyReserved33 || p.family == kFamilyMicroPdf417 ||
        p.family == kFamilyDataBar)
        return;
    if (p.captionOn != 1 && p.humanReadable != 1) return;
    if (p.captionOn == 1) DrawCaption(p, context, L, font);
    if (p.humanReadable == 1) DrawHumanText(p, context, L, font);
}

void RenderHMark(RenderParams &p, AVDrawContext &context, RenderLayout &L, AOFont &font) {
    if (p.hMark != 1) return;
    const double baseline = L.twoDimensional ? L.symH - p.textRise * L.f : LinearTextBaseline(p, L);
    context.DrawText(UtString("H"), font, float(L.bearer + L.textX), float(baseline));
}
