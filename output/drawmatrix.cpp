// Two-dimensional, stacked and GS1 DataBar symbols on the current port.
//
// Element forms: matrix symbols are bands of four module rows, one code 101 + mask per module
// column (8 the top row) and 13 per band; stacked and DataBar symbols one code per module (dark
// with a positive width) and 13 per row, the human-readable text as the last row.
//
// Map: regime - module and bar routines - matrix bands - stacked rows - DataBar rows.
#include "output/drawmatrix.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "output/glyphs.h"
#include "output/symbolwidth.h"
#include "output/textoutlines.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/databar.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Regime {
    double F; // port units per point
    double D; // micrometres per port unit
    int BH;   // bar height, port units
};

// Chosen by the sheet: points with a label layout, hundredths of a millimetre without.
Regime SheetRegime() {
    if (gSheet.labelWidth != 0) return Regime{1.0, 352.777777777, int(gBarHeight * 2.8346)};
    return Regime{35.277777777, 10.0, int(gBarHeight * 100)};
}

int ElementLimit() {
    return std::min<int>(gElementCount, kElementBufferSize);
}

// Start index of every element row (each ended by 13).
std::vector<int> RowStarts() {
    std::vector<int> starts;
    const int end = ElementLimit();
    int start = 0;
    for (int i = 0; i < end; i++) {
        if (gElementBuffer[i] != kRowEnd) continue;
        starts.push_back(start);
        start = i + 1;
    }
    if (start < end) starts.push_back(start);
    return starts;
}

// Draws the dark runs of the row starting at `start`: each run from its position to its width
// (micrometres at 100 % times m, less the bar-width reduction), as DrawStackedBar(x, w, ...).
// Every run is drawn: the rows hold the symbol's modules from its first (a guard bar, a start or
// row address pattern) to its last.
template <typename DrawRun> void WalkRow(int start, double m, double D, DrawRun drawRun) {
    const int end = ElementLimit();
    long long x = 0;
    int i = start;
    while (i < end && gElementBuffer[i] != kRowEnd) {
        const int w0 = GetElementWidth(gElementBuffer[i]);
        if (w0 <= 0) {
            x -= w0;
            i++;
            continue;
        }
        long long bw = 0;
        while (i < end && gElementBuffer[i] != kRowEnd && GetElementWidth(gElementBuffer[i]) > 0)
            bw += GetElementWidth(gElementBuffer[i++]);
        const double reduced = std::max(0.0, bw * m - gBwrMicrons / 10);
        drawRun(int(x * m / D + 0.05), int(reduced / D + 0.05));
        x += bw;
    }
}

// The dark runs of a matrix band column: bit 8 the top module row, 1 the bottom.
struct BandBit {
    int mask;
    int row; // module rows below the band's top
};
const BandBit kBandBits[] = {{1, 3}, {2, 2}, {4, 1}, {8, 0}};

} // namespace

int DrawModuleRect(int x, int side, int unused, int y, int unused2, int unused3) {
    (void)unused;
    (void)unused2;
    (void)unused3;
    if (side < 1) side = 1;
    Rect r{x, y, x + side, y + side};
    NormalizeRect(&r);
    gBarRectProc(&r);
    return 0;
}

int DrawStackedBar(int x, int w, int n, int h, int top, int unused, int topOffset, int bottom, int O, int unused2,
                   double F) {
    (void)n;
    (void)unused;
    (void)unused2;
    Rect r{x + h + O, int(top + topOffset - F * gBearerLineWidth), x + w + O + h,
           int(bottom + O - F * gBearerLineWidth)};
    if (w <= 0) r.right = r.left + 1;
    NormalizeRect(&r);
    gBarRectProc(&r);
    return 0;
}

// ---- Matrix symbols ----

// Rows of a Data Matrix size "8X18" in the second field; 0 when it names none.
static int MatrixSizeRows() {
    if (gCodeFamily != kFamilyDataMatrix || gSecondFieldLength <= 0 || gSecondField[0] == 0) return 0;
    const char *x = std::strchr(gSecondField, 'X');
    if (!x) x = std::strchr(gSecondField, 'x');
    if (!x || std::atoi(x + 1) <= 0) return 0;
    return std::max(0, std::atoi(gSecondField));
}

// Micrometres a character of the built-in outlines advances in a 10-point text at 100 %.
constexpr int kMatrixDigitAdvance = 2310;

// Whether the line is set character by character at the digit advance: every character has a
// built-in outline (digits, a few capitals and signs).
static bool SetByBuiltInGlyphs(const char *text, int length) {
    for (int i = 0; i < length && text[i]; i++)
        if (!BuiltInGlyph(text[i])) return false;
    return true;
}

