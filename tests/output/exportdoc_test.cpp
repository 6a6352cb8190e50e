// The vector export document: the exact header, setup and trailer lines of every dialect, the
// PJL wrapper, the zero byte rule, the bounding boxes and the sheet of labels.
#include "tests/support/fixture.h"

#include "layout/globals/sheet.h"
#include "output/outputlayout.h"
#include "output/symbolwidth.h"
#include "symbology/elements.h"
#include "tests/output/exporthelpers.h"

namespace {

// Tests steer the exporter through global settings, then call ExportLines and check the returned
// lines, the raw bytes or the positions collected by StandInBodies. The settings are read at
// export time, so a test must assign them before the call.
class ExportDocumentTest : public VintrelTest {
  protected:
    // The date is pinned because kDateLine is compared as literal text. The offsets list is shared
    // by the tests, so it is emptied here; otherwise the counts of 1, 4 and 24 bodies checked
    // below would include entries of earlier tests.
    void SetUp() override {
        VintrelTest::SetUp();
        PinExportDate();
        MakeExampleEan13();
        StandInBodies::Offsets().clear();
    }

    // Exports with the settings as they are and returns the file's lines.
    std::vector<std::string> ExportLines(int (*body)(double, double) = StandInBodies::Empty) {
        // Each call writes to this same path, so a second export in one test replaces the file of
        // the first. Tests that compare two exports keep the returned vectors instead.
        const std::string path = TempDir() + "/export.eps";
        EXPECT_TRUE(ExportToFile(path, body));
        // The unsplit bytes are kept because some checks need exact framing, such as the final
        // carriage return or the PJL escape sequences.
        bytes_ = ReadFileBytes(path);
        return SplitCrLines(bytes_);
    }

    // Holds the file of the latest ExportLines call and is overwritten by the next one.
    std::string bytes_;
};

// The lines from `first` (inclusive) to `last` (exclusive), by index.
std::vector<std::string> Slice(const std::vector<std::string> &lines, size_t first, size_t last) {
    // Both bounds are clamped to the line count, so a file that is too short gives a shorter slice
    // and a failed comparison rather than a read past the end. `first` must not be greater than
    // `last`.
    return std::vector<std::string>(lines.begin() + long(std::min(first, lines.size())),
                                    lines.begin() + long(std::min(last, lines.size())));
}

// Finds the first match by whole-line equality. A missing line gives lines.size(), which is why
// callers assert that the index is below the size before they use it.
size_t IndexOf(const std::vector<std::string> &lines, const std::string &line) {
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] == line) return i;
    }
    return lines.size();
}

// This is the fourth line, index 3, in each dialect of the table, the font included. The numbers
// are compared as text, so the six decimals count.
const char kOptionsLine[] = "%%Options: {type:\"EAN 13\",size:\"100.000000\",height:\"22.850000\",bwr:\"0\","
                            "data:\"5012345678900\",colour:\"0 0 0 100\",spotname:\"\"}";
const char kDateLine[] = "%%CreationDate: 07-03-2024";

struct DialectCase {
    int format;
    std::vector<std::string> comments;   // from the first line to the procset comments
    // The first entry serves as the search key, so it must be the first line of its kind in the
    // file. The font dialect has no "%%EndSetup" and is found by its "/$TEST" line.
    std::vector<std::string> afterSetup; // from "%%EndSetup" (or the font header) to the body
    std::vector<std::string> tail;       // from the body's end to the end of the file
};

