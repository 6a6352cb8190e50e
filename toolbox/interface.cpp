// Interface drawing routines: GDI+ faces (buttons, rounded panels, the turned banner, image
// files), resource bitmap tiles, and the tab, button-box, bevel and frame compositions of the
// Toolbox drawing calls.
//
// Map: 1 GDI+ start-up - 2 GDI+ faces - 3 image files - 4 resource bitmaps - 5 compositions.
#include "toolbox/interface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/text/text.h"
#include "platform/user/user.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"

using Gdiplus::ARGB;
using Gdiplus::GdiplusStartupInput;
using Gdiplus::ImageCodecInfo;
using Gdiplus::Ok;

// Zero while GDI+ is not started, otherwise the token that the matching shutdown call needs.
// StartGdiPlus sets it only on success and ShutdownGdiPlus clears it.
uintptr_t gGdiPlusToken;
static const GdiplusStartupInput kGdiPlusStartupInput; // version 1, no callback, own thread, codecs

// The program's module: its resources are the ones compiled in (any non-null handle names it).
static const HINSTANCE kProgramInstance = reinterpret_cast<HINSTANCE>(uintptr_t(1));

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2. The range tests come before the cast
// because converting a double outside int32_t is undefined in C++; such values end at the nearest
// limit.
static int32_t Truncate(double value) {
    // Only a NaN differs from itself; it becomes 0.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(std::trunc(value));
}

// Null counts as empty text. The result owns its characters, so callers keep it in a named local
// for as long as GDI+ reads the pointer from c_str().
static std::u16string Wide(const char *text) {
    return Cp1252ToUtf16(text ? text : "");
}

// ---------------------------------------------------------------------------------------------
// 1. GDI+ start-up
// ---------------------------------------------------------------------------------------------

void StartGdiPlus() {
    if (gGdiPlusToken) return; // one start-up for the program
    // A local token keeps the global at 0 when the start fails, so a later call tries again.
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &kGdiPlusStartupInput, nullptr) == Ok) gGdiPlusToken = token;
}

// Clearing the token makes a second call harmless and lets StartGdiPlus start again. GDI+ objects
// must be deleted before this runs.
void ShutdownGdiPlus() {
    if (!gGdiPlusToken) return;
    Gdiplus::GdiplusShutdown(gGdiPlusToken);
    gGdiPlusToken = 0;
}

char *ListImageDecoders(char *text) {
    if (text) text[0] = 0;
    UINT count = 0, size = 0;
    if (GdipGetImageDecodersSize(&count, &size) == Ok && size > 0) {
        // The size is in bytes and includes the strings the codec records point to, so the buffer
        // cannot be sized from count alone.
        std::vector<unsigned char> list(size);
        GdipGetImageDecoders(count, size, reinterpret_cast<ImageCodecInfo *>(list.data()));
    }
    return text;
}

// The count is in characters and includes the terminator: with count 4, "ABCDE" becomes "ABC" and
// a zero. Code page 1252 characters take one UTF-16 unit each, so the cut never splits one.
void ToWideString(WCHAR *wide, size_t count, const char *text) {
    if (!wide || count == 0) return;
    const std::u16string converted = Wide(text);
    const size_t n = converted.size() < count ? converted.size() : count - 1;
    std::memcpy(wide, converted.data(), n * sizeof(WCHAR));
    wide[n] = 0;
}

// ---------------------------------------------------------------------------------------------
// 2. GDI+ faces
// ---------------------------------------------------------------------------------------------

// A rectangle with rounded corners as a closed path (a plain rectangle for radius 0).
static GpPath *RoundedRectPath(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t radius) {
    GpPath *path = nullptr;
    if (GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Ok) return nullptr;
    // Arcs are given by their bounding box, hence the diameter: radius 4 needs boxes of 8 by 8.
    const REAL d = REAL(2 * radius);
    // Corners that would overlap are given up for square ones: with radius 4, a width of 7 is too
    // small for the diameter of 8.
    if (radius == 0 || d > REAL(width) || d > REAL(height)) {
        GdipAddPathRectangleI(path, x, y, width, height);
        return path;
    }
    const REAL l = REAL(x), t = REAL(y), r = REAL(x + width), b = REAL(y + height);
    // The arcs run clockwise from the left edge, with angles in degrees. GDI+ joins the end of
    // each arc to the start of the next by a straight line, so the order of the four calls
    // produces the top, right and bottom edges.
    GdipAddPathArc(path, l, t, d, d, 180, 90);
    GdipAddPathArc(path, r - d, t, d, d, 270, 90);
    GdipAddPathArc(path, r - d, b - d, d, d, 0, 90);
    GdipAddPathArc(path, l, b - d, d, d, 90, 90);
    // Closing the figure adds the left edge, from the end of the last arc back to the start of the
    // first.
    GdipClosePathFigure(path);
    // The caller owns the path and must delete it.
    return path;
}

