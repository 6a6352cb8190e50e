// Fixture of the verifier tests: symbols made by the system's encoder and written as Illustrator
// EPS files in the form the vector export gives them (the symbol frame's colour and line lines,
// the background box, then one filled path of one "m" and four "L" points per merged bar, in
// export units of 1/100,000 point), the measured table loaded as the EPS reader loads it, and the
// log files read back.
#pragma once

#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/support/fixture.h"
#include "tests/support/make.h"
#include "verifier/inputs.h"
#include "verifier/log.h"
#include "verifier/run.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One bar as the export writes it: left and right edge in export units (1/100,000 point).
struct ExportBar {
    int64_t x1, x2;
};

// Micrometres as export units, truncated as the export truncates them.
inline int64_t MicronsToExportUnits(double microns) {
    return int64_t(microns * 72 / 25400 * 100000);
}

// The bars of the current element buffer as the vector renderer draws them: the row after the
// first row end (row 0 when there is none), bar glyphs merged, positions and widths scaled by the
// magnification and the width factor (2 for the Code 128 families), the bar width reduction taken
// off each merged bar, one point of left offset. `widenBar` (from 1) gets `widenMicrons` more, and
// the bars after it move along, so that only that bar is off.
inline std::vector<ExportBar> ExportBars(int bwrMicrons = 0, int widenBar = 0, double widenMicrons = 0) {
    const double m = gMagnification / 100;
    const double k = (gCodeFamily == kFamilyCode128 || gCodeFamily == kFamilyGs1128) ? 2 : 1;
    int start = 0;
    while (start < gElementCount && gElementBuffer[start] != kRowEnd)
        start++;
    start = (start + 1 < gElementCount) ? start + 1 : 0;
    std::vector<ExportBar> bars;
    double u = 0;
    int64_t shift = 0;
    const int64_t offset = int64_t(gExtraMargin + 1) * 100000;
    for (int e = start; e < gElementCount && gElementBuffer[e] != kRowEnd;) {
        const int32_t w = GetElementWidth(gElementBuffer[e]);
        if (w < 0) {
            u -= w;
            e++;
            continue;
        }
        double s = 0;
        while (e < gElementCount && gElementBuffer[e] != kRowEnd && GetElementWidth(gElementBuffer[e]) > 0)
            s += GetElementWidth(gElementBuffer[e++]);
        double v = std::trunc(s * m * k) - bwrMicrons;
        if (v < 0) v = 0;
        const int64_t x = MicronsToExportUnits(std::trunc(std::trunc(u * m) * k)) + offset + shift;
        int64_t width = MicronsToExportUnits(v);
        if (int(bars.size()) + 1 == widenBar) {
            const int64_t extra = MicronsToExportUnits(widenMicrons);
            width += extra;
            shift += extra;
        }
        bars.push_back({x, x + width});
        u += s;
    }
    return bars;
}

// The bars in the order a reader meets them when the symbol is measured from its far end: mirrored
// and listed from the other end.
inline std::vector<ExportBar> MirrorBars(const std::vector<ExportBar> &bars) {
    std::vector<ExportBar> mirrored;
    if (bars.empty()) return mirrored;
    const int64_t axis = bars.front().x1 + bars.back().x2;
    for (auto it = bars.rbegin(); it != bars.rend(); ++it)
        mirrored.push_back({axis - it->x2, axis - it->x1});
    return mirrored;
}

struct EpsForm {
    bool transparent = false; // no background box
    bool overprint = false;   // "1 O" before the symbol
    bool rightToLeft = false; // the bars listed from the right end, each drawn from its right edge
    std::string title = "fixture";
};

inline std::string ExportNumber(int64_t units) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", double(units) / 100000);
    return text;
}

// The lines of one filled bar in the Illustrator dialect: (x1, top) with "m", then (x2, top),
// (x2, bottom), (x1, bottom) and (x1, top) with "L", each "%f %f %s" with the operator's own
// leading blank, then "f". Drawn from the right edge, x1 and x2 change places.
inline std::string BarPath(int64_t x1, int64_t x2, bool rightToLeft) {
    if (rightToLeft) std::swap(x1, x2);
    const std::string a = ExportNumber(x1), b = ExportNumber(x2);
    const std::string top = "80.000000", bottom = "20.000000";
    return a + " " + top + "  m\r" + b + " " + top + "  L\r" + b + " " + bottom + "  L\r" + a + " " + bottom + "  L\r" +
           a + " " + top + "  L\rf\r";
}