const std::vector<DialectCase> &DialectCases() {
    // Formats 95 and 25 differ only by the "%%Page: 1 1" line after the setup. In the last entry,
    // the font matrix scale 0.000142 is 1/7057 rounded to six decimals, and InvMtx holds the
    // inverse, 7057; a change to one needs a change to the other.
    static const std::vector<DialectCase> cases = {
        {95,
         {"%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: Vintrel 6.0", "%%Title: 5012345678900", kOptionsLine, kDateLine,
          "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.0 0", "%%+ procset Adobe_IllustratorA_AI5 1.0 0"},
         {"%%EndSetup", "%AI5_BeginLayer", "1 1 1 1 0 0 0 79 128 255 Lb", "(Layer 1) Ln", "1 Ap", "2540 Ar"},
         {"U", "%%Trailer", "LB", "%AI5_EndLayer--", "%%PageTrailer", "gsave annotatepage grestore showpage",
          "%%Trailer", "Adobe_IllustratorA_AI5 /terminate get exec", "Adobe_typography_AI5 /terminate get exec",
          "Adobe_level2_AI5 /terminate get exec", "%%EOF"}},
        {25,
         {"%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: Vintrel 6.0", "%%Title: 5012345678900", kOptionsLine, kDateLine,
          "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.0 0", "%%+ procset Adobe_IllustratorA_AI5 1.0 0"},
         {"%%EndSetup", "%%Page: 1 1", "%AI5_BeginLayer", "1 1 1 1 0 0 0 79 128 255 Lb", "(Layer 1) Ln", "1 Ap",
          "2540 Ar"},
         {"U", "%%Trailer", "LB", "%AI5_EndLayer--", "%%PageTrailer", "gsave annotatepage grestore showpage",
          "%%Trailer", "Adobe_IllustratorA_AI5 /terminate get exec", "Adobe_typography_AI5 /terminate get exec",
          "Adobe_level2_AI5 /terminate get exec", "%%EOF"}},
        {93,
         {"%!PS-Adobe-3.0 EPSF-3.0", "%%Creator: Vintrel 6.0", "%%Title: 5012345678900", kOptionsLine, kDateLine,
          "%%DocumentSuppliedResources: procset Adobe_packedarray 2.0 0", "%%+ procset Adobe_cshow 1.1 0",
          "%%+ procset Adobe_customcolor 1.0 0", "%%+ procset Adobe_typography_AI3 1.0 0",
          "%%+ procset Adobe_pattern_AI3 1.0 0", "%%+ procset Adobe_Illustrator_AI3 1.0 1"},
         {"%%EndSetup"},
         {"U", "%%Trailer", "%%PageTrailer", "gsave annotatepage grestore showpage", "%%Trailer",
          "Adobe_Illustrator_AI3 /terminate get exec", "Adobe_pattern_AI3 /terminate get exec",
          "Adobe_customcolor /terminate get exec", "Adobe_typography_AI3 /terminate get exec",
          "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"}},
        {88,
         {"%!PS-Adobe-2.0 EPSF-1.2", "%%Creator: Vintrel 6.0", "%%Title: 5012345678900", kOptionsLine, kDateLine,
          "%%DocumentProcSets: Adobe_packedarray 1.0 0", "%%DocumentSuppliedProcSets: Adobe_packedarray 1.0 0",
          "%%DocumentProcSets: Adobe_cmykcolor 1.1 0", "%%DocumentSuppliedProcSets: Adobe_cmykcolor 1.1 0",
          "%%DocumentProcSets: Adobe_cshow 1.1 0", "%%DocumentSuppliedProcSets: Adobe_cshow 1.1 0",
          "%%DocumentProcSets: Adobe_customcolor 1.0 0", "%%DocumentSuppliedProcSets: Adobe_customcolor 1.0 0",
          "%%DocumentProcSets: Adobe_pattern 1.9 0", "%%DocumentSuppliedProcSets: Adobe_pattern 1.9 0",
          "%%DocumentProcSets: Adobe_Illustrator88 1.19 0", "%%DocumentSuppliedProcSets: Adobe_Illustrator88 1.19 0"},
         {"%%EndSetup"},
         {"U", "%%PageTrailer", "%%Trailer", "Adobe_Illustrator88 /terminate get exec",
          "Adobe_pattern /terminate get exec", "Adobe_customcolor /terminate get exec",
          "Adobe_cshow /terminate get exec", "Adobe_packedarray /terminate get exec", "%%EOF"}},
        {1,
         {"%!PS-Adobe-2.0 EPSF-1.2", "%%Creator: Vintrel 6.0", "%%Title: 5012345678900", kOptionsLine, kDateLine,
          "%%DocumentProcSets: Adobe_Illustrator_1.1 0 0", "%%DocumentSuppliedProcSets: Adobe_Illustrator_1.1 0 0"},
         {"%%EndSetup"},
         {"U", "%%PageTrailer", "%%Trailer", "_E end", "%%EOF"}},
        {2,
         {"%!PS-Adobe-2.0", "%%Title: Vintrel 6.0", "%%FontName: TEST", kOptionsLine, kDateLine,
          "%%Notice: a Type 3 barcode font made by Vintrel", "%%EndComments"},
         {"/$TEST 23 dict def $TEST begin", "/PaintType 0 def", "/FontType 3 def", "/StrokeWidth 0 def",
          "/FontBBox{-3 0 2991 7057}def", "/RefY[-1 0 3528 5292 7056]def", "%/UniqueID 0 def",
          "/FontMatrix[0.000142 0 0 0.000142 0 0]def", "/InvMtx[7057 0 0 7057 0 0]def", "/CharStrings 257 dict def",
          "/FontName(TEST)def", "/BuildChar{Fog3.1/BuildChar get exec}def", "/FontInfo 3 dict def FontInfo begin",
          "/UnderlinePosition 0 def", "/UnderlineThickness 0 def end", "/Encoding Fog3.1/MacVec get def",
          "CharStrings begin", "/.notdef{500 0 setcharwidth}def"},
         {"end/EFN[]def", "end systemdict/currentpacking known{false setpacking}if", "/TEST $TEST definefont pop",
          "/TEST findfont/EFN get Fog3.1 begin{RF}forall end", "%%Trailer", "%%EOF"}},
    };
    return cases;
}

