// The box of a single code's vector file: the symbol's own box grown to hold every mark that its
// body draws (bars, text outlines, chevrons, bearer bars, frames), measured from the body itself.
#pragma once

#include <cstddef>
#include <functional>

// A box in points, y up. Empty while right < left.
struct PointBox {
    double left, bottom, right, top;
};

// The smallest box holding every mark a body draws in any of the vector dialects: filled paths
// by their outline (curves by their extremes), stroked paths grown by half the line width, all
// through the transformations the body sets (cm, translate, q/Q, gsave/grestore). Text objects,
// clipping paths and unpainted paths count for nothing. Empty when nothing is painted.
PointBox MeasureBodyMarks(const char *text, size_t length);

// The marks of whatever `write` sends through ExportWrite, ExportFormat and ExportPointLines, read
// as it is written (the numbers of the formats taken as the values their characters read back
// as, without making the characters): the box MeasureBodyMarks gives for those bytes. Nothing
// reaches the export file meanwhile.
PointBox MeasureWrittenMarks(const std::function<void()> &write);

// The box of the single code of the last header: its size in points, and the offset by which
// the body is moved so that the box begins at (0, 0) (zero when nothing lies left of or below
// the origin).
struct SingleSymbolBox {
    double width, height;
    double offsetX, offsetY;
};
extern SingleSymbolBox gSingleSymbolBox;

// Measures gSingleSymbolBox for the current code and output dialect: the symbol box of
// MeasureExportSymbolBox (which also sets the globals the body reads) united with the marks of the
// body, written once to be measured (MeasureWrittenMarks). The body's settings are as they were
// afterwards.
// The header of a single code calls it for the bounding box and the PDF page.
void MeasureSingleSymbolBox();

// Start-up values (no box, no offset).
void ResetSymbolBoxGlobals();
