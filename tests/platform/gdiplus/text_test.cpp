// Text: measuring against FreeType's advances, drawing where the measure says, the default
// format's padding, alignment in a rectangle, line breaks, rotated text.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cmath>

namespace {

double AdvanceSum(FreeTypeFace &ft, const char32_t *text, double em) {
    double sum = 0;
    for (const char32_t *p = text; *p; p++)
        sum += ft.Advance(*p) * em / ft.Upem();
    return sum;
}

GpStringFormat *Typographic() {
    GpStringFormat *generic = nullptr;
    GpStringFormat *format = nullptr;
    EXPECT_EQ(GdipStringFormatGetGenericTypographic(&generic), Ok);
    EXPECT_EQ(GdipCloneStringFormat(generic, &format), Ok);
    return format;
}

RectF Measure(GpGraphics *g, const WCHAR *text, GpFont *font, const GpStringFormat *format, RectF layout = {}) {
    RectF box{};
    EXPECT_EQ(GdipMeasureString(g, text, -1, font, &layout, format, &box, nullptr, nullptr), Ok);
    return box;
}

} // namespace

TEST_F(GdiplusTest, MeasureStringIsTheSumOfTheAdvances) {
    FreeTypeFace ft("Arial");
    Canvas c(8, 8);
    FontHolder f(u"Arial", 20, FontStyleRegular, UnitPixel);
    GpStringFormat *typographic = Typographic();
    const double em = 20;
    RectF box = Measure(c.graphics, u"Vintrel 4711", f.font, typographic);
    EXPECT_NEAR(box.Width, AdvanceSum(ft, U"Vintrel 4711", em), 1e-3);
    EXPECT_NEAR(box.Height, em * 2355 / 2048, 1e-3);
    EXPECT_EQ(box.X, 0);
    // The default format pads each side by 1/6 em; an empty text measures nothing.
    RectF padded = Measure(c.graphics, u"Vintrel 4711", f.font, nullptr);
    EXPECT_NEAR(padded.Width, box.Width + em / 3, 1e-3);
    EXPECT_EQ(Measure(c.graphics, u"", f.font, nullptr).Width, 0);
    // Trailing spaces count only with the flag.
    RectF spaced = Measure(c.graphics, u"AB  ", f.font, typographic);
    EXPECT_NEAR(spaced.Width, AdvanceSum(ft, U"AB", em), 1e-3);
    ASSERT_EQ(GdipSetStringFormatFlags(typographic, StringFormatFlagsMeasureTrailingSpaces), Ok);
    spaced = Measure(c.graphics, u"AB  ", f.font, typographic);
    EXPECT_NEAR(spaced.Width, AdvanceSum(ft, U"AB  ", em), 1e-3);
    INT fitted = 0, lines = 0;
    RectF layout{};
    EXPECT_EQ(GdipMeasureString(c.graphics, u"AB\r\nC", -1, f.font, &layout, nullptr, &box, &fitted, &lines), Ok);
    EXPECT_EQ(fitted, 5);
    EXPECT_EQ(lines, 2);
    GdipDeleteStringFormat(typographic);
}

TEST_F(GdiplusTest, TextIsDrawnWhereTheMeasureSays) {
    // "Vin" then "trel" at the measured width lands exactly where "Vintrel" draws them.
    FontHolder f(u"Arial", 24, FontStyleRegular, UnitPixel);
    GpStringFormat *typographic = Typographic();
    GpSolidFill *black = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
    Canvas whole(160, 40), parts(160, 40);
    RectF at{10, 5, 0, 0};
    ASSERT_EQ(GdipDrawString(whole.graphics, u"Vintrel", -1, f.font, &at, typographic, black), Ok);
    ASSERT_EQ(GdipDrawString(parts.graphics, u"Vin", -1, f.font, &at, typographic, black), Ok);
    RectF first = Measure(parts.graphics, u"Vin", f.font, typographic);
    RectF next{at.X + first.Width, at.Y, 0, 0};
    ASSERT_EQ(GdipDrawString(parts.graphics, u"trel", -1, f.font, &next, typographic, black), Ok);
    int differing = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 160; x++) {
            // One fill of a path and fills of its parts round their edge coverage a little apart.
            int d = std::abs(Red(whole.At(x, y)) - Red(parts.At(x, y)));
            if (d > 8) differing++;
        }
    EXPECT_EQ(differing, 0);
    // The ink of the whole ends where the measure (and FreeType's last glyph box) says.
    FreeTypeFace ft("Arial");
    int l, t, r, b;
    ASSERT_TRUE(whole.Ink(&l, &t, &r, &b));
    RectF box = Measure(whole.graphics, u"Vintrel", f.font, typographic);
    double k = 24.0 / ft.Upem();
    double lastGlyphRight = at.X + box.Width - ft.Advance(U'l') * k + ft.Box(U'l').xMax * k;
    EXPECT_NEAR(r + 0.5, lastGlyphRight, 1.0);
    // The base line lies one cell ascent below the top.
    double baseline = at.Y + 1854 * k;
    EXPECT_NEAR(b + 0.5, baseline, 1.0);
    GdipDeleteBrush(black);
    GdipDeleteStringFormat(typographic);
}

