// The vector symbol renderer: the element buffer of the current symbol as filled paths of the
// export file, branch by family: matrix symbols (module bands), PDF417 and MicroPDF417 (rows of
// bars), GS1 DataBar (composite rows, separator and linear rows) and every linear family (one bar
// row, three or two for the postal families, every row for Codablock F).
//
// Element widths and positions are micrometres at 100 %. A position U becomes
// trunc(trunc(U x m) x k), a width S trunc(S x m x k), both then export units (hundred-thousandths
// of a point, truncated); vertical positions are points, except in the matrix branch.
//
// Map: family tables - units and rows - colours - linear branch - Codablock F - matrix branch -
// PDF417 branch - DataBar branch - RenderSymbolVector.
#include "output/vectorsymbol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourwriters.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "output/symbolwidth.h"
#include "output/vectortext.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "toolbox/numbers.h"

// ---- Family tables ----

// Codablock F rows are lines of 1-mm module glyphs, drawn at half width as the symbol is measured.
static double WidthFactorOf(int family) {
    return family == kFamilyCodablockF ? 0.5 : ElementWidthFactor(family);
}

static bool IsPostalFamily(int family) {
    return family == kFamilyRoyalMail || family == kFamilyPostnet;
}

// Families whose add-on start (the first raised bar) is remembered for the add-on digits.
static bool RemembersAddOnStart(int family, int variant) {
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
        return true;
    case kFamilyGs1128:
        return variant == 14;
    default:
        return false;
    }
}

// The human-readable line of these families may stand above the bars.
static bool TakesTextAbove(int family) {
    switch (family) {
    case kFamilyUpcA:
    case kFamilyUpcE:
    case kFamilyMs7:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
    case kFamilyRoyalMail:
    case kFamilyPostnet:
    case kFamilyFim:
        return false;
    default:
        return family >= kFamilyItf;
    }
}

// ---- Units and rows ----

int32_t MicronsToExportUnits(double microns) {
    return int32_t(std::trunc(microns * 72 / 25400 * 100000));
}

static int ElementLimit() {
    return std::min<int>(gElementCount, kElementBufferSize);
}

static bool IsBar(int width) {
    return width > 0 && width != kCharacterElementWidth;
}

struct ElementRow {
    int start;
    int end; // the row end (13) or the element count
};

// The bar rows of the buffer: every row ended by 13 (and a last one without), less a last row of
// characters (the human-readable row, never drawn as bars).
static std::vector<ElementRow> CollectBarRows() {
    std::vector<ElementRow> rows;
    const int limit = ElementLimit();
    int start = 0;
    for (int i = 0; i < limit; i++) {
        if (gElementBuffer[i] != kRowEnd) continue;
        rows.push_back({start, i});
        start = i + 1;
    }
    if (start < limit) rows.push_back({start, limit});
    if (!rows.empty()) {
        const ElementRow last = rows.back();
        const int32_t *widths = CurrentElementWidths();
        for (int i = last.start; i < last.end; i++) {
            if (widths[gElementBuffer[i]] == kCharacterElementWidth) {
                rows.pop_back();
                break;
            }
        }
    }
    return rows;
}

// One merged bar of a row: its number from 1, its position U and summed width S (micrometres at
// 100 %), and the index of its last element.
struct MergedBar {
    int n;
    long long U;
    long long S;
    int lastIndex;
};

// Calls visit(bar) for each run of adjacent bars from `start` up to the row end at `end`; spaces
// advance the position, characters are passed over.
template <typename Visit> static void ForEachMergedBar(int start, int end, Visit visit) {
    const int32_t *widths = CurrentElementWidths();
    long long U = 0;
    int n = 0;
    int i = start;
    while (i < end && gElementBuffer[i] != kRowEnd) {
        const int w = widths[gElementBuffer[i]];
        if (!IsBar(w)) {
            if (w < 0) U -= w;
            i++;
            continue;
        }
        MergedBar bar{++n, U, 0, i};
        while (i < end && gElementBuffer[i] != kRowEnd && IsBar(widths[gElementBuffer[i]])) {
            bar.S += widths[gElementBuffer[i]];
            bar.lastIndex = i;
            i++;
        }
        visit(bar);
        U += bar.S;
    }
}

struct BarPlacement {
    int32_t x; // export units, with the left offset
    int32_t V; // export units, after the bar-width reduction
};

