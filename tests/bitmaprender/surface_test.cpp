// The drawing layer's fonts, offscreen surface and drawing context, read back from the surface's
// own pixel memory and, for PNG output, with libpng.
#include "bitmaprender/aofont.h"
#include "bitmaprender/avdcwin.h"
#include "bitmaprender/avoffscreenwin.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "tests/bitmaprender/render_oracle.h"

#include <cstring>
#include <fstream>

using namespace Tavlo;
using Gdiplus::RectF;

namespace {

// Draws on small offscreen surfaces and checks single pixels, read from the pixel block or from
// the encoded PNG. DarkRows counts whatever is not white, so a test that uses it has to call
// PaintWhite on the surface first.
class SurfaceTest : public RenderTest {};

const uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue, stored from the
// top row without padding: on a surface 100 wide, (10, 10) is entry 10 * 100 + 10 = 1010. The
// caller keeps x and y inside the surface, as nothing is checked here. The block is locked only
// for the read, so each lock has its unlock.
uint32_t Pixel(AVOffscreen &surface, int x, int y) {
    const auto *pixels = static_cast<const uint32_t *>(GlobalLock(surface.GetPixelBlock()));
    const uint32_t value = pixels[size_t(y) * size_t(surface.GetWidth()) + size_t(x)];
    GlobalUnlock(surface.GetPixelBlock());
    return value;
}

// A surface painted white, with black fill and pen.
void PaintWhite(AVOffscreen &surface) {
    AVDrawContext *c = surface.GetContext();
    c->SetFillRGBA(255, 255, 255, 255);
    c->FillRect(0, 0, surface.GetWidth(), surface.GetHeight());
    // The fill has to go back to black, because FillRect uses the current fill and the tests draw
    // their marks right after this call.
    c->SetFillRGBA(0, 0, 0, 255).SetPenRGBA(0, 0, 0, 255);
}

// Rows y in [0, height) of column x that are dark.
std::vector<int> DarkRows(AVOffscreen &surface, int x) {
    // The comparison is with exact white, so a pale, smoothed edge row counts as dark too.
    std::vector<int> rows;
    for (int y = 0; y < surface.GetHeight(); y++)
        if (Pixel(surface, x, y) != kWhite) rows.push_back(y);
    return rows;
}

std::string FamilyName(const AOFont &font) {
    // Zeroed so that the name reads as an empty string if GDI+ does not fill it.
    WCHAR name[LF_FACESIZE] = {0};
    GdipGetFamilyName(font.GetFamily(), name, LANG_NEUTRAL);
    return UtString(reinterpret_cast<const char16_t *>(name)).Narrow();
}

// ---------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, FontManagerDefaultsAndStyles) {
    AOFont font = GetFontManager().DefaultFont();
    EXPECT_EQ(font.GetStyle(), 0);
    EXPECT_EQ(font.GetSize(), 12.0f);
    const std::string family = FamilyName(font);
    EXPECT_EQ(family, "Microsoft Sans Serif"); // the platform's generic sans-serif family
    EXPECT_EQ(font.FullName().Narrow(), family + " Regular");

    // The style is a sum of bits: bold 1, italic 2, underline 4. Bold with italic gives 3, and
    // underline on top gives 7. The full name has an ending for the styles from 0 to 3 checked
    // here, but at 7 it is the bare family name. Taking bold and underline away again leaves 2, "
    // Italic".
    font.SetBold(true);
    EXPECT_EQ(font.FullName().Narrow(), family + " Bold");
    font.SetItalic(true);
    EXPECT_EQ(font.GetStyle(), 3);
    EXPECT_EQ(font.FullName().Narrow(), family + " BoldItalic");
    font.SetUnderline(true);
    EXPECT_EQ(font.GetStyle(), 7);
    EXPECT_EQ(font.FullName().Narrow(), family);
    font.SetBold(false);
    font.SetUnderline(false);
    EXPECT_EQ(font.FullName().Narrow(), family + " Italic");

    AOFont serif = GetFontManager().StandardFont();
    EXPECT_EQ(serif.FullName().Narrow(), "Times New Roman Regular");
    EXPECT_EQ(serif.GetSize(), 12.0f);
}