double MatrixLineWidth(const char *text, int length, double points) {
    if (SetByBuiltInGlyphs(text, length)) return length * kMatrixDigitAdvance * points / 10 * 72 / 25400;
    return -1;
}

// A matrix code's text as the vector files set it: text the built-in outlines can show (digits, a
// few capitals) character by character at the digit advance, other text as one line. D is
// micrometres per port unit.
static void DrawMatrixTextLine(const char *text, int length, int h, int v, double D) {
    const bool builtIn = SetByBuiltInGlyphs(text, length);
    if (!builtIn) {
        gGlyphStringProc(text, h, v, length);
        return;
    }
    const double advance = kMatrixDigitAdvance * gHumanTextScale / D;
    for (int i = 0; i < length && text[i]; i++)
        gGlyphStringProc(text + i, h + int(i * advance), v, 1);
}

int DrawMatrixSymbol(int h, int v, int n, double scale, int width, int height) {
    (void)n;
    const double m = gMagnification / 100;
    int b = int(4000 * scale * m * 72 / 25400);
    const int s = int(std::ceil(b / 4.0));
    int y = v + b / 4;
    int k = 0;
    if (gInset > 0) {
        const double t = gInset * scale * m;
        y = int(y + t);
        k = int(t);
    }
    const int end = ElementLimit();
    if (gSheet.labelWidth != 0) {
        b = int(std::ceil(b / 4.0) * 4);
        int c = 0;
        for (int i = 0; i < end; i++) {
            const int glyph = gElementBuffer[i];
            if (glyph == kRowEnd) {
                y += b;
                c = 0;
                continue;
            }
            if (glyph >= kElemBandFirst && glyph <= kElemBandLast) {
                const int mask = glyph - kElemBandFirst;
                for (const BandBit &bit : kBandBits)
                    if (mask & bit.mask) DrawModuleRect(h + c + k + s, s, s, y + bit.row * s, 0, 0);
            }
            c += s;
        }
        return 0;
    }

    // Single-code mode: the quiet area in the background colour, modules of the exact size and
    // the human-readable text.
    if (!gTransparent) {
        const double Ws = MeasureSymbolWidth() / 25400 * 72 * m;
        const int rows = MatrixSizeRows();
        const double Hs = rows > 0 ? double(s) * rows : Ws;
        const double ws = Ws * 2540 / 72, hs = Hs * 2540 / 72;
        const int q = gQuietZoneMm;
        Rect quiet{h - s * q, v - s * q, int(h + ws + s * q), int(v + hs + s * q)};
        SetForeColorCmyk(gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack);
        PaintRectRotated(&quiet);
        SetForeColorCmyk(gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
    }
    // A module reaches to where the next one begins, less the bar-width reduction: the module
    // positions are truncated to whole units, and modules of one fixed width would leave a gap of
    // a unit every few modules, which a raster of the picture shows as a white seam.
    const int full = std::max(1, int(72.0 * int(1000 * scale * m) / 25400));
    int d = int(1000 * scale * m) - gBwrMicrons;
    if (d < 0) d = 0;
    const int reduction = std::max(0, full - int(72.0 * d / 25400));
    auto position = [&](long long c) { return int(72 * (int(c * scale) * m) / 25400); };
    long long c = 0;
    for (int i = 0; i < end; i++) {
        const int glyph = gElementBuffer[i];
        if (glyph == kRowEnd) {
            y += b;
            c = 0;
            continue;
        }
        const int left = h + position(c) + k + s;
        const int right = std::max(left + 1, h + position(c + 1000) + k + s - reduction);
        if (glyph >= kElemBandFirst && glyph <= kElemBandLast) {
            const int mask = glyph - kElemBandFirst;
            for (const BandBit &bit : kBandBits) {
                if (!(mask & bit.mask)) continue;
                const int top = int(y + bit.row * b / 4.0);
                Rect module{left, top, right, std::max(top + 1, int(y + (bit.row + 1) * b / 4.0) - reduction)};
                gBarRectProc(&module);
            }
        }
        c += 1000;
    }

    SelectFontName(gHumanFontName);
    double z;
    if (gHumanFontSize != 0) {
        z = gHumanFontSize * scale;
        SetScaledTextSize(int(z), gHumanFontSize);
        gHumanTextScale /= m;
    } else {
        z = 10 * m * scale;
        SetScaledTextSize(int(z), 10);
    }
    // The text's row under the symbol is its cell (1.35 sizes, see ComputeSymbolBox): the base
    // line stands the cell's descent above the bottom, so that the letters end inside the frame.
    const double descent = gHumanReadable != 0 ? float(z) * kMatrixTextDescent : float(z) * 0.1;
    const std::string line = MatrixCaptionText();
    const int length = int(line.size());
    // As wide as it is drawn: at the digit advance when set character by character.
    const double set = MatrixLineWidth(line.c_str(), length, gHumanTextScale * 10);
    const int tw =
        set >= 0 ? int(set / 72 * 25400 / (scale == 1 ? 352.777777777 : 10.0)) : MeasureTextBytes(line.c_str(), length);
    int x = int((width * scale - tw) / 2);
    if (gTextAboveAlign == 0)
        x = 0;
    else if (gTextAboveAlign == -1)
        x = int(width * scale - tw);
    const double D = scale == 1 ? 352.777777777 : 10.0;
    // A single code's lines stand inside its bearer box and inset, as its symbol does.
    const double edge = gSheet.labelWidth != 0 ? 0 : (gBearerLineWidth + gInset) * scale;
    // A line set whole in the font stands on its ink, as the vector files set it: letters that
    // reach below the base line (brackets round a GS1 AI) are lifted by as much, so that they stay
    // inside the box the vector files declare.
    double rise = 0;
    if (set < 0) {
        const char *font = reinterpret_cast<const char *>(gHumanFontName) + 1;
        rise = std::max(0.0, TextOutlineBaseline(font, 10 * z / scale, line.c_str(), length)) * scale;
    }
    if (gHumanTextAbove) DrawMatrixTextLine(line.c_str(), length, x, int(z + edge - rise), D);
    if (gHumanReadable != 0)
        DrawMatrixTextLine(line.c_str(), length, x, int(int(height * scale) - descent - edge - rise), D);
    return 0;
}

// ---- Stacked rows ----

int DrawStackedRows(int h, int v, int n, double scale, int offset, int O, int unused, int width, int flag,
                    double bearer) {
    (void)scale;
    (void)unused;
    (void)width;
    (void)bearer;
    const Regime g = SheetRegime();
    const double m = gMagnification / 100;
    const double Ht = gSheet.labelWidth != 0 ? gBarHeight * 2.8346456 : g.BH;
    double r = n / 20.0;
    const std::vector<int> starts = RowStarts();
    int c = int(starts.size());
    if (gHumanReadable > 0) c--;
    if (c <= 0) return 0;
    if (flag == 0) r = Ht / c;
    int yo = 0;
    for (int row = 0; row < c; row++) {
        WalkRow(starts[size_t(row)], m, g.D, [&](int p, int w) {
            DrawStackedBar(p, w, n, h + offset, v + yo, 0, 0, int(v + yo + r), O, g.BH, g.F);
        });
        yo += int(r);
    }
    return 0;
}

// ---- DataBar rows ----

// Font and size of the DataBar texts.
static void SelectDataBarTextSize(const Regime &g, double m) {
    if (!SameFontName(gHumanFontName, gSymbolFontName)) SelectFontName(gHumanFontName);
    if (gHumanFontSize != 0) {
        SetScaledTextSize(int(g.F * gHumanFontSize), gHumanFontSize);
        gHumanTextScale /= m;
    } else {
        SetScaledTextSize(int(g.F * m * 10), 10);
    }
}

int DrawDataBarRows(int h, int v, int n, double scale, int offset, int O, int unused, int width) {
    (void)scale;
    (void)unused;
    const Regime g = SheetRegime();
    const double m = gMagnification / 100;
    const double u = n / 20.0;
    const int variant = gCodeVariant;
    const int BH = g.BH;
    double t = 0;
    const int a = offset;

    if (variant == 7 && gHumanReadable == 1) {
        t = n;
        SelectDataBarTextSize(g, m);
        const int length = std::clamp(gCaptionLength, 0, kCaptionSize - 1);
        const int w = MeasureTextBytes(gCaptionText, length);
        gGlyphStringProc(gCaptionText, int(h + (width - w) / 2), int(v + t - O - a), length);
        t = int(0.2 * n + t);
    }

    const std::vector<int> starts = RowStarts();
    int c = int(starts.size());
    if (gHumanReadable > 0) c--;
    if (c <= 0) return 0;

    // Split into composite rows [0, composite), the composite's separator row (when present) and
    // the DataBar rows after it. The encoder's row count is read, never changed: drawing the same
    // symbol again (screen, then export) must give the same picture.
    int composite = 0;
    bool separator = false;
    if (variant == 6 || variant == 7) {
        const int rows = gCompositeRowCount;
        if (rows > 0 && rows < c) {
            composite = rows;
            separator = true;
        }
    } else {
        const int dataBarRows = variant == 2 ? 3 : variant == 3 ? 5 : 1;
        if (c > dataBarRows) {
            composite = c - dataBarRows - 1;
            separator = true;
        }
    }
    int row = 0;
    for (; row < composite; row++) {
        WalkRow(starts[size_t(row)], m, g.D, [&](int p, int w) {
            DrawStackedBar(p, w, n, h + a, int(v + t), 0, 0, int(v + t + 4 * u), O, BH, g.F);
        });
        t += int(4 * u);
    }
    if (separator) {
        WalkRow(starts[size_t(row)], m, g.D, [&](int p, int w) {
            DrawStackedBar(p, w, n, h + a, int(v + t), 0, 0, int(v + t + 2 * u), O, BH, g.F);
        });
        t += int(2 * u) - int(u);
        row++;
    }

    // Heights of the DataBar part.
    const int Mh = (gHumanReadable >= 1 && variant != 7) ? n : 0;
    double R;
    if (variant == 2 || variant == 3) {
        R = BH - t;
        if (gHumanReadable > 0) R -= n;
        R *= 0.5;
        if (variant == 3 && gHumanReadable > 0) R -= n / 2;
    } else if (variant == 6 || variant == 7) {
        const int L = c - row;
        const int P = L / 4;
        const int K = std::max(1, L - 3 * P);
        double A = t != 0 ? BH - t : BH;
        if (gHumanReadable > 0 && variant != 7) A -= n;
        R = A / K - u;
    } else {
        R = BH;
    }
    double y0 = 0;
    if (t > 0) {
        y0 = t;
        t = 0;
    }

    int q = 0, k = 0;
    double U = 0, S = 0;
    for (; row < c; row++) {
        double T = 0, B = 0;
        bool draw = true;
        const bool wide = variant == 3 || variant == 6 || variant == 7;
        if (q == 0) {
            T = y0;
            if (wide) {
                B = int(v + y0 + R - 1.5 * u + Mh / 2);
                U = y0 + R - 1.5 * u;
            } else if (variant == 2) {
                B = int(v + y0 + R - u);
                U = y0 + R - u;
            } else {
                B = int(v + R - Mh);
            }
        } else if (q == 1) {
            switch (k % 4) {
            case 1:
                T = U;
                if (wide) {
                    B = int(u + v + U + Mh / 2);
                } else {
                    B = int(u + v + U);
                    S = U + u;
                }
                break;
            case 2:
                T = U + u;
                B = int(v + 2 * u + U + Mh / 2);
                break;
            case 3:
                T = U + 2 * u;
                B = int(v + U + 3 * u + Mh / 2);
                S = U + 3 * u;
                break;
            default:
                draw = false;
                break;
            }
        } else {
            T = S;
            if (variant == 6 || variant == 7) {
                if (variant == 6 && gHumanReadable == 1) T += n;
                B = int(v + T + R + 1.5 * u);
                U = T + R + 1.5 * u;
            } else {
                B = v + BH - Mh;
            }
        }
        if (draw)
            WalkRow(starts[size_t(row)], m, g.D,
                    [&](int p, int w) { DrawStackedBar(p, w, n, h + a, int(v + t), 0, int(T), int(B), O, BH, g.F); });
        k++;
        if (variant == 2) {
            q = k;
        } else if (variant == 6 || variant == 7) {
            if (k % 4 == 0) {
                y0 = S;
                q = 2;
            } else if (k % 4 == 1) {
                q = 1;
            }
        } else {
            if (k == 1 || k == 4) q++;
            if (k == 4) y0 = S;
        }
    }

    if (gHumanReadable == 1 && variant != 7 && int(starts.size()) > c) {
        SelectDataBarTextSize(g, m);
        const int start = starts[size_t(c)];
        int length = 0;
        while (length < 18 && start + length < ElementLimit() && gElementBuffer[start + length] != kRowEnd)
            length++;
        const char *text = reinterpret_cast<const char *>(gElementBuffer + start);
        const int w = MeasureTextBytes(text, length);
        gGlyphStringProc(text, int(h + (width - w) / 2), v + BH - O - a, length);
    }
    return 0;
}

int DrawDataBarRowsAtOrigin(int h, int v, int n, double scale, int offset, int O, int unused, int width) {
    (void)h;
    (void)v;
    return DrawDataBarRows(0, 0, n, scale, offset, O, unused, width);
}