// Runs the exporter once per dialect with a body that draws nothing, so the lines found are the
// document frame alone.
TEST_F(ExportDocumentTest, EveryDialectWritesItsHeaderSetupAndTrailerLines) {
    for (const DialectCase &c : DialectCases()) {
        SCOPED_TRACE(c.format);
        gOutputFormat = c.format;
        const std::vector<std::string> lines = ExportLines();
        // Stops before the comparison when the file is too short, which also guarantees that
        // bytes_ is not empty when its last byte is read below.
        ASSERT_GE(lines.size(), c.comments.size());
        EXPECT_EQ(Slice(lines, 0, c.comments.size()), c.comments);
        // The "%%Options:" line is always the third line that begins with "%%".
        int percents = 0;
        for (const std::string &line : lines) {
            // The "%!PS" line starts with only one percent sign and is not counted. In the font
            // dialect the count runs Title, FontName, Options; in the others Creator, Title,
            // Options.
            if (line.rfind("%%", 0) == 0 && ++percents == 3) {
                EXPECT_EQ(line, kOptionsLine);
                break;
            }
        }
        const size_t setup = IndexOf(lines, c.afterSetup.front());
        ASSERT_LT(setup, lines.size());
        // The next check starts where this slice stops and runs to the last line, so an extra line
        // between setup and trailer, or after "%%EOF", fails the test.
        EXPECT_EQ(Slice(lines, setup, setup + c.afterSetup.size()), c.afterSetup);
        // The empty body is its end alone: the tail follows the setup directly.
        EXPECT_EQ(Slice(lines, setup + c.afterSetup.size(), lines.size()), c.tail);
        EXPECT_EQ(bytes_.back(), '\r');
    }
}

