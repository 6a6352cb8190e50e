// Text drawn from kept glyph coverage: every string drawn gives the bytes cairo gives when it fills
// the same outline as a path (GdipAddPathString and GdipFillPath, which always fill through cairo),
// the first time and again from what was kept, at whole-pixel shifts and at fractions of a pixel.
#include "tests/platform/gdiplus/gdiplus_test.h"

#include <cstring>

namespace {

// A bitmap of the given format (32bppPARGB or 32bppRGB) over bytes the test owns, filled with one
// background pixel.
struct Surface {
    int width, height;
    std::vector<uint32_t> bytes;
    GpBitmap *bitmap = nullptr;
    GpGraphics *graphics = nullptr;
    Surface(int w, int h, PixelFormat format, uint32_t background)
        : width(w), height(h), bytes(size_t(w) * size_t(h), background) {
        EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, w * 4, format, reinterpret_cast<BYTE *>(bytes.data()), &bitmap), Ok);
        EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    }
    ~Surface() {
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(bitmap);
    }
    // The pixels as the bitmap holds them once the graphics object is done with them.
    std::vector<uint32_t> Done() {
        GdipDeleteGraphics(graphics);
        graphics = nullptr;
        GdipDisposeImage(bitmap);
        bitmap = nullptr;
        return bytes;
    }
};

struct TextCase {
    const char16_t *family;
    REAL size; // pixels
    INT style;
    const char16_t *text;
    ARGB colour, background;
    PixelFormat format;
    REAL x, y;     // where the layout rectangle starts
    REAL rotation; // degrees, about the bitmap's corner, then moved back into it
};

// Drawn with GdipDrawString, and the same outline filled as a path; the bytes of both.
void DrawBothWays(const TextCase &c, int width, int height, std::vector<uint32_t> *drawn,
                  std::vector<uint32_t> *filled) {
    FontHolder font(c.family, c.size, c.style, UnitPixel);
    GpSolidFill *brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(c.colour, &brush), Ok);
    const RectF at{c.x, c.y, 0, 0};
    auto turn = [&](GpGraphics *g) {
        if (c.rotation == 0) return;
        GdipRotateWorldTransform(g, c.rotation, MatrixOrderAppend);
        GdipTranslateWorldTransform(g, REAL(width) / 3, 0, MatrixOrderAppend);
    };
    Surface a(width, height, c.format, c.background);
    turn(a.graphics);
    ASSERT_EQ(GdipDrawString(a.graphics, reinterpret_cast<const WCHAR *>(c.text), -1, font.font, &at, nullptr, brush),
              Ok);
    *drawn = a.Done();

    Surface b(width, height, c.format, c.background);
    turn(b.graphics);
    ASSERT_EQ(GdipSetSmoothingMode(b.graphics, SmoothingModeAntiAlias), Ok);
    GpPath *path = nullptr;
    ASSERT_EQ(GdipCreatePath(FillModeWinding, &path), Ok);
    ASSERT_EQ(GdipAddPathString(path, reinterpret_cast<const WCHAR *>(c.text), -1, font.family, c.style, c.size, &at,
                                nullptr),
              Ok);
    ASSERT_EQ(GdipFillPath(b.graphics, brush, path), Ok);
    GdipDeletePath(path);
    *filled = b.Done();
    GdipDeleteBrush(brush);
}

size_t PixelsThatDiffer(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
        n += a[i] != b[i];
    return n;
}

} // namespace

