// The text object writers line by line: placements under each rotation, text runs and their
// escapes, font selections and their sizes, the PDF text object, the measuring and word wrap of
// texts, the fonts a label's texts use, and the escaped "%%Options:" values.
#include "tests/toolbox/window_fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/layouttext.h"
#include "layout/render.h"
#include "output/exportdoc.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/textobjects.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "tests/output/exporthelpers.h"
#include "tests/output/vector/capture.h"
#include "toolbox/memory.h"

namespace {

class TextObjectTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        InstallLayoutDrawingHooks();
        gOutputFormat = kFormatIllustrator5;
    }
    void TearDown() override {
        DisposeItemList(gItems, &gSheet);
        WindowTest::TearDown();
    }

    std::string Capture(const std::function<void()> &write) const { return CaptureExport(TempDir(), write); }

    static void SetFont(const char *name) {
        std::memset(gHumanFontName, 0, sizeof gHumanFontName);
        gHumanFontName[0] = uint8_t(std::strlen(name));
        std::memcpy(gHumanFontName + 1, name, std::strlen(name));
    }

    static int AddItem(int kind) {
        if (NewLayoutItem() != 0) return -1;
        const int n = gSheet.lastItemIndex;
        gItems[n]->kind = int16_t(kind);
        SetItemDefaults(n);
        return n;
    }

    static void SetItemFont(int n, const char *name) {
        std::memset(gItems[n]->humanFont, 0, kItemFieldBytes);
        gItems[n]->humanFont[0] = char(std::strlen(name));
        std::memcpy(gItems[n]->humanFont + 1, name, std::strlen(name));
    }
};

// The text of every run in the bytes, in order: the strings before "Tx", "t" or "Tj".
std::vector<std::string> Runs(const std::string &bytes) {
    std::vector<std::string> runs;
    for (const std::string &line : SplitCrLines(bytes)) {
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string op = line.substr(close + 1);
        if (op != "Tx" && op != "t" && op != "Tj") continue;
        runs.push_back(line.substr(open + 1, close - open - 1));
    }
    return runs;
}

// The "x y" of every newer placement line ("... x y 0 Tp").
std::vector<std::pair<int, int>> Placements(const std::string &bytes) {
    std::vector<std::pair<int, int>> points;
    for (const std::string &line : SplitCrLines(bytes)) {
        int a, b, c, d, x, y;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d %d 0 Tp", &a, &b, &c, &d, &x, &y) == 6 && !(x == 10 && y == 10))
            points.emplace_back(x, y);
    }
    return points;
}

} // namespace

TEST_F(TextObjectTest, PlacementsUnderEachRotation) {
    struct Case {
        int format;
        int angle;
        const char *bytes;
    };
    const Case cases[] = {
        {95, 0, "0 To\r1 0 0 1 10 20 0 Tp\rTP\r0 Tr\r"},
        {95, 90, "0 To\r0 1 -1 0 10 20 0 Tp\rTP\r0 Tr\r"},
        {25, 180, "0 To\r-1 0 0 -1 10 20 0 Tp\rTP\r0 Tr\r"},
        {93, 270, "0 To\r0 -1 1 0 10 20 0 Tp\rTP\r0 Tr\r"},
        {88, 90, "[0 1 -1 0 10 20]e\r"},
        {88, 270, "[0 -1 1 0 10 20]e\r"},
        {1, 0, "[1 0 0 1 10 20]e\r"},
        {88, 45, "[1 0 0 1 10 20]e\r"}, // another angle is written unturned, as the layout draws it
        {kFormatPdf13, 0, ""},          // kept for the PDF text object
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " at " << c.angle);
        gOutputFormat = c.format;
        gExportRotation = c.angle;
        EXPECT_EQ(Capture([] { WriteTextOriginPoints(10, 20); }), c.bytes);
    }
}

TEST_F(TextObjectTest, RunsEscapeTheirDelimitersInEveryDialect) {
    const char text[] = "xa(b)c\\d";
    gOutputFormat = 95;
    EXPECT_EQ(Capture([&] { WriteTextRun(text, 1, 7); }),
              "0 Ts\r100 Tz\r0 Tt\r0 TA\r0 0 5 TC\r100 100 200 TW\r0 0 0 Ti\r0 Ta\r0 0 2 2 3 Th\r0 Tq\r0 0 Tl\r"
              "0 Tc\r0 Tw\r(a\\(b\\)c\\\\d)Tx\r(\\r)TX\rTO\r");
    gOutputFormat = 88;
    EXPECT_EQ(Capture([] { WriteTextRun("HELLO", 0, 4); }), "4 (HELLO)t\rT\r");
    gOutputFormat = 1;
    EXPECT_EQ(Capture([&] { WriteTextRun(text, 1, 3); }), "(a\\(b)t\rT\r");
    // No characters, no run.
    EXPECT_EQ(Capture([] { WriteTextRun("A", 0, -1); }), "");
}