TEST_F(ExportDocumentTest, SingleSymbolBoxesFollowTheSymbolWidthAndBarHeight) {
    gOutputFormat = kFormatIllustrator5;
    const std::vector<std::string> lines = ExportLines();
    // The boxes come directly after the last procset comment, hence the added 1. If that comment
    // is missing, the index lies past the end, Slice returns nothing and the comparison fails.
    const size_t box = IndexOf(lines, "%%+ procset Adobe_IllustratorA_AI5 1.0 0") + 1;
    // An EAN-13 of 113 modules of 330 micrometres (quiet zones included), 330 more for the row
    // end: 37,620 micrometres are 106.639370 points, 2 points more for a linear symbol; 22.85 mm
    // of bar height are 64.771652 points.
    EXPECT_DOUBLE_EQ(MeasureSymbolWidth(), 37620.0);
    // Only the bounding box follows the symbol; the template and tile boxes stay at 612 by 864
    // points.
    EXPECT_EQ(Slice(lines, box, box + 4),
              (std::vector<std::string>{"%%BoundingBox: 0 0 108.639370 64.771652", "%%TemplateBox: 0 0 612 864",
                                        "%%TileBox: 0 0 612 864", "%%EndComments"}));
    // The export leaves its box size in these globals. The tolerance is needed because the
    // expected values are rounded decimals.
    EXPECT_NEAR(gExportBoxWidth, 108.63937, 1e-5);
    EXPECT_NEAR(gExportBoxHeight, 64.771652, 1e-5);
}

// The plain variant drops the EPSF part of the first line but keeps the PostScript version of the
// dialect: 3.0 for the first format, 2.0 for the second. The PJL variant also has the plain first
// line, placed after the job header.
TEST_F(ExportDocumentTest, VariantsFrameTheSameFileAsPlainPostScriptOrPjlJob) {
    gOutputFormat = kFormatIllustrator5;
    gPostScriptVariant = kPostScriptPure;
    EXPECT_EQ(ExportLines().front(), "%!PS-Adobe-3.0");
    gOutputFormat = kFormatIllustrator88;
    // The variant set above is still in force; only the format has changed.
    EXPECT_EQ(ExportLines().front(), "%!PS-Adobe-2.0");

    gOutputFormat = kFormatIllustrator5;
    gPostScriptVariant = kPostScriptPjl;
    ExportLines();
    // The first escape sequence leaves the current printer language, and the ENTER LANGUAGE line
    // then hands the job to PostScript. The space before the carriage return is part of the
    // expected bytes.
    const std::string start = "\x1b%-12345X@PJL JOB\r@PJL ENTER LANGUAGE = POSTSCRIPT \r%!PS-Adobe-3.0\r";
    // The closing escape sequence has no carriage return after it, so the file ends on the letter
    // X.
    const std::string end = "%%EOF\r\x1b%-12345X@PJL EOJ\r\x1b%-12345X";
    EXPECT_EQ(bytes_.substr(0, start.size()), start);
    // Without this guard the unsigned subtraction in the next line would wrap round for a short
    // file and substr would throw.
    ASSERT_GE(bytes_.size(), end.size());
    EXPECT_EQ(bytes_.substr(bytes_.size() - end.size()), end);
}

TEST_F(ExportDocumentTest, PdfFrameIsItsFirstLineAndEndWithoutThePdfWriter) {
    gOutputFormat = kFormatPdf13;
    gPostScriptVariant = kPostScriptPjl; // a PDF is never put in a PostScript job
    gOutputWriters.pdfHeader = nullptr;  // the frame alone
    gOutputWriters.pdfStreamWritten = nullptr;
    gOutputWriters.pdfTrailer = nullptr;
    ExportLines();
    // Comparing the whole file also proves that no PJL line was added, although the PJL variant is
    // set.
    EXPECT_EQ(bytes_, "%PDF-1.3%%EOF\r");
    // The body was still called once, even though it left nothing in the file.
    EXPECT_EQ(StandInBodies::Offsets().size(), 1u);
}