// The pen stays the caller's; only the temporary path is deleted. The stroke is centred on the
// path, so about half its width falls outside the given rectangle.
void DrawRoundedRectPath(GpGraphics *graphics, GpPen *pen, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t radius) {
    if (!graphics || !pen) return;
    GpPath *path = RoundedRectPath(x, y, width, height, radius);
    if (!path) return;
    GdipDrawPath(graphics, pen, path);
    GdipDeletePath(path);
}

// Builds the same path as DrawRoundedRectPath, so a fill and an outline with equal arguments match
// at the corners. The brush stays the caller's.
void FillRoundedRectPath(GpGraphics *graphics, GpBrush *brush, int32_t x, int32_t y, int32_t width, int32_t height,
                         uint8_t radius) {
    if (!graphics || !brush) return;
    GpPath *path = RoundedRectPath(x, y, width, height, radius);
    if (!path) return;
    GdipFillPath(graphics, brush, path);
    GdipDeletePath(path);
}

// The stroke lies along x + w and y + h, so a pen one unit wide also marks the column and row just
// past the given size.
static void OutlineRect(GpGraphics *g, ARGB colour, REAL width, INT x, INT y, INT w, INT h) {
    GpPen *pen = nullptr;
    if (GdipCreatePen1(colour, width, Gdiplus::UnitWorld, &pen) != Ok) return;
    GdipDrawRectangleI(g, pen, x, y, w, h);
    GdipDeletePen(pen);
}

static void DrawLine(GpGraphics *g, ARGB colour, REAL width, REAL x1, REAL y1, REAL x2, REAL y2) {
    GpPen *pen = nullptr;
    if (GdipCreatePen1(colour, width, Gdiplus::UnitWorld, &pen) != Ok) return;
    GdipDrawLine(g, pen, x1, y1, x2, y2);
    GdipDeletePen(pen);
}

// The caption in Arial 7 points regular, black, centred both ways in (x, y, w, h).
static void DrawCaption(GpGraphics *g, const char *caption, REAL x, REAL y, REAL w, REAL h) {
    if (!caption || !caption[0]) return;
    const std::u16string text = Wide(caption);
    const std::u16string face = u"Arial";
    GpFontFamily *family = nullptr;
    GpFont *font = nullptr;
    GpStringFormat *format = nullptr;
    GpSolidFill *brush = nullptr;
    // Without Arial, the generic sans serif family is used, so the caption still appears.
    if (GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR *>(face.c_str()), nullptr, &family) != Ok)
        GdipGetGenericFontFamilySansSerif(&family);
    // Each object is made only if the one before it succeeded. All pointers start null, so the
    // clean-up below deletes exactly those that were made, whichever step failed.
    if (family && GdipCreateFont(family, 7, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint, &font) == Ok &&
        GdipCreateStringFormat(0, 0, &format) == Ok && GdipCreateSolidFill(kButtonOutlineColour, &brush) == Ok) {
        GdipSetStringFormatAlign(format, Gdiplus::StringAlignmentCenter);
        GdipSetStringFormatLineAlign(format, Gdiplus::StringAlignmentCenter);
        const GpRectF layout{x, y, w, h};
        GdipDrawString(g, reinterpret_cast<const WCHAR *>(text.c_str()), INT(text.size()), font, &layout, format,
                       brush);
    }
    if (brush) GdipDeleteBrush(brush);
    if (format) GdipDeleteStringFormat(format);
    if (font) GdipDeleteFont(font);
    if (family) GdipDeleteFontFamily(family);
}