TEST_F(TextObjectTest, FontSelectionsWithTheirSizesAndBoldNames) {
    SetFont("Helvetica");
    gOutputFormat = 95;
    EXPECT_EQ(Capture([] { WriteFontSelection(1000000, 1000000, gHumanFontName, -1); }),
              "0 To\r1 0 0 1 10 10 0 Tp\rTP\r0 Tr\r/_Helvetica 10.0000 Tf\rTO\r");
    gOutputFormat = 88;
    EXPECT_EQ(Capture([] { WriteFontSelection(85000, 1000000, gHumanFontName, -1); }),
              "/_Helvetica 0.8500 10.0000 0 0 z\r");
    // A bold item's font gets "-Bold", once.
    const int n = AddItem(kItemText);
    gItems[n]->textStyle = 1;
    EXPECT_EQ(Capture([&] { WriteFontSelection(1200000, 1200000, gHumanFontName, n); }),
              "/_Helvetica-Bold 12.0000 12.0000 0 0 z\r");
    SetFont("Helvetica-Bold");
    EXPECT_EQ(Capture([&] { WriteFontSelection(1200000, 1200000, gHumanFontName, n); }),
              "/_Helvetica-Bold 12.0000 12.0000 0 0 z\r");
    // Without the PDF writer's look-up a name keeps no blanks or delimiters.
    SetFont("Times New (Roman)");
    EXPECT_EQ(Capture([] { WriteFontSelection(1000000, 1000000, gHumanFontName, -1); }),
              "/_TimesNewRoman 10.0000 10.0000 0 0 z\r");

    char text[24];
    const std::pair<int32_t, const char *> sizes[] = {
        {1000000, "10.0000"}, {85000, "0.8500"}, {5, "0.0000"}, {123456789, "1234.5678"}, {-150000, "-1.5000"}};
    for (const auto &[size, written] : sizes) {
        FormatFourDecimals(size, text);
        EXPECT_STREQ(text, written) << size;
    }
}

// In PDF a text is one text object: BT, the PDF writer's font resource of the text's font (F1,
// F3, F5, ...: two objects a font) with its size, the text matrix at the placement (turned with
// the item), the escaped string, Tj, ET.
TEST_F(TextObjectTest, PdfTextIsATextObjectInTheFontResource) {
    gOutputFormat = kFormatPdf13;
    std::strcpy(gUsedFontNames[0], "Courier");
    std::strcpy(gUsedFontNames[1], "Helvetica");
    SetFont("Helvetica");
    const std::string bytes = Capture([] {
        WriteFontSelection(1200000, 1200000, gHumanFontName, -1);
        WriteTextOriginPoints(20, 30);
        WriteTextRun("a(b)", 0, 3);
    });
    EXPECT_EQ(bytes, "BT\r/F3 12.0000 Tf\r1 0 0 1 20.000000 30.000000 Tm\r0 Tc\r0 Tw\r(a\\(b\\))Tj\rET\r");
    // Turned by 90 degrees; a barcode's text placed by WriteTextOrigin.
    gExportRotation = 90;
    EXPECT_EQ(Capture([] {
                  WriteTextOrigin(150000, 250000);
                  WriteTextRun("12", 0, 1);
              }),
              "BT\r/F3 12.0000 Tf\r0 1 -1 0 1.500000 2.500000 Tm\r0 Tc\r0 Tw\r(12)Tj\rET\r");
    gExportRotation = 0;
    // The EAN-13 Helvetica variant's font comes first in the PDF writer's list.
    gCodeFamily = kFamilyEan13;
    gCodeVariant = 6;
    CollectUsedFonts();
    EXPECT_EQ(PdfFontResourceNumber("Courier"), 3);
    EXPECT_EQ(PdfFontResourceNumber("Helvetica"), 5);
    EXPECT_EQ(PdfFontResourceNumber("Arial"), 0);
}

TEST_F(TextObjectTest, MeasuringTakesEveryCharacterWhateverTheZoom) {
    SetFont("Helvetica");
    const int one = MeasureTextOnPort("W", 1, 20, gHumanFontName);
    const int two = MeasureTextOnPort("WW", 2, 20, gHumanFontName);
    EXPECT_GT(one, 10);
    EXPECT_NEAR(two, 2 * one, 1);
    EXPECT_EQ(MeasureTextOnPort("WW", 0, 20, gHumanFontName), 0);
    gZoomFactor = 2;
    EXPECT_NEAR(MeasureTextOnPort("WW", 2, 20, gHumanFontName), two, 1);
}

