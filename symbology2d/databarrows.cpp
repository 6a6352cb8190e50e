// GS1 DataBar rows: the one row writer every stacked DataBar and composite row goes through
// (modules 190 dark and 59 light, 13 after each row) and the separator rows of ISO/IEC 24724
// (composite, stacked and Limited separators).
#include "symbology2d/databar.h"

#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/composite.h"
#include "symbology2d/databartables.h"

#include <cstdlib>
#include <cstring>

// Set when a row did not fit into the element buffer; the symbol is then refused as a whole.
static int sRowOverflow;

constexpr int kMaxRowModules = 2048; // widest row: a 30-column CC-C is 8 * 17 + 30 * 17 + 5 modules

void BeginDataBarRows() {
    sRowOverflow = 0;
}

bool DataBarRowsOverflowed() {
    return sRowOverflow != 0;
}

// ---------------------------------------------------------------------------------------------
// Row output

// Expands a row into modules (1 dark) as AppendDataBarRow writes them; returns the module
// count, or -1 when the row is wider than capacity.
static int ExpandRow(const DataBarParams *params, const RowPattern *row, uint8_t *modules, int capacity) {
    const int m = params ? params->moduleUnit : 1;
    const int n = row->elementCount;
    bool firstDark = row->lightFirst == 0;
    if (row->reversed && n % 2 == 0) firstDark = !firstDark;
    const int u = (params ? params->horizontalUndercut : 0) * (firstDark ? 1 : -1);
    int count = 0;
    bool overflow = false;
    auto run = [&](int length, bool dark) {
        for (int i = 0; i < length; i++) {
            if (count >= capacity) {
                overflow = true;
                return;
            }
            modules[count++] = dark ? 1 : 0;
        }
    };
    auto width = [&](int k) { return int(row->elements[row->reversed ? n - 1 - k : k]); };
    if (row->guards) {
        run(m + u, firstDark);
        run(m - u, !firstDark);
    }
    int k = 0;
    for (; k + 1 < n; k += 2) {
        run(width(k) * m + u, firstDark);
        run(width(k + 1) * m - u, !firstDark);
    }
    if (k < n) {
        run(width(k) * m + u, firstDark);
        if (row->guards) {
            run(m - u, !firstDark);
            run(m, firstDark);
        }
    } else if (row->guards) {
        run(m + u, firstDark);
        run(m - u, !firstDark);
    }
    return overflow ? -1 : count;
}

void AppendDataBarRow(const DataBarParams *params, const RowPattern *row, int lastRow) {
    (void)lastRow;
    if (sRowOverflow) return;
    static uint8_t modules[kMaxRowModules];
    const int count = ExpandRow(params, row, modules, kMaxRowModules);
    const int rowEnds = 1 + (params ? params->verticalUndercut : 0);
    if (count < 0 || gElementCount < 0 || gElementCount + count + rowEnds > kElementBufferSize) {
        sRowOverflow = 1;
        gDataBarError = 1;
        return;
    }
    for (int i = 0; i < count; i++)
        gElementBuffer[gElementCount++] = modules[i] ? kDarkModule : kLightModule;
    for (int i = 0; i < rowEnds; i++)
        gElementBuffer[gElementCount++] = kRowEnd;
}

