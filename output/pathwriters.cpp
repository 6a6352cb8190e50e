// Outline path writers: glyph scales, path operators, text origin and export rotation.
#include "output/pathwriters.h"

#include <cmath>

#include "output/drawlinear.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "output/textobjects.h"

// Writes glyph outlines as path operators and opens text objects for the vector exports. The
// glyph-scale setters fill shared scales, which the move, line and curve writers then use to turn
// glyph units into points, so a setter has to run before a glyph's path. SetExportRotation
// likewise leaves its angle for WriteTextOrigin, which picks the text form by that angle and by
// gOutputFormat.
double gGlyphSizeScale = 1;
double gGlyphAdvanceScale = 1;
double gGlyphUnitScale = 1 / kOutlineGlyphUnits;
double gExportRotation;
int32_t gExportRotationWidth;
int32_t gExportRotationHeight;

// The text-object openings of the older dialects (a matrix and "e") and of the newer ones (the
// "To" group) for 0, 90, 180 and 270 degrees; each holds the two "%f" of the point.
static const char *const kOlderTextOrigins[] = {
    "[1 0 0 1 %f %f]e\r",
    "[0 1 -1 0 %f %f]e\r",
    "[-1 0 0 -1 %f %f]e\r",
    "[0 -1 1 0 %f %f]e\r",
};
// Entries are indexed by quarter turns, and the matrix is cos, sin, -sin, cos: entry 1, 90
// degrees, is 0 1 -1 0.
static const char *const kNewerTextOrigins[] = {
    "0 To\r1 0 0 1 %f %f 0 Tp\rTP\r0 Tr\r",
    "0 To\r0 1 -1 0 %f %f 0 Tp\rTP\r0 Tr\r",
    "0 To\r-1 0 0 -1 %f %f 0 Tp\rTP\r0 Tr\r",
    "0 To\r0 -1 1 0 %f %f 0 Tp\rTP\r0 Tr\r",
};

static void SetScales(int size, double unitsPerSize) {
    // This scale is shared with the port drawing, so scaling glyphs for an export changes it there
    // too.
    gHumanTextScale = size / 100.0;
    gGlyphAdvanceScale = size / 100.0;
    gGlyphSizeScale = size / 100.0;
    gGlyphUnitScale = size / unitsPerSize;
}

int SetGlyphScale(int size) {
    SetScales(size, kOutlineGlyphUnits);
    return 0;
}

int SetOcrGlyphScale(int size) {
    SetScales(size, kOcrGlyphUnits);
    return 0;
}

// A glyph coordinate placed at the origin: hundred-thousandths of a point, truncated toward zero.
static int32_t MapGlyphUnits(int g, int origin) {
    // The offset is truncated before the origin is added, so a glyph keeps its shape wherever it
    // stands. At size 120 on the outline font, g 1000 gives 170068; with origin 7200000 the result
    // is 7370068, written as 73.700680.
    return int32_t(origin + int32_t(std::trunc(g * (gGlyphUnitScale * 100000))));
}

static double Points(int32_t units) {
    return units / 100000.0;
}

int WritePathMoveTo(int gx, int gy, int originX, int originY) {
    ExportFormat("%f %f m\r", Points(MapGlyphUnits(gx, originX)), Points(MapGlyphUnits(gy, originY)));
    return 0;
}

int WritePathLineTo(int gx, int gy, int originX, int originY) {
    ExportFormat("%f %f l\r", Points(MapGlyphUnits(gx, originX)), Points(MapGlyphUnits(gy, originY)));
    return 0;
}

int WritePathCurveTo(int gx1, int gy1, int gx2, int gy2, int gx3, int gy3, int originX, int originY) {
    ExportFormat("%f %f %f %f %f %f c\r", Points(MapGlyphUnits(gx1, originX)), Points(MapGlyphUnits(gy1, originY)),
                 Points(MapGlyphUnits(gx2, originX)), Points(MapGlyphUnits(gy2, originY)),
                 Points(MapGlyphUnits(gx3, originX)), Points(MapGlyphUnits(gy3, originY)));
    return 0;
}

int WritePathFill() {
    ExportWriteText("f\r");
    return 0;
}

int WriteWhiteFill() {
    ExportWriteText("0 0 0 0 k\r");
    return 0;
}

int WriteCompoundPathMark(int end) {
    // PDF has no compound-path marks, so the path goes out without them.
    if (gOutputFormat == kFormatPdf13) return 0;
    ExportWriteText(end == 1 ? "*U" : "*u");
    return 0;
}

int WriteTextOrigin(int32_t x, int32_t y) {
    // A PDF text object is written whole by its run (BT ... ET), which takes the point from here.
    if (gOutputFormat == kFormatPdf13) {
        // The point is kept before the angle is looked at, so in PDF an angle outside the four
        // quarters still records it.
        SetPdfTextOrigin(Points(x), Points(y));
        return 0;
    }
    // The fraction is dropped: 90.5 counts as 90, while -90 matches no case and writes nothing.
    const int angle = int(gExportRotation);
    int quarter;
    switch (angle) {
    case 0:
        quarter = 0;
        break;
    case 90:
        quarter = 1;
        break;
    case 180:
        quarter = 2;
        break;
    case 270:
        quarter = 3;
        break;
    default:
        return 0;
    }
    // Both tables share the index and take x then y, so one call serves either form.
    const char *form = IsNewerExportDialect(gOutputFormat) ? kNewerTextOrigins[quarter] : kOlderTextOrigins[quarter];
    ExportFormat(form, Points(x), Points(y));
    return 0;
}

int SetExportRotation(int kind, const Rect *r, double angle) {
    switch (kind) {
    case 150:
    case 200:
        gExportRotation = angle;
        // Without a rectangle the size is 0, but the angle is still set.
        gExportRotationWidth = r ? r->right - r->left : 0;
        gExportRotationHeight = r ? r->bottom - r->top : 0;
        break;
    case 151:
    case 201:
        // The angle stays in force until this clears it, so a turned item needs its closing kind
        // before the next one is written.
        gExportRotation = 0;
        gExportRotationWidth = 0;
        gExportRotationHeight = 0;
        break;
    default:
        break;
    }
    return 0;
}

// Restores the initial values above; gHumanTextScale is not among them and keeps its last setting.
void ResetPathWriterGlobals() {
    gGlyphSizeScale = 1;
    gGlyphAdvanceScale = 1;
    gGlyphUnitScale = 1 / kOutlineGlyphUnits;
    gExportRotation = 0;
    gExportRotationWidth = 0;
    gExportRotationHeight = 0;
}