// Works from the outside in: outline, frame, then the interior with gradient and caption. The
// rectangle is used as given and gZoomFactor sets only the line thickness, unlike
// DrawRoundedPanel, which scales the rectangle too. At zoom 1 with gradient, (10,10)-(70,30) gives
// an outline of 59 by 19 at (10,10), a frame of 58 by 18 at (11,11) and an interior of 56 by 16 at
// (12,12).
static void DrawButtonFace(HDC dc, const Rect *r, const char *caption, bool gradient) {
    if (!dc || !r) return;
    GpGraphics *g = nullptr;
    if (GdipCreateFromHDC(dc, &g) != Ok) return;
    const double z = gZoomFactor;
    double x = r->left, y = r->top, w = double(r->right) - r->left, h = double(r->bottom) - r->top;
    // The outer black outline, one unit short on the right and bottom so that it ends inside r.
    const int shrink = gradient ? 1 : 0;
    OutlineRect(g, kButtonOutlineColour, REAL(z), Truncate(x), Truncate(y), Truncate(w) - shrink, Truncate(h) - shrink);
    // One line thickness is taken from every side. The sums stay in doubles and are truncated only
    // for drawing, so fractions are not lost from ring to ring: at zoom 1.5, x goes 10, 11.5, 13.
    x += z, y += z, w -= 2 * z, h -= 2 * z;
    OutlineRect(g, kButtonFrameColour, REAL(z), Truncate(x), Truncate(y), Truncate(w), Truncate(h));
    x += z, y += z, w -= 2 * z, h -= 2 * z;
    // The two rings use up four line thicknesses, so a small button may have no interior left; a
    // gradient needs a start and an end that differ.
    if (gradient && w > 0 && h > 0) {
        // Edge colour at both ends, the middle colour half way: blend factors 0, 1, 0.
        const GpPointF from{REAL(x), REAL(y)}, to{REAL(x + w), REAL(y)};
        GpLineGradient *brush = nullptr;
        if (GdipCreateLineBrush(&from, &to, kButtonEdgeColour, kButtonMiddleColour, Gdiplus::WrapModeTile, &brush) ==
            Ok) {
            static const REAL kFactors[] = {0, 1, 0};
            static const REAL kPositions[] = {0, 0.5f, 1};
            GdipSetLineBlend(brush, kFactors, kPositions, 3);
            GdipFillRectangle(g, brush, REAL(x), REAL(y), REAL(w), REAL(h));
            GdipDeleteBrush(brush);
        }
    }
    // Drawn after the gradient, which would otherwise cover it.
    DrawCaption(g, caption, REAL(x), REAL(y), REAL(w), REAL(h));
    GdipDeleteGraphics(g);
}

void DrawGradientButton(HDC dc, const Rect *r, const char *caption) {
    DrawButtonFace(dc, r, caption, true);
}

void DrawPlainButton(HDC dc, const Rect *r, const char *caption) {
    DrawButtonFace(dc, r, caption, false);
}

// Takes the rectangle in unzoomed units and scales it here. The fill comes before the outline,
// since it would cover the inner half of the stroke, and the cross comes last.
void DrawRoundedPanel(HDC dc, const Rect *r, int cross) {
    if (!dc || !r) return;
    GpGraphics *g = nullptr;
    if (GdipCreateFromHDC(dc, &g) != Ok) return;
    const double z = gZoomFactor;
    // The margin is 20 unzoomed units, added before truncation: at zoom 2 with the margin on, left
    // 5 gives 40 + 10 = 50.
    const int32_t x = Truncate((gLeftMarginFlag == 1 ? 20 * z : 0) + r->left * z);
    const int32_t y = Truncate(r->top * z);
    // The size is truncated apart from the position, so the right edge can differ from the scaled
    // r->right: at zoom 1.5, left 1 and right 4 give x 1 and width 4, ending at 5 and not 6.
    const int32_t w = Truncate((double(r->right) - r->left) * z);
    const int32_t h = Truncate((double(r->bottom) - r->top) * z);
    // Below zoom 0.5 this is 0 and the panel gets square corners.
    const uint8_t radius = uint8_t(Truncate(2 * z));
    GpSolidFill *fill = nullptr;
    if (GdipCreateSolidFill(kRoundedPanelColour, &fill) == Ok) {
        FillRoundedRectPath(g, fill, x, y, w, h, radius);
        GdipDeleteBrush(fill);
    }
    GpPen *pen = nullptr;
    if (GdipCreatePen1(kButtonOutlineColour, REAL(z), Gdiplus::UnitWorld, &pen) == Ok) {
        DrawRoundedRectPath(g, pen, x, y, w, h, radius);
        GdipDeletePen(pen);
    }
    if (cross == 1) {
        // The cross keeps 3 units from each side: at zoom 1, a 20 by 20 panel at (0,0) gets lines
        // from (3,17) to (17,3) and from (17,17) to (3,3).
        const double cx = x + 3 * z, cy = y + 3 * z, cw = w - 6 * z, ch = h - 6 * z;
        DrawLine(g, kButtonFrameColour, REAL(2 * z), REAL(cx), REAL(cy + ch), REAL(cx + cw), REAL(cy));
        DrawLine(g, kButtonFrameColour, REAL(2 * z), REAL(cx + cw), REAL(cy + ch), REAL(cx), REAL(cy));
    }
    GdipDeleteGraphics(g);
}