TEST_F(GdiplusTest, DrawnTextIsTheFillOfItsOutline) {
    constexpr ARGB kInk = 0xFF000000, kPaper = 0xFFFFFFFF;
    // Sizes of the renderer's human-readable lines (10 pt at 203 and 600 dpi) and small and large
    // ones; glyphs close enough to share pixels ("tt", "//", "rn"), rectilinear glyphs alone and
    // among others; colours that mix every channel; a line cut by the bitmap's bottom; turned text;
    // a translucent colour and an underline (drawn by cairo itself).
    static const TextCase kCases[] = {
        {u"Arial", 56.4f, 0, u"VINTREL-12345-DM", kInk, kPaper, PixelFormat32bppPARGB, 2.5f, 3, 0},
        {u"Arial", 56.4f, 0, u"https://example.com/vintrel?id=12345", kInk, kPaper, PixelFormat32bppPARGB, 0.3f, 1, 0},
        {u"Arial", 166.4f, 0, u"VINTREL-12345", kInk, kPaper, PixelFormat32bppPARGB, 1.7f, 0.4f, 0},
        {u"Arial", 7.3f, 0, u"rn tt // AV Wavy", kInk, kPaper, PixelFormat32bppPARGB, 0.125f, 0.6f, 0},
        {u"Times New Roman", 13.0f, 2, u"Serif italic: fi ffl", 0xFF123456, kPaper, PixelFormat32bppPARGB, 3.3f, 2, 0},
        {u"Courier", 21.7f, 1, u"IIII LLLL EEEE", 0xFFFF0000, 0xFF00FF00, PixelFormat32bppPARGB, 1.9f, 1.1f, 0},
        {u"Courier", 21.7f, 0, u"-", kInk, kPaper, PixelFormat32bppPARGB, 4, 4, 0},
        {u"Arial", 30, 0, u"I-I", kInk, kPaper, PixelFormat32bppPARGB, 4, 4, 0},
        {u"VintrelAB", 40, 0, u"5012345678900", kInk, kPaper, PixelFormat32bppPARGB, 0.5f, 0.5f, 0},
        {u"OCR-ANormal", 18, 0, u"OCR A 0123", 0xFF808080, 0x00000000, PixelFormat32bppPARGB, 2.2f, 2.2f, 0},
        {u"DejaVu Sans", 16, 0, u"gypq jjj", kInk, kPaper, PixelFormat32bppRGB, 1.05f, 70, 0},
        {u"Arial", 24, 0, u"turned text", kInk, kPaper, PixelFormat32bppPARGB, 3.6f, 2.3f, 30},
        {u"Arial", 24, 0, u"a quarter turn", 0xFF0000FF, kPaper, PixelFormat32bppRGB, 3.6f, -90, 90},
        {u"Arial", 24, 0, u"translucent", 0x80000000, kPaper, PixelFormat32bppPARGB, 3.6f, 2.3f, 0},
        {u"Arial", 24, FontStyleUnderline, u"underlined", kInk, kPaper, PixelFormat32bppPARGB, 3.6f, 2.3f, 0},
    };
    for (const TextCase &c : kCases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        std::vector<uint32_t> drawn, filled;
        DrawBothWays(c, 1200, 90, &drawn, &filled);
        EXPECT_EQ(PixelsThatDiffer(drawn, filled), 0u) << "first drawing";
        DrawBothWays(c, 1200, 90, &drawn, &filled);
        EXPECT_EQ(PixelsThatDiffer(drawn, filled), 0u) << "from the kept coverage";
        EXPECT_NE(drawn, Surface(1200, 90, c.format, c.background).Done()) << "the text shows";
    }
}

TEST_F(GdiplusTest, DrawnTextIsTheFillOfItsOutlineAtEveryShift) {
    // One line at every eighth of a pixel both ways and at whole-pixel shifts of those places: the
    // kept coverage is reused at the same fraction, made anew at others.
    for (int shift = 0; shift < 3; shift++)
        for (int fx = 0; fx < 8; fx++)
            for (int fy = 0; fy < 8; fy += 3) {
                const REAL x = REAL(shift * 7 + fx / 8.0), y = REAL(shift * 3 + fy / 8.0);
                SCOPED_TRACE(testing::Message() << x << ", " << y);
                const TextCase c{u"Arial", 18.7f, 0, u"Vintrel-38 /tt/", 0xFF000000, 0xFFFFFFFF, PixelFormat32bppPARGB,
                                 x,        y,     0};
                std::vector<uint32_t> drawn, filled;
                DrawBothWays(c, 200, 40, &drawn, &filled);
                EXPECT_EQ(PixelsThatDiffer(drawn, filled), 0u);
            }
}