TEST_F(ExportDocumentTest, FontLinesOfTheHelveticaVariantInEachDialect) {
    gCodeVariant = 6;
    gHumanReadable = 1;
    struct FontCase {
        int format;
        std::vector<std::string> lines; // from "%%DocumentFonts:" and from the setup's font lines
    };
    // The three newer formats share one set of seven lines, and the two older ones use a shorter
    // form that differs only in "0 Z" against "Z". The bracket and the line after it must be
    // neighbours, so no encoding entries may appear between them.
    const FontCase cases[] = {
        {95,
         {"%%IncludeFont: Helvetica", "[", "TE", "%AI3_BeginEncoding: _Helvetica Helvetica",
          "[/_Helvetica/Helvetica 0 0 1 TZ", "%AI3_EndEncoding", "%%EndSetup"}},
        {25,
         {"%%IncludeFont: Helvetica", "[", "TE", "%AI3_BeginEncoding: _Helvetica Helvetica",
          "[/_Helvetica/Helvetica 0 0 1 TZ", "%AI3_EndEncoding", "%%EndSetup"}},
        {93,
         {"%%IncludeFont: Helvetica", "[", "TE", "%AI3_BeginEncoding: _Helvetica Helvetica",
          "[/_Helvetica/Helvetica 0 0 1 TZ", "%AI3_EndEncoding", "%%EndSetup"}},
        {88,
         {"%%BeginEncoding: _Helvetica Helvetica", "[", "]/_Helvetica/Helvetica 0 Z", "%%EndEncoding", "%%EndSetup"}},
        {1, {"%%BeginEncoding: _Helvetica Helvetica", "[", "]/_Helvetica/Helvetica Z", "%%EndEncoding", "%%EndSetup"}},
    };
    for (const FontCase &c : cases) {
        SCOPED_TRACE(c.format);
        gOutputFormat = c.format;
        const std::vector<std::string> lines = ExportLines();
        // A missing font line would get the index lines.size(), which is not below any other
        // index, so this check also proves that the line exists.
        EXPECT_LT(IndexOf(lines, "%%DocumentFonts: Helvetica"), IndexOf(lines, "%%EndComments"));
        const size_t end = IndexOf(lines, "%%EndSetup");
        // The expected lines end with "%%EndSetup" and are counted backwards from it. The guard
        // keeps the unsigned start index from wrapping below zero.
        ASSERT_GE(end + 1, c.lines.size());
        EXPECT_EQ(Slice(lines, end + 1 - c.lines.size(), end + 1), c.lines);
    }
}

TEST_F(ExportDocumentTest, ZeroBytesAreWrittenAsTheDigitZero) {
    const std::string path = TempDir() + "/zero.eps";
    OutputFile *file = CreateOutputFile(path.c_str());
    ASSERT_NE(file, nullptr);
    // ExportWrite takes no file argument and writes to this global, so it must be set before the
    // first write. It is cleared again before the commit, so that it does not keep pointing at a
    // finished file.
    gExportFile = file;
    // The length is passed explicitly because the text contains zero bytes; a string length would
    // stop after the A.
    ExportWrite("A\0B\0", 4);
    // A second, much longer block with its zero byte in the middle checks that the replacement
    // also works deep inside a large write.
    std::string big(10000, 'x');
    big[5000] = 0;
    ExportWrite(big.data(), int32_t(big.size()));
    gExportFile = nullptr;
    ASSERT_EQ(CommitOutputFile(file), 0);
    // The block becomes its own expected value: the file must hold 4 + 10,000 bytes, with the
    // digit at index 5000 of the block.
    big[5000] = '0';
    EXPECT_EQ(ReadFileBytes(path), "A0B0" + big);
}

