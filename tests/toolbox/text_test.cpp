// Fonts and text: the font-name mapping, sizes, styles and rotation of the made font, the
// one-byte-short widths, hidden-pen drawing, the context state left behind, and measuring
// without a port.
#include "frame/globals/globals.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/text/text.h"
#include "tests/support/fixture.h"
#include "tests/toolbox/drawing_canvas.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/pictures.h"
#include "toolbox/ports.h"
#include "toolbox/text.h"

#include <cstring>

// A Str255 of a C text.
static void SetStr(Str255 s, const char *text) {
    size_t n = std::strlen(text);
    s[0] = uint8_t(n);
    std::memcpy(s + 1, text, n);
    s[n + 1] = 0;
}

static void ChooseFont(const char *name, int32_t size) {
    Str255 s;
    SetStr(s, name);
    int16_t number = 0;
    GetFNum(s, &number);
    EXPECT_EQ(number, 1);
    SetFontFlag(1);
    TextFont(number);
    TextSize(size);
    TextFace(0);
    TextMode(1);
}

// The width of the text in the face at the height, measured directly on the platform.
static int PlatformWidth(const char *face, int height, const char *text, int count) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 5, face);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, count, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return size.cx;
}

TEST_F(VintrelTest, FontNamesAreMappedWhenAFontIsMade) {
    static const struct {
        const char *name;
        const char *face;
    } kCases[] = {
        {"Helvetica", "Arial"},       {"Chicago", "Arial"},       {"Geneva", "Arial"},    {"OCR-ANormal", "OCR Plain"},
        {"Times", "Times New Roman"}, {"VintrelAB", "VintrelAB"}, {"Courier", "Courier"},
    };
    WorldCanvas canvas(10, 10);
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ChooseFont(c.name, 12);
        EXPECT_STREQ(gFontName, c.name); // not mapped until a text operation makes the font
        TextWidth("ab", 0, 2);
        EXPECT_STREQ(gFontName, c.face);
        EXPECT_EQ(gFont, nullptr); // deleted at the end of the operation
    }
    // TextFont 1000 after "Times" selects "Geneva", drawn as "Arial".
    ChooseFont("Times", 12);
    TextFont(1000);
    EXPECT_STREQ(gFontName, "Geneva");
    MoveTo(1, 8);
    DrawString(reinterpret_cast<const unsigned char *>("\x01X"));
    EXPECT_STREQ(gFontName, "Arial");
    TextFont(3);
    EXPECT_STREQ(gFontName, "Arial");
}

TEST_F(VintrelTest, TextSizeIsZoomedOnScreenOnly) {
    gZoomFactor = 1.5;
    TextSize(10);
    EXPECT_EQ(gTextSize, 15);
    WorldCanvas canvas(10, 10);
    Rect frame{0, 0, 10, 10};
    OpenPicture(&frame);
    TextSize(10);
    EXPECT_EQ(gTextSize, 10);
    KillPicture(ClosePicture());
    FontInfo info{-1, -1, 77, -1};
    GetFontInfo(&info);
    EXPECT_EQ(info.ascent, 10);
    EXPECT_EQ(info.descent, 0);
    EXPECT_EQ(info.leading, 0);
    EXPECT_EQ(info.widMax, 77); // not written
}

TEST_F(VintrelTest, MadeFontCarriesStyleAndRotation) {
    WorldCanvas canvas(100, 100);
    PenNormal();
    ChooseFont("Helvetica", 20);
    TextFace(kStyleBold | kStyleItalic | kStyleUnderline);
    Rect frame{0, 0, 100, 100};
    OpenPicture(&frame);
    Handle angle = NewHandle(8);
    HLock(angle)[2] = 90;
    HUnlock(angle);
    PicComment(kRotateBegin, 8, angle);
    DisposeHandle(angle);
    MoveTo(50, 50);
    DrawString(reinterpret_cast<const unsigned char *>("\x02Hi"));
    PicComment(kRotateEnd, 0, nullptr);
    PicHandle pic = ClosePicture();
    std::vector<EmfRecord> fonts = RecordsOfType(pic, kEmrExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 1u);
    // ihFont, then LOGFONTW: height, width, escapement, orientation, weight, then the flag bytes.
    const std::vector<int32_t> &v = fonts[0].values;
    EXPECT_EQ(v[1], -20);
    EXPECT_EQ(v[3], 900);
    EXPECT_EQ(v[4], 900);
    EXPECT_EQ(v[5], 700);
    EXPECT_EQ(v[6] & 0xFF, 1);         // italic
    EXPECT_EQ((v[6] >> 8) & 0xFF, 1);  // underline
    EXPECT_EQ((v[6] >> 16) & 0xFF, 0); // no strike-out
    EXPECT_EQ(v[7] >> 24, 5);          // pitch and family
    KillPicture(pic);
}

