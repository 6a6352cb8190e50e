// zint as an oracle for the stacked GS1 symbols: encodes the same data with libzint and
// compares its module rows with the rows of the element buffer, row for row. The element
// buffer leaves horizontal offsets to the drawing, so each of our rows must appear in zint's
// row at some offset with nothing but light modules around it.
#pragma once

#include "tests/support/matrix.h"

#include <gtest/gtest.h>
#include <zint.h>

#include <algorithm>
#include <string>

struct ZintSymbol {
    bool ok = false;
    std::string error;
    ModuleMatrix rows;
};

// Encodes data with zint. option1: composite mode (1 CC-A, 2 CC-B, 3 CC-C) or 0; option2:
// columns / segments per row or 0; primary: the linear data of a composite.
inline ZintSymbol EncodeWithZint(int symbology, const std::string &data, const std::string &primary = "",
                                 int option1 = 0, int option2 = 0, int inputMode = DATA_MODE) {
    ZintSymbol result;
    zint_symbol *s = ZBarcode_Create();
    s->symbology = symbology;
    s->input_mode = inputMode;
    if (option1) s->option_1 = option1;
    if (option2) s->option_2 = option2;
    if (!primary.empty()) std::snprintf(s->primary, sizeof s->primary, "%s", primary.c_str());
    const int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char *>(data.data()), int(data.size()));
    result.error = s->errtxt;
    if (rc < ZINT_ERROR) {
        result.ok = true;
        for (int r = 0; r < s->rows; r++) {
            std::vector<bool> row(size_t(s->width));
            for (int x = 0; x < s->width; x++)
                row[size_t(x)] = (s->encoded_data[r][x >> 3] >> (x & 7)) & 1;
            result.rows.push_back(row);
        }
    }
    ZBarcode_Delete(s);
    return result;
}

inline std::string ModuleString(const std::vector<bool> &row) {
    std::string s;
    for (bool m : row)
        s += m ? '1' : '0';
    return s;
}

// Our row occurs in theirs with only light modules outside it; light modules at the ends of
// our row may stand beyond the ends of theirs.
inline bool RowOccursIn(const std::vector<bool> &ours, const std::vector<bool> &theirs) {
    const long n = long(ours.size()), m = long(theirs.size());
    for (long o = -n; o <= m; o++) {
        bool same = true;
        for (long i = std::min(0L, o); i < std::max(m, o + n) && same; i++) {
            const bool theirsDark = i >= 0 && i < m && theirs[size_t(i)];
            const bool oursDark = i >= o && i < o + n && ours[size_t(i - o)];
            same = theirsDark == oursDark;
        }
        if (same) return true;
    }
    return false;
}

// Rows first..first+count-1 of ours (count -1: all) against zint's rows of the same index.
inline ::testing::AssertionResult SameRowsAsZint(const ModuleMatrix &ours, const ZintSymbol &zint, size_t first = 0) {
    if (!zint.ok) return ::testing::AssertionFailure() << "zint: " << zint.error;
    if (ours.size() != zint.rows.size() + first)
        return ::testing::AssertionFailure() << "rows: ours " << ours.size() << ", zint " << zint.rows.size();
    for (size_t r = 0; r < zint.rows.size(); r++) {
        if (!RowOccursIn(ours[first + r], zint.rows[r]))
            return ::testing::AssertionFailure() << "row " << r << "\n ours " << ModuleString(ours[first + r])
                                                 << "\n zint " << ModuleString(zint.rows[r]);
    }
    return ::testing::AssertionSuccess();
}

// Our rows against zint's first rows (a component compared with the top of zint's symbol).
inline ::testing::AssertionResult SameLeadingRowsAsZint(const ModuleMatrix &ours, const ZintSymbol &zint) {
    if (!zint.ok) return ::testing::AssertionFailure() << "zint: " << zint.error;
    if (ours.size() > zint.rows.size())
        return ::testing::AssertionFailure() << "rows: ours " << ours.size() << ", zint " << zint.rows.size();
    for (size_t r = 0; r < ours.size(); r++) {
        if (!RowOccursIn(ours[r], zint.rows[r]))
            return ::testing::AssertionFailure()
                   << "row " << r << "\n ours " << ModuleString(ours[r]) << "\n zint " << ModuleString(zint.rows[r]);
    }
    return ::testing::AssertionSuccess();
}
