// AVDrawContext: the drawing layer's drawing surface on a GDI+ graphics object (normally an
// offscreen bitmap's), with one fill brush for areas and text and one pen for outlines and lines.
#pragma once

#include "bitmaprender/aofont.h"
#include "bitmaprender/utstringall.h"
#include "platform/gdiplus/gdiplus.h"

#include <cstdint>
#include <vector>

namespace Tavlo {

class AVOffscreen;

// A colour as four bytes in the order red, green, blue, alpha (in memory).
typedef uint32_t AVColorBytes;
AVColorBytes PackColorBytes(int red, int green, int blue, int alpha);

class AVDrawContext {
  public:
    // Anti-aliased text; an opaque black pen of width 1 and an opaque black fill brush.
    explicit AVDrawContext(GpGraphics *graphics);
    // Deletes pen, brush and any open path; the graphics object belongs to the surface.
    ~AVDrawContext();
    AVDrawContext(const AVDrawContext &) = delete;
    AVDrawContext &operator=(const AVDrawContext &) = delete;

    void SetPenColor(AVColorBytes color); // keeps the pen's width
    void SetFillColor(AVColorBytes color);
    // Each 0 to 255; they return the context.
    AVDrawContext &SetPenRGBA(int red, int green, int blue, int alpha);
    AVDrawContext &SetFillRGBA(int red, int green, int blue, int alpha);
    void SetPenWidth(float width); // GetPenWidth gives the width truncated toward zero
    int GetPenWidth() const { return iPenWidth; }

    void FillRect(int left, int top, int width, int height);
    void FillRect(const Gdiplus::RectF &rect);
    void FrameRect(int left, int top, int width, int height);
    void FrameRect(const Gdiplus::RectF &rect);
    void FillOval(const Gdiplus::RectF &rect); // the ellipse inscribed in the rectangle
    void FrameOval(const Gdiplus::RectF &rect);

    void MoveTo(float x, float y);
    // A line from the current point, which does not move.
    void LineTo(float x, float y);

    // Text in the fill colour with its baseline at y.
    void DrawText(const UtString &text, const AOFont &font, float x, float y);
    void DrawChar(char c, const AOFont &font, float x, float y);
    // The width of the text's bounding box.
    float MeasureText(const UtString &text, const AOFont &font);
    // Appends the 0-based start of every line of the text broken to lines no wider than
    // maxWidth, measured on the graphics object's device context with that context's font.
    void WrapText(const UtString &text, const AOFont &font, float maxWidth, std::vector<int16_t> &lineStarts);

    void DrawImage(AVOffscreen &surface, const Gdiplus::RectF &destination);
    void DrawImage(AVOffscreen &surface, const Gdiplus::RectF &source, const Gdiplus::RectF &destination);
    void DrawImage(GpImage *image, const Gdiplus::RectF &destination);
    void DrawImage(GpImage *image, const Gdiplus::RectF &source, const Gdiplus::RectF &destination);

    // A new empty path (winding fill) that the caller adds figures to; EndPath hands it over.
    GpPath *BeginPath();
    GpPath *EndPath();
    void FillPath(GpPath *path);
    void FramePath(GpPath *path);
    void ClipToPath(GpPath *path);
    // Intersects the clip with the rectangle; none resets the clip to infinite.
    void ClipToRect(const Gdiplus::RectF *rect);

    void SaveState();
    void RestoreState(); // nothing when nothing is saved

    GpGraphics *GetGraphics() const { return iGraphics; }
    bool IsPathOpen() const { return iPathOpen; }

  private:
    GpGraphics *iGraphics;
    bool iPathOpen = false;
    GpPath *iCurrentPath = nullptr;
    int iPenWidth = 1;
    GpSolidFill *iFillBrush = nullptr;
    GpPen *iPen = nullptr;
    Gdiplus::PointF iCurrentPoint{0, 0};
    std::vector<Gdiplus::GraphicsState> iSavedStates;
};

// Forgets the string formats the text operations keep (GDI+ deletes its objects on its reset).
void ResetDrawContextGlobals();

} // namespace Tavlo
