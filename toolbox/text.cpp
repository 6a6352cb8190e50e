// Fonts and text drawing: the text state, the Mac font-name mapping, a platform font made for
// every text operation, drawing and measuring in the current port.
#include "toolbox/text.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/text/text.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/ports.h"

#include <cmath>
#include <cstring>

// Keeps the font name, size, style and background mode as globals shared by all ports, and builds
// a GDI font from them for each operation. The setters only store values, so a change shows at the
// next draw or measurement. DrawText and TextWidth each run the same cycle on gPortDC:
// CreatePortFont, select, work, select the previous font back, delete. The string and character
// calls are thin wrappers over these two. MeasureTextWidth stands apart: it measures through GDI+
// and uses neither the port nor these globals.
char gFontName[kFontNameSize];
int32_t gTextSize;
int32_t gTextFace;
int32_t gTextMode;
HFONT gFont;

// Classic Mac font names and the faces that stand for them.
struct FontMapping {
    const char *macName;
    const char *face;
};
// Matching is exact and case-sensitive; other names go to GDI unchanged. No replacement face is
// itself a key, so mapping an already mapped name changes nothing.
static const FontMapping kFontMappings[] = {
    {"Helvetica", "Arial"},       {"Chicago", "Arial"},         {"Geneva", "Arial"},
    {"OCR-ANormal", "OCR Plain"}, {"Times", "Times New Roman"},
};

// `size` includes the terminator and must be at least 1; a longer source is cut to size - 1 bytes
// and still terminated.
static void CopyName(char *dest, size_t size, const char *source) {
    size_t n = strnlen(source, size - 1);
    std::memcpy(dest, source, n);
    dest[n] = 0;
}

void GetFNum(ConstStringPtr name, int16_t *number) {
    if (name) CopyName(gFontName, sizeof gFontName, reinterpret_cast<const char *>(name + 1));
    // TextFont ignores 1, so passing this number on to it keeps the name just copied.
    if (number) *number = 1;
}

void TextFont(int16_t number) {
    if (number == 1000) CopyName(gFontName, sizeof gFontName, "Geneva");
}

void SetFontFlag(Boolean flag) {
    (void)flag;
}

void TextSize(int32_t size) {
    gTextSize = ZoomSize(size);
}

void TextFace(int32_t style) {
    gTextFace = style;
}

void TextMode(int32_t mode) {
    if (mode == 0)
        gTextMode = OPAQUE;
    else if (mode == 1)
        gTextMode = TRANSPARENT;
}

void CreatePortFont(char *name, int32_t height, int32_t style) {
    if (!name) return;
    for (const FontMapping &m : kFontMappings) {
        if (std::strcmp(name, m.macName) == 0) {
            // The longest face, "Times New Roman", takes 16 bytes with its NUL. DrawText and
            // TextWidth pass gFontName itself, so the global keeps the mapped name afterwards.
            std::strcpy(name, m.face); // every face fits the 32 bytes the caller provides
            break;
        }
    }
    // GDI takes angles in tenths of a degree: 90 becomes 900.
    const int escapement = TruncateCoordinate(double(gRotationAngle) * 10.0);
    // A negative height asks for the character height rather than the cell height. The old gFont
    // is overwritten, not deleted, so each call needs a DeletePortFont before the next.
    gFont = CreateFontA(-height, 0, escapement, escapement, (style & kStyleBold) ? FW_BOLD : FW_NORMAL,
                        (style & kStyleItalic) ? 1 : 0, (style & kStyleUnderline) ? 1 : 0, 0, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 5, name);
}

static void DeletePortFont() {
    // The font must be out of its context by now, since GDI does not delete a selected font.
    if (gFont) DeleteObject(gFont);
    gFont = nullptr;
}

void DrawText(const void *text, int32_t first, int32_t count) {
    if (!text || first < 0 || count < 0) return;
    // TextOutA is what moves the position on the normal path, so here it is moved by hand, with y
    // kept.
    if (gPenStyle == kPenNone) {
        int32_t width = TextWidth(text, first, count);
        POINT position{0, 0};
        GetCurrentPositionEx(gPortDC, &position);
        MoveToEx(gPortDC, position.x + width, position.y, nullptr);
        return;
    }
    SetBkMode(gPortDC, gTextMode);
    SetBkColor(gPortDC, gBackColor);
    CreatePortFont(gFontName, gTextSize, gTextFace);
    SetTextColor(gPortDC, gForeColor);
    HGDIOBJ previousFont = gFont ? SelectObject(gPortDC, gFont) : nullptr;
    // With TA_UPDATECP, TextOutA ignores its 0, 0 coordinates, starts at the current position and
    // advances it.
    UINT previousAlign = SetTextAlign(gPortDC, TA_BASELINE | TA_UPDATECP);

    TextOutA(gPortDC, 0, 0, static_cast<const char *>(text) + first, count);

    SetBkMode(gPortDC, TRANSPARENT);
    SetTextColor(gPortDC, RGB(0, 0, 0));
    if (previousFont) SelectObject(gPortDC, previousFont);
    DeletePortFont();
    if (previousAlign != GDI_ERROR) SetTextAlign(gPortDC, previousAlign);
}