static BarPlacement PlaceBar(const MergedBar &bar, double m, double k, int32_t leftOffset) {
    long long width = (long long)std::trunc(bar.S * m * k) - gBwrMicrons;
    if (width < 0) width = 0;
    const double position = std::trunc(std::trunc(bar.U * m) * k);
    return BarPlacement{MicronsToExportUnits(position) + leftOffset, MicronsToExportUnits(double(width))};
}

// ---- Colours ----

Cmyk ItemBackground(int index) {
    if (index >= 0 && index < kMaxItems && index <= gSheet.lastItemIndex && gItems[index]) {
        const LayoutItem *item = gItems[index];
        return Cmyk{item->background[1], item->background[2], item->background[3], item->background[0]};
    }
    return Cmyk{gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack};
}

int WriteFilledRectPath(double x1, double y1, double x2, double y2, double lineWidth) {
    // The line width as a whole number ("%i"), then the outline's five points and the fill.
    char width[16];
    char *end = std::to_chars(width, width + sizeof width - 3, int32_t(std::trunc(lineWidth))).ptr;
    std::memcpy(end, " w\r", 3);
    ExportWrite(width, int32_t(end + 3 - width));
    // The outline goes along y first: (x1, y1), (x1, y2), (x2, y2), (x2, y1), (x1, y1).
    const bool pdf = gOutputFormat == kFormatPdf13;
    const RectangleOperators ops = {"m\r", pdf ? "l\r" : "L\r", pdf ? "l\rf\r" : "L\rf\r", true, true};
    ExportRectangle(x1, y1, x2, y2, ops);
    return 0;
}

// ---- Linear branch ----

namespace {

struct LinearCall {
    VectorSymbolState &s;
    int32_t leftOffset; // bE in export units
    bool postal;
    double R;
};

} // namespace

// Neg Grip: the bar stroked in the item's background colour, in the Neg Grip width, before it is
// filled.
static void WriteNegGripOutline(const LinearCall &c, const BarPlacement &p, double D, int T, int y) {
    const VectorSymbolState &s = c.s;
    const Cmyk bg = ItemBackground(s.itemIndex);
    WriteCmykColour(kCmykStroke, bg.c, bg.m, bg.y, bg.k);
    char text[24];
    const int n = FormatFixedPoint(MicronsToExportUnits(gNegGrip), text);
    ExportWrite(text, n);
    ExportWriteText(" w\r");
    if (c.postal)
        WriteStrokedPostalBar(p.x, p.V, s.textSize, int(s.margin), y, int(D), T, int(c.R), s.left, s.bottom);
    else
        WriteStrokedBar(p.x, p.V, s.textSize, s.margin, y, D, T, int(c.R), s.left, s.bottom);
    WriteSymbolColour(kColourFill);
    ExportWriteText("0 w\r");
}

// Sick and Pharmacode on a transparent ground: the last bar in the background colour, or in all
// four inks when the background is light.
static void WriteLastBarColour() {
    const int kept[4] = {gColourCyan, gColourMagenta, gColourYellow, gColourBlack};
    gColourCyan = gBackgroundCyan;
    gColourMagenta = gBackgroundMagenta;
    gColourYellow = gBackgroundYellow;
    gColourBlack = gBackgroundBlack;
    if (gBackgroundCyan < 60 && gBackgroundBlack < 60 && gBackgroundMagenta < 60)
        gColourCyan = gColourMagenta = gColourYellow = gColourBlack = 100;
    WriteSymbolColour(kColourFill);
    gColourCyan = kept[0];
    gColourMagenta = kept[1];
    gColourYellow = kept[2];
    gColourBlack = kept[3];
}

static void WriteLinearRow(LinearCall &c, int start, int end) {
    VectorSymbolState &s = c.s;
    const int family = gCodeFamily;
    const int y = int(std::trunc(s.runningY - (c.R - s.textSize)));
    const bool lastBarRule = gTransparent == 1 && (family == kFamilySick || family == kFamilyPharmacode);
    const BarDrops drops = GetBarDrops(s.textSize);
    const LinearBarRow row(s.textSize, s.margin, c.R, s.left, s.bottom);
    ForEachMergedBar(start, end, [&](const MergedBar &bar) {
        double D = drops.Drop(bar.n);
        int T = drops.TopOffset(bar.n);
        if (T > 0 && s.addOnStart < 0 && RemembersAddOnStart(family, gCodeVariant)) s.addOnStart = int32_t(bar.U);
        if (gCodeVariant >= 255) T = 0;
        if (s.textAbove) {
            D = c.R;
            T = int(c.R);
        }
        s.lastTopOffset = T;
        const BarPlacement p = PlaceBar(bar, s.m, s.k, c.leftOffset);
        if (gNegGrip > 0) WriteNegGripOutline(c, p, D, T, y);
        if (lastBarRule && bar.lastIndex - start >= gLastBarIndex) WriteLastBarColour();
        if (c.postal)
            WriteFilledPostalBar(p.x, p.V, s.textSize, int(s.margin), y, int(D), T, int(c.R), s.left, s.bottom);
        else
            row.Write(p.x, p.V, D, T);
    });
}

