// The renderer's stacked and matrix symbols: PDF417 rows (one element per module), GS1 DataBar
// rows with their 2-D composite component and separator rows, and the module bands of the matrix
// symbols.
#include "bitmaprender/renderer.h"
#include "bitmaprender/renderlayout.h"
#include "frame/globals/globals.h"
#include "symbology/elements.h"
#include "symbology2d/databar.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace Tavlo;

// Converted elements: a dark module (or a bar run's module count) is positive, a light one
// negative, as a signed byte.
static int ElementValue(char code) {
    return static_cast<signed char>(code);
}
static bool IsDarkElement(char code) {
    const int v = ElementValue(code);
    return v >= 1 && v <= 5;
}
static bool IsLightElement(char code) {
    const int v = ElementValue(code);
    return v >= -5 && v <= -1;
}

// The x of a text of width w by the record's alignment across the image (PDF417 and DataBar).
static int TextXOnImage(const RenderParams &p, int totalW, int bearer, float w) {
    switch (p.alignment) {
    case 0:
        return bearer;
    case 1:
        return int(totalW / 2 - w / 2);
    case 2:
        return int(totalW - bearer - w);
    default:
        return 0;
    }
}

static AOFont TextFont(const char *family, double size) {
    AOFont font = GetFontManager().NewFont(UtString(family), int16_t(size));
    font.SetBold(false);
    return font;
}

// ---------------------------------------------------------------------------------------------
// PDF417
// ---------------------------------------------------------------------------------------------

