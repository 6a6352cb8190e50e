// The marks of export bodies, as the box of a single code's file measures them, against the box
// Ghostscript's bounding-box device finds for the same drawing.
#include "tests/support/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourwriters.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/saveoutput.h"
#include "output/symbolbox.h"
#include "output/vectorsymbol.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/vector/capture.h"

namespace {

using SymbolBoxTest = VintrelTest;

// The body's ink by Ghostscript (a PostScript body, with the Illustrator operators defined as
// the ones they stand for), on a page with room on every side.
PointBox GhostscriptMarks(const std::string &body, const std::string &dir) {
    const std::string path = dir + "/body.ps";
    WriteFileBytes(path, "%!PS\n/m {moveto} def /l {lineto} def /L {lineto} def /c {curveto} def /C {curveto} def "
                         "/f {closepath fill} def /F {fill} def /s {closepath stroke} def /S {stroke} def "
                         "/w {setlinewidth} def /J {setlinecap} def /j {setlinejoin} def /k {setcmykcolor} def "
                         "/re {4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath} def "
                         "/h {closepath} def /n {newpath} def /q {gsave} def /Q {grestore} def "
                         "/v {currentpoint 6 2 roll curveto} def /y {2 copy curveto} def "
                         "/b {closepath gsave fill grestore stroke} def /B {gsave fill grestore stroke} def "
                         "/cm {6 array astore concat} def\n1000 1000 translate\n" +
                             body + "\nshowpage\n");
    FILE *p = popen(("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=3000 "
                     "-dDEVICEHEIGHTPOINTS=3000 '" +
                     path + "' 2>&1")
                        .c_str(),
                    "r");
    std::string out;
    char chunk[1024];
    size_t n;
    while (p && (n = fread(chunk, 1, sizeof chunk, p)) > 0)
        out.append(chunk, n);
    if (p) pclose(p);
    PointBox box{0, 0, -1, -1};
    const size_t at = out.find("%%HiResBoundingBox:");
    if (at == std::string::npos) return box;
    std::istringstream in(out.substr(at + 19));
    in >> box.left >> box.bottom >> box.right >> box.top;
    box.left -= 1000;
    box.right -= 1000;
    box.bottom -= 1000;
    box.top -= 1000;
    return box;
}

// Bodies in the forms the dialects write: a filled bar, a stroked bar with butt ends, a bar moved
// by "translate" and by "cm" (inside q/Q, which give the matrix back), a glyph's curve whose
// extreme lies between its points, a stroked frame with its centre point, a turned item, numbers
// with a sign, a point or an exponent.
TEST_F(SymbolBoxTest, MarksAreWhereGhostscriptPaintsThem) {
    struct Case {
        const char *label, *body;
    };
    const Case cases[] = {
        {"filled bar", "0 0 0 1 k\r10 20 m\r12.5 20 L\r12.5 80 L\r10 80 L\r10 20 L\rf\r"},
        {"stroked bar", "4 w\r30 10 m\r30 50 L\rS\r"},
        {"moved bar", "-5 -7 translate\r10 20 m\r12.5 20 l\r12.5 80 l\r10 80 l\rf\r5 7 translate\r"},
        {"curve", "0 0 m\r0 40 40 40 40 0 c\rf\r"},
        {"frame and centre", "2 w\r10 10 m\r10 60 L\r80 60 L\r80 10 L\r10 10 L\rs\r45 35 m\rS\r"},
        {"turned", "gsave\r[0 1 -1 0 100 0] concat\r10 20 m\r60 20 L\r60 30 L\r10 30 L\rf\rgrestore\r"},
        {"number forms", "+10 2e1 m\r.5e2 20. L\r50 -.5E2 L\r+10 -50 L\rf\r"},
        {"rectangle operator and short curves, moved",
         "q 1 0 0 1 5 5 cm\r10 10 20 30 re\rf\r0 0 m\r10 -40 40 -40 v\r50 0 60 20 y\rh\rf\rQ\r"},
        {"filled and stroked, closed or not", "4 w\r1 J\r1 j\r0 0 m\r30 0 l\r30 30 l\rb\r100 100 m\r120 90 l\rB\r"},
        {"scaled and turned", "gsave\r2 3 scale\r30 rotate\r10 10 m\r20 10 l\r20 20 l\rf\rgrestore\r"},
        {"comments to either line end", "% a comment\n4 w\r% another\r30 10 m\r30 50 L\rS\r%\n5 5 m 6 6 L S\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PointBox ours = MeasureBodyMarks(c.body, std::string(c.body).size());
        std::string body = c.body;
        for (char &ch : body)
            if (ch == '\r') ch = '\n';
        const PointBox theirs = GhostscriptMarks(body, TempDir());
        ASSERT_LE(theirs.left, theirs.right);
        EXPECT_NEAR(ours.left, theirs.left, 0.05);
        EXPECT_NEAR(ours.bottom, theirs.bottom, 0.05);
        EXPECT_NEAR(ours.right, theirs.right, 0.05);
        EXPECT_NEAR(ours.top, theirs.top, 0.05);
    }
    // Text objects, colours and unpainted paths are no marks.
    const char nothing[] = "0 0 0 1 k\r(100 200 m) Tx\r500 500 m\r600 600 l\rn\r";
    const PointBox none = MeasureBodyMarks(nothing, sizeof nothing - 1);
    EXPECT_LT(none.right, none.left);
}

// A body read as it is written gives the box of its bytes read whole, to the bit, however the
// writers cut it: tokens, strings, comments and names that go on in the next write, numbers of a
// format glued to the text around them, zero bytes, values printf formats, and paths of points.
TEST_F(SymbolBoxTest, ABodyReadAsItIsWrittenIsMeasuredAsItsBytes) {
    struct Case {
        const char *label;
        std::function<void()> write;
    };
    const char *const bar[5] = {" m\r", " L\r", " L\r", " L\r", " L\rf\r"};
    const char *const stroked[5] = {" m\r", " l\r", " l\r", " l\r", " l\rs\r"};
    const RectangleOperators filledRect = {" m\r", " L\r", " L\rf\r", true};
    const RectangleOperators openRect = {" m\r", " l\r", " l\r", false};
    const Case cases[] = {
        {"bars",
         [&] {
             ExportWriteText("0 0 0 1 k\r");
             const double a[10] = {10, 20, 12.5, 20, 12.5, 80, 10, 80, 10, 20};
             ExportPointLines(a, bar, 5);
             const double b[10] = {-3.25, -0.0, 4, -0.0, 4, 7.125, -3.25, 7.125, -3.25, -0.0};
             ExportPointLines(b, bar, 5);
         }},
        {"stroked and moved",
         [&] {
             ExportFormat("%d w\rq %f 0 0 %f %f %f cm\r", 3, 2.0, 0.5, -7.0, 1e-7);
             const double a[10] = {1, 2, 30, 2, 30, 40, 1, 40, 1, 2};
             ExportPointLines(a, stroked, 5);
             ExportWriteText("Q\r");
         }},
        {"tokens cut between writes",
         [] {
             ExportWriteText("1");
             ExportWriteText("2.5 -");
             ExportFormat("%d", 7);
             ExportWriteText(" m 40 1");
             ExportFormat("%f l\r", 3.5);
             ExportFormat("1%f %f l 5 6 l\rf", 2.0, 4.0);
             ExportWriteText("\r");
         }},
        {"strings, comments and names",
         [] {
             ExportWriteText("(a string (with ");
             ExportFormat("%f %f m %f %f l f\r", 100.0, 100.0, 200.0, 200.0);
             ExportWriteText(") inside\\) ) Tx\r% a comment ");
             ExportFormat("%f %f m\r", -50.0, -50.0);
             ExportFormat("/F%d %f Tf\r", 1, 12.0);
             ExportFormat("/%f %f m %d %d l %d %d l f\r", 9.0, 1.0, 2, 3, 4, 1);
         }},
        {"points after a cut token, in a comment and a string, relative steps, repeated values",
         [&] {
             const char *const relative[5] = {" moveto\r", " rlineto\r", " rlineto\r", " rlineto\r",
                                              " rlineto closepath\r"};
             const double a[10] = {5, 6, 2, 0, 0, 3, -2, 0, 0, -3};
             const double b[10] = {-7.5, 9, 6, 9, 6, -0.0, -7.5, -0.0, -7.5, 9};
             ExportWriteText("1");
             ExportPointLines(b, bar, 5); // "1" joins the first number
             // The first point is hidden by the comment and the string: it alone reaches that far.
             const double c[10] = {-100, 300, 1, 2, 2, 2, 2, 1, 1, 1};
             ExportWriteText("% a comment ");
             ExportPointLines(c, bar, 5);
             ExportWriteText("\r(a string ");
             ExportPointLines(c, stroked, 5);
             ExportWriteText(") Tx\r");
             ExportPointLines(a, relative, 5);
             ExportPointLines(b, stroked, 5);
             ExportPointLines(b, bar, 5);
         }},
        {"zero bytes and large values",
         [] {
             ExportWrite("1\0 2 m 3 4 l 5\0 0 l f\r", 22);
             ExportFormat("%f %f m %f %f l %f %f l f\r", 1e10, -0.0, -2e11, 5.0, 3.0, 1e300);
         }},
        {"filled rectangles: moved, after a lone point, with signed zeros, values printf formats",
         [&] {
             ExportWriteText("0 0 0 1 k\r");
             ExportRectangle(10, 20, 12.5, 80, filledRect);
             ExportRectangle(-0.0, -3.25, 0.0, -0.0, filledRect);
             ExportWriteText("q 2 0 0.5 -1 -7 0.0000001 cm\r7 8 m\r");
             ExportRectangle(4, 7.125, -3.25, -0.0, filledRect);
             ExportWriteText("Q\r");
             ExportRectangle(1e10, 2, 3, 4, filledRect);
         }},
        {"open rectangles: filled together, stroked, dropped, after and before other lines",
         [&] {
             ExportRectangle(1, 2, 3, 4, openRect);
             ExportRectangle(-0.0, 5, 0.0, -0.0, openRect);
             ExportWriteText("f\r3 w\r");
             ExportRectangle(10, 10, 20, 30, openRect);
             ExportRectangle(25, 10, 25, 30, openRect); // no width: its lines along y still reach sideways
             ExportWriteText("S\r1 J\r");
             ExportRectangle(40, 40, 41, 41, openRect);
             ExportWriteText("50 60 l\rS\r0 J\r");
             ExportRectangle(-500, -500, 900, 900, openRect); // never painted
             ExportWriteText("n\r0 0 m 5 -5 l\r");
             ExportRectangle(6, 7, 8, 9, openRect);
             ExportRectangle(-6, -7, -8, -9, filledRect);
             ExportWriteText("7 9 m\r");
             ExportRectangle(60, 1, 61, 2, openRect);
             ExportWriteText("s\r");
         }},
        {"point operators without a blank of their own, after a cut token, in a comment and a string",
         [&] {
             const char *const own[5] = {"m\r", "L\r", "L\r", "L\r", "L\rf\r"};
             const char *const odd[5] = {"m\r", "", "L", "1 L\r", "%c\r"};
             const double a[10] = {3, 4, 3, -5, 8, -5, 8, 4, 3, 4};
             const double b[10] = {-30, 40, -30, 45, 80, 45, 80, 40, -30, 40};
             ExportPointLines(a, own, 5);
             ExportWriteText("1");
             ExportPointLines(b, own, 5); // "1" joins the first number
             ExportWriteText("% a comment ");
             ExportPointLines(b, own, 5);
             ExportWriteText("\r(a string ");
             ExportPointLines(b, own, 5);
             ExportWriteText(") Tx\r");
             // "L" with no blank after it joins the next number: the far point is not drawn to.
             const double c[10] = {3, 4, 5, 5, 500, -500, 6, 6, 7, 7};
             ExportPointLines(c, odd, 5);
             ExportWriteText("\rf\r");
         }},
        {"single characters, comments cut between writes, zero bytes in a comment",
         [] {
             ExportWriteText("0 0 0 1 k\r5 w 1 J\r2 3 m 9 3 l S\r0 J %AI3_Note:");
             ExportWriteText(" a comment 70 70 m 80 80 l");
             ExportWrite(" \0 f\r7 8 m 9 9 l 7 9 l f\r% to the next line\n1 2 m 4 5 l S\r", 58);
             ExportWriteText("%\r6 m 3 7 l 4 1 l f\r");
         }},
        {"rectangles along y first: alone, moved and turned, after open paths and a lone point, signed zeros",
         [&] {
             const RectangleOperators up = {"m\r", "L\r", "L\rf\r", true, true};
             const RectangleOperators upOpen = {" m\r", " l\r", " l\r", false, true};
             ExportRectangle(10, 20, 12.5, 80, up);
             ExportRectangle(-0.0, 0.0, 0.0, -0.0, up);
             ExportWriteText("q 0 1 -1 0 -0.0000004 3 cm\r7 8 m\r");
             ExportRectangle(0.0, -0.0, -0.0, 0.0, up);
             ExportRectangle(4, 7.125, -3.25, -0.0, up);
             ExportWriteText("Q\r2 w 0 0 m 1 1 l\r");
             ExportRectangle(-0.0, 5, 0.0, -0.0, upOpen);
             ExportRectangle(30, 31, 32, 33, up);
             ExportRectangle(40, 40, 45, 41, upOpen);
             ExportWriteText("S\r");
             ExportRectangle(1e10, 2, 3, 4, up);
         }},
        {"rectangles after a cut token, in a comment and a string",
         [&] {
             ExportWriteText("1");
             ExportRectangle(-7.5, 9, 6, -0.0, filledRect); // "1" joins the first number
             ExportWriteText("% a comment ");
             ExportRectangle(-100, 300, 1, 2, filledRect);
             ExportWriteText("\r(a string ");
             ExportRectangle(-200, 400, 1, 2, openRect);
             ExportWriteText(") Tx\r");
             ExportRectangle(3, 4, 5, 6, filledRect);
             const RectangleOperators up = {"m\r", "L\r", "L\rf\r", true, true};
             ExportWriteText("1");
             ExportRectangle(-7.5, 9, 6, -0.0, up);
             ExportWriteText("% a comment ");
             ExportRectangle(-100, 300, 1, 2, up);
             ExportWriteText("\r(a string ");
             ExportRectangle(-200, 400, 1, 2, up);
             ExportWriteText(") Tx\r");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PointBox box = ExpectMeasuredAsItsBytes(TempDir(), c.write);
        ASSERT_LE(box.left, box.right);
    }
}

// Filled rectangles that follow one another are measured together where the matrix allows it: the
// box of a run is the box of its bytes read whole, to the bit, upright, turned by quarters,
// mirrored, scaled, and under matrices that do not allow it; with values that round at the sixth
// decimal (to -0 too), and with what ends a run (text, numbers, points, an open rectangle, a value
// printf formats) and the current point a run leaves.
TEST_F(SymbolBoxTest, RunsOfFilledRectanglesAreMeasuredAsTheirBytes) {
    const RectangleOperators filled = {" m\r", " L\r", " L\rf\r", true};
    const RectangleOperators open = {" m\r", " l\r", " l\r", false};
    // A staircase of rectangles (no corner of its box is a corner of a rectangle), the first and
    // the last written from their other corner.
    const auto staircase = [&](double x, double y) {
        for (int i = 0; i < 7; i++) {
            const double x1 = x + i * 1.0000005, x2 = x1 + 0.9999995;
            const double y1 = y + i * 0.3333335 - 0.0000004, y2 = y1 + 0.25000049;
            if (i % 2)
                ExportRectangle(x1, y1, x2, y2, filled);
            else
                ExportRectangle(x2, y2, x1, y1, filled);
        }
    };
    struct Case {
        std::string label;
        std::function<void()> write;
    };
    std::vector<Case> cases;
    const char *const matrices[] = {
        "1 0 0 1 0 0",           "0 1 -1 0 10.5 -3.25", "-1 0 0 -1 0.000001 7",           "0 -1 1 0 0 0",
        "-1 0 0 2 -0.0000004 0", "1 0 0 -1 3 3",        "0.866025 0.5 -0.5 0.866025 0 0", "1 0.25 0 1 0 0",
        "1e300 0 0 1e300 0 0",   "0 1e300 -1e300 0 1 1"};
    for (const char *m : matrices) {
        cases.push_back({std::string("matrix ") + m, [m, &staircase, &filled] {
                             ExportFormat("q %s cm\r", m);
                             // The rectangle that opens the run lies inside the staircase's box.
                             ExportRectangle(2.4999996, 2.5000004, 2.5000001, 2.5000006, filled);
                             staircase(-0.0000004, 2);
                             ExportWriteText("Q\r");
                         }});
    }
    cases.push_back({"runs ended and begun again", [&] {
                         staircase(1, 1);
                         ExportRectangle(1e10, 2, 3, 4, filled); // a value printf formats
                         staircase(2, -8);
                         ExportRectangle(5, 6, 9, 10, open);
                         staircase(3, 9);
                         ExportWriteText("f\r");
                         staircase(-4, 1);
                         ExportFormat("%f %f m %f %f l\rS\r", 40.0, 50.0, 41.0, 52.0);
                         staircase(-20, 5);
                         const char *const bar[5] = {" m\r", " L\r", " L\r", " L\r", " L\rf\r"};
                         const double a[10] = {-30, 20, -25, 20, -25, 80, -30, 80, -30, 20};
                         ExportPointLines(a, bar, 5);
                         staircase(60, 60);
                     }});
    cases.push_back({"the current point a run leaves", [&] {
                         staircase(50, 60);
                         // A stroked curve from the current point: the last rectangle's first
                         // corner (the first rectangle's lies 6 points away).
                         ExportWriteText("10 w\r70 80 90 100 v\rS\r");
                     }});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const PointBox box = ExpectMeasuredAsItsBytes(TempDir(), c.write);
        ASSERT_LE(box.left, box.right);
    }
}

// The colour writers of every dialect, process and spot, in every form, measured as they write:
// the same box as their bytes read whole. Around each colour the body leaves what its operators
// must undo or keep: operands before it, a line width and cap and an array (a stroke and a concat
// after it show them), and an unfinished token or comment that takes the colour's text in.
TEST_F(SymbolBoxTest, ColourTextsAreMeasuredAsTheirBytes) {
    const int formats[] = {kFormatIllustrator5, kFormatIllustrator5Page, kFormatIllustrator88,
                           kFormatIllustrator3, kFormatIllustrator11,    kFormatPdf13,
                           kFormatTextAscii};
    const std::function<void()> colours[] = {
        [] { WriteSymbolColour(kColourObjectStart); },
        [] { WriteSymbolColour(kColourFill); },
        [] { WriteSymbolColour(kColourStroke); },
        [] { WriteSymbolColour(kColourCustomHeader); },
        [] { WriteCmykColour(kCmykSpotFill, 5, 50, 0, 100); },
        [] { WriteCmykColour(kCmykSpotName, 5, 50, 0, 100); },
        [] { WriteCmykColour(kCmykStroke, 5, 50, 0, 100); },
        [] { WriteCmykColour(kCmykProcessFill, 5, 50, 0, 100); },
    };
    struct Before {
        const char *label;
        const char *text;
    };
    const Before befores[] = {
        {"operands, line style and an array before", "5 w 2 J\r[0 1 -1 0 40 40]\r70 80 "},
        {"a cut token before", "5 w 2 J\r1"},
        {"an open comment before", "5 w 2 J\r% a comment "},
        {"between tokens", "5 w 2 J\r"},
    };
    gColourCyan = 20;
    gColourMagenta = 0;
    gColourYellow = 100;
    gColourBlack = 5;
    for (const int spot : {0, 1}) {
        gSpotColourMode = spot;
        std::memcpy(gSpotColourName,
                    "\x0a"
                    "Red (a)\\\x01z",
                    11);
        for (const int format : formats) {
            gOutputFormat = format;
            for (size_t c = 0; c < std::size(colours); c++) {
                for (const Before &before : befores) {
                    SCOPED_TRACE(std::string(before.label) + ", spot " + std::to_string(spot) + ", format " +
                                 std::to_string(format) + ", colour " + std::to_string(c));
                    ExpectMeasuredAsItsBytes(TempDir(), [&] {
                        ExportWriteText(before.text);
                        colours[c]();
                        ExportWriteText("\rm\rconcat\r0 0 m 10 0 l 10 10 l S\r1 2 3 4 5 6 concat 20 20 m 30 20 l S\r");
                    });
                }
            }
        }
    }
}

// The bar and module writers of every dialect measured as they write: the same box as their
// bytes read whole, to the bit (the rectangles they hand over must mean what their text says).
TEST_F(SymbolBoxTest, TheBarWritersAreMeasuredAsTheirBytes) {
    const int formats[] = {kFormatIllustrator5,  kFormatIllustrator88, kFormatIllustrator3,
                           kFormatIllustrator11, kFormatPdf13,         kFormatType3PostScript};
    const auto write = [] {
        WriteSymbolColour(kColourObjectStart);
        WriteCmykColour(kCmykStroke, 0, 0, 0, 0);
        WriteFilledRectPath(-20, 300, 900, -15.5, 2);
        WriteFilledRectPath(1e10, 1, 2, 3, 0);
        WriteSymbolColour(kColourFill);
        ExportWriteText("0 0 0 1 k\r1 w\r");
        BeginJoinedModules();
        WriteMatrixModule(150000, 66000, 0, 2, 3000000, 0, 1, 0);
        WriteMatrixModule(216000, 66000, 0, 2, 3000000, 0, 1, 0);
        WriteMatrixModule(-150000, 66000, 0, 2, 2934000, 0, 1, 0);
        EndJoinedModules();
        WriteMatrixModuleUp(100000, 50000, 7, 1, 200000, 0, 3);
        WriteFilledBar(300000, 150000, 10, 1.5, 0, 2, 0.5, 12, 1, 2);
        WriteStrokedBar(600000, 150000, 10, 1.5, 0, 2, 1, 12, 1, 2);
        WriteRowBar(-40000, 260000, 10, 1, 0, 0, 30.5, 25, 1, 2);
    };
    for (const int format : formats) {
        SCOPED_TRACE(format);
        gOutputFormat = format;
        gBarHeight = 15;
        const std::string bytes = CaptureExport(TempDir(), write);
        const PointBox whole = MeasureBodyMarks(bytes.data(), bytes.size());
        const PointBox read = MeasureWrittenMarks(write);
        // The plain PostScript dialect's relative steps (a Type 3 glyph's) are not read as marks.
        if (format != kFormatType3PostScript) {
            ASSERT_LE(whole.left, whole.right);
        }
        EXPECT_EQ(std::memcmp(&whole, &read, sizeof whole), 0)
            << whole.left << " " << whole.bottom << " " << whole.right << " " << whole.top << " against " << read.left
            << " " << read.bottom << " " << read.right << " " << read.top;
    }
}

} // namespace