// ---- Codablock F ----

// Every row of the symbol, one above the other, dividing the bar height between them.
static void RenderCodablockRows(VectorSymbolState &s, int32_t leftOffset) {
    const std::vector<ElementRow> rows = CollectBarRows();
    if (rows.empty()) return;
    const double total = std::trunc(gBarHeight * 2.8346);
    const double rowHeight = total / double(rows.size());
    double y = total;
    for (const ElementRow &row : rows) {
        ForEachMergedBar(row.start, row.end, [&](const MergedBar &bar) {
            const BarPlacement p = PlaceBar(bar, s.m, s.k, leftOffset);
            WriteRowBar(p.x, p.V, s.textSize, int(s.margin), y, 0, y, y - rowHeight, s.left, s.bottom);
        });
        y -= rowHeight;
    }
}

static void RenderLinear(VectorSymbolState &s, int32_t leftOffset) {
    const int family = gCodeFamily;
    LinearCall c{s, leftOffset, IsPostalFamily(family), 0};
    c.R = (gHumanFontSize != 0 && !c.postal && gHumanFontSize > s.textSize && gLineAboveHumanText == 0) ? gHumanFontSize
                                                                                                        : s.textSize;
    s.textReserve = c.R;
    if (gHumanTextAbove == 1 && TakesTextAbove(family)) {
        s.textAbove = true;
        s.textAboveY =
            int(std::trunc(ComputeTextAboveBaseline(int(std::trunc(s.margin + gBearerLineWidth)), int(c.R))));
    }
    if (family == kFamilyCodablockF) {
        RenderCodablockRows(s, leftOffset);
    } else {
        const int limit = ElementLimit();
        int i = 0;
        if (c.postal)
            gPostalBarState = family == kFamilyRoyalMail ? 3 : 2;
        else
            i = BarRowStart();
        while (i < limit) {
            int end = i;
            while (end < limit && gElementBuffer[end] != kRowEnd)
                end++;
            WriteLinearRow(c, i, end);
            if (!c.postal) break;
            gPostalBarState--;
            if (gPostalBarState <= 0) break;
            i = end + 1;
        }
    }
    WriteSymbolColour(kColourFill);
    WriteAddOnDigits(s);
    WriteLinearHumanLine(s);
}

// ---- Matrix branch ----

static void RenderMatrix(VectorSymbolState &s, int left, double margin) {
    const double m = s.m, k = s.k;
    const double M = std::trunc(1000 * m * k * 72 / 25400 * 100000);
    const double B = std::trunc(4000 * m * k * 72 / 25400 * 100000);
    if (gHumanTextAbove == 1) WriteMatrixTextAbove(s);
    double y = s.runningY * 100000;
    y -= 4 * M;
    const double Q = std::trunc(gQuietZoneMm * M);
    if (gHumanReadable == 1) {
        const int S = gHumanFontSize > 0 ? gHumanFontSize : 10;
        y += std::trunc(S * m * k) * 100000;
    }
    const double E = gMatrixTextOverhang > 0 ? gMatrixTextOverhang * k * 100000 : 0;
    const int moduleLeft = int(std::trunc(left + margin));
    const int limit = ElementLimit();

    if (gTransparent != 1 && gOutputFormat != kFormatType3PostScript) {
        int first = 0;
        while (first < limit && gElementBuffer[first] != kRowEnd)
            first++;
        if (first < limit) {
            const double columns = first + 2.0 * gQuietZoneMm + 2;
            const double W = columns * M;
            double H = W;
            if (gCodeFamily == kFamilyDataMatrix && gSecondField[0] != 0)
                H = (std::atoi(gSecondField) + 2.0 * gQuietZoneMm + 2) * M;
            const Cmyk bg = ItemBackground(s.itemIndex);
            WriteCmykColour(kCmykProcessFill, bg.c, bg.m, bg.y, bg.k);
            // The background stands where the modules do: from the item's left edge and margin.
            const double x0 = E + moduleLeft * 100000.0;
            const double Y = y + 4 * M + 2.0 * gQuietZoneMm * M;
            WriteFilledRectPath(x0 / 100000, Y / 100000, (x0 + W) / 100000, (Y - H) / 100000, 0);
            WriteSymbolColour(kColourFill);
        }
    }

    long long moduleSide = (long long)std::trunc(1000 * m * k) - gBwrMicrons;
    if (moduleSide < 0) moduleSide = 0;
    const int32_t V = MicronsToExportUnits(double(moduleSide));
    long long U = 0;
    BeginJoinedModules();
    for (int i = 0; i < limit; i++) {
        const int c = gElementBuffer[i];
        if (c == kRowEnd) {
            y -= B;
            U = 0;
            continue;
        }
        const int mask = c - kElemBandFirst;
        if (mask >= 0 && mask <= 15) {
            const int32_t x =
                MicronsToExportUnits(std::trunc(std::trunc(U * m) * k)) + int32_t(M) + int32_t(Q) + int32_t(E);
            for (int j = 0; j < 4; j++) {
                if (mask & (1 << j)) WriteMatrixModule(x, V, B / 4, moduleLeft, y + Q + j * M, 0, 0, 0);
            }
        }
        U += 1000;
    }
    EndJoinedModules();
    s.runningY = y / 100000;
    WriteMatrixTextBelow(s);
}

