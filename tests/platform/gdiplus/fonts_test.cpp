// Font families and fonts: the names the alias file knows, the generic families, design metrics
// against FreeType, styles, sizes and units, fonts made from GDI fonts.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cmath>

// Looks up font families by name, builds fonts from them or from GDI fonts, and compares what the
// GDI+ getters report with fixed numbers or with the font file as FreeType reads it. Each test
// runs in the GdiplusTest fixture, which starts GDI+ before the body and resets its globals
// afterwards. FamilyName turns a family handle back into a string, so a test can see which family
// a lookup, a clone or a font really gave. The tests delete the families and fonts they make, or
// leave a family to a FamilyHolder.
static std::u16string FamilyName(const GpFontFamily *family) {
    WCHAR name[LF_FACESIZE] = {};
    EXPECT_EQ(GdipGetFamilyName(family, name, LANG_NEUTRAL), Ok);
    return name;
}

TEST_F(GdiplusTest, FamiliesAreFoundThroughTheAliasFile) {
    // Names of the design's alias table and installed families are found; others are not.
    struct Case {
        const char16_t *name;
        GpStatus status;
    };
    static const Case kCases[] = {
        {u"Arial", Ok},
        {u"Helvetica", Ok},
        {u"Times New Roman", Ok},
        {u"Courier", Ok},
        {u"VintrelAB", Ok},
        {u"OCR-ANormal", Ok},
        {u"Liberation Serif", Ok},
        {u"DejaVu Sans", Ok},
        {u"arial", Ok},
        {u"No Such Family", FontFamilyNotFound},
        {u"", FontFamilyNotFound},
    };
    for (const Case &c : kCases) {
        // The table's names are plain ASCII, so narrowing each char16_t to a char loses nothing in
        // the trace.
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        GpFontFamily *family = nullptr;
        EXPECT_EQ(GdipCreateFontFamilyFromName(c.name, nullptr, &family), c.status);
        if (c.status == Ok) {
            // A family reports the name it was asked for, not the face behind it: "Helvetica"
            // stays "Helvetica", and "arial" comes back in lower case.
            EXPECT_EQ(FamilyName(family), c.name);
        }
        GdipDeleteFontFamily(family);
    }
    GpFontFamily *family = nullptr;
    // A null name is a bad argument, while an empty or unknown name is a failed lookup with a
    // status of its own.
    EXPECT_EQ(GdipCreateFontFamilyFromName(nullptr, nullptr, &family), InvalidParameter);
}

TEST_F(GdiplusTest, GenericFamiliesAndStyles) {
    GpFontFamily *sans = nullptr;
    GpFontFamily *serif = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&sans), Ok);
    ASSERT_EQ(GdipGetGenericFontFamilySerif(&serif), Ok);
    EXPECT_EQ(FamilyName(sans), u"Microsoft Sans Serif");
    EXPECT_EQ(FamilyName(serif), u"Times New Roman");
    GpFontFamily *clone = nullptr;
    ASSERT_EQ(GdipCloneFontFamily(sans, &clone), Ok);
    GdipDeleteFontFamily(sans);
    EXPECT_EQ(FamilyName(clone), u"Microsoft Sans Serif") << "a clone outlives its original";

    BOOL available = FALSE;
    // Styles are bits: 1 bold, 2 italic, 4 underline. So 3 is bold italic and 7 is all three
    // together.
    for (INT style : {0, 1, 2, 3, 4, 7}) {
        EXPECT_EQ(GdipIsStyleAvailable(clone, style, &available), Ok);
        EXPECT_TRUE(available) << style;
    }
    // The OCR-B face of the barcode font has no bold face.
    FamilyHolder ocr(u"VintrelAB");
    EXPECT_EQ(GdipIsStyleAvailable(ocr.family, FontStyleRegular, &available), Ok);
    EXPECT_TRUE(available);
    // The status only says that the question was valid; the answer is in available. It was TRUE
    // from the call before, so FALSE must have been written here.
    EXPECT_EQ(GdipIsStyleAvailable(ocr.family, FontStyleBold, &available), Ok);
    EXPECT_FALSE(available);
    GpFont *font = nullptr;
    // Creation has to agree with the query above: the missing bold face is refused and the output
    // pointer stays null.
    EXPECT_EQ(GdipCreateFont(ocr.family, 12, FontStyleBold, UnitPixel, &font), FontStyleNotFound);
    EXPECT_EQ(font, nullptr);
    GdipDeleteFontFamily(clone);
    GdipDeleteFontFamily(serif);
}

TEST_F(GdiplusTest, FamilyMetricsAreTheFacesDesignMetrics) {
    FreeTypeFace ft("Arial");
    // The table belongs to the face, so the pointer is valid while ft lives and is not freed here.
    auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(ft.face, FT_SFNT_HHEA));
    FamilyHolder arial(u"Arial");
    UINT16 em = 0, ascent = 0, descent = 0, spacing = 0;
    ASSERT_EQ(GdipGetEmHeight(arial.family, 0, &em), Ok);
    ASSERT_EQ(GdipGetCellAscent(arial.family, 0, &ascent), Ok);
    ASSERT_EQ(GdipGetCellDescent(arial.family, 0, &descent), Ok);
    ASSERT_EQ(GdipGetLineSpacing(arial.family, 0, &spacing), Ok);
    EXPECT_EQ(em, ft.Upem());
    EXPECT_EQ(ascent, ft.WinAscent());
    EXPECT_EQ(descent, ft.WinDescent());
    // The hhea descender is negative, so subtracting it adds its depth. With the numbers below,
    // the first sum is 1854 + 434 = 2288, so the 2355 comes from the hhea sum.
    EXPECT_EQ(spacing, std::max(ft.WinAscent() + ft.WinDescent(), hhea->Ascender - hhea->Descender + hhea->Line_Gap));
    EXPECT_EQ(em, 2048);     // Liberation Sans keeps Arial's metrics:
    EXPECT_EQ(ascent, 1854); // em 2048, ascent 1854, descent 434, line spacing 2355
    EXPECT_EQ(descent, 434);
    EXPECT_EQ(spacing, 2355);
}