TEST_F(SurfaceTest, FontSizeScalesTheMetrics) {
    AOFont font = GetFontManager().NewFont(UtString("Arial"), 20);
    EXPECT_EQ(FamilyName(font), "Arial");
    // Read before SetSize, because the same font object reports the metrics of its new size
    // afterwards.
    const float ascent20 = font.Ascent(), descent20 = font.Descent();
    EXPECT_GT(ascent20, 15.0f);
    EXPECT_LT(ascent20, 20.0f);
    font.SetSize(10);
    // The GDI+ font is asked as well as the wrapper, so that a size changed only in the wrapper's
    // own field would be noticed.
    REAL em = 0;
    GdipGetFontSize(font.GetFont(), &em);
    EXPECT_EQ(em, 10.0f);
    EXPECT_EQ(font.GetSize(), 10.0f);
    EXPECT_NEAR(font.Ascent(), ascent20 / 2, 1e-4);
    EXPECT_NEAR(font.Descent(), descent20 / 2, 1e-4);
    REAL height = 0;
    // At 72 dots per inch a point is one pixel, so this height is in the same unit as the font
    // size.
    GdipGetFontHeightGivenDPI(font.GetFont(), 72.0f, &height);
    EXPECT_EQ(font.LineHeight(), height);
    EXPECT_GT(font.LineHeight(), 10.0f);
}

TEST_F(SurfaceTest, FontCopiesOutliveTheirOriginal) {
    // Copy construction and assignment are both tried, the latter over a font that already holds
    // its own family. The original is then destroyed before either copy is used, so a copy that
    // only borrowed its handles would fail in the checks or in DrawText.
    AOFont *original = new AOFont(GetFontManager().NewFont(UtString("Arial"), 30));
    AOFont copy(*original);
    AOFont assigned = GetFontManager().DefaultFont();
    assigned = *original;
    delete original;
    EXPECT_EQ(FamilyName(copy), "Arial");
    EXPECT_EQ(copy.GetSize(), 30.0f);
    EXPECT_EQ(assigned.GetSize(), 30.0f);
    AVOffscreen surface(60, 60);
    PaintWhite(surface);
    surface.GetContext()->DrawText(UtString("H"), copy, 5, 50);
    EXPECT_FALSE(DarkRows(surface, 10).empty());
}

TEST_F(SurfaceTest, UnknownFamilyFallsBackToSansSerif) {
    // Only the family is replaced when the name is unknown. The requested size of 14 is kept and a
    // usable font is still made.
    AOFont font = GetFontManager().NewFont(UtString("No Such Family"), 14);
    EXPECT_EQ(FamilyName(font), "Microsoft Sans Serif");
    EXPECT_EQ(font.GetSize(), 14.0f);
    EXPECT_NE(font.GetFont(), nullptr);
}

TEST_F(SurfaceTest, FontInfoFromLogFont) {
    LOGFONTW logFont{};
    // A negative height in a LOGFONT means the em height rather than the cell height, so -20
    // becomes a size of 20.
    logFont.lfHeight = -20;
    const char16_t arial[] = u"Arial";
    // The size of the array includes the terminator, so the face name is complete after the copy.
    std::memcpy(logFont.lfFaceName, arial, sizeof arial);
    AOFontInfo info;
    InitFontInfoFromLogFont(info, &logFont);
    ASSERT_NE(info.font, nullptr);
    EXPECT_EQ(info.size, 20.0f);
    EXPECT_EQ(info.style, 0);
    AOFont font(info.family, info.style, info.size, info.font);
    EXPECT_EQ(font.FullName().Narrow(), "Arial Regular");
    // Passing these handles to AOFont did not give them away: the caller still deletes the font
    // and the family held in the info.
    GdipDeleteFont(info.font);
    GdipDeleteFontFamily(info.family);

    AOFontInfo styled;
    GpFontFamily *family = nullptr;
    GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR *>(u"Arial"), nullptr, &family);
    // Unlike the LOGFONT route, this one makes no font. It fills in the family, the given style 3
    // and the default size 12, and leaves the font pointer null.
    EXPECT_TRUE(InitFontInfo(family, styled, 3));
    EXPECT_EQ(styled.style, 3);
    EXPECT_EQ(styled.size, 12.0f);
    EXPECT_EQ(styled.font, nullptr);
    // The info holds a family reference of its own, so it is deleted separately from the one
    // passed in.
    GdipDeleteFontFamily(styled.family);
    GdipDeleteFontFamily(family);
}