int RenderPdf417Rows(const RenderParams &p, AVDrawContext &context, int totalW, int totalH, float m, int bearer) {
    const double f = gRenderPixelsPerPoint;
    int y = p.originY;
    if (p.captionOn == 1) {
        y = int(p.fontSize * f + y);
        const AOFont font = TextFont(p.captionFontName, p.fontSize * f);
        const UtString text(p.savedData);
        const int tx = TextXOnImage(p, totalW, bearer, context.MeasureText(text, font));
        context.DrawText(text, font, float(tx), float(y - bearer));
        y = int(p.fontSize * f * 0.2 + y);
    }
    const int textH = p.humanReadable > 0 ? int(p.fontSize * f) : 0;
    int avail = totalH - y;
    if (p.humanReadable == 1) avail = int(avail - textH * 1.2);
    int yOff = 0;
    if (y > 0) {
        yOff = y;
        y = 0;
    }
    const int count = std::clamp(p.elementCount, 0, kRenderElementsSize - 1);
    int rowEnds = 0;
    for (int i = 0; i < count; i++)
        if (p.elements[i] == 13) rowEnds++;
    const int rowH = rowEnds > 0 ? avail / rowEnds : avail;

    double x = 0;
    int i = 0;
    while (i < count) {
        const char c = p.elements[i];
        if (c == 13) {
            y = y + rowH;
            x = 0;
            i++;
        } else if (IsDarkElement(c)) {
            int run = 0;
            while (i < count && IsDarkElement(p.elements[i])) {
                run++;
                i++;
            }
            const double w = run * m;
            context.FillRect(int(bearer + x), int(y + yOff + bearer), int(w), rowH);
            x += w;
        } else {
            if (IsLightElement(c)) x += m;
            i++; // any other code takes no room
        }
    }

    if (p.humanReadable == 1) {
        const AOFont font = TextFont(p.humanFontName, p.fontSize * f);
        const UtString text(p.savedData);
        const int tx = TextXOnImage(p, totalW, bearer, context.MeasureText(text, font));
        context.DrawText(text, font, float(tx), float(totalH - bearer));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// GS1 DataBar
// ---------------------------------------------------------------------------------------------

// Fills the bar runs of row [start, end) at the given top and height from x = 0, after its
// leading spaces. Returns nothing; spaces move x by their modules.
static void FillRowRuns(AVDrawContext &context, const RenderParams &p, int start, int end, double m, int bearer,
                        double top, double height) {
    double x = 0;
    int i = start;
    while (i < end) {
        const int v = ElementValue(p.elements[i]);
        if (v >= 1 && v <= 5) {
            int modules = 0;
            while (i < end && ElementValue(p.elements[i]) >= 1 && ElementValue(p.elements[i]) <= 5)
                modules += ElementValue(p.elements[i++]);
            const double w = modules * m;
            context.FillRect(Gdiplus::RectF{float(int(bearer + x)), float(top), float(int(w)), float(height)});
            x += w;
        } else {
            if (v >= -5 && v <= -1) x += -v * m;
            i++;
        }
    }
}

int RenderDataBarRows(const RenderParams &p, AVDrawContext &context, int totalW, int totalH, float m, int bearer) {
    const double f = gRenderPixelsPerPoint;
    double y = p.originY;
    if (p.variant == 7 && p.humanReadable == 1) {
        y = int(p.fontSize * f + y);
        const AOFont font = TextFont(p.captionFontName, p.fontSize * f);
        const UtString caption(p.captionText);
        const float w = context.MeasureText(caption, font);
        context.DrawText(caption, font, float(p.originX + (totalW - w) / 2), float(y + bearer));
        y = int(p.fontSize * f * 0.2 + y);
    }

    // Row table: where each row starts; the human-readable row (no row end) last.
    const int count = std::clamp(gElementCount, 0, std::min(p.elementCount, kRenderElementsSize - 1));
    std::vector<int> rowStart{0};
    for (int i = 0; i < count; i++)
        if (p.elements[i] == 13 && i + 1 < count) rowStart.push_back(i + 1);
    const int rowCount = int(rowStart.size());
    const int n = p.humanReadable > 0 ? rowCount - 1 : rowCount;
    auto rowEnd = [&](int r) {
        // Up to, not including, its 13 (or the end of the elements).
        int e = r + 1 < rowCount ? rowStart[size_t(r + 1)] - 1 : count;
        return e;
    };

    // The 2-D composite component: its rows, one separator row, then the linear part.
    int separatorRow = -1, linearStart = 0;
    switch (p.variant) {
    case 2:
        if (n > 3) separatorRow = n - 4, linearStart = n - 3;
        break;
    case 3:
        if (n > 5) separatorRow = n - 6, linearStart = n - 5;
        break;
    case 6:
    case 7:
        if (gCompositeRowCount > 0 && gCompositeRowCount < n) {
            separatorRow = gCompositeRowCount;
            linearStart = gCompositeRowCount + 1;
            gCompositeRowCount++;
        }
        break;
    default:
        if (n > 1) separatorRow = n - 2, linearStart = n - 1;
        break;
    }
    if (separatorRow >= 0) {
        for (int r = 0; r < separatorRow; r++) {
            FillRowRuns(context, p, rowStart[size_t(r)], rowEnd(r), m, bearer, y + bearer, int(4 * m));
            y += int(4 * m);
        }
        FillRowRuns(context, p, rowStart[size_t(separatorRow)], rowEnd(separatorRow), m, bearer, y + bearer,
                    int(2 * m));
        y += int(2 * m) - int(m);
    }

    // The linear part.
    const int v = p.variant;
    const double bandH = p.humanReadable > 0 && v != 7 ? int(p.textBand * f) : 0;
    double rowH;
    if (v == 2) {
        rowH = (totalH - y - bandH) / 2;
    } else if (v == 3) {
        rowH = (totalH - y - bandH) / 2 - (p.humanReadable > 0 ? gFontLineHeight / 2 : 0);
    } else if (v == 6 || v == 7) {
        const int rows = n - gCompositeRowCount, groups = rows / 4, k = rows - 3 * groups;
        const double avail = (y != 0 ? totalH - y : totalH) - bandH;
        rowH = k > 0 ? avail / k - m : avail - m;
    } else {
        // The single-row symbols reach down to the text band, below any 2-D component.
        rowH = totalH - y;
    }
    double yOff = 0;
    if (y > 0) {
        yOff = y;
        y = 0;
    }
    const bool tallSeparators = v == 3 || v == 6 || v == 7;
    int state = 0, rowsDone = 0;
    double next = 0, sepEnd = 0;
    for (int r = linearStart; r < n; r++) {
        double top = 0, height = 0;
        if (state == 0) {
            top = y + yOff;
            height = tallSeparators ? rowH - 1.5 * m : v == 2 ? rowH - m : rowH - bandH;
            next = yOff + (tallSeparators ? rowH - 1.5 * m : rowH - m);
        } else if (state == 1) {
            switch (rowsDone % 4) {
            case 1:
                top = next;
                if (!tallSeparators) sepEnd = next + m;
                break;
            case 2:
                top = next + m;
                break;
            case 3:
                top = next + 2 * m;
                sepEnd = next + 3 * m;
                break;
            default:
                top = yOff;
                break;
            }
            height = m;
            yOff = top;
        } else {
            yOff = sepEnd + (v == 7 && p.humanReadable == 1 ? bandH : 0);
            top = yOff;
            height = rowH;
            if (v == 6 || v == 7) next = yOff + rowH;
        }
        FillRowRuns(context, p, rowStart[size_t(r)], rowEnd(r), m, bearer, top + bearer, height);
        rowsDone++;
        if (v == 2) {
            state = rowsDone;
        } else if (v == 6 || v == 7) {
            if (rowsDone % 4 == 0) {
                yOff = sepEnd;
                state = 2;
            } else if (rowsDone % 4 == 1) {
                state = 1;
            }
        } else if (rowsDone == 1 || rowsDone == 4) {
            state++;
            if (rowsDone == 4) yOff = sepEnd;
        }
    }

    if (p.humanReadable == 1 && v != 7 && n < rowCount) {
        const AOFont font = TextFont(p.humanFontName, p.fontSize * f);
        const int start = rowStart[size_t(n)];
        const UtString text(p.elements + start, count - start);
        const int tx = TextXOnImage(p, totalW, bearer, context.MeasureText(text, font));
        context.DrawText(text, font, float(tx), float(totalH - m / 2 - bearer));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Matrix symbols
// ---------------------------------------------------------------------------------------------

int RenderMatrixBands(const RenderParams &p, AVDrawContext &context, int f, int m, int left, int top) {
    const int count = std::clamp(p.elementCount, 0, kRenderElementsSize - 1);
    int y = p.originY + top, x = left, firstBandLength = -1, bandLength = 0;
    // The dark modules of each of a band's four rows go out as one rectangle a run of neighbouring
    // columns (the same pixels as a square a module: whole pixels in one opaque colour). The run
    // that the band's first, second, third and fourth row has open starts at runStart (-1: none).
    // Modules of no size or a negative one are drawn one by one.
    int runStart[4] = {-1, -1, -1, -1};
    const auto closeRuns = [&](int end) {
        for (int row = 0; row < 4; row++)
            if (runStart[row] >= 0) {
                context.FillRect(runStart[row], y + row * m, end - runStart[row], m);
                runStart[row] = -1;
            }
    };
    for (int i = 0; i < count; i++) {
        const int c = static_cast<unsigned char>(p.elements[i]);
        if (c == 13) {
            closeRuns(p.originX + x);
            if (firstBandLength < 0) firstBandLength = bandLength;
            y += 4 * m;
            x = left;
            continue;
        }
        if (c < 101 || c > 116) continue; // not a module column
        const int mask = c - 101, xx = p.originX + x;
        if (m > 0) {
            for (int row = 0; row < 4; row++) { // mask bit 8 is the band's first row, 1 its fourth
                const bool dark = (mask >> (3 - row) & 1) != 0;
                if (dark && runStart[row] < 0) runStart[row] = xx;
                if (!dark && runStart[row] >= 0) {
                    context.FillRect(runStart[row], y + row * m, xx - runStart[row], m);
                    runStart[row] = -1;
                }
            }
        } else {
            if (mask & 1) context.FillRect(xx, y + 3 * m, m, m);
            if (mask & 2) context.FillRect(xx, y + 2 * m, m, m);
            if (mask & 4) context.FillRect(xx, y + m, m, m);
            if (mask & 8) context.FillRect(xx, y, m, m);
        }
        x += m;
        bandLength++;
    }
    closeRuns(p.originX + x);
    return std::max(firstBandLength, 0) * 2 * f;
}
