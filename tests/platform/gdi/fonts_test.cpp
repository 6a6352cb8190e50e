// Fonts and text: the alias file, metrics and advances against FreeType read independently,
// extents, justification, alignment and drawing.
#include "tests/platform/gdi/canvas.h"
#include "tests/support/fixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>
#include <string>

// The colour passed to Fill and InkBox as the background, and the value expected of pixels that
// the text leaves alone.
static const COLORREF kWhite = RGB(255, 255, 255);

// A negative height asks for that em size in pixels, a positive one for that cell height.
// Escapement is in tenths of a degree and is passed as the orientation too, so the glyphs turn
// together with their base line. The caller owns the font and must select it out of every DC
// before deleting it.
static HFONT Font(const char *face, int height, int weight = FW_NORMAL, int escapement = 0) {
    return CreateFontA(height, 0, escapement, escapement, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
}

// Asks the DC which face was really chosen for the font. The previous font goes back in before
// returning, so the caller can delete f at once.
static std::string FaceOf(HDC dc, HFONT f) {
    HGDIOBJ old = SelectObject(dc, f);
    char name[64] = {};
    GetTextFaceA(dc, sizeof name, name);
    SelectObject(dc, old);
    return name;
}

TEST_F(VintrelTest, FaceNamesGoThroughTheAliasFile) {
    // Rows from the font alias table of the design.
    struct Case {
        const char *asked;
        const char *family;
    };
    static const Case kCases[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Geneva", "Liberation Sans"},
        {"Chicago", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times", "Liberation Serif"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},
        {"VintrelAB", "OCR B"},
        {"OCR Plain", "OCRA"},
        {"OCR-ANormal", "OCRA"},
        {"No Such Face", "DejaVu Sans"},
        {"Liberation Serif", "Liberation Serif"},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.asked);
        HFONT f = Font(c.asked, -12);
        EXPECT_EQ(FaceOf(dc, f), c.family);
        DeleteObject(f);
    }
    char path[512];
    // Stops the test on failure, since path holds nothing worth reading then.
    ASSERT_TRUE(StandInMatchFontFile("Arial", FW_BOLD, FALSE, path, sizeof path, nullptr));
    EXPECT_TRUE(std::string(path).find("LiberationSans-Bold.ttf") != std::string::npos) << path;
    ASSERT_TRUE(StandInMatchFontFile("VintrelAB", FW_NORMAL, FALSE, path, sizeof path, nullptr));
    EXPECT_TRUE(std::string(path).find("OCRB.otf") != std::string::npos) << path;
    DeleteDC(dc);
}

TEST_F(VintrelTest, ProgramFontNamesFindTheirLiberationFaces) {
    // Names the program asks for that fell to DejaVu Sans: the weight of the PostScript-style
    // names comes from the name, whatever weight is asked.
    struct Case {
        const char *asked;
        const char *file;
    };
    static const Case kCases[] = {
        {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
        {"Courier-New-Bold", "LiberationMono-Bold.ttf"},
        {"Courier New", "LiberationMono-Regular.ttf"},
        {"MS Shell Dlg", "LiberationSans-Regular.ttf"},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.asked);
        char path[512];
        // Each row asks for FW_NORMAL, so a Bold file can only come from the name, while "Courier
        // New" with the same weight must stay Regular.
        ASSERT_TRUE(StandInMatchFontFile(c.asked, FW_NORMAL, FALSE, path, sizeof path, nullptr));
        // Searches for the file name inside the path, so the directory the fonts live in does not
        // matter.
        EXPECT_TRUE(std::string(path).find(c.file) != std::string::npos) << path;
    }
}

// Advance widths and win metrics of Liberation Sans, read with FreeType directly.
struct FreeTypeFont {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // A file that can't be opened shows up only as a null face, which the user of this type must
    // check before calling Width.
    explicit FreeTypeFont(const char *file) {
        FT_Init_FreeType(&lib);
        FT_New_Face(lib, file, 0, &face);
    }
    // The face goes first because closing the library also frees the faces it still owns.
    ~FreeTypeFont() {
        if (face) FT_Done_Face(face);
        FT_Done_FreeType(lib);
    }
    // Rounds each advance to whole pixels before adding, so two advances of 6.67 give 7 + 7 = 14,
    // where rounding the sum would give 13. Kerning is not added. It needs a face that opened, and
    // takes each byte as one character code, which suits the ASCII texts used here.
    int Width(const char *text, int ppem) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem));
        int sum = 0;
        for (const char *c = text; *c; c++) {
            FT_Load_Glyph(face, FT_Get_Char_Index(face, FT_ULong((unsigned char)*c)), FT_LOAD_NO_HINTING);
            // linearHoriAdvance is a 16.16 fixed-point number, so 65536 is one pixel.
            sum += int(std::lround(face->glyph->linearHoriAdvance / 65536.0));
        }
        return sum;
    }
};