TEST_F(ExportDocumentTest, CommentTextsShowControlCharactersAsDashes) {
    // Neither a line end nor an 8-bit character gets into a comment line.
    SplitCodeText("AB\rC\xE9", 5, "", 0);
    gOutputFormat = kFormatIllustrator5;
    const std::vector<std::string> lines = ExportLines();
    // The carriage return and the byte E9 each become one dash, so five input bytes give five
    // characters. A raw carriage return would have split the title into two lines and moved the
    // options line away from index 3.
    EXPECT_EQ(lines[2], "%%Title: AB-C-");
    EXPECT_NE(lines[3].find("data:\"AB-C-\""), std::string::npos);
    char text[kCodeDataSize] = "A\tB\x80";
    // The replacement works on this many characters, not on the whole string. With 3, the tab
    // becomes a dash and the fourth character, 80 hex, is cut off instead of being shown as a
    // dash.
    gCodeDataLength = 3;
    EXPECT_STREQ(ReplaceControlCharacters(text), "A-B");
}

// The page size is left unset here. The first export falls back to 595 by 841 points and stores
// that in the layout, so the second takes the path for a known size, which prints the bounding box
// with decimals.
TEST_F(ExportDocumentTest, SheetWithoutPageSizeGetsTheA4BoxAndKeepsIt) {
    // A reference, not a copy: the export reads the global and writes the page size back into it.
    // Its lengths are in 1/10,000 of a point, so 5950000 is 595 points.
    SheetLayout &sheet = gExportSheetLayout;
    sheet.across = 1;
    sheet.down = 1;
    sheet.labelWidth = 1000000;
    sheet.labelHeight = 500000;
    gOutputFormat = kFormatIllustrator5;
    const std::vector<std::string> lines = ExportLines();
    const size_t box = IndexOf(lines, "%%BoundingBox: 0 0 595 841");
    ASSERT_LT(box, lines.size());
    EXPECT_EQ(lines[box + 1], "%%TemplateBox: 0 0 595.000000 841.000000");
    EXPECT_EQ(lines[box + 2], "%%TileBox: 0 0 595.000000 841.000000");
    EXPECT_EQ(sheet.pageWidth, 5950000);
    EXPECT_EQ(sheet.pageHeight, 8410000);
    // The next export finds the page size.
    const std::vector<std::string> again = ExportLines();
    EXPECT_LT(IndexOf(again, "%%BoundingBox: 0 0 595.000000 841.000000"), again.size());
}

TEST_F(ExportDocumentTest, SheetOfThreeAcrossAndEightDownWritesTwentyFourLabelsColumnByColumn) {
    SheetLayout &sheet = gExportSheetLayout;
    sheet.leftMargin = 100000;   // 10 points
    sheet.topMargin = 200000;    // 20 points
    // The value is 2563. Divided by 1280 it leaves the 3 real columns, with the quotient 2 as the
    // coded part; the 24 labels expected below show that only the 3 count as columns.
    sheet.across = 3 + 1280 * 2; // the centre-gap column is coded in
    sheet.down = 8;
    sheet.gapAcross = 50000; // 5 points
    sheet.gapDown = 0;
    sheet.labelWidth = 1400000; // 140 points
    sheet.labelHeight = 700000; // 70 points
    sheet.pageWidth = 5950000;
    sheet.pageHeight = 8410000;
    gOutputFormat = kFormatIllustrator5;
    const std::vector<std::string> lines = ExportLines();
    const std::vector<std::pair<double, double>> &offsets = StandInBodies::Offsets();
    ASSERT_EQ(offsets.size(), 24u);
    // Columns form the outer loop because the labels run down one column before the next begins,
    // so column i and row j is entry i * 8 + j.
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 8; j++) {
            SCOPED_TRACE(testing::Message() << "column " << i << " row " << j);
            // The column pitch is 140 points of label plus 5 of gap, so the columns start at 10,
            // 155 and 300.
            EXPECT_DOUBLE_EQ(offsets[size_t(i * 8 + j)].first, 10 + 145.0 * i);
            // Heights are measured from the bottom of the page to the lower edge of the label. The
            // top row is at 841 - 20 - 70 = 751, and the eighth, seven labels of 70 lower, at 261.
            EXPECT_DOUBLE_EQ(offsets[size_t(i * 8 + j)].second, 841 - 20 - 70 - 70.0 * j);
        }
    }
    // Each body closes with one "U" line, so this counts the bodies in the file itself,
    // independently of the recorded offsets.
    int bodyEnds = 0;
    for (const std::string &line : lines)
        bodyEnds += line == "U";
    EXPECT_EQ(bodyEnds, 24);
}