TEST_F(GdiplusTest, MeasureTextWidthAtNinetySixDotsPerInch) {
    // How the interface layer measures text without a port: a 1 x 1 ARGB bitmap at 96 dpi, a font
    // in points, the default format from the origin.
    GpBitmap *bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    ASSERT_EQ(GdipBitmapSetResolution(bitmap, 96, 96), Ok);
    GpGraphics *g = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
    FontHolder f(u"Helvetica", 12, FontStyleRegular, UnitPoint);
    FreeTypeFace ft("Helvetica");
    double em = 12.0 * 96 / 72;
    RectF box = Measure(g, u"EAN 13", f.font, nullptr);
    EXPECT_NEAR(box.Width, AdvanceSum(ft, U"EAN 13", em) + em / 3, 1e-3);
    // At 192 dpi the same font is twice as wide.
    ASSERT_EQ(GdipBitmapSetResolution(bitmap, 192, 192), Ok);
    GpGraphics *g2 = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g2), Ok);
    EXPECT_NEAR(Measure(g2, u"EAN 13", f.font, nullptr).Width, 2 * box.Width, 1e-3);
    GdipDeleteGraphics(g2);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusTest, AlignmentInTheLayoutRectangle) {
    FontHolder f(u"Arial", 7, FontStyleRegular, UnitPoint);
    Canvas c(40, 20);
    GpStringFormat *format = nullptr;
    ASSERT_EQ(GdipCreateStringFormat(0, LANG_NEUTRAL, &format), Ok);
    RectF near = Measure(c.graphics, u"OK", f.font, format, RectF{2, 2, 36, 16});
    ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentCenter), Ok);
    ASSERT_EQ(GdipSetStringFormatLineAlign(format, StringAlignmentCenter), Ok);
    StringAlignment align;
    EXPECT_EQ(GdipGetStringFormatLineAlign(format, &align), Ok);
    EXPECT_EQ(align, StringAlignmentCenter);
    RectF centred = Measure(c.graphics, u"OK", f.font, format, RectF{2, 2, 36, 16});
    EXPECT_NEAR(centred.Width, near.Width, 1e-4);
    EXPECT_NEAR(centred.X + centred.Width / 2, 2 + 18, 1e-3);
    EXPECT_NEAR(centred.Y + centred.Height / 2, 2 + 8, 1e-3);
    // Centred on a point when the rectangle has no size.
    RectF onPoint = Measure(c.graphics, u"OK", f.font, format, RectF{20, 10, 0, 0});
    EXPECT_NEAR(onPoint.X + onPoint.Width / 2, 20, 1e-3);
    ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentFar), Ok);
    RectF far = Measure(c.graphics, u"OK", f.font, format, RectF{2, 2, 36, 16});
    EXPECT_NEAR(far.X + far.Width, 38, 1e-3);
    EXPECT_EQ(GdipSetStringFormatAlign(format, StringAlignment(3)), InvalidParameter);

    // The caption drawn centred in a button face stays inside it and is centred in it.
    GpSolidFill *black = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
    ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentCenter), Ok);
    RectF face{2, 2, 36, 16};
    ASSERT_EQ(GdipDrawString(c.graphics, u"OK", -1, f.font, &face, format, black), Ok);
    int l, t, r, b;
    ASSERT_TRUE(c.Ink(&l, &t, &r, &b));
    EXPECT_NEAR((l + r + 1) / 2.0, 20, 1.0);
    EXPECT_GE(l, 2);
    EXPECT_LE(r, 37);
    GdipDeleteBrush(black);
    GdipDeleteStringFormat(format);
}