// Draws kProgramName turned a quarter counter-clockwise, so that it reads upwards. The position is
// in unzoomed units.
void DrawPaletteBanner(HDC dc, int32_t x, int32_t y) {
    if (!dc) return;
    GpGraphics *g = nullptr;
    if (GdipCreateFromHDC(dc, &g) != Ok) return;
    const double z = gZoomFactor;
    const std::u16string face = u"Arial";
    const std::u16string name = Wide(kProgramName);
    GpFontFamily *family = nullptr;
    GpFont *font = nullptr;
    GpSolidFill *brush = nullptr;
    if (GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR *>(face.c_str()), nullptr, &family) != Ok)
        GdipGetGenericFontFamilySansSerif(&family);
    // The size is in pixels times the zoom, so the name grows with the palette, while the captions
    // of DrawCaption keep a fixed point size.
    if (family && GdipCreateFont(family, REAL(12 * z), Gdiplus::FontStyleBold, Gdiplus::UnitPixel, &font) == Ok &&
        GdipCreateSolidFill(kButtonOutlineColour, &brush) == Ok) {
        // With prepended transforms the last one added acts first: the text is turned about its
        // own origin and then moved. In the other order the turn would also swing the position
        // around the corner of the page.
        GdipTranslateWorldTransform(g, REAL(Truncate(x * z)), REAL(Truncate(y * z)), Gdiplus::MatrixOrderPrepend);
        GdipRotateWorldTransform(g, -90, Gdiplus::MatrixOrderPrepend);
        // In turned coordinates x runs up the screen and y runs right. At zoom 1 the origin
        // (-12,-11) therefore lands 11 pixels left of and 12 below the given point. A layout of
        // zero size neither wraps nor clips the text.
        const GpRectF origin{REAL(-12 * z), REAL(z - 12 * z), 0, 0};
        GdipDrawString(g, reinterpret_cast<const WCHAR *>(name.c_str()), INT(name.size()), font, &origin, nullptr,
                       brush);
    }
    if (brush) GdipDeleteBrush(brush);
    if (font) GdipDeleteFont(font);
    if (family) GdipDeleteFontFamily(family);
    GdipDeleteGraphics(g);
}

// ---------------------------------------------------------------------------------------------
// 3. Image files
// ---------------------------------------------------------------------------------------------

void DrawImageFile(const char *path, Rect *r, int32_t angle, int pointUnits) {
    if (!r) return;
    GpImage *image = nullptr;
    if (path) {
        const std::u16string wide = Wide(path);
        if (GdipLoadImageFromFile(reinterpret_cast<const WCHAR *>(wide.c_str()), &image) != Ok) image = nullptr;
    }
    // The caller's rectangle becomes (left, top, width, height), drawn or not.
    r->right -= r->left;
    r->bottom -= r->top;
    if (!image) return;
    GpGraphics *g = nullptr;
    if (gPortDC && GdipCreateFromHDC(gPortDC, &g) == Ok) {
        // The rectangle is read in this unit: 72 is one inch in points, but 72 pixels otherwise.
        GdipSetPageUnit(g, pointUnits ? Gdiplus::UnitPoint : Gdiplus::UnitPixel);
        // Turns the loaded picture clockwise in memory; the file is not changed. Other angles
        // leave it upright. The target rectangle is not swapped for 90 and 270, so the caller
        // gives the one the turned picture should fill.
        switch (angle) {
        case 90:
            GdipImageRotateFlip(image, Gdiplus::Rotate90FlipNone);
            break;
        case 180:
            GdipImageRotateFlip(image, Gdiplus::Rotate180FlipNone);
            break;
        case 270:
            GdipImageRotateFlip(image, Gdiplus::Rotate270FlipNone);
            break;
        default:
            break;
        }
        // Right and bottom hold the width and height by now: (10,20)-(110,70) draws 100 by 50 at
        // (10,20). A caller that needs the edges again must set them afresh.
        GdipDrawImageRectI(g, image, r->left, r->top, r->right, r->bottom);
        GdipDeleteGraphics(g);
    }
    GdipDisposeImage(image);
}