// ---------------------------------------------------------------------------------------------
// Offscreen surface
// ---------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, SurfaceSizeMemoryAndPng) {
    AVOffscreen surface(100, 50);
    ASSERT_TRUE(surface.IsMade());
    EXPECT_EQ(surface.GetWidth(), 100);
    EXPECT_EQ(surface.GetHeight(), 50);
    // 100 * 50 pixels of 4 bytes each make 20000 bytes.
    EXPECT_EQ(GlobalSize(surface.GetPixelBlock()), 20000u);
    PaintWhite(surface);
    surface.GetContext()->FillRect(0, 0, 10, 10);
    // A rectangle of 10 by 10 at the origin covers pixels 0 to 9 both ways, so (10, 10) is the
    // first one outside on the diagonal.
    EXPECT_EQ(Pixel(surface, 0, 0), kBlack);
    EXPECT_EQ(Pixel(surface, 10, 10), kWhite);

    size_t length = 0;
    // The PNG comes back as a heap block that the caller releases with free, and its byte count
    // goes out through the last argument.
    unsigned char *png = surface.EncodePng(nullptr, 0, 203.0f, &length);
    ASSERT_NE(png, nullptr);
    ASSERT_GT(length, 8u);
    EXPECT_EQ(std::memcmp(png, "\x89PNG\r\n\x1a\n", 8), 0);
    const PngImage image = ReadPng(png, length);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 100);
    EXPECT_EQ(image.height, 50);
    EXPECT_TRUE(image.Dark(0, 0));
    EXPECT_FALSE(image.Dark(50, 25));
    // Four bytes per pixel with alpha last: (25 * 100 + 50) * 4 + 3 = 10203 is the alpha of pixel
    // (50, 25).
    EXPECT_EQ(image.rgba[size_t(25 * 100 + 50) * 4 + 3], 255); // opaque
    std::free(png);
}

TEST_F(SurfaceTest, WidthOf65536GivesAnEmptySurface) {
    AVOffscreen surface(65536, 50);
    EXPECT_FALSE(surface.IsMade());
    EXPECT_EQ(surface.GetContext(), nullptr);
    EXPECT_EQ(surface.GetPixelBlock(), nullptr);
    // Starts at 99 so that the check shows the length being set to 0 on failure, not merely left
    // alone.
    size_t length = 99;
    EXPECT_EQ(surface.EncodePng(nullptr, 0, 0, &length), nullptr);
    EXPECT_EQ(length, 0u);
    AVOffscreen wide(40000, 1); // beyond what a bitmap can be: the memory is given back
    EXPECT_FALSE(wide.IsMade());
    EXPECT_EQ(wide.GetPixelBlock(), nullptr);
}

// Asking for the image turned hands out a turned copy: asking twice and then encoding unturned
// gives the surface as it was drawn (the bitmap itself would otherwise stay turned by 180).
TEST_F(SurfaceTest, TurnedImagesAreCopies) {
    AVOffscreen surface(100, 50);
    PaintWhite(surface);
    surface.GetContext()->FillRect(0, 0, 10, 10); // a mark at the top left
    // Two quarter turns of one shared bitmap would add up to 180 degrees, which is what the checks
    // on the unturned PNG below would reveal.
    for (int i = 0; i < 2; i++) {
        GpImage *image = surface.GetImage(90);
        UINT w = 0, h = 0;
        GdipGetImageWidth(image, &w);
        GdipGetImageHeight(image, &h);
        EXPECT_EQ(w, 50u);
        EXPECT_EQ(h, 100u);
        // Each turned image is handed back to the surface that made it, once its size has been
        // read.
        surface.ReleaseImage(image);
    }
    EXPECT_EQ(surface.GetWidth(), 100);
    size_t length = 0;
    unsigned char *png = surface.EncodePng(nullptr, 0, 0, &length);
    PngImage plain = ReadPng(png, length);
    std::free(png);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.width, 100);
    // In an unturned image the mark stays at the top left. After a half turn (2, 2) would be at
    // (99 - 2, 49 - 2) = (97, 47), so that point must still be white.
    EXPECT_TRUE(plain.Dark(2, 2));
    EXPECT_FALSE(plain.Dark(97, 47));

    // Turned clockwise by a quarter, the top-left mark lands at the top right.
    png = surface.EncodePng(nullptr, 90, 0, &length);
    PngImage turned = ReadPng(png, length);
    std::free(png);
    ASSERT_TRUE(turned.ok);
    EXPECT_EQ(turned.width, 50);
    EXPECT_EQ(turned.height, 100);
    // A clockwise quarter turn of a surface 50 high moves (x, y) to (49 - y, x), so (2, 2) lands
    // at (47, 2).
    EXPECT_TRUE(turned.Dark(47, 2));
    EXPECT_FALSE(turned.Dark(2, 2));
    png = surface.EncodePng(nullptr, 180, 0, &length);
    PngImage half = ReadPng(png, length);
    std::free(png);
    EXPECT_TRUE(half.Dark(97, 47));
    // 45 is not a quarter turn and is treated like 0, so both calls give the same pointer.
    EXPECT_EQ(surface.GetImage(0), surface.GetImage(45)); // no turn: the bitmap itself
}