TEST_F(VintrelTest, TextWidthLeavesOutTheLastByte) {
    WorldCanvas canvas(10, 10);
    ChooseFont("Helvetica", 24);
    const int ab = PlatformWidth("Arial", 24, "AB", 2);
    ASSERT_GT(ab, 10);
    Str255 abc;
    SetStr(abc, "ABC");
    EXPECT_EQ(StringWidth(abc), ab);
    EXPECT_EQ(TextWidth("xABCx", 1, 3), ab);
    EXPECT_EQ(TextWidth("ABC", 0, 1), 0);
    EXPECT_EQ(TextWidth("ABC", 0, 0), 0);
    for (int c : {int('W'), int('i'), int('0'), 0xC9})
        EXPECT_EQ(CharWidth(c), 0) << c;
    // Divided by the zoom on screen: 24 points at zoom 2 are 48 pixels, measured back as logical.
    gZoomFactor = 2.0;
    TextSize(24);
    const int wide = PlatformWidth("Arial", 48, "AB", 2);
    EXPECT_EQ(StringWidth(abc), wide / 2);
}

TEST_F(VintrelTest, TextWidthWhileRecordingMeasuresOnTheFrameContext) {
    WorldCanvas canvas(10, 10);
    ChooseFont("Geneva", 12);
    Rect frame{0, 0, 10, 10};
    OpenPicture(&frame);
    HDC picture = gPortDC;
    WindowPtr window = gPortWindow;
    const int width = TextWidth("WWW", 0, 3);
    EXPECT_EQ(width, PlatformWidth("Arial", 12, "WW", 2));
    EXPECT_EQ(gPortDC, picture); // the port is put back
    EXPECT_EQ(gPortWindow, window);
    KillPicture(ClosePicture());
}

TEST_F(VintrelTest, DrawStringsContinueOnTheBaseLine) {
    WorldCanvas canvas(200, 40);
    PenNormal();
    gScaleMode = kScaleNone;
    ChooseFont("Helvetica", 20);
    MoveTo(10, 30);
    DrawString(reinterpret_cast<const unsigned char *>("\x03"
                                                       "ABC"));
    Point after1;
    GetPen(&after1);
    EXPECT_EQ(after1.h, 10 + PlatformWidth("Arial", 20, "ABC", 3));
    EXPECT_EQ(after1.v, 30);
    EXPECT_EQ(gPenH, 10); // the text moves the context's position, not gPenH / gPenV
    DrawString(reinterpret_cast<const unsigned char *>("\x02"
                                                       "DE"));
    Point after2;
    GetPen(&after2);
    EXPECT_EQ(after2.h, after1.h + PlatformWidth("Arial", 20, "DE", 2));
    // Ink above the base line, from the start point on.
    RECT ink = canvas.InkBox();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.bottom, 31);
    EXPECT_LT(ink.top, 20);
    EXPECT_LE(ink.right, after2.h + 1);
}

TEST_F(VintrelTest, DrawTextLeavesTheContextTransparentWithBlackText) {
    ColorCanvas canvas(80, 40);
    PenNormal();
    gScaleMode = kScaleNone;
    ChooseFont("Helvetica", 28);
    TextFace(kStyleBold);
    TextMode(0); // opaque
    ForeColor(205);
    BackColor(409);
    MoveTo(2, 32);
    DrawText("Ab", 0, 2);
    EXPECT_EQ(GetBkMode(canvas.context), TRANSPARENT);
    EXPECT_EQ(GetTextColor(canvas.context), RGB(0, 0, 0));
    // Drawn opaque: the blue background shows behind the red text.
    EXPECT_GT(canvas.Count(RGB(0, 0, 255), RECT{0, 0, 80, 40}), 10);
    EXPECT_GT(canvas.Count(RGB(255, 0, 0), RECT{0, 0, 80, 40}), 10);
}

TEST_F(VintrelTest, DrawTextWithHiddenPenOnlyMovesThePosition) {
    WorldCanvas canvas(200, 40);
    PenNormal();
    gScaleMode = kScaleNone;
    ChooseFont("Helvetica", 20);
    HidePen();
    MoveTo(10, 30);
    DrawText("ABCD", 0, 4);
    EXPECT_EQ(canvas.CountBlack(), 0);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 10 + PlatformWidth("Arial", 20, "ABC", 3));
    EXPECT_EQ(pen.v, 30);
}

TEST_F(VintrelTest, MeasureTextWidthNeedsNoPort) {
    EXPECT_EQ(MeasureTextWidth("", "Arial", 12), 0);
    const int arial = MeasureTextWidth("Vintrel 123", "Arial", 12);
    EXPECT_GT(arial, 40);
    EXPECT_LT(arial, 120);
    EXPECT_GT(MeasureTextWidth("Vintrel 123", "Arial", 24), arial);
    // A family that is not installed measures as the generic sans-serif family.
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    GpFontFamily *generic = nullptr;
    ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&generic), Gdiplus::Ok);
    WCHAR name[LF_FACESIZE] = {};
    ASSERT_EQ(GdipGetFamilyName(generic, name, LANG_NEUTRAL), Gdiplus::Ok);
    GdipDeleteFontFamily(generic);
    Gdiplus::GdiplusShutdown(token);
    const std::string genericName = Utf16ToCp1252(name);
    EXPECT_EQ(MeasureTextWidth("Vintrel 123", "No Such Family 42", 12),
              MeasureTextWidth("Vintrel 123", genericName.c_str(), 12))
        << genericName;
    EXPECT_EQ(gPortDC, nullptr);
}
