// Text boxes with word wrap: the parameter record, a font made from a point size for the context,
// the line breaking (at spaces and carriage returns, splitting words too long for a line) and the
// drawing of the lines, turned while a rotation comment is active.
#include "toolbox/textbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/ports.h"

HFONT gTextBoxFont;
HGDIOBJ gTextBoxPrevFont;
static HDC sTextBoxFontDC; // the context the box's font is selected into

// ---------------------------------------------------------------------------------------------
// Measuring and line breaking
// ---------------------------------------------------------------------------------------------

// The extent of `count` characters in the context's current font, after resetting its text
// justification. An empty run is 0 wide and as high as the font.
static void MeasureRun(HDC dc, const char *text, ptrdiff_t count, int32_t *w, int32_t *h) {
    SetTextJustification(dc, 0, 0);
    SIZE extent{0, 0};
    if (count > 0) {
        GetTextExtentPoint32A(dc, text, int(std::min<ptrdiff_t>(count, INT32_MAX)), &extent);
    } else {
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics)) extent.cy = metrics.tmHeight;
    }
    *w = extent.cx;
    *h = extent.cy;
}

struct WrappedLine {
    const char *start = nullptr; // first character drawn
    const char *end = nullptr;   // one past the last character drawn
    int words = 0;               // break characters the line holds
    bool byReturn = false;       // the line ends at a carriage return
    const char *next = nullptr;  // where the next line starts
    bool last = false;           // the text ends with this line
};

// Breaks one line off the text at `lineStart`, `width` pixels wide. With `boxBottom`, a text
// whose last word does not fit stops there when the font is taller than the box's bottom
// coordinate (the drawing's guard; the count has no box).
//
// Each word is measured without the separator that ends it, the last word of the text whole, so
// that no line drawn is wider than the box. A word wider than the box is split after the last
// characters that fit, always keeping at least one character so that every line makes progress.
static WrappedLine BreakLine(HDC dc, const char *lineStart, int32_t width, const int32_t *boxBottom) {
    WrappedLine line;
    const char *const from = lineStart;
    if (*lineStart == '\n') lineStart++; // a line feed at the start of a line is skipped
    const char *p = lineStart;
    const char *candidate = p;
    int words = 0;
    int32_t w = 0, ht = 0;
    for (;;) {
        candidate = p;
        while (*p && *p != ' ' && *p != '\r')
            p++;
        const bool atEnd = *p == 0;
        if (atEnd) {
            MeasureRun(dc, lineStart, p - lineStart, &w, &ht);
            if (w < width) break;
            w = width;
            if (boxBottom && ht > *boxBottom) break;
        } else {
            p++;
        }
        words++;
        MeasureRun(dc, lineStart, (atEnd ? p : p - 1) - lineStart, &w, &ht);
        if (w >= width && words == 1) {
            while (p - lineStart > 1) {
                p--;
                MeasureRun(dc, lineStart, p - lineStart, &w, &ht);
                if (w < width) break;
            }
            w = width;
        }
        if (!(w < width && p > lineStart && p[-1] != '\r')) break;
    }
    words--;
    const bool returnBefore = p > lineStart && p[-1] == '\r';
    if ((*p == 0 || words <= 0 || returnBefore) && w < width) candidate = p;
    if (w == width && words == 0) candidate = p;
    line.start = lineStart;
    line.end = returnBefore && candidate > lineStart ? candidate - 1 : candidate;
    line.words = words;
    line.byReturn = returnBefore && candidate == p;
    line.next = candidate;
    // The text ends at its NUL; a line that moved nowhere (a last word that fits in no box) ends
    // it too, rather than being broken off for ever.
    line.last = *candidate == 0 || candidate == from;
    return line;
}