TEST_F(VintrelTest, ArialExtentsAreLiberationSansAdvanceWidths) {
    char path[512];
    ASSERT_TRUE(StandInMatchFontFile("Arial", FW_NORMAL, FALSE, path, sizeof path, nullptr));
    ASSERT_TRUE(std::string(path).find("LiberationSans-Regular.ttf") != std::string::npos) << path;
    // Opens the very file the matcher returned, so both sides of the comparison measure the same
    // outlines.
    FreeTypeFont ft(path);
    ASSERT_NE(ft.face, nullptr);
    Canvas c(10, 10);
    static const char *kTexts[] = {"Hello, World", "0123456789", "WAVE iiii", "Vintrel 5012345678900"};
    for (int ppem : {9, 12, 40, 100}) {
        // With the height negated, the em is exactly ppem pixels, the same size Width sets in
        // FreeType.
        HFONT f = Font("Arial", -ppem);
        SelectObject(c.dc, f);
        for (const char *t : kTexts) {
            SCOPED_TRACE(testing::Message() << t << " at " << ppem);
            SIZE sz;
            ASSERT_TRUE(GetTextExtentPoint32A(c.dc, t, int(std::strlen(t)), &sz));
            EXPECT_EQ(sz.cx, ft.Width(t, ppem));
        }
        // Ascent and descent: the OS/2 win values at that size.
        TT_OS2 *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_OS2));
        TEXTMETRICA tm;
        ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
        // Scales font units to pixels: 1024 units of a 2048-unit em at 40 ppem would be 20 pixels.
        // Ascent and descent are rounded separately, and the height is the sum of the rounded
        // values.
        EXPECT_EQ(tm.tmAscent, std::lround(double(os2->usWinAscent) * ppem / ft.face->units_per_EM));
        EXPECT_EQ(tm.tmDescent, std::lround(double(os2->usWinDescent) * ppem / ft.face->units_per_EM));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        // Internal leading is what the cell has beyond the em.
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - ppem);
        // A font still selected into a DC must not be deleted, so the stock font takes its place
        // first.
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
    // A positive height asks for the cell: the em is scaled down to fit it.
    HFONT cell = Font("Arial", 100);
    SelectObject(c.dc, cell);
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 100, 1);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(cell);
}