TEST_F(SurfaceTest, SavePngWritesTheTurnedImage) {
    AVOffscreen surface(30, 20);
    PaintWhite(surface);
    surface.GetContext()->FillRect(0, 0, 5, 5);
    const std::string path = TempDir() + "/surface.png";
    // Turning by 270 swaps the sides, 30 by 20 becoming 20 by 30, and moves (x, y) to (y, 29 - x).
    // The point (2, 2) of the mark is therefore looked for at (2, 27).
    ASSERT_TRUE(surface.SavePng(path.c_str(), 270, 300.0f));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngImage image = ReadPng(bytes.data(), bytes.size());
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 20);
    EXPECT_EQ(image.height, 30);
    EXPECT_TRUE(image.Dark(2, 27)); // three quarters clockwise: top left to bottom left
    EXPECT_EQ(surface.GetWidth(), 30);
}

// A file stream over bytes in memory, counting its calls.
class MemoryFileStream : public AVFileStream {
  public:
    // A negative length means the real number of bytes, while another value lets GetLength report
    // a size of the test's choosing. Members are initialized in the order they are declared, so
    // bytes_ must stay declared before length_: the size is taken from bytes_ after the move, when
    // the parameter no longer holds the data.
    explicit MemoryFileStream(std::vector<unsigned char> bytes, long length = -1)
        : bytes_(std::move(bytes)), length_(length < 0 ? long(bytes_.size()) : length) {}
    int Open(int mode) override {
        opened++;
        return 0;
    }
    // The origin is ignored and the offset counts from the start of the bytes. It must not go past
    // the end, because Read subtracts the position from the size in unsigned arithmetic and would
    // wrap around.
    int SetMarker(long offset, int origin) override {
        position_ = size_t(offset);
        return 0;
    }
    int Close() override {
        closed++;
        return 0;
    }
    long GetLength() override { return length_; }
    // The count goes in as the number of bytes wanted and comes out as the number copied. At the
    // end of the data it becomes 0, and the return value is still 0 for success.
    int Read(long *count, void *buffer) override {
        const size_t n = std::min(size_t(*count), bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        *count = long(n);
        return 0;
    }
    int opened = 0, closed = 0;

  private:
    std::vector<unsigned char> bytes_;
    long length_;
    size_t position_ = 0;
};

TEST_F(SurfaceTest, LoadImageTakesTheImagesOwnSize) {
    AVOffscreen source(40, 20);
    PaintWhite(source);
    // Only columns 30 to 39 are dark, so the left and right sides of the loaded image can be told
    // apart.
    source.GetContext()->FillRect(30, 0, 10, 20);
    size_t length = 0;
    unsigned char *png = source.EncodePng(nullptr, 0, 0, &length);
    MemoryFileStream stream(std::vector<unsigned char>(png, png + length));
    std::free(png);

    // Made in a different size on purpose: loading replaces the surface with one of the image's 40
    // by 20 instead of scaling the image into 5 by 5.
    AVOffscreen target(5, 5);
    target.LoadImage(stream);
    EXPECT_EQ(stream.opened, 1);
    EXPECT_EQ(stream.closed, 1);
    ASSERT_TRUE(target.IsMade());
    EXPECT_EQ(target.GetWidth(), 40);
    EXPECT_EQ(target.GetHeight(), 20);
    ASSERT_NE(target.GetContext(), nullptr);
    png = target.EncodePng(nullptr, 0, 0, &length);
    PngImage image = ReadPng(png, length);
    std::free(png);
    EXPECT_TRUE(image.Dark(35, 10));
    EXPECT_FALSE(image.Dark(5, 10));
}

TEST_F(SurfaceTest, LoadImageWithoutMemoryThrows) {
    // An empty file: a movable block of no bytes cannot be locked, as on the platform.
    MemoryFileStream stream({}, 0);
    AVOffscreen surface(5, 5);
    try {
        surface.LoadImage(stream, ".png");
        // Reached only when LoadImage returns normally, which would be a failure here.
        FAIL() << "no exception";
    } catch (const UtException &e) {
        EXPECT_EQ(e.code, 0xFF000001u);
        EXPECT_STREQ(e.message, "Could not load image file, not enough memory.");
    }
    // The surface was usable at 5 by 5 before the call. The failed load leaves it empty and does
    // not bring the old contents back.
    EXPECT_FALSE(surface.IsMade());
    EXPECT_EQ(stream.closed, 1); // the file is not left open

    // These bytes can be held in memory but are not a picture. That case throws nothing, and the
    // caller learns of it only from IsMade.
    MemoryFileStream garbage({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    surface.LoadImage(garbage);
    EXPECT_FALSE(surface.IsMade());
}

TEST_F(SurfaceTest, FindEncoderClsid) {
    CLSID clsid{};
    // A found encoder gives an index from 0 up, so 0 is a success and only -1 means that there is
    // none.
    EXPECT_GE(FindEncoderClsid(u"image/png", &clsid), 0);
    EXPECT_EQ(FindEncoderClsid(u"image/x-none", &clsid), -1);
    EXPECT_EQ(FindEncoderClsid(u"IMAGE/PNG", &clsid), -1); // the type is compared exactly
}

// ---------------------------------------------------------------------------------------------
// Drawing context
// ---------------------------------------------------------------------------------------------

TEST_F(SurfaceTest, NewContextFillsOpaqueBlackWithPenWidthOne) {
    // PaintWhite is left out because it sets the fill and pen itself and would hide the defaults
    // being tested.
    AVOffscreen surface(20, 20);
    AVDrawContext *c = surface.GetContext();
    EXPECT_EQ(c->GetPenWidth(), 1);
    c->FillRect(RectF{0, 0, 20, 20});
    EXPECT_EQ(Pixel(surface, 10, 10), kBlack);
}

TEST_F(SurfaceTest, PenWidthTruncatesAndSurvivesAColourChange) {
    AVOffscreen surface(40, 40);
    PaintWhite(surface);
    AVDrawContext *c = surface.GetContext();
    // GetPenWidth cuts 2.9 to 2, but the pen goes on drawing with 2.9. The colour change must
    // carry the full width over: the line then touches three rows, where a pen rebuilt with width
    // 1 would touch fewer.
    c->SetPenWidth(2.9f);
    EXPECT_EQ(c->GetPenWidth(), 2);
    c->SetPenColor(PackColorBytes(0, 0, 0, 255));
    EXPECT_EQ(c->GetPenWidth(), 2);
    c->MoveTo(5, 20);
    c->LineTo(35, 20);
    EXPECT_EQ(DarkRows(surface, 20).size(), 3u) << "a line of width 2.9, not 1";
}

TEST_F(SurfaceTest, LinesShapesAndColours) {
    AVOffscreen surface(100, 100);
    PaintWhite(surface);
    AVDrawContext *c = surface.GetContext();
    c->MoveTo(10, 10);
    c->LineTo(90, 10);
    // LineTo does not move the current point, so both lines start at (10, 10). Had the first one
    // moved it to (90, 10), this line would run through (50, 50), which is checked to be white.
    c->LineTo(10, 90); // from the same point again
    EXPECT_NE(Pixel(surface, 50, 10), kWhite);
    EXPECT_NE(Pixel(surface, 10, 50), kWhite);
    EXPECT_EQ(Pixel(surface, 50, 50), kWhite);

    c->SetFillColor(PackColorBytes(255, 0, 0, 255));
    // The ellipse has its centre at (50, 50) and a radius of 10. The pixel (41, 41) is inside the
    // rectangle but about 12 away from the centre, so it stays white.
    c->FillOval(RectF{40, 40, 20, 20});
    EXPECT_EQ(Pixel(surface, 50, 50), 0xFFFF0000u);
    EXPECT_EQ(Pixel(surface, 41, 41), kWhite); // outside the inscribed ellipse
    c->SetPenRGBA(0, 0, 255, 255).SetPenWidth(1);
    // Only the outline is drawn: (80, 70) is on the top edge, and (80, 80) in the middle keeps its
    // white.
    c->FrameRect(70, 70, 20, 20);
    EXPECT_EQ(Pixel(surface, 80, 70), 0xFF0000FFu);
    EXPECT_EQ(Pixel(surface, 80, 80), kWhite);
}

TEST_F(SurfaceTest, DrawTextPutsTheBaselineAtY) {
    AVOffscreen surface(200, 150);
    PaintWhite(surface);
    AOFont font = GetFontManager().NewFont(UtString("Arial"), 40);
    surface.GetContext()->DrawText(UtString("HHH"), font, 10, 100);
    // Both limits start outside the surface, so text that drew nothing leaves bottom at -1 and
    // fails the first check.
    int top = 150, bottom = -1;
    for (int x = 10; x < 100; x++)
        for (int y : DarkRows(surface, x))
            top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(bottom, 98);
    EXPECT_LE(bottom, 100);
    // The cell top is ascent above the baseline; a capital stands a little lower than that.
    EXPECT_GT(top, int(100 - font.Ascent()) - 1);
    EXPECT_LT(top, 80);

    AVOffscreen other(200, 150);
    PaintWhite(other);
    other.GetContext()->DrawChar('H', font, 10, 100);
    // Column 14 is just right of the starting x of 10, where the left stem of the letter is
    // expected.
    EXPECT_FALSE(DarkRows(other, 14).empty());
    const float one = surface.GetContext()->MeasureText(UtString("H"), font);
    const float three = surface.GetContext()->MeasureText(UtString("HHH"), font);
    // Measured widths add up without padding at the ends, so three letters are three times as wide
    // as one.
    EXPECT_NEAR(three, 3 * one, 0.01);
    EXPECT_GT(surface.GetContext()->MeasureText(UtString("H  "), font), one); // trailing spaces count
}

// Line starts of WrapText, against the widths the device context itself reports.
TEST_F(SurfaceTest, WrapTextBreaksAtSpacesAndInsideLongWords) {
    AVOffscreen surface(400, 100);
    AVDrawContext *c = surface.GetContext();
    AOFont font = GetFontManager().DefaultFont();
    HDC dc = nullptr;
    GdipGetDC(c->GetGraphics(), &dc);
    SIZE size{};
    // With no pointer for the number of characters that fit, the maximum extent of 0 is ignored
    // and the call only measures the letter.
    GetTextExtentExPointW(dc, reinterpret_cast<const WCHAR *>(u"a"), 1, 0, nullptr, nullptr, &size);
    // GDI+ refuses other work on a graphics object while its device context is out, so it goes
    // back before WrapText uses the same graphics.
    GdipReleaseDC(c->GetGraphics(), dc);
    const float a = float(size.cx); // every character here is as wide as "a" or narrower
    ASSERT_GT(a, 0);

    // Returns the index of the first character of each line. Text that fits gives just 0, and so
    // does empty text. In "aaaa   aaaa" the four letters and three spaces are passed over, so the
    // second line starts at 7. The widths are multiples of one letter with a half added, which
    // keeps the limit away from a letter's edge.
    auto starts = [&](const char *text, float width) {
        std::vector<int16_t> list;
        c->WrapText(UtString(text), font, width, list);
        return list;
    };
    EXPECT_EQ(starts("", 50), std::vector<int16_t>{0});
    EXPECT_EQ(starts("aaa", 100 * a), std::vector<int16_t>{0});
    // Breaks after a space, passing further spaces.
    EXPECT_EQ(starts("aaaa   aaaa", 5.5f * a), (std::vector<int16_t>{0, 7}));
    // A word wider than the line is broken inside the word.
    const std::vector<int16_t> broken = starts("aaaaaaaaaaaa", 4.5f * a);
    // Stops the test here if there is no second line, since broken[1] is read below.
    ASSERT_GE(broken.size(), 2u);
    EXPECT_EQ(broken[0], 0);
    // The break only has to fall inside the word of 12 letters, so the exact index is left open.
    EXPECT_GT(broken[1], 0);
    EXPECT_LT(broken[1], 12);
    // Spaces that fall on the break end the list.
    EXPECT_EQ(starts("aaaa        ", 4.5f * a), std::vector<int16_t>{0});
}

TEST_F(SurfaceTest, StatesAndClipping) {
    AVOffscreen surface(50, 50);
    PaintWhite(surface);
    AVDrawContext *c = surface.GetContext();
    c->RestoreState(); // nothing saved: nothing happens
    c->SaveState();
    const RectF left{0, 0, 25, 50};
    c->ClipToRect(&left);
    c->SaveState();
    const RectF top{0, 0, 50, 25};
    // The new clip is intersected with the one in force and does not replace it. What remains is x
    // and y below 25, so (10, 40) is cut off by the top clip and (40, 10) by the left one.
    c->ClipToRect(&top);
    c->FillRect(0, 0, 50, 50);
    EXPECT_EQ(Pixel(surface, 10, 10), kBlack);
    EXPECT_EQ(Pixel(surface, 10, 40), kWhite);
    EXPECT_EQ(Pixel(surface, 40, 10), kWhite);
    // There were two saves, so two restores are needed. After the first the left clip would still
    // hold and (40, 40) would stay white.
    c->RestoreState();
    c->RestoreState();
    c->FillRect(0, 0, 50, 50); // the first state: no clip
    EXPECT_EQ(Pixel(surface, 40, 40), kBlack);

    PaintWhite(surface);
    c->ClipToRect(&left);
    // No state was saved this time, so the null rectangle alone has to lift the clip.
    c->ClipToRect(nullptr); // infinite again
    c->FillRect(0, 0, 50, 50);
    EXPECT_EQ(Pixel(surface, 40, 40), kBlack);
}

TEST_F(SurfaceTest, PathsAndImages) {
    AVOffscreen surface(60, 60);
    PaintWhite(surface);
    AVDrawContext *c = surface.GetContext();
    EXPECT_EQ(c->EndPath(), nullptr);
    GpPath *first = c->BeginPath();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(c->IsPathOpen());
    // The number of reports is compared with its value just before the call, so reports made
    // earlier do not matter.
    const int reports = AssertionReportCount();
    GpPath *path = c->BeginPath(); // replaces the open one, with a report
    EXPECT_EQ(AssertionReportCount(), reports + 1);
    // The report ends with the failed condition after its last slash, so only that part is
    // compared and the text before it may vary.
    EXPECT_EQ(LastAssertionReport().substr(LastAssertionReport().rfind('/') + 1), "iCurrentPath == NULL");
    GdipAddPathRectangle(path, 10, 10, 20, 20);
    // EndPath hands over the path that the second BeginPath gave, and closes it. The test then
    // uses it for filling and clipping and deletes it itself when done.
    EXPECT_EQ(c->EndPath(), path);
    EXPECT_FALSE(c->IsPathOpen());
    c->FillPath(path);
    EXPECT_EQ(Pixel(surface, 20, 20), kBlack);
    c->ClipToPath(path);
    c->SetFillRGBA(0, 255, 0, 255);
    // The fill is asked for over the whole surface, but the clip lets it through only in the
    // path's rectangle from 10 to 30, which turns from black to green.
    c->FillRect(0, 0, 60, 60);
    EXPECT_EQ(Pixel(surface, 20, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(surface, 50, 50), kWhite);
    GdipDeletePath(path);

    AVOffscreen stamp(10, 10);
    PaintWhite(stamp);
    // Only the left half of the stamp is black, so a scaled copy shows where the middle has gone.
    // Drawn at twice its size, the border moves from x = 5 to x = 10, which puts (5, 5) in the
    // black half and (15, 5) in the white one.
    stamp.GetContext()->FillRect(0, 0, 5, 10);
    AVOffscreen target(40, 40);
    PaintWhite(target);
    target.GetContext()->DrawImage(stamp, RectF{0, 0, 20, 20}); // scaled twice
    EXPECT_EQ(Pixel(target, 5, 5), kBlack);
    EXPECT_EQ(Pixel(target, 15, 5), kWhite);
    // With two rectangles the first selects a part of the source and the second says where it
    // goes. The 5 by 5 part is all black and fills the 10 by 10 square at (30, 30).
    target.GetContext()->DrawImage(stamp, RectF{0, 0, 5, 5}, RectF{30, 30, 10, 10});
    EXPECT_EQ(Pixel(target, 35, 35), kBlack);
}

} // namespace