void DrawString(ConstStringPtr s) {
    if (!s) return;
    const char *text = reinterpret_cast<const char *>(s + 1);
    DrawText(text, 0, int32_t(strnlen(text, 255)));
}

void DrawChar(int c) {
    const char byte = char(c & 0xFF);
    // Only the low byte counts: 0x141 draws 0x41, "A".
    DrawText(&byte, 0, 1);
}

int32_t TextWidth(const void *text, int32_t first, int32_t count) {
    if (!text || first < 0) return 0;
    HDC keptDC = gPortDC;
    WindowPtr keptWindow = gPortWindow;
    HDC frame = nullptr;
    // gPortDC is pointed at a frame context for the measurement, and the kept port is put back
    // once that context is released.
    if (gRecordingPicture == 1 || gPrinting == 1) {
        frame = TakeFrameContext();
        gPortDC = frame;
        gPortWindow = gFrameWindow;
    }
    SetBkMode(gPortDC, TRANSPARENT);
    CreatePortFont(gFontName, gTextSize, gTextFace);
    HGDIOBJ previousFont = gFont ? SelectObject(gPortDC, gFont) : nullptr;
    SIZE extent{0, 0};
    // A count of 5 measures 4 bytes; a negative count leaves the extent at 0.
    if (count - 1 > 0) GetTextExtentPoint32A(gPortDC, static_cast<const char *>(text) + first, count - 1, &extent);
    if (previousFont) SelectObject(gPortDC, previousFont);
    DeletePortFont();
    if (frame) {
        ReleaseFrameContext(frame);
        gPortDC = keptDC;
        gPortWindow = keptWindow;
    }
    int32_t width = extent.cx;
    // The font was made at the zoomed size, so the width is brought back to logical units: 300 at
    // zoom 1.5 gives 200.
    if (gScaleMode == kScaleScreen && gZoomFactor != 0.0) width = TruncateCoordinate(width / gZoomFactor);
    return width;
}

int32_t StringWidth(ConstStringPtr s) {
    if (!s) return 0;
    // Uses the length byte, whereas DrawString scans for the NUL, so the two differ for a string
    // with a NUL inside its length.
    return TextWidth(s + 1, 0, s[0]);
}

int32_t CharWidth(int c) {
    const char byte = char(c & 0xFF);
    return TextWidth(&byte, 0, 1);
}

void GetFontInfo(FontInfo *info) {
    if (!info) return;
    info->ascent = gTextSize;
    info->descent = 0;
    info->leading = 0;
}

void ResetTextGlobals() {
    std::memset(gFontName, 0, sizeof gFontName);
    gTextSize = 0;
    gTextFace = 0;
    gTextMode = 0;
    DeletePortFont();
}

// Measures through GDI+ on a one-pixel 32-bit bitmap at 96 dots per inch, with the default
// string format (whose padding the renderers' widths include). GDI+ is started for the call;
// start-ups nest, so a program that started it already keeps it.
int32_t MeasureTextWidth(const char *text, const char *family, int32_t size) {
    if (!text || !*text) return 0;
    const std::u16string wideText = Cp1252ToUtf16(text);
    const std::u16string wideFamily = Cp1252ToUtf16(family ? family : "");
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    int32_t width = 0;
    // Starting as null lets the clean-up below run whichever step failed; the width then stays 0.
    GpBitmap *bitmap = nullptr;
    GpGraphics *graphics = nullptr;
    GpFontFamily *fontFamily = nullptr;
    GpFont *font = nullptr;
    // The resolution is set before the graphics is made, because the graphics takes its dots per
    // inch from the bitmap. At 96, a 12-point font is 16 pixels high.
    if (GdipCreateBitmapFromScan0(1, 1, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &bitmap) == Gdiplus::Ok &&
        GdipBitmapSetResolution(bitmap, 96, 96) == Gdiplus::Ok &&
        GdipGetImageGraphicsContext(bitmap, &graphics) == Gdiplus::Ok) {
        if (GdipCreateFontFamilyFromName(reinterpret_cast<const WCHAR *>(wideFamily.c_str()), nullptr, &fontFamily) !=
            Gdiplus::Ok)
            GdipGetGenericFontFamilySansSerif(&fontFamily);
        if (fontFamily && GdipCreateFont(fontFamily, REAL(size), Gdiplus::FontStyleRegular, Gdiplus::UnitPoint,
                                         &font) == Gdiplus::Ok) {
            // An empty layout rectangle sets no limit, so the text is not wrapped or cut to a
            // width.
            GpRectF layout{0, 0, 0, 0}, box{0, 0, 0, 0};
            if (GdipMeasureString(graphics, reinterpret_cast<const WCHAR *>(wideText.c_str()), INT(wideText.size()),
                                  font, &layout, nullptr, &box, nullptr, nullptr) == Gdiplus::Ok)
                width = TruncateCoordinate(box.Width);
        }
    }
    // Every GDI+ object has to be gone before GdiplusShutdown.
    if (font) GdipDeleteFont(font);
    if (fontFamily) GdipDeleteFontFamily(fontFamily);
    if (graphics) GdipDeleteGraphics(graphics);
    if (bitmap) GdipDisposeImage(bitmap);
    Gdiplus::GdiplusShutdown(token);
    return width;
}