// The word wrap: words that fit share a line, a word wider than the block is split over lines,
// a carriage return always ends a line (a line feed after it is not written), lines go down by
// the line height of the text item's font and stop at the block's bottom; a block narrower than
// 5 points writes nothing.
TEST_F(TextObjectTest, WrappedTextBreaksAtBlanksReturnsAndLongWords) {
    SetFont("Helvetica");
    gHumanFontSize = 10;
    const int word = MeasureTextOnPort("abcd ", 5, 10, gHumanFontName);
    const Rect block{100, 500, 100 + 2 * word + 2, 100};
    const std::string bytes = Capture([&] { WriteWrappedText(&block, "abcd abcd abcd\r\nxy WWWWWWWWWWWWWWWWWW", 0); });
    const std::vector<std::string> runs = Runs(bytes);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], "abcd abcd ");
    EXPECT_EQ(runs[1], "abcd");
    EXPECT_EQ(runs[2], "xy ");
    std::string rest;
    for (size_t i = 3; i < runs.size(); i++) {
        EXPECT_LT(MeasureTextOnPort(runs[i].c_str(), int(runs[i].size()), 10, gHumanFontName),
                  block.right - block.left);
        rest += runs[i];
    }
    EXPECT_EQ(rest, "WWWWWWWWWWWWWWWWWW");
    const auto points = Placements(bytes);
    ASSERT_EQ(points.size(), runs.size());
    double ascent = 0, lineHeight = 0;
    GetTextItemLineMetrics(gHumanFontName, 10, 0, &ascent, &lineHeight);
    EXPECT_EQ(points[0].second, int(500 - ascent));
    for (size_t i = 1; i < points.size(); i++) {
        EXPECT_EQ(points[i].first, 100);
        EXPECT_NEAR(points[0].second - points[i].second, lineHeight * double(i), 1.0);
    }
    // A block of three lines' height holds three lines.
    const Rect low{100, 500, 100 + 2 * word + 2, int(500 - 3 * lineHeight)};
    EXPECT_EQ(Runs(Capture([&] { WriteWrappedText(&low, "a b c d e f g h i j k l m n o p", 0); })).size(), 3u);
    // Right and centred lines.
    const auto right = Placements(Capture([&] { WriteWrappedText(&block, "abcd", -1); }));
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].first, block.right - MeasureTextOnPort("abcd", 4, 10, gHumanFontName));
    const auto centre = Placements(Capture([&] { WriteWrappedText(&block, "abcd", 1); }));
    EXPECT_EQ(centre[0].first,
              block.left + (block.right - block.left - MeasureTextOnPort("abcd", 4, 10, gHumanFontName)) / 2);
    // Too narrow, or empty: nothing.
    const Rect narrow{100, 500, 104, 100};
    EXPECT_EQ(Capture([&] { WriteWrappedText(&narrow, "abcd", 0); }), "");
    EXPECT_EQ(Capture([&] { WriteWrappedText(&block, "", 0); }), "");
}