int16_t CountWrappedLines(HDC dc, const char *text, int32_t width) {
    if (width < 5 || !text || !dc) return 0;
    int16_t count = 0;
    const char *p = text;
    for (;;) {
        const WrappedLine line = BreakLine(dc, p, width, nullptr);
        count = int16_t(count + 1);
        if (line.last) break;
        p = line.next;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void DrawWrappedLines(TextBoxParams *box, HDC dc, const char *text, int32_t width, int16_t hAlign, int32_t top) {
    if (!box || !dc || !text) return;
    SetTextColor(dc, gForeColor);
    if (width < 5) return;
    const Rect &r = box->bounds;
    int32_t y = top;
    const char *p = text;
    for (;;) {
        const WrappedLine line = BreakLine(dc, p, width, &r.bottom);
        const ptrdiff_t count = line.end - line.start;
        int32_t lw = 0, lh = 0;
        MeasureRun(dc, line.start, count, &lw, &lh);
        int32_t x = r.left;
        bool justified = false;
        switch (hAlign) {
        case kTextBoxCentre:
            x = (r.right + r.left - lw) / 2;
            break;
        case kTextBoxRight:
            x = r.right - lw;
            break;
        case kTextBoxJustified:
            // Every line but the last of a paragraph is spread over its break characters.
            if (!line.last && !line.byReturn && line.words > 0) {
                SetTextJustification(dc, r.right - r.left - lw, line.words);
                justified = true;
            }
            break;
        default:
            break;
        }
        Point at{x, y};
        if (gRotationAngle != 0) RotatePointByPicComment(&at);
        const UINT keptAlign = GetTextAlign(dc);
        SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
        if (count > 0) TextOutA(dc, at.h, at.v, line.start, int(std::min<ptrdiff_t>(count, INT32_MAX)));
        if (keptAlign != GDI_ERROR) SetTextAlign(dc, keptAlign);
        if (justified) SetTextJustification(dc, 0, 0);
        y += box->lineHeight == -1 ? lh : box->lineHeight;
        if (line.last) break;
        if (y + gFontLineHeight >= r.bottom) break;
        p = line.next;
    }
}

void LayOutTextBox(TextBoxParams *box, HDC dc, int16_t hAlign, int16_t vPlacement) {
    if (!box || !dc || !box->text) return;
    const Rect &r = box->bounds;
    const int32_t width = r.right - r.left;
    int32_t h = box->lineHeight;
    if (h == -1) {
        int32_t w = 0;
        MeasureRun(dc, box->text, box->text[0] ? 1 : 0, &w, &h);
    }
    int16_t total = 0;
    if (vPlacement != 0) total = int16_t(h * CountWrappedLines(dc, box->text, width));
    int32_t first = r.top;
    if (vPlacement == kTextBoxMiddle)
        first = r.top + std::max<int32_t>(0, (r.bottom - r.top) - total) / 2;
    else if (vPlacement == kTextBoxBottom)
        first = r.bottom - total;
    DrawWrappedLines(box, dc, box->text, width, hAlign, first);
}

// ---------------------------------------------------------------------------------------------
// Fonts and the record
// ---------------------------------------------------------------------------------------------

HFONT CreatePointSizeFont(HDC dc, const char *face, int32_t size, int32_t width, int16_t style, int logical) {
    if (!dc) return nullptr;
    const int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);

    double ppiX = 96.0, ppiY = 96.0;
    if (logical) {
        ppiX = GetDeviceCaps(dc, LOGPIXELSX);
        ppiY = GetDeviceCaps(dc, LOGPIXELSY);
    } else {
        const int mmX = GetDeviceCaps(dc, HORZSIZE), mmY = GetDeviceCaps(dc, VERTSIZE);
        if (mmX > 0) ppiX = GetDeviceCaps(dc, HORZRES) * 25.4 / mmX;
        if (mmY > 0) ppiY = GetDeviceCaps(dc, VERTRES) * 25.4 / mmY;
    }
    POINT p{int16_t(std::trunc(width * ppiX / 72.0)), int16_t(std::trunc(size * ppiY / 72.0))};
    DPtoLP(dc, &p, 1);

    const int angle = gRotationAngle > 0 ? int(std::trunc(double(gRotationAngle) * 10.0)) : 0;
    const int weight = (style & 1) ? FW_BOLD : FW_DONTCARE;
    auto make = [&](int fontWidth) {
        return CreateFontA(size, fontWidth, angle, angle, weight, (style & 2) ? 1 : 0, (style & 4) ? 1 : 0,
                           (style & 8) ? 1 : 0, 0, 0, 0, 0, 0, face ? face : "");
    };
    HFONT font = make(0);
    if (width != 0 && font && p.y != 0) {
        HGDIOBJ previous = SelectObject(dc, font);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        SelectObject(dc, previous);
        DeleteObject(font);
        const int fontWidth =
            int(std::trunc(std::abs(double(p.x)) * metrics.tmAveCharWidth / std::abs(double(p.y)) + 0.5));
        font = make(fontWidth);
    }
    if (saved) RestoreDC(dc, saved);
    return font;
}

TextBoxParams *InitTextBox(TextBoxParams *box, const char *text, int32_t lineHeight, int32_t left, int32_t top,
                           int32_t right, int32_t bottom, const char *fontName, int16_t size, int16_t style,
                           int16_t opaque, int16_t hAlign, int16_t vPlacement) {
    if (!box) return box;
    *box = TextBoxParams{};
    box->bounds = Rect{left, top, right, bottom};
    box->text = text;
    box->lineHeight = lineHeight;
    box->reserved = 0;
    if (fontName) {
        const size_t n = strnlen(fontName, kTextBoxFontNameSize - 1);
        std::memcpy(box->fontName, fontName, n);
        box->fontName[n] = 0;
    }
    box->size = size;
    box->style = style;
    box->opaque = opaque;
    box->hAlign = hAlign;
    box->vPlacement = vPlacement;
    return box;
}

void RestoreTextBoxFont(TextBoxParams *box) {
    (void)box;
    if (!gTextBoxFont) return;
    if (sTextBoxFontDC && gTextBoxPrevFont) SelectObject(sTextBoxFontDC, gTextBoxPrevFont);
    DeleteObject(gTextBoxFont);
    gTextBoxFont = nullptr;
    gTextBoxPrevFont = nullptr;
    sTextBoxFontDC = nullptr;
}

void SelectTextBoxFont(TextBoxParams *box) {
    if (!box || !gPortDC) return;
    RestoreTextBoxFont(box); // a font left from an earlier box is given back first
    if (!box->opaque) SetBkMode(gPortDC, TRANSPARENT);
    gTextBoxFont = CreatePointSizeFont(gPortDC, box->fontName, box->size, 0, box->style, 0);
    if (!gTextBoxFont) return;
    gTextBoxPrevFont = SelectObject(gPortDC, gTextBoxFont);
    sTextBoxFontDC = gPortDC;
}

void DrawTextBoxText(TextBoxParams *box) {
    if (!box || !box->text || !box->text[0]) return;
    SelectTextBoxFont(box);
    if (gPortDC) LayOutTextBox(box, gPortDC, box->hAlign, box->vPlacement);
}

void DrawTextBox(const char *text, int32_t lineHeight, Rect bounds, const char *fontName, int16_t size, int16_t style,
                 int16_t opaque, int16_t hAlign, int16_t vPlacement) {
    if (gRotationAngle != 0) UnrotateRectByPicComment(&bounds);
    TextBoxParams box;
    InitTextBox(&box, text, lineHeight, bounds.left, bounds.top, bounds.right, bounds.bottom, fontName, size, style,
                opaque, hAlign, vPlacement);
    DrawTextBoxText(&box);
    RestoreTextBoxFont(&box);
}

void ResetTextBoxGlobals() {
    RestoreTextBoxFont(nullptr);
}