TEST_F(ExportDocumentTest, SheetGrowsItsPageToHoldEveryLabelAndStopsAtTheEndOfAnImport) {
    SheetLayout &sheet = gExportSheetLayout;
    sheet.across = 2;
    sheet.down = 3;
    sheet.labelWidth = 1000000;
    sheet.labelHeight = 1000000;
    sheet.gapDown = 100000;
    sheet.pageWidth = 10;
    sheet.pageHeight = 10;
    // Static because a lambda used as a plain function pointer cannot capture locals. It is set to
    // 0 separately so that a repeated run of the test starts afresh.
    static int labels;
    labels = 0;
    // A nonzero result ends the sheet. The fourth call returns 1 and four bodies are expected of
    // the six positions, so the hook is asked after a label has been written, not before.
    gOutputLayout.nextSheetLabel = [] { return ++labels == 4 ? 1 : 0; };
    gOutputFormat = kFormatIllustrator5;
    ExportLines();
    // Two labels of 100 points make 200 across. Downwards, three labels and the two gaps between
    // them make 3 * 1000000 + 2 * 100000 = 3200000; no gap is added after the last row.
    EXPECT_EQ(sheet.pageWidth, 2000000);
    EXPECT_EQ(sheet.pageHeight, 3200000);
    EXPECT_EQ(StandInBodies::Offsets().size(), 4u);
}

TEST_F(ExportDocumentTest, LabelLayoutBoxesAreTheLabelSize) {
    // This layout uses a coarser unit than gExportSheetLayout: 1005 here is 100.5 points, whereas
    // there it would be about a tenth of a point.
    gSheet.labelWidth = 1005; // tenths of a point
    gSheet.labelHeight = 500;
    gOutputFormat = kFormatIllustrator88;
    const std::vector<std::string> lines = ExportLines();
    const size_t box = IndexOf(lines, "%%BoundingBox: 0 0 100.500000 50.000000");
    ASSERT_LT(box, lines.size());
    EXPECT_EQ(lines[box + 1], "%%TemplateBox: 0 0 100.500000 50.000000");
    EXPECT_EQ(lines[box + 2], "%%TileBox: 0 0 100.500000 50.000000");
}

// Top and bottom are each subtracted from the height: 200 - 50 = 150 and 200 - 80 = 120. The
// flipped top is therefore greater than the bottom, as heights now grow upwards; left and right
// stay as they are.
TEST_F(ExportDocumentTest, FlipRectVerticallyMeasuresFromTheBottom) {
    const Rect item{10, 50, 90, 80};
    Rect flipped;
    FlipRectVertically(200, &item, &flipped);
    EXPECT_EQ(flipped.left, 10);
    EXPECT_EQ(flipped.right, 90);
    EXPECT_EQ(flipped.top, 150);
    EXPECT_EQ(flipped.bottom, 120);
}