TEST_F(VintrelTest, ExtentsWithJustificationAndPartialExtents) {
    Canvas c(10, 10);
    HFONT f = Font("Arial", -20);
    SelectObject(c.dc, f);
    SIZE plain, spread;
    GetTextExtentPoint32A(c.dc, "a b c", 5, &plain);
    // Spreads 7 extra pixels over the two spaces. As 7 does not divide by 2, the exact check below
    // also catches a lost remainder: 3 for each space would add only 6.
    SetTextJustification(c.dc, 7, 2);
    GetTextExtentPoint32A(c.dc, "a b c", 5, &spread);
    EXPECT_EQ(spread.cx, plain.cx + 7);
    // The justification stays in the DC until reset and would widen the extents measured next.
    SetTextJustification(c.dc, 0, 0);
    INT dx[5];
    INT fit = 0;
    SIZE sz;
    // dx receives running widths, so dx[4] is the width of the whole string, filled in even though
    // the limit is half of that.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc, u"a b c", 5, plain.cx / 2, &fit, dx, &sz));
    EXPECT_EQ(dx[4], plain.cx);
    EXPECT_LT(dx[0], dx[1]);
    EXPECT_GT(fit, 0);
    EXPECT_LT(fit, 5);
    // fit is the largest count within the limit: the last character counted ends at or before it,
    // the next one ends past it.
    EXPECT_LE(dx[fit - 1], plain.cx / 2);
    EXPECT_GT(dx[fit], plain.cx / 2);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(VintrelTest, OutlineMetricsOfLiberationSans) {
    Canvas c(10, 10);
    HFONT f = Font("Arial", 100);
    SelectObject(c.dc, f);
    // A null buffer only asks for the size, which exceeds the structure because the name strings
    // follow it.
    UINT size = GetOutlineTextMetricsA(c.dc, 0, nullptr);
    ASSERT_GT(size, sizeof(OUTLINETEXTMETRICA));
    std::vector<char> buffer(size);
    auto *otm = reinterpret_cast<OUTLINETEXTMETRICA *>(buffer.data());
    // One byte too few must fail with 0 instead of filling in part of the data.
    EXPECT_EQ(GetOutlineTextMetricsA(c.dc, size - 1, otm), 0u);
    ASSERT_EQ(GetOutlineTextMetricsA(c.dc, size, otm), size);
    EXPECT_EQ(otm->otmEMSquare, 2048u);
    EXPECT_EQ(otm->otmItalicAngle, 0);
    EXPECT_GT(otm->otmsCapEmHeight, 0u);
    EXPECT_GT(otm->otmsXHeight, 0u);
    EXPECT_LT(otm->otmsXHeight, otm->otmsCapEmHeight);
    EXPECT_LT(otm->otmrcFontBox.left, 0);
    EXPECT_GT(otm->otmrcFontBox.top, otm->otmAscent - 1);
    // Here the descent is signed and negative below the base line, unlike the positive tmDescent.
    EXPECT_LT(otm->otmDescent, 0);
    EXPECT_EQ(otm->otmTextMetrics.tmWeight, 400);
    // otmpFamilyName holds a byte offset from the start of the buffer, not an address, despite its
    // pointer type.
    EXPECT_STREQ(buffer.data() + reinterpret_cast<uintptr_t>(otm->otmpFamilyName), "Liberation Sans");
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(VintrelTest, TextIsPlacedByItsAlignment) {
    Canvas c(200, 120);
    HFONT f = Font("Arial", -30);
    SelectObject(c.dc, f);
    SetBkMode(c.dc, TRANSPARENT);
    TEXTMETRICA tm;
    GetTextMetricsA(c.dc, &tm);
    SIZE sz;
    GetTextExtentPoint32A(c.dc, "HHH", 3, &sz);
    // Base line at y = 60: capitals stand on it.
    SetTextAlign(c.dc, TA_BASELINE);
    TextOutA(c.dc, 20, 60, "HHH", 3);
    RECT baseline = c.InkBox(kWhite);
    // H has no descender, so the lower edge of its ink shows where the base line fell.
    EXPECT_NEAR(baseline.bottom, 60, 1);
    EXPECT_NEAR(baseline.left, 20, 3);
    EXPECT_LE(baseline.right, 20 + sz.cx);
    // The default alignment is the top of the cell: capitals start some way below y.
    c.Fill(kWhite);
    SetTextAlign(c.dc, TA_TOP | TA_LEFT);
    TextOutA(c.dc, 20, 10, "HHH", 3);
    // The base line lies tmAscent below the top of the cell, which is at y = 10.
    EXPECT_NEAR(c.InkBox(kWhite).bottom, 10 + tm.tmAscent, 1);
    // Updating the current position: two runs continue each other.
    SetTextAlign(c.dc, TA_BASELINE | TA_UPDATECP);
    MoveToEx(c.dc, 5, 100, nullptr);
    // Under TA_UPDATECP the coordinates given here are ignored: the run starts at (5, 100) and
    // moves the position right by its width.
    TextOutA(c.dc, 0, 0, "HH", 2);
    POINT p;
    GetCurrentPositionEx(c.dc, &p);
    SIZE two;
    GetTextExtentPoint32A(c.dc, "HH", 2, &two);
    EXPECT_EQ(p.x, 5 + two.cx);
    EXPECT_EQ(p.y, 100);
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

TEST_F(VintrelTest, OpaqueBackgroundRotationAndMonochromeText) {
    Canvas c(200, 200);
    HFONT f = Font("Arial", -24);
    SelectObject(c.dc, f);
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetTextAlign(c.dc, TA_TOP);
    TextOutA(c.dc, 10, 10, "Wide text", 9);
    SIZE sz;
    GetTextExtentPoint32A(c.dc, "Wide text", 9, &sz);
    EXPECT_EQ(c.At(10, 10), RGB(0, 0, 255)); // the cell is filled with the background colour
    EXPECT_EQ(c.At(10 + sz.cx - 1, 10 + sz.cy - 1), RGB(0, 0, 255));
    // The filled cell ends at x = 10 + sz.cx - 1, so this pixel lies just outside and must still
    // be white.
    EXPECT_EQ(c.At(10 + sz.cx + 1, 10), kWhite);
    // Escapement 900: the text reads upwards, so its ink is taller than wide.
    c.Fill(kWhite);
    SetBkMode(c.dc, TRANSPARENT);
    HFONT up = Font("Arial", -24, FW_NORMAL, 900);
    SelectObject(c.dc, up);
    SetTextAlign(c.dc, TA_BASELINE);
    TextOutA(c.dc, 100, 180, "Vertical", 8);
    RECT ink = c.InkBox(kWhite);
    EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left));
    // The base line runs up from (100, 180) with the letter tops pointing left. No letter of
    // "Vertical" descends, so the ink stays left of x = 100 and above y = 180, give or take a
    // pixel.
    EXPECT_LE(ink.right, 101);
    EXPECT_LE(ink.bottom, 181);
    // On a monochrome bitmap text is black and white only.
    Canvas m(120, 40, 1);
    SelectObject(m.dc, f);
    // A dark grey that one bit per pixel can't hold; the text must come out black.
    SetTextColor(m.dc, RGB(90, 90, 90));
    TextOutA(m.dc, 2, 2, "Mono", 4);
    int black = 0;
    for (COLORREF p : m.Snap()) {
        EXPECT_TRUE(p == 0 || p == kWhite);
        black += p == 0;
    }
    // Guards against a blank bitmap, which would pass the colour check in the loop.
    EXPECT_GT(black, 20);
    // f is still selected in m and up in c, so both DCs must let go before the fonts are deleted.
    SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteObject(up);
}