void AppendCompositeRows(const DataBarParams *params, const uint8_t (*rows)[53], int rowCount, int widthsPerRow) {
    for (int r = 0; r < rowCount; r++) {
        RowPattern row{widthsPerRow, 0, 0, 0, 1, 1, 0, rows[r]};
        AppendDataBarRow(params, &row, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Separators

constexpr int kMaxSeparatorWidths = 1024;

// Start rule: the first widths of the list (after `s` modules of guard) up to more than 4
// modules become light 4 and the dark rest, or one light run. Returns the widths taken.
static int StartSeparator(const uint8_t *w, int n, int lightFirst, int s, uint8_t *out, int *length) {
    int k = 0;
    while (k < n && s <= 4)
        s += w[k++];
    const bool lastLight = lightFirst ? k % 2 == 1 : k % 2 == 0;
    if (lastLight && s > 4) {
        out[(*length)++] = 4;
        out[(*length)++] = uint8_t(s - 4);
    } else {
        out[(*length)++] = uint8_t(s);
    }
    return k;
}

// End rule: the last widths (with `s` modules of guard) up to more than 4 modules become the
// dark rest and light 4, or one light run, so the row always ends with 4 light modules.
static void EndSeparator(int s, uint8_t *out, int *length) {
    int removed = 0;
    while (*length - removed > 1 && s <= 4)
        s += out[*length - 1 - removed++];
    const int first = *length - removed; // earliest removed width, where the new run begins
    *length = first;
    if (first % 2 == 1 && s > 4) {
        out[(*length)++] = uint8_t(s - 4);
        out[(*length)++] = 4;
    } else {
        out[(*length)++] = uint8_t(s);
    }
}

const RowPattern *MakeCompositeSeparator(const DataBarParams *params, const RowPattern *row, int listOffset,
                                         int listLength) {
    (void)params;
    static uint8_t widths[kMaxSeparatorWidths];
    static RowPattern result;
    const uint8_t *w = row->elements;
    const int n = row->elementCount;
    int available = listLength - listOffset;
    if (available < n) available = n;
    // Only the three wide widths of a finder sum to 13 there; elsewhere data characters may.
    auto finderAt = [&](int i) {
        const int k = (listOffset + i) % 21;
        return k == 8 || k == 10;
    };
    auto at = [&](int i) { return i < available ? int(w[i]) : -100; };
    int length = 0;
    auto push = [&](int value) {
        if (length < kMaxSeparatorWidths - 4) widths[length++] = uint8_t(value);
    };
    auto addAfterOnes = [&](int ones, int value) {
        // A run of single modules that began dark ends dark when odd: the next width is new.
        if (ones % 2 == 1)
            push(value);
        else if (length > 0)
            widths[length - 1] = uint8_t(widths[length - 1] + value);
    };

    int i = StartSeparator(w, n, row->lightFirst, 2, widths, &length);
    while (i < n) {
        push(w[i]);
        const int a = at(i), b = at(i + 1), c = at(i + 2);
        if (b < 0 || c < 0 || a + b + c != 13 || !finderAt(i)) {
            i++;
            continue;
        }
        if ((length - 1) % 2 == 1) {
            // Dark element of the separator over a light finder element: alternate.
            length--;
            for (int j = 0; j < a; j++)
                push(1);
            addAfterOnes(a, b);
            for (int j = 0; j < c; j++)
                push(1);
            if (at(i + 3) >= 0) addAfterOnes(c, at(i + 3));
            i += 4;
        } else if (b == 1) {
            widths[length - 1] = 10;
            push(1);
            push(2);
            i += 3;
        } else {
            for (int j = 0; j < b; j++)
                push(1);
            addAfterOnes(b, c);
            i += 3;
        }
    }
    EndSeparator(2, widths, &length);
    result = RowPattern{length, row->leftPad, row->rightPad, 0, 1, 1, row->reversed, widths};
    return &result;
}

const RowPattern *MakeStackedSeparator(const DataBarParams *params, const RowPattern *list) {
    static uint8_t widths[64];
    static RowPattern result;
    uint8_t top[64], bottom[64];
    const RowPattern topRow{21, 0, 0, 1, 1, 1, 0, list->elements};
    const RowPattern bottomRow{21, 0, 0, 1, 1, 0, 0, list->elements + 21};
    const int nt = ExpandRow(params, &topRow, top, 64);
    const int nb = ExpandRow(params, &bottomRow, bottom, 64);
    uint8_t sep[50];
    sep[0] = 0;
    sep[1] = 1;
    for (int i = 2; i < 48; i++) {
        const int t = i < nt ? top[i] : 0, b = i < nb ? bottom[i] : 0;
        sep[i] = t == b ? uint8_t(!t) : uint8_t(!sep[i - 1]);
    }
    sep[48] = uint8_t(!sep[47]);
    sep[49] = uint8_t(!sep[48]);
    for (int i = 0; i < 4; i++)
        sep[i] = sep[46 + i] = 0;
    int length = 0;
    for (int i = 0; i < 50;) {
        int j = i;
        while (j < 50 && sep[j] == sep[i])
            j++;
        widths[length++] = uint8_t(j - i);
        i = j;
    }
    result = RowPattern{length, 0, 0, 0, 1, 1, 0, widths};
    return &result;
}

const RowPattern *MakeLimitedSeparator(const DataBarParams *params, const RowPattern *row) {
    (void)params;
    static uint8_t widths[64];
    static RowPattern result;
    uint8_t list[46];
    list[0] = list[1] = 1;
    for (int i = 0; i < 42 && i < row->elementCount; i++)
        list[2 + i] = row->elements[i];
    list[44] = list[45] = 1;
    int length = 0;
    int k = StartSeparator(list, 46, 1, 0, widths, &length);
    for (; k < 46; k++)
        widths[length++] = list[k];
    EndSeparator(0, widths, &length);
    result = RowPattern{length, row->leftPad, row->rightPad, 0, 1, 1, row->reversed, widths};
    return &result;
}
