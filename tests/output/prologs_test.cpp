// The program's prologs judged by Ghostscript: every dialect's frame renders without error and
// leaves the interpreter's stacks as it found them, and the same prologs draw a filled rectangle
// and a text object where the body puts them.
#include "tests/support/fixture.h"

#include "layout/globals/sheet.h"
#include "tests/output/exporthelpers.h"

namespace {

class PrologTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        MakeExampleEan13();
    }

    std::string Export(const std::string &name, int (*body)(double, double)) {
        const std::string path = TempDir() + "/" + name;
        EXPECT_TRUE(ExportToFile(path, body));
        return path;
    }
};

// Runs the file on the null device after noting the dictionary stack's depth, then prints the
// operand count and the depth again: "<depth> 0 <depth>" when the file left both as they were.
std::string RenderAndCountStacks(const std::string &path) {
    const int status = RunGhostscript("-sDEVICE=nullpage -dEPSCrop -c \"countdictstack =\" -f '" + path +
                                      "' -c \"count = countdictstack =\"");
    std::string output = ReadFileBytes("gs-output.txt");
    if (status != 0) return "error: " + output;
    for (char &c : output)
        if (c == '\n') c = ' ';
    return output;
}

// A Type 3 glyph "six" that is a filled rectangle, as a format-2 body holds the symbol.
int Type3GlyphBody(double x, double y) {
    ExportWriteText("/six {3237 0 -429 -353 3419 7409 Cache\r"
                    "100 100 m 3000 100 L 3000 7000 L 100 7000 L closepath Fill }def\r");
    return WriteBodyEnd();
}

TEST_F(PrologTest, EveryDialectFrameWithAnEmptyBodyRendersWithoutError) {
    struct FrameCase {
        int format;
        int variant;
        int codeVariant; // 6: the Helvetica text variant, whose font is re-encoded in the setup
    };
    const FrameCase cases[] = {
        {95, 0, 0}, {95, 1, 0}, {95, 2, 0}, {95, 0, 6}, {25, 0, 0}, {25, 0, 6}, {93, 0, 0}, {93, 0, 6},
        {88, 0, 0}, {88, 2, 0}, {88, 0, 6}, {1, 0, 0},  {1, 1, 0},  {1, 0, 6},  {2, 0, 0},
    };
    gHumanReadable = 1;
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " variant " << c.variant << " code variant "
                                        << c.codeVariant);
        gOutputFormat = c.format;
        gPostScriptVariant = c.variant;
        gCodeVariant = c.codeVariant;
        const std::string path = Export("frame.eps", StandInBodies::Empty);
        const std::string counts = RenderAndCountStacks(path);
        ASSERT_EQ(counts.rfind("error", 0), std::string::npos) << counts;
        int before = -1, operands = -1, after = -1;
        ASSERT_EQ(sscanf(counts.c_str(), "%d %d %d", &before, &operands, &after), 3) << counts;
        EXPECT_EQ(operands, 0);
        EXPECT_EQ(after, before);
    }
}

TEST_F(PrologTest, RectangleAndTextAppearWhereTheBodyPutsThem) {
    // A label of 200 x 150 points gives the box; the page is rendered at 72 dpi, one pixel to a
    // point, with the label's top row first.
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1500;
    for (int format : {95, 25, 93, 88, 1}) {
        SCOPED_TRACE(format);
        gOutputFormat = format;
        const std::string path = Export("content.eps", StandInBodies::RectangleAndText);
        const std::string image = TempDir() + "/content.pgm";
        ASSERT_EQ(RunGhostscript("-sDEVICE=pgmraw -r72 -dEPSCrop -o '" + image + "' '" + path + "'"), 0)
            << ReadFileBytes("gs-output.txt");
        const GreyImage page = ReadPgm(image);
        ASSERT_EQ(page.width, 200);
        ASSERT_EQ(page.height, 150);
        // The rectangle from (10, 20) to (60, 80): rows 70 to 130, filled black.
        EXPECT_EQ(page.DarkIn(12, 72, 58, 128), 46 * 56);
        EXPECT_EQ(page.DarkIn(0, 0, 200, 60), 0);
        EXPECT_EQ(page.DarkIn(0, 135, 200, 150), 0);
        // "HELLO" in 20-point Helvetica on the base line y = 40 from x = 80: ink between rows
        // 95 and 110, none just above or below it, none left of it.
        EXPECT_GT(page.DarkIn(80, 94, 150, 111), 150);
        // Five letters: five runs of inked columns.
        int runs = 0;
        bool inked = false;
        for (int x = 78; x < 160; x++) {
            const bool column = page.DarkIn(x, 94, x + 1, 111) > 0;
            runs += column && !inked;
            inked = column;
        }
        EXPECT_EQ(runs, 5);
        EXPECT_EQ(page.DarkIn(70, 60, 200, 90), 0);
        EXPECT_EQ(page.DarkIn(65, 112, 200, 135), 0);
        EXPECT_EQ(page.DarkIn(62, 90, 78, 112), 0);
    }
}

TEST_F(PrologTest, TypeThreeFontShowsItsGlyph) {
    gOutputFormat = kFormatType3PostScript;
    const std::string path = Export("font.ps", Type3GlyphBody);
    const std::string image = TempDir() + "/font.pgm";
    // The font defines the glyph; showing "6" at (20, 20) in 100 points draws its rectangle of
    // 100 to 3,000 by 100 to 7,000 glyph units (7,057 to the em).
    ASSERT_EQ(RunGhostscript("-sDEVICE=pgmraw -r72 -g200x150 -o '" + image + "' '" + path +
                             "' -c \"/TEST findfont 100 scalefont setfont 20 20 moveto (6) show showpage\""),
              0)
        << ReadFileBytes("gs-output.txt");
    const GreyImage page = ReadPgm(image);
    ASSERT_EQ(page.width, 200);
    EXPECT_EQ(page.DarkIn(23, 33, 61, 127), 38 * 94);
    EXPECT_EQ(page.DarkIn(0, 0, 200, 28), 0);
    EXPECT_EQ(page.DarkIn(66, 0, 200, 150), 0);
}

} // namespace