// The fonts of a label's texts, each once: a text item's font ("-Bold" when bold), a barcode's
// chosen human-readable font, the font of a barcode written as font text, a caption font; the
// symbol font of a barcode drawn as a symbol is not listed. The header names them.
TEST_F(TextObjectTest, UsedFontsOfALabelAndTheHeaderLinesThatNameThem) {
    const int a = AddItem(kItemText);
    SetItemFont(a, "Helvetica");
    const int b = AddItem(kItemText);
    SetItemFont(b, "Helvetica");
    gItems[b]->textStyle = 1;
    const int c = AddItem(kItemText);
    SetItemFont(c, "Helvetica");
    const int symbol = AddItem(kItemBarcode);
    gItems[symbol]->barHeight = 2000; // 20 mm
    const int chosen = AddItem(kItemBarcode);
    SetItemFont(chosen, "Courier");
    gItems[chosen]->fontRotation = 1;
    gItems[chosen]->barHeight = 2000;
    const int low = AddItem(kItemBarcode);
    SetItemFont(low, "Times");
    gItems[low]->barHeight = 150; // 1.5 mm: font text
    const int isbn = AddItem(kItemBarcode);
    gItems[isbn]->family = kFamilyBookland;
    gItems[isbn]->barHeight = 2000;
    std::memset(gItems[isbn]->captionFont, 0, kItemFieldBytes);
    std::memcpy(gItems[isbn]->captionFont, "\x07Palatin", 8);
    CollectUsedFonts();
    std::vector<std::string> names;
    for (int i = 0; i < kUsedFontCount && gUsedFontNames[i][0]; i++)
        names.push_back(gUsedFontNames[i]);
    EXPECT_EQ(names, (std::vector<std::string>{"Helvetica", "Helvetica-Bold", "Courier", "Times", "Palatin"}));

    // The header of a label layout lists them.
    gSheet.labelWidth = 2000;
    gSheet.labelHeight = 1000;
    MakeExampleEan13();
    gHumanReadable = 0;
    gOutputFormat = 95;
    const std::string bytes = Capture([] { WriteExportHeader(gExportFile, 0); });
    EXPECT_NE(bytes.find("%%DocumentFonts: Helvetica\r%%+ Helvetica-Bold\r%%+ Courier\r%%+ Times\r%%+ Palatin\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("%%IncludeFont: Helvetica-Bold\r"), std::string::npos);

    // The human-readable font from the barcode items: the first symbol font ends the search.
    PickHumanFontFromItems();
    EXPECT_EQ(gHumanFontChosen, 0);
    EXPECT_EQ(gHumanTextNotBarcodeFont, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gHumanFontName + 1), gHumanFontName[0]), "VintrelAB");
    gItems[symbol]->kind = kItemText;
    SetItemFont(isbn, "Arial");
    PickHumanFontFromItems();
    EXPECT_EQ(gHumanFontChosen, 1);
    EXPECT_EQ(gHumanTextNotBarcodeFont, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(gHumanFontName + 1), gHumanFontName[0]), "Arial");
}

TEST_F(TextObjectTest, UnusedWritersOfTheFamily) {
    gOutputFormat = 88;
    EXPECT_EQ(Capture([] { WriteSymbolFontSelection(12, 14); }), "/_Vintrel 12 14 0 0 z\r");
    gOutputFormat = 95;
    EXPECT_EQ(Capture([] { WriteSymbolFontSelection(12, 14); }),
              "0 To\r1 0 0 1 0 0 0 Tp\rTP\r0 Tr\r/_Vintrel 12 Tf\rTO\r");
    SetFont("Courier");
    EXPECT_EQ(Capture([] { WriteFontSelectionPoints(9, 9, gHumanFontName, -1); }),
              "0 To\r1 0 0 1 0 0 0 Tp\rTP\r0 Tr\r/_Courier 9 Tf\rTO\r");
    Str255 name = "\x09"
                  "A B C D E";
    name[0] = 9;
    ReplaceBlanksWithHyphens(name);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), 9), "A-B-C-D-E");
    char text[16] = "AB\rC\xE9";
    gCodeDataLength = 5;
    EXPECT_STREQ(ReplaceControlCharacters(text), "AB-C-");
}

// The "%%Options:" values escape a double quote and a backslash, so a value cannot end its quotes
// or the line; the layout's reader undoes the escapes.
TEST_F(TextObjectTest, OptionValuesAreEscaped) {
    MakeExampleEan13();
    std::strcpy(gHumanText, "5\\6\"7");
    gCodeDataLength = 5;
    std::strcpy(gCodeTypeName, "EAN 13");
    std::memcpy(gSpotColourName, "\x09Red \"1\"\r\\", 10);
    const std::string line = Capture([] { WriteOptionsComment(gExportFile); });
    EXPECT_EQ(line,
              "%%Options: {type:\"EAN 13\",size:\"100.000000\",height:\"22.850000\",bwr:\"0\",data:\"5\\\\6\\\"7\","
              "colour:\"0 0 0 100\",spotname:\"Red \\\"1\\\"-\\\\\"}\r");

    std::strcpy(gHumanText, "50\\12");
    gCodeDataLength = 5;
    gSpotColourName[0] = 0;
    const std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: x\r%%Title: y\r" +
                            Capture([] { WriteOptionsComment(gExportFile); }) + "%%EndComments\r";
    WriteFileBytes(TempDir() + "/o.eps", eps);
    const std::string path = TempDir() + "/o.eps";
    gDocName[0] = uint8_t(path.size());
    std::memcpy(gDocName + 1, path.c_str(), path.size() + 1);
    static std::vector<std::string> pairs;
    pairs.clear();
    gParseCommandStringHook = [](const char *text, int) { pairs.push_back(text); };
    ReadEpsOptions();
    gParseCommandStringHook = nullptr;
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), "data:\"50\\12\""), pairs.end());
}
