// The drawing context: shapes, lines, paths, text on a baseline, text measuring and line
// breaking, images, clipping and saved states on a GDI+ graphics object.
#include "bitmaprender/avdcwin.h"

#include "bitmaprender/avoffscreenwin.h"
#include "platform/gdi/gdi.h"

#include <cmath>

using namespace Gdiplus;

namespace Tavlo {

static const char kSourceFile[] = "avdcwin.cpp";

// The string formats of DrawText, DrawChar and MeasureText: each a copy of the generic
// typographic format, made at its first use.
enum { kFormatDrawText, kFormatDrawChar, kFormatMeasure, kFormatCount };
// Shared by all drawing contexts and kept until ResetDrawContextGlobals; a null entry means not
// made yet.
static GpStringFormat *gStringFormats[kFormatCount];

// The format, made when missing, with its flags set to measure trailing spaces and nothing else.
static GpStringFormat *TextFormat(int which) {
    if (!gStringFormats[which]) {
        GpStringFormat *generic = nullptr;
        GdipStringFormatGetGenericTypographic(&generic);
        // The generic format is shared by its users, so flags are set on a clone and not on the
        // original.
        if (generic) GdipCloneStringFormat(generic, &gStringFormats[which]);
    }
    // This replaces the whole flag word, dropping the flags the typographic format comes with.
    // Without the trailing-space flag, "AB " would measure the same as "AB". The result is null if
    // no format could be made.
    if (gStringFormats[which]) GdipSetStringFormatFlags(gStringFormats[which], StringFormatFlagsMeasureTrailingSpaces);
    return gStringFormats[which];
}

void ResetDrawContextGlobals() {
    // The loop takes each entry by reference so that the null reaches the table, and the next
    // TextFormat call makes a new format. It calls GDI+, so it has to run while GDI+ is still up.
    for (GpStringFormat *&format : gStringFormats) {
        if (format) GdipDeleteStringFormat(format);
        format = nullptr;
    }
}

// Red goes in the lowest byte: (255, 128, 0, 255) gives 0xFF0080FF. Each value is cut to its low 8
// bits, not clamped, so 256 becomes 0. The casts to unsigned keep the shift of alpha by 24 out of
// the sign bit.
AVColorBytes PackColorBytes(int red, int green, int blue, int alpha) {
    return AVColorBytes(red & 0xFF) | AVColorBytes(green & 0xFF) << 8 | AVColorBytes(blue & 0xFF) << 16 |
           AVColorBytes(alpha & 0xFF) << 24;
}

// The GDI+ colour (alpha, red, green, blue) of four colour bytes.
static ARGB ArgbOf(AVColorBytes color) {
    // Red and blue change places between the two layouts: 0xFF0080FF becomes 0xFFFF8000.
    const ARGB red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF, alpha = color >> 24;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

static const AVColorBytes kOpaqueBlack = 0xFF000000u;

AVDrawContext::AVDrawContext(GpGraphics *graphics) : iGraphics(graphics) {
    // This setting is made on the graphics object itself, not kept in the context.
    GdipSetTextRenderingHint(iGraphics, TextRenderingHintAntiAlias);
    // With UnitWorld the pen's width follows the graphics object's world transform, like the
    // coordinates do.
    GdipCreatePen1(ArgbOf(kOpaqueBlack), 1.0f, UnitWorld, &iPen);
    GdipCreateSolidFill(ArgbOf(kOpaqueBlack), &iFillBrush);
}

AVDrawContext::~AVDrawContext() {
    if (iPen) GdipDeletePen(iPen);
    if (iFillBrush) GdipDeleteBrush(iFillBrush);
    // Only a path begun and not ended is still here; EndPath clears the field when it hands the
    // path over.
    if (iCurrentPath) GdipDeletePath(iCurrentPath);
}

void AVDrawContext::SetPenColor(AVColorBytes color) {
    REAL width = 1.0f;
    if (iPen) {
        // The width is read from the pen because iPenWidth has lost its fraction: a 2.5 pen stays
        // 2.5 after a colour change, though GetPenWidth answers 2.
        GdipGetPenWidth(iPen, &width);
        GdipDeletePen(iPen);
    }
    iPen = nullptr;
    GdipCreatePen1(ArgbOf(color), width, UnitWorld, &iPen);
}

void AVDrawContext::SetFillColor(AVColorBytes color) {
    if (iFillBrush) GdipDeleteBrush(iFillBrush);
    iFillBrush = nullptr;
    GdipCreateSolidFill(ArgbOf(color), &iFillBrush);
}

AVDrawContext &AVDrawContext::SetPenRGBA(int red, int green, int blue, int alpha) {
    SetPenColor(PackColorBytes(red, green, blue, alpha));
    return *this;
}

AVDrawContext &AVDrawContext::SetFillRGBA(int red, int green, int blue, int alpha) {
    SetFillColor(PackColorBytes(red, green, blue, alpha));
    return *this;
}

void AVDrawContext::SetPenWidth(float width) {
    if (iPen) GdipSetPenWidth(iPen, width);
    iPenWidth = int(width);
}

// ---------------------------------------------------------------------------------------------
// Shapes and lines
// ---------------------------------------------------------------------------------------------

void AVDrawContext::FillRect(int left, int top, int width, int height) {
    FillRect(RectF{float(left), float(top), float(width), float(height)});
}

void AVDrawContext::FillRect(const RectF &rect) {
    GdipFillRectangle(iGraphics, iFillBrush, rect.X, rect.Y, rect.Width, rect.Height);
}

void AVDrawContext::FrameRect(int left, int top, int width, int height) {
    FrameRect(RectF{float(left), float(top), float(width), float(height)});
}

// GDI+ centres the pen on the edge by default, so a pen of width 4 reaches 2 units outside the
// rectangle and 2 inside.
void AVDrawContext::FrameRect(const RectF &rect) {
    GdipDrawRectangle(iGraphics, iPen, rect.X, rect.Y, rect.Width, rect.Height);
}

void AVDrawContext::FillOval(const RectF &rect) {
    GdipFillEllipse(iGraphics, iFillBrush, rect.X, rect.Y, rect.Width, rect.Height);
}

void AVDrawContext::FrameOval(const RectF &rect) {
    GdipDrawEllipse(iGraphics, iPen, rect.X, rect.Y, rect.Width, rect.Height);
}

void AVDrawContext::MoveTo(float x, float y) {
    iCurrentPoint = PointF{x, y};
}

// Since the current point stays put, successive calls fan out from one point; a connected line
// needs a MoveTo before each segment.
void AVDrawContext::LineTo(float x, float y) {
    GdipDrawLine(iGraphics, iPen, iCurrentPoint.X, iCurrentPoint.Y, x, y);
}

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

static const WCHAR *WideOf(const UtString &text) {
    return reinterpret_cast<const WCHAR *>(text.WideStr());
}

// The text from the cell top (y - ascent) in a layout rectangle of no size: no wrapping.
static void DrawTextAt(GpGraphics *graphics, GpSolidFill *brush, GpStringFormat *format, const UtString &text,
                       const AOFont &font, float x, float y) {
    // GDI+ places text by the top of its cell, so the ascent is taken off the baseline: y 100 with
    // ascent 9 starts at 91. Zero width and height mean no limit, so nothing is wrapped or cut.
    const RectF layout{x, y - font.Ascent(), 0, 0};
    GdipDrawString(graphics, WideOf(text), text.Length(), font.GetFont(), &layout, format, brush);
}

void AVDrawContext::DrawText(const UtString &text, const AOFont &font, float x, float y) {
    DrawTextAt(iGraphics, iFillBrush, TextFormat(kFormatDrawText), text, font, x, y);
}

void AVDrawContext::DrawChar(char c, const AOFont &font, float x, float y) {
    // The length is passed because a single char has no terminating zero.
    const UtString text(&c, 1);
    DrawTextAt(iGraphics, iFillBrush, TextFormat(kFormatDrawChar), text, font, x, y);
}

float AVDrawContext::MeasureText(const UtString &text, const AOFont &font) {
    const RectF layout{0, 0, 0, 0};
    RectF box{0, 0, 0, 0};
    // An empty layout rectangle leaves the text unbounded. The width includes trailing spaces
    // because of the format's flag, and stays 0 if the call fails.
    GdipMeasureString(iGraphics, WideOf(text), text.Length(), font.GetFont(), &layout, TextFormat(kFormatMeasure), &box,
                      nullptr, nullptr);
    return box.Width;
}

// The whole text is measured once, and line widths are then differences between cumulative
// extents. With characters 10 wide and maxWidth 25, "ab cd" gets starts 0 and 3. Empty text gives
// the single start 0, while text of spaces alone gives none.
void AVDrawContext::WrapText(const UtString &text, const AOFont &font, float maxWidth,
                             std::vector<int16_t> &lineStarts) {
    HDC dc = nullptr;
    // GDI+ refuses other calls on the graphics object until the device context is released, so
    // every way out of this method has to release it.
    GdipGetDC(iGraphics, &dc);
    const int n = text.Length();
    if (n == 0) {
        lineStarts.push_back(0);
        GdipReleaseDC(iGraphics, dc);
        return;
    }
    // extent[i]: the width from the start of the text to the end of character i.
    std::vector<INT> extent(size_t(n), 0);
    SIZE total{0, 0};
    // With a null fit pointer the maximum extent of 0 is ignored, and the extents of all n
    // characters are filled in.
    GetTextExtentExPointW(dc, WideOf(text), n, 0, nullptr, extent.data(), &total);
    int start = 0;
    for (;;) {
        // Spaces at the start of a line are skipped, the first line included, so a start never
        // points at a space.
        while (start < n && text.CharAt(start) == ' ')
            start++;
        if (start >= n) break;
        const float rest = float(total.cx - extent[size_t(start)]);
        lineStarts.push_back(int16_t(start));
        if (rest <= maxWidth) break;
        int end = start;
        while (end < n && float(extent[size_t(end)] - extent[size_t(start)]) < maxWidth)
            end++;
        if (end >= n) break;
        int next;
        if (text.CharAt(end) == ' ') {
            // The space at the break belongs to neither line.
            next = end + 1;
        } else if (end <= start + 1) {
            // Moves on by at least one character even when maxWidth is too small for any;
            // otherwise start would stay the same and the loop would not end.
            next = start + 1;
        } else {
            next = end; // no space before the edge: the word is broken there
            // Searches back for the last space in the line, so that the next line begins with the
            // whole word that crossed the edge.
            for (int k = end - 1; k > start; k--) {
                if (text.CharAt(k) == ' ') {
                    next = k + 1;
                    break;
                }
            }
        }
        start = next;
    }
    GdipReleaseDC(iGraphics, dc);
}

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------

void AVDrawContext::DrawImage(AVOffscreen &surface, const RectF &destination) {
    // The image is borrowed from the surface and has to go back through ReleaseImage once it is
    // drawn.
    GpImage *image = surface.GetImage(0);
    DrawImage(image, destination);
    surface.ReleaseImage(image);
}

void AVDrawContext::DrawImage(AVOffscreen &surface, const RectF &source, const RectF &destination) {
    GpImage *image = surface.GetImage(0);
    DrawImage(image, source, destination);
    surface.ReleaseImage(image);
}

// The whole image is stretched or shrunk to fill the destination; proportions are not kept.
void AVDrawContext::DrawImage(GpImage *image, const RectF &destination) {
    GdipDrawImageRect(iGraphics, image, destination.X, destination.Y, destination.Width, destination.Height);
}

void AVDrawContext::DrawImage(GpImage *image, const RectF &source, const RectF &destination) {
    // UnitPixel makes the source rectangle count in image pixels, whatever the image's resolution.
    GdipDrawImageRectRect(iGraphics, image, destination.X, destination.Y, destination.Width, destination.Height,
                          source.X, source.Y, source.Width, source.Height, UnitPixel, nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Paths, clipping, states
// ---------------------------------------------------------------------------------------------

GpPath *AVDrawContext::BeginPath() {
    if (iCurrentPath) {
        ComposeAssertionReport(kSourceFile, __LINE__, "iCurrentPath == NULL");
        GdipDeletePath(iCurrentPath); // the context owns an open path; the new one replaces it
        iCurrentPath = nullptr;
    }
    // With winding fill, overlapping figures drawn in the same direction fill solid instead of
    // leaving a hole.
    GdipCreatePath(FillModeWinding, &iCurrentPath);
    iPathOpen = true;
    return iCurrentPath;
}

// The caller owns the returned path and must delete it, since FillPath, FramePath and ClipToPath
// only use it. Without an open path the result is null.
GpPath *AVDrawContext::EndPath() {
    GpPath *path = iCurrentPath;
    iPathOpen = false;
    iCurrentPath = nullptr;
    return path;
}

void AVDrawContext::FillPath(GpPath *path) {
    GdipFillPath(iGraphics, iFillBrush, path);
}

void AVDrawContext::FramePath(GpPath *path) {
    GdipDrawPath(iGraphics, iPen, path);
}

void AVDrawContext::ClipToPath(GpPath *path) {
    // Intersecting can only shrink the clip; it widens again through ClipToRect with null or
    // RestoreState.
    GdipSetClipPath(iGraphics, path, CombineModeIntersect);
}

void AVDrawContext::ClipToRect(const RectF *rect) {
    if (!rect) {
        GdipResetClip(iGraphics);
        return;
    }
    GdipSetClipRect(iGraphics, rect->X, rect->Y, rect->Width, rect->Height, CombineModeIntersect);
}

// GDI+ saves the graphics object's own settings, such as clip and transform. Pen, brush and
// current point are members of this context and are not brought back.
void AVDrawContext::SaveState() {
    GraphicsState state = 0;
    GdipSaveGraphics(iGraphics, &state);
    iSavedStates.push_back(state);
}

void AVDrawContext::RestoreState() {
    if (iSavedStates.empty()) return;
    // States come back in reverse order of saving, so nested pairs of SaveState and RestoreState
    // have to balance.
    GdipRestoreGraphics(iGraphics, iSavedStates.back());
    iSavedStates.pop_back();
}

} // namespace Tavlo