// ---- PDF417 branch ----

static void RenderStacked(VectorSymbolState &s, int32_t leftOffset) {
    const std::vector<ElementRow> rows = CollectBarRows();
    if (rows.empty()) return;
    const int total = int(gBarHeight * 2.8346);
    const int rowHeight = total / int(rows.size());
    double y = total;
    for (const ElementRow &row : rows) {
        ForEachMergedBar(row.start, row.end, [&](const MergedBar &bar) {
            const BarPlacement p = PlaceBar(bar, s.m, s.k, leftOffset);
            WriteRowBar(p.x, p.V, s.textSize, int(s.margin), y, 0, y, y - rowHeight, s.left, s.bottom);
        });
        y -= rowHeight;
    }
    s.runningY = y;
}

// ---- DataBar branch ----

static void WriteDataBarRow(VectorSymbolState &s, int32_t leftOffset, const ElementRow &row, double top,
                            double bottom) {
    ForEachMergedBar(row.start, row.end, [&](const MergedBar &bar) {
        const BarPlacement p = PlaceBar(bar, s.m, s.k, leftOffset);
        WriteRowBar(p.x, p.V, s.textSize, int(s.margin), s.runningY, 0, top, bottom, s.left, s.bottom);
    });
}

static void RenderDataBar(VectorSymbolState &s, int32_t leftOffset) {
    const std::vector<ElementRow> rows = CollectBarRows();
    const int count = int(rows.size());
    const int variant = gCodeVariant;
    const double u = s.textSize / 10.0;
    const bool human = gHumanReadable > 0;
    const double ts = s.textSize;

    // The composite part: rows [0, separator), the separator row, and the linear part after it.
    // The count of composite rows is read, never raised: drawing the same symbol twice gives the
    // same file.
    int linearStart = 0, separator = -1, compositeRows = gCompositeRowCount;
    switch (variant) {
    case 2:
        if (count >= 4) separator = count - 4;
        break;
    case 3:
        if (count >= 6) separator = count - 6;
        break;
    case 6:
    case 7:
        if (gCompositeRowCount > 0 && gCompositeRowCount < count) {
            separator = gCompositeRowCount;
            compositeRows = gCompositeRowCount + 1;
        }
        break;
    default:
        if (count >= 2) separator = count - 2;
        break;
    }
    if (separator >= 0) linearStart = separator + 1;

    bool captioned = false;
    if (variant == 7 && gHumanReadable == 1) captioned = WriteDataBarCouponCaption(s);
    if (!captioned) s.runningY = std::trunc(gBarHeight * 2.8346);

    if (separator >= 0) {
        for (int r = 0; r < separator; r++) {
            WriteDataBarRow(s, leftOffset, rows[size_t(r)], s.runningY, s.runningY - 3 * u);
            s.runningY -= 3 * u;
        }
        WriteDataBarRow(s, leftOffset, rows[size_t(separator)], s.runningY, s.runningY - u);
        s.runningY -= u;
    }

    const double A = (human && variant != 7) ? ts : 0;
    const double Y0 = (separator >= 0 || variant == 7) ? s.runningY : gBarHeight * 2.8346;
    double L = 0, Ap = 0;
    switch (variant) {
    case 2:
        Ap = human ? ts : 0;
        L = (Y0 - Ap) / 2 + Ap;
        break;
    case 3:
        Ap = human ? ts : 0;
        L = human ? (Y0 - Ap) / 2 + std::trunc(ts / 2) : Y0 / 2;
        break;
    case 6:
    case 7: {
        const int r = count - (separator >= 0 ? compositeRows : 0);
        const int g = r / 4;
        const int b = r - 3 * g;
        const double App = (human && variant != 7) ? ts : 0;
        L = b > 0 ? (Y0 - App) / b - u : 0;
        break;
    }
    default:
        break;
    }
    // A text reserve raises the upper edge of the rows that follow a bar row only where the split
    // point moves with it (variant 2 and the one-row forms); the rows of variants 3, 6 and 7 stand
    // on P and Q, which already leave the reserve free, and raising them would paint each
    // separator over the bar row above it.
    const bool raise = gHumanReadable == 1 && variant != 3 && variant != 6 && variant != 7;
    int kind = 0, i = 0;
    double P = 0, Qy = 0;
    for (int r = linearStart; r < count; r++) {
        double top = Y0, bottom = 0;
        const bool pRows = variant == 3 || variant == 6 || variant == 7;
        if (kind == 0) {
            top = Y0;
            if (pRows) {
                bottom = Y0 - L + 1.5 * u;
                P = bottom;
            } else if (variant == 2) {
                bottom = L + u;
            } else {
                bottom = A + L;
            }
        } else if (kind == 1) {
            switch (i % 4) {
            case 1:
                if (pRows) {
                    top = P;
                    bottom = P - u;
                } else {
                    top = (Y0 - Ap) / 2 + u + (raise ? A : 0);
                    bottom = L - u;
                }
                break;
            case 2:
                top = P - u + (raise ? A : 0);
                bottom = P - 2 * u;
                break;
            default:
                top = P - 2 * u + (raise ? A : 0);
                bottom = P - 3 * u;
                Qy = bottom;
                break;
            }
        } else {
            if (variant == 3) {
                top = Qy;
                bottom = A;
            } else if (variant == 6 || variant == 7) {
                top = Qy;
                bottom = top - L + 1.5 * u;
                if (top - L >= 0) P = bottom;
            } else {
                top = (Y0 - Ap) / 2 - u + (raise ? A : 0);
                bottom = A;
            }
        }
        WriteDataBarRow(s, leftOffset, rows[size_t(r)], top, bottom);
        i++;
        if (variant == 2) {
            kind = i;
        } else if (variant == 6 || variant == 7) {
            if (i % 4 == 0) kind = 2;
            if (i % 4 == 1) kind = 1;
        } else if (i == 1 || i == 4) {
            kind++;
        }
    }
    if (variant != 7) WriteDataBarText(s);
}