TEST_F(GdiplusTest, FontSizesStylesAndHeights) {
    FamilyHolder arial(u"Arial");
    GpFont *font = nullptr;
    ASSERT_EQ(GdipCreateFont(arial.family, 10, FontStyleBold | FontStyleItalic, UnitPixel, &font), Ok);
    REAL size = 0;
    INT style = 0;
    // The three outputs start at values other than the expected ones, so a getter that writes
    // nothing fails the test.
    Unit unit = UnitWorld;
    EXPECT_EQ(GdipGetFontSize(font, &size), Ok);
    EXPECT_EQ(GdipGetFontStyle(font, &style), Ok);
    EXPECT_EQ(GdipGetFontUnit(font, &unit), Ok);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(style, 3);
    EXPECT_EQ(unit, UnitPixel);
    // Line height: em size x line spacing / em height; a pixel font ignores the resolution.
    REAL height = 0;
    EXPECT_EQ(GdipGetFontHeightGivenDPI(font, 72, &height), Ok);
    EXPECT_NEAR(height, 10.0 * 2355 / 2048, 1e-4);
    EXPECT_EQ(GdipGetFontHeightGivenDPI(font, 300, &height), Ok);
    EXPECT_NEAR(height, 10.0 * 2355 / 2048, 1e-4);
    GpFont *points = nullptr;
    ASSERT_EQ(GdipCreateFont(arial.family, 12, 0, UnitPoint, &points), Ok);
    EXPECT_EQ(GdipGetFontHeightGivenDPI(points, 96, &height), Ok);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, which gives a height of about 18.4. Unlike
    // the pixel font, this one depends on the resolution passed in.
    EXPECT_NEAR(height, 16.0 * 2355 / 2048, 1e-4);

    // A clone outlives the font it was cloned from; the family comes back as a new object.
    GpFont *clone = nullptr;
    ASSERT_EQ(GdipCloneFont(font, &clone), Ok);
    GdipDeleteFont(font);
    // The deleted handle is passed on purpose: it must be recognised as no longer being a font.
    EXPECT_EQ(GdipGetFontSize(font, &size), InvalidParameter);
    EXPECT_EQ(GdipGetFontStyle(clone, &style), Ok);
    EXPECT_EQ(style, 3);
    GpFontFamily *family = nullptr;
    ASSERT_EQ(GdipGetFamily(clone, &family), Ok);
    EXPECT_EQ(FamilyName(family), u"Arial");
    GdipDeleteFontFamily(family);
    GdipDeleteFont(clone);
    GdipDeleteFont(points);

    GpFont *bad = nullptr;
    // Each of the three calls breaks one argument and keeps the others valid: the size, the unit,
    // then the family.
    EXPECT_EQ(GdipCreateFont(arial.family, 0, 0, UnitPixel, &bad), InvalidParameter);
    EXPECT_EQ(GdipCreateFont(arial.family, 10, 0, UnitDisplay, &bad), InvalidParameter);
    EXPECT_EQ(GdipCreateFont(nullptr, 10, 0, UnitPixel, &bad), InvalidParameter);
}

TEST_F(GdiplusTest, FontsFromGdiFonts) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    lf.lfHeight = -20; // an em of 20 pixels
    lf.lfWeight = FW_BOLD;
    const char16_t face[] = u"Arial";
    // std::end of the array lies past the terminating null, so the terminator is copied along with
    // the name.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    GpFont *font = nullptr;
    ASSERT_EQ(GdipCreateFontFromLogfontW(dc, &lf, &font), Ok);
    REAL size = 0;
    INT style = 0;
    GdipGetFontSize(font, &size);
    GdipGetFontStyle(font, &style);
    EXPECT_NEAR(size, 20, 0.5);
    EXPECT_EQ(style, FontStyleBold);
    GdipDeleteFont(font);

    // The font selected in a context; an unknown face gives the face GDI draws with.
    const char16_t unknown[] = u"Nothing Like It";
    std::copy(std::begin(unknown), std::end(unknown), lf.lfFaceName);
    lf.lfWeight = FW_NORMAL;
    lf.lfHeight = 30; // a cell of 30 pixels
    HFONT hfont = CreateFontIndirectW(&lf);
    // GdipCreateFontFromDC takes the font selected at the time of the call, so the selection has
    // to come first.
    HGDIOBJ old = SelectObject(dc, hfont);
    ASSERT_EQ(GdipCreateFontFromDC(dc, &font), Ok);
    GpFontFamily *family = nullptr;
    ASSERT_EQ(GdipGetFamily(font, &family), Ok);
    // GDI substitutes a face for an unknown name, whereas the lookup by family name in the first
    // test fails with FontFamilyNotFound.
    EXPECT_EQ(FamilyName(family), u"DejaVu Sans");
    GdipGetFontSize(font, &size);
    // A positive lfHeight asks for ascent plus descent, so the em size must come out below 30. The
    // lower bound catches an em that has shrunk too far.
    EXPECT_LT(size, 30);
    EXPECT_GT(size, 24);
    GdipDeleteFontFamily(family);
    GdipDeleteFont(font);
    // The old font goes back first, because a GDI font should not be deleted while a context has
    // it selected.
    SelectObject(dc, old);
    DeleteObject(hfont);
    EXPECT_EQ(GdipCreateFontFromDC(nullptr, &font), InvalidParameter);
    DeleteDC(dc);
}