TEST_F(GdiplusTest, LinesBreakAtSpacesAndWordsTooLongAreCut) {
    FreeTypeFace ft("Arial");
    FontHolder f(u"Arial", 10, FontStyleRegular, UnitPixel);
    Canvas c(8, 8);
    GpStringFormat *typographic = Typographic();
    double word = AdvanceSum(ft, U"aaaa", 10);
    INT fitted = 0, lines = 0;
    RectF box{};
    RectF narrow{0, 0, REAL(word * 1.5), 0};
    ASSERT_EQ(GdipMeasureString(c.graphics, u"aaaa aaaa aaaa", -1, f.font, &narrow, typographic, &box, &fitted, &lines),
              Ok);
    EXPECT_EQ(lines, 3);
    EXPECT_NEAR(box.Width, word, 1e-3);
    EXPECT_NEAR(box.Height, 3 * 10.0 * 2355 / 2048, 1e-3);
    RectF tiny{0, 0, REAL(word / 2), 0};
    ASSERT_EQ(GdipMeasureString(c.graphics, u"aaaa", -1, f.font, &tiny, typographic, &box, &fitted, &lines), Ok);
    EXPECT_EQ(lines, 2) << "a word wider than the line is cut";
    ASSERT_EQ(GdipSetStringFormatFlags(typographic, StringFormatFlagsNoWrap), Ok);
    ASSERT_EQ(GdipMeasureString(c.graphics, u"aaaa aaaa", -1, f.font, &narrow, typographic, &box, &fitted, &lines), Ok);
    EXPECT_EQ(lines, 1);
    GdipDeleteStringFormat(typographic);
}

TEST_F(GdiplusTest, RotatedBannerReadsUpwardsWhereItsLayoutPutsIt) {
    // The palette's banner: origin moved to (x, y), turned by -90 degrees, the name drawn in Arial
    // 12 pixels bold from (-12, 1 - 12) of the turned surface, default format.
    Canvas c(60, 120);
    const REAL x = 30, y = 100;
    ASSERT_EQ(GdipTranslateWorldTransform(c.graphics, x, y, MatrixOrderPrepend), Ok);
    ASSERT_EQ(GdipRotateWorldTransform(c.graphics, -90, MatrixOrderPrepend), Ok);
    FontHolder f(u"Arial", 12, FontStyleBold, UnitPixel);
    GpSolidFill *black = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
    RectF origin{-12, 1 - 12, 0, 0};
    ASSERT_EQ(GdipDrawString(c.graphics, u"Vintrel", -1, f.font, &origin, nullptr, black), Ok);
    RectF box = Measure(c.graphics, u"Vintrel", f.font, nullptr, origin);
    int l, t, r, b;
    ASSERT_TRUE(c.Ink(&l, &t, &r, &b));
    // Turned space (u, v) lies at device (x + v, y - u): the text runs upwards from y + 12 - pad.
    FreeTypeFace ft("Arial", FW_BOLD);
    double k = 12.0 / ft.Upem(), pad = 2;
    double baseline = x + (1 - 12) + 1854 * k; // device x of the base line
    EXPECT_NEAR(r + 0.5, baseline, 1.0);
    EXPECT_NEAR(l + 0.5, baseline - std::max(ft.Box(U'V').yMax, ft.Box(U'l').yMax) * k, 1.0);
    double start = y + 12 - pad; // device y where the first letter begins
    EXPECT_NEAR(b + 0.5, start - ft.Box(U'V').xMin * k, 1.0);
    EXPECT_NEAR(t + 0.5, start - (box.Width - 2 * pad) + (ft.Advance(U'l') - ft.Box(U'l').xMax) * k, 1.0);
    GdipDeleteBrush(black);
}

TEST_F(GdiplusTest, ControlCharactersShowNothing) {
    FontHolder f(u"Arial", 20, FontStyleRegular, UnitPixel);
    GpSolidFill *black = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
    Canvas plain(80, 30), controls(80, 30);
    RectF at{5, 2, 0, 0};
    const WCHAR withControls[] = {u'A', 0x01, u'B', 0, u'C'};
    const WCHAR withoutThem[] = {u'A', u'B', u'C'};
    ASSERT_EQ(GdipDrawString(controls.graphics, withControls, 5, f.font, &at, nullptr, black), Ok);
    ASSERT_EQ(GdipDrawString(plain.graphics, withoutThem, 3, f.font, &at, nullptr, black), Ok);
    EXPECT_EQ(controls.pixels, plain.pixels);
    EXPECT_EQ(GdipDrawString(plain.graphics, nullptr, 3, f.font, &at, nullptr, black), InvalidParameter);
    EXPECT_EQ(GdipDrawString(plain.graphics, withoutThem, -2, f.font, &at, nullptr, black), InvalidParameter);
    GdipDeleteBrush(black);
}