TEST_F(ExportDocumentTest, VariableAreaFilesOnePerLabelPosition) {
    gSheet.across = 2;
    gSheet.down = 2;
    gSheet.labelWidth = 1000;
    gSheet.labelHeight = 1000;
    *gOutputLayout.pagesToPrint = 2;
    gOutputFormat = kFormatIllustrator5Page;
    // The replacement body writes only a page comment and the body end, enough to see which pages
    // reached which file. The doubled percent signs are needed because the text is a format
    // string.
    gOutputWriters.variableAreaBody = [](int page, int item) {
        ExportFormat("%%%%Page: %d %d\r", page, page);
        return WriteBodyEnd();
    };
    const std::string base = TempDir() + "/job";
    // The 3 appears as the last number of each file name. Two across by two down gives four files,
    // numbered from 1, and each holds both pages in order.
    ExportVariableAreas(base.c_str(), 3);
    for (int n = 1; n <= 4; n++) {
        SCOPED_TRACE(n);
        const std::vector<std::string> lines = SplitCrLines(ReadFileBytes(base + "_va_" + std::to_string(n) + "_3.ps"));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "%!PS-Adobe-3.0 EPSF-3.0");
        EXPECT_LT(IndexOf(lines, "%%Page: 1 1"), IndexOf(lines, "%%Page: 2 2"));
        EXPECT_EQ(lines.back(), "%%EOF");
    }
    // A fifth file would mean that the files were counted by something other than label positions.
    EXPECT_FALSE(FileExistsOnDisk(base + "_va_5_3.ps"));
}

// Fills the spot colour name as a length-prefixed string: byte 0 holds 13 and the text starts at
// byte 1. The copy includes the terminating zero, so the text can also be read as a C string from
// byte 1.
void AppendText185() {
    const char name[] = "PANTONE 185 C";
    gSpotColourName[0] = uint8_t(sizeof name - 1);
    memcpy(gSpotColourName + 1, name, sizeof name);
}

TEST_F(ExportDocumentTest, SpotColourRotationAndDataMatrixBoxes) {
    // A spot colour: its name in the options, its comments from the colour writer (88 and later).
    static int comments;
    comments = 0;
    gOutputWriters.spotColourComments = [] { return ++comments; };
    gSpotColourMode = 1;
    AppendText185();
    // The options line must carry the name in all four formats, but the comment writer is expected
    // to run only three times, because format 1 does not call it.
    for (int format : {1, 88, 93, 95}) {
        gOutputFormat = format;
        const std::vector<std::string> lines = ExportLines();
        EXPECT_NE(lines[3].find(",spotname:\"PANTONE 185 C\"}"), std::string::npos) << lines[3];
    }
    EXPECT_EQ(comments, 3);

    // A rotated single code hands its box to the rotation writer.
    static Rect rotated;
    static double angle;
    gOutputWriters.exportRotation = [](int kind, const Rect *r, double a) {
        rotated = *r;
        // Any kind other than 200 stores -1, so a call with the wrong kind fails the angle check
        // below.
        angle = kind == 200 ? a : -1;
        return 0;
    };
    gRotation = 90;
    ExportLines();
    EXPECT_EQ(angle, 90);
    EXPECT_EQ(rotated.left, 0);
    EXPECT_EQ(rotated.right, 0); // no item 0: the page is empty

    // A rectangular Data Matrix of 8 rows and 18 columns: the box is 8/18 of its width high.
    gRotation = 0;
    gCodeFamily = kFamilyDataMatrix;
    gHumanReadable = 0;
    // The symbol is built by hand: the old elements are discarded, then one row of 18 elements and
    // its row end are added. The row count of 8 comes only from the size text "8X18".
    ResetElementBuffer();
    for (int i = 0; i < 18; i++)
        AppendElement(kElemBandFirst + 15);
    AppendElement(kRowEnd);
    snprintf(gSecondField, sizeof gSecondField, "8X18");
    ExportLines();
    // 20,000 micrometres are about 56.693 points, without the 2 extra points that a linear symbol
    // gets. The height is 56.693 / 18 * 8, about 25.197 points, so it follows from the width and
    // not from the bar height setting.
    EXPECT_NEAR(gExportBoxWidth, 20000.0 / 25400 * 72, 1e-9);
    EXPECT_NEAR(gExportBoxHeight, gExportBoxWidth / 18 * 8, 1e-9);
}

} // namespace