// ---------------------------------------------------------------------------------------------
// 4. Resource bitmaps
// ---------------------------------------------------------------------------------------------

void DrawResourceBitmap(int32_t list, int16_t item, int32_t h, int32_t v) {
    if (!gPortDC) return;
    // List 12, item 3 is bitmap 1203. Resource numbers are 16 bits wide, so values outside 1 to
    // 65535 are refused rather than cut to another bitmap's number.
    const int32_t number = list * 100 + item;
    if (number <= 0 || number > 0xFFFF) return;
    HBITMAP bitmap = LoadBitmapA(kProgramInstance, MAKEINTRESOURCEA(number));
    if (!bitmap) return;
    HDC memory = CreateCompatibleDC(gPortDC);
    HGDIOBJ previous = memory ? SelectObject(memory, bitmap) : nullptr;
    // Item 0 is placed by a point 8 to the right of and 25 below its top left corner. The shift
    // comes before the zoom below, so it scales with the picture.
    if (item == 0) {
        h -= 8;
        v -= 25;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    int32_t width = info.bmWidth, height = info.bmHeight;
    // In other scale modes the bitmap keeps its own pixel size and the position is used as given.
    if (gScaleMode == kScaleScreen) {
        width = Truncate(width * gZoomFactor);
        height = Truncate(height * gZoomFactor);
        h = ZoomH(h);
        v = ZoomV(v);
    }
    // SRCAND combines source and destination bits: white in the bitmap leaves the background as it
    // is and black stays black, so a white surround acts as transparent.
    if (memory) StretchBlt(gPortDC, h, v, width, height, memory, 0, 0, info.bmWidth, info.bmHeight, SRCAND);
    // The bitmap must be out of the memory context before it is deleted, because GDI does not
    // delete a selected one.
    if (memory) {
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    DeleteObject(bitmap);
}

// ---------------------------------------------------------------------------------------------
// 5. Compositions of the Toolbox drawing calls
// ---------------------------------------------------------------------------------------------

static const int32_t kBlack = 33, kWhite = 30; // Toolbox colour numbers
static const int32_t kTabHeight = 18;

// A counted copy of a NUL-terminated text (at most 255 characters).
static void MakeStr255(Str255 s, const char *text) {
    // Zeroing the whole array leaves a NUL behind a text shorter than 255 characters, so it can
    // also be read as a C string.
    std::memset(s, 0, sizeof(Str255));
    const size_t n = strnlen(text ? text : "", 255);
    s[0] = static_cast<unsigned char>(n);
    if (n) std::memcpy(s + 1, text, n);
}

// The fetched string is treated as NUL-terminated with no length byte, so its length is counted
// here. For the same reason the FromIndString routines pass it through MakeStr255 first.
void DrawIndString(int16_t h, int16_t v, int list, int index) {
    unsigned char text[256];
    GetIndString(text, list, index);
    MoveTo(h, v);
    DrawText(text, 0, int32_t(strnlen(reinterpret_cast<const char *>(text), 255)));
}

// Draws only the bottom and right edges, the right one kTabHeight high.
void DrawTabButton(int32_t left, int32_t bottom, int32_t width, ConstStringPtr title, int selected) {
    PenSize(1, 1);
    MoveTo(left, bottom);
    LineTo(left + width, bottom);
    LineTo(left + width, bottom - kTabHeight);
    ForeColor(kBlack);
    PenNormal();
    // An unselected tab consists of its two lines alone.
    if (!selected || !title) return;
    if (title[0] > 0 && title[1] == '\\') {
        // "\n\": the title without its last character names bitmap n x 100.
        char number[256] = {};
        // Traced for "\12\": the length is 4, n is 3, and two characters from title + 2 give "12",
        // so bitmap 1200 is drawn. The zero-filled array ends the digits. A lone backslash yields
        // 0, which DrawResourceBitmap ignores.
        const int n = title[0] - 1;
        if (n > 1) std::memcpy(number, title + 2, size_t(n - 1));
        // Item 0 moves the bitmap 8 left and 25 up, so passing the bottom line puts its top above
        // it: in a tab 40 wide it starts at left + 12 - 8, before any zoom.
        DrawResourceBitmap(std::atoi(number), 0, left + (width - 16) / 2, bottom);
        return;
    }
    MoveTo(left + (width - StringWidth(title)) / 2, bottom - 6);
    ForeColor(kBlack);
    DrawString(title);
}

void DrawTabFromIndString(int32_t left, int32_t bottom, int32_t width, int selected, int list, int index) {
    unsigned char text[256];
    GetIndString(text, list, index);
    Str255 title;
    MakeStr255(title, reinterpret_cast<const char *>(text));
    DrawTabButton(left, bottom, width, title, selected);
}

void DrawWhiteFramedBox(const Rect *r, int ignored) {
    (void)ignored;
    if (!r) return;
    // A copy, because InsetRect changes its argument and the caller's rectangle must stay as it
    // is.
    Rect box = *r;
    PenSize(1, 1);
    // The outermost ring of pixels is left alone; DrawButtonBox draws its black frame there.
    InsetRect(&box, 1, 1);
    EraseRect(&box);
    ForeColor(kWhite);
    FrameRect(&box);
    ForeColor(kBlack);
    PenSize(1, 1);
}

void DrawButtonBox(ConstStringPtr title, const Rect *r, int state) {
    if (!title || !r) return;
    const int32_t w = TextWidth(title + 1, 0, title[0]);
    TextMode(1);
    // State -1 moves the title one pixel left; the box itself does not move.
    const int32_t o = state == -1 ? -1 : 0;
    // This erases the interior, so it has to come before the frame and the title.
    DrawWhiteFramedBox(r, 0);
    ForeColor(kBlack);
    FrameRect(r);
    // Centres the title with its baseline 4 above the bottom: a box 100 wide and a title of 60
    // start at left + 20, or left + 19 in state -1.
    MoveTo(r->left + o + (r->right - r->left - w) / 2, r->bottom - 4);
    DrawText(title + 1, 0, title[0]);
    if (state == -1) {
        // The pop-up mark: two pixels, and one below their right one.
        MoveTo(r->right - 6, r->bottom - 5);
        // LineTo leaves out its end point, so this sets the pixels at right - 6 and right - 5.
        LineTo(r->right - 4, r->bottom - 5);
        MoveTo(r->right - 5, r->bottom - 4);
        LineTo(r->right - 4, r->bottom - 4);
    }
    ForeColor(kBlack);
    PenSize(1, 1);
}

// The state goes straight to DrawButtonBox, so the pop-up mark appears only for -1.
void DrawPopUpBoxFromIndString(const Rect *r, int state, int list, int index) {
    unsigned char text[256];
    GetIndString(text, list, index);
    Str255 title;
    MakeStr255(title, reinterpret_cast<const char *>(text));
    DrawButtonBox(title, r, state);
}

// Light seems to come from the top left: a raised frame is white there and shadowed at the bottom
// right, and a sunken one swaps the two colours.
void DrawBevelFrame(const Rect *r, int sunken) {
    if (!r) return;
    Rect box = *r;
    PenSize(1, 1);
    InsetRect(&box, 1, 1);
    if (sunken)
        SetShadowForeColor();
    else
        ForeColor(kWhite);
    // For r (0,0)-(20,10) the box is (1,1)-(19,9); the first stroke runs (1,9), (1,1), (18,1) and
    // the second goes on to (18,8) and (2,8).
    MoveTo(box.left, box.bottom);
    LineTo(box.left, box.top);
    LineTo(box.right - 1, box.top);
    if (sunken)
        ForeColor(kWhite);
    else
        SetShadowForeColor();
    // Continues from where the first stroke ended, so nothing may move the pen between the two.
    // Stopping at left + 1 keeps the left edge in the first colour.
    LineTo(box.right - 1, box.bottom - 1);
    LineTo(box.left + 1, box.bottom - 1);
    ForeColor(kBlack);
    PenSize(1, 1);
}

// One stroke goes down the left side, along the bottom and up the right, leaving the top open. The
// lines lie on r->right and r->bottom themselves.
void DrawOpenTopFrame(const Rect *r) {
    if (!r) return;
    PenSize(1, 1);
    ForeColor(kBlack);
    MoveTo(r->left, r->top);
    LineTo(r->left, r->bottom);
    LineTo(r->right, r->bottom);
    LineTo(r->right, r->top);
}

// Only forgets the token; it does not shut GDI+ down. Call ShutdownGdiPlus first when GDI+ is
// running, since that needs the token. Afterwards StartGdiPlus makes a new start.
void ResetInterfaceGlobals() {
    gGdiPlusToken = 0;
}