// An EPS file of the bars in the export's form, with a small prolog that gives the Illustrator
// operators their PostScript meaning so that Ghostscript can render it.
inline std::string ExportEpsText(const std::vector<ExportBar> &bars, const EpsForm &form = {}) {
    const int64_t right = bars.empty() ? 100 : bars.back().x2 / 100000 + 20;
    std::ostringstream eps;
    eps << "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: Vintrel\r%%Title: " << form.title << "\r";
    eps << "%%Options: {type:\"fixture\"}\r%%CreationDate: 01-01-2024\r";
    eps << "%%BoundingBox: 0 0 " << right << " 100\r%%EndComments\r%%BeginProlog\r";
    eps << "/m {moveto} def /L {lineto} def /f {closepath fill} def /k {setcmykcolor} def\r";
    eps << "/u {} def /U {} def /w {setlinewidth} def /A {pop} def /O {pop} def /R {pop} def\r";
    eps << "/G {pop} def /i {pop} def /J {pop} def /j {pop} def /M {pop} def /d {pop pop} def /D {pop} def\r";
    eps << "%%EndProlog\r%%BeginSetup\r%%EndSetup\r";
    // The symbol frame: group start, colour and line settings.
    eps << "0 A\ru\r0 O 0 R\r0 0 0 1 k\r0 G\r0 i 0 J 0 j\r1 w 4 M []0 d\r%AI3_Note:\r0 D\r";
    if (!form.transparent) {
        eps << "0 0 0 0 k\r0 w\r";
        eps << "0.000000 90.000000 m\r" << right << ".000000 90.000000 L\r" << right
            << ".000000 10.000000 L\r0.000000 10.000000 L\r0.000000 90.000000 L\rf\r";
    }
    if (form.overprint) eps << "1 O\r";
    // The renderer: the fill colour, again after the captions, then the bars.
    eps << "0 0 0 1 k\r0 0 0 1 k\r";
    if (form.rightToLeft) {
        for (auto it = bars.rbegin(); it != bars.rend(); ++it)
            eps << BarPath(it->x1, it->x2, true);
    } else {
        for (const ExportBar &bar : bars)
            eps << BarPath(bar.x1, bar.x2, false);
    }
    eps << "0 0 0 1 k\r";
    if (form.overprint) eps << "0 O\r";
    eps << "U\r%%PageTrailer\r%%Trailer\r%%EOF\r";
    return eps.str();
}

// Loads the measured table from bars as the EPS reader does (coordinates in millionths of a
// point are export units x 10), without starting a run. Returns the bar count.
inline int LoadMeasuredTable(const std::vector<ExportBar> &bars) {
    gMeasuredCount = 0;
    gMeasuredLength = 0;
    int64_t length = 0;
    for (size_t i = 0; i < bars.size() && gMeasuredCount < kMeasuredSlots - 2; i++) {
        const int64_t x1 = bars[i].x1 * 10, x2 = bars[i].x2 * 10;
        const int64_t gap = i == 0 ? x1 : x1 - bars[i - 1].x2 * 10;
        gMeasuredWidths[gMeasuredCount++] = int32_t(MillionthsToMeasured(gap));
        if (i > 0) length += gMeasuredWidths[gMeasuredCount - 1];
        gMeasuredWidths[gMeasuredCount++] = int32_t(MillionthsToMeasured(x2 - x1));
        length += gMeasuredWidths[gMeasuredCount - 1];
    }
    gMeasuredWidths[gMeasuredCount] = 0;
    gMeasuredWidths[gMeasuredCount + 1] = 0;
    gMeasuredLength = int32_t(length);
    return int(bars.size());
}

// The helpers of the verifier tests over a test fixture (VintrelTest, or a fixture built on it).
template <class Base> class VerifierFixture : public Base {
  protected:
    void SetUp() override {
        Base::SetUp();
        gMagnification = 100;
        gBarHeight = 20;
    }

    // Makes a symbol of the family with the system's encoder at the magnification; the result of
    // MakeBarcode is checked.
    static void Make(int family, const std::string &data, double magnification = 100, int variant = 0) {
        gMagnification = magnification;
        ASSERT_EQ(MakeCode(family, variant, data), 0) << data;
    }

    std::string Path(const std::string &name) const { return this->TempDir() + "/" + name; }

    // Writes the bars as an EPS file and reads it with the EPS reader; returns the run's log.
    std::string VerifyBars(const std::vector<ExportBar> &bars, const EpsForm &form = {}) {
        const std::string path = Path("symbol.eps");
        WriteFileBytes(path, ExportEpsText(bars, form));
        ReadEpsPaths(path.c_str());
        return ReadFileBytes(VerifierRunLogPath());
    }

    static std::string RunLog() { return ReadFileBytes(VerifierRunLogPath()); }
    static std::string FailureLog() { return ReadFileBytes(VerifierFailureLogPath()); }
};

using VerifierTest = VerifierFixture<VintrelTest>;

inline bool Holds(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The cell of a deviation (hundredths of a micrometre) stands in the report's deviation table.
inline void ExpectDeviationCell(const std::string &log, int32_t deviation) {
    char cell[32];
    std::snprintf(cell, sizeof cell, " %d.%02d", deviation / 100, deviation % 100);
    const size_t table = log.find("Bar/Space Deviances");
    ASSERT_NE(table, std::string::npos) << log;
    EXPECT_TRUE(Holds(log.substr(table), cell)) << cell;
}