// ---- RenderSymbolVector ----

// Sets the length byte of a counted name from its zero-terminated text.
static void FixCountedLength(Str255 name) {
    name[0] = uint8_t(strnlen(reinterpret_cast<const char *>(name) + 1, 255));
}

static bool NameIs(const Str255 name, const char *text) {
    return std::strncmp(reinterpret_cast<const char *>(name) + 1, text, 256) == 0;
}

void RenderSymbolVector(int textSize, int captionOffset, double top, double width, int left, int itemIndex,
                        double margin, int bottom) {
    gPostalBarState = 1;
    FixCountedLength(gCaptionFont);
    FixCountedLength(gHumanFontName);
    FixCountedLength(gSymbolFontName);
    VectorSymbolState s;
    s.m = gMagnification / 100;
    s.k = WidthFactorOf(gCodeFamily);
    s.runningY = top;
    s.textSize = textSize;
    s.captionOffset = captionOffset;
    s.width = width;
    s.left = left;
    s.itemIndex = itemIndex;
    s.margin = margin;
    s.bottom = bottom;
    s.symbolFont = NameIs(gHumanFontName, "VintrelAB") || NameIs(gHumanFontName, "Vintrel");
    const int32_t leftOffset = int32_t((gExtraMargin + 1) * 100000LL);

    WriteSymbolColour(kColourFill);
    WriteVectorCaptions(s);
    WriteSymbolColour(kColourFill);
    switch (gCodeFamily) {
    case kFamilyDataMatrix:
    case kFamilyQrCode:
    case kFamilyAztec:
    case kFamilyCodeOne:
    case kFamilyMicroQr:
        RenderMatrix(s, left, margin);
        break;
    case kFamilyMicroPdf417:
    case kFamilyPdf417:
        RenderStacked(s, leftOffset);
        break;
    case kFamilyDataBar:
        RenderDataBar(s, leftOffset);
        break;
    default:
        RenderLinear(s, leftOffset);
        break;
    }
}
