// The marks of export bodies, as the box of a single code's file measures them, against the box
// Ghostscript's bounding-box device finds for the same drawing.
#include "tests/support/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "output/symbolbox.h"
#include "tests/output/exporthelpers.h"

namespace {

using SymbolBoxTest = VintrelTest;

// The body's ink by Ghostscript (a PostScript body, with the Illustrator operators defined as
// the ones they stand for), on a page with room on every side.
PointBox GhostscriptMarks(const std::string &body, const std::string &dir) {
    const std::string path = dir + "/body.ps";
    WriteFileBytes(path, "%!PS\n/m {moveto} def /l {lineto} def /L {lineto} def /c {curveto} def /C {curveto} def "
                         "/f {closepath fill} def /F {fill} def /s {closepath stroke} def /S {stroke} def "
                         "/w {setlinewidth} def /J {setlinecap} def /k {setcmykcolor} def\n1000 1000 translate\n" +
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

} // namespace
