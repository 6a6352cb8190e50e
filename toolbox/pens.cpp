// Pen, pattern and colour state shared by every port, the line calls, and the colours of the
// palette window's themes.
#include "toolbox/pens.h"

#include "frame/globals/globals.h"
#include "platform/gdi/gdi.h"
#include "toolbox/piccomments.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"

#include <cmath>

// Holds one drawing state for whichever context gPortDC names and draws lines with it. Coordinates
// given to the line calls are scaled to device pixels, then turned by an active rotation, and
// LineToDevice builds a pen from the globals for each line. RGB colours are matched to gPortDC
// when they are set, not when they are used, so the port has to be chosen before the colour. The
// theme setters at the end feed fixed channel values through that same matching.
int32_t gPenH, gPenV;
int32_t gPenWidth;
int32_t gPenHeight;
int32_t gPenMode;
int32_t gPenStyle;
int32_t gPenVisible;
Pattern gFillPattern;
COLORREF gForeColor;
COLORREF gBackColor;

// The eight classic Toolbox colour numbers, stored without the nearest-colour step.
struct ToolboxColor {
    int32_t number;
    COLORREF color;
};
static const ToolboxColor kToolboxColors[] = {
    {30, RGB(255, 255, 255)}, // white
    {33, RGB(0, 0, 0)},       // black
    {69, RGB(255, 255, 0)},   // yellow
    {137, RGB(255, 0, 255)},  // magenta
    {205, RGB(255, 0, 0)},    // red
    {273, RGB(0, 255, 255)},  // cyan
    {341, RGB(0, 255, 0)},    // green
    {409, RGB(0, 0, 255)},    // blue
};

// An unknown number leaves *color alone, which lets ForeColor and BackColor pass their global
// directly and ignore the result.
static bool LookUpToolboxColor(int32_t number, COLORREF *color) {
    for (const ToolboxColor &c : kToolboxColors) {
        if (c.number == number) {
            *color = c.color;
            return true;
        }
    }
    return false;
}

// The colour gPortDC would really show (black or white on a monochrome world). Without a context
// the colour is kept as it is.
static COLORREF Nearest(COLORREF color) {
    COLORREF nearest = GetNearestColor(gPortDC, color);
    return nearest == CLR_INVALID ? color : nearest;
}

COLORREF ColorFromRGB(const RGBColor *color) {
    // Only the high byte counts: 33280 >> 8 is 130, and 50606 >> 8 is 197.
    return RGB(BYTE(color->red >> 8), BYTE(color->green >> 8), BYTE(color->blue >> 8));
}

RGBColor RGBFromColor(COLORREF color) {
    return RGBColor{uint16_t(GetRValue(color) * 256), uint16_t(GetGValue(color) * 256),
                    uint16_t(GetBValue(color) * 256)};
}

// ----- pen ------------------------------------------------------------------------------------

void PenNormal() {
    SetForeColorBytes(0, 0, 0);
    // Set in device pixels without ZoomSize, so the pen is one pixel wide at every scale.
    gPenWidth = 1;
    gPenHeight = 1;
    gFillPattern = gBlackPattern;
    gPenStyle = kPenSolid;
    PenMode(0);
}

void PenSize(int32_t width, int32_t height) {
    gPenWidth = ZoomSize(width);
    gPenHeight = ZoomSize(height);
    gPenStyle = kPenSolid;
}

void PenMode(int32_t mode) {
    gPenMode = (mode == 2 || mode == 32) ? R2_NOTXORPEN : R2_COPYPEN;
}

void PenPat(const Pattern *pattern) {
    if (gPenVisible != 1 || !pattern) return;
    // The white-fill test comes before the white-pattern test, so while the fill pattern is white
    // even the white pattern gives a solid pen instead of hiding it.
    if (*pattern == gBlackPattern || gFillPattern == gWhitePattern)
        gPenStyle = kPenSolid;
    else if (*pattern == gWhitePattern)
        gPenStyle = kPenNone;
    else
        gPenStyle = kPenDotted;
}

void SetFillPattern(const Pattern *pattern) {
    if (gPenVisible != 1 || !pattern) return;
    gFillPattern = *pattern;
}

// gPenStyle is what stops LineTo and Line; gPenVisible makes PenPat and SetFillPattern do nothing
// until ShowPen sets it to 1 again. PenPat with the white pattern changes only the style, so a
// later PenPat can bring the pen back.
void HidePen() {
    gPenStyle = kPenNone;
    gPenVisible = 0;
}

void ShowPen() {
    gPenStyle = kPenSolid;
    gPenVisible = 1;
}

void GetPen(Point *p) {
    if (!p) return;
    POINT position{0, 0};
    GetCurrentPositionEx(gPortDC, &position);
    p->h = position.x;
    p->v = position.y;
}

void GetPenState(PenState *state) {
    if (!state) return;
    GetPen(&state->pnLoc);
    state->pnSize.h = gPenWidth;
    state->pnSize.v = gPenHeight;
    state->pnMode = gPenMode;
}

void SetPenState(const PenState *state) {
    if (!state) return;
    // Size and mode go back exactly as GetPenState gave them: already device pixels and a raster
    // operation, so ZoomSize and PenMode must not be applied again. Style and visibility are not
    // part of the record.
    gPenWidth = state->pnSize.h;
    gPenHeight = state->pnSize.v;
    gPenMode = state->pnMode;
}

void MoveTo(int32_t h, int32_t v) {
    Point p{ZoomH(h), ZoomV(v)};
    // Scaled first, turned second, because PicComment sets the rotation centre relative to the
    // pen's device position.
    if (gRotationAngle != 0) RotatePointByPicComment(&p);
    MoveToEx(gPortDC, p.h, p.v, nullptr);
    gPenH = p.h;
    gPenV = p.v;
}

// Steps of LineTo after the conversion: p is the target in device pixels, already turned.
static void LineToDevice(Point p) {
    // With width 4, pen at 10 and target 50, half is 2: the line runs from 12 to 52 and the pen
    // ends at 48. A following LineTo adds half again and starts at 50.
    const int32_t half = gPenWidth / 2;
    HPEN pen;
    if (gPenStyle == kPenDotted) {
        pen = CreatePen(PS_DOT, gPenWidth, gForeColor);
    } else {
        LOGBRUSH brush{BS_SOLID, gForeColor, 0};
        // Flat caps end the line at its end points instead of half a width beyond. A negative
        // width would turn into a huge unsigned one, hence the 0.
        pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, DWORD(gPenWidth < 0 ? 0 : gPenWidth), &brush, 0,
                           nullptr);
    }
    SetROP2(gPortDC, gPenMode);
    HGDIOBJ previous = pen ? SelectObject(gPortDC, pen) : nullptr;

    // Sums in 64 bits, held inside the 32-bit range: positions at the range's ends stay defined.
    auto at = [](int32_t a, int32_t b) { return TruncateCoordinate(double(int64_t(a) + b)); };
    MoveToEx(gPortDC, at(gPenH, half), at(gPenV, half), nullptr);
    ::LineTo(gPortDC, at(p.h, half), at(p.v, half));
    gPenH = at(p.h, -half);
    gPenV = at(p.v, -half);
    // Brings the context's own position in step with gPenH and gPenV, since GetPen reads the
    // context.
    MoveToEx(gPortDC, gPenH, gPenV, nullptr);

    if (previous) SelectObject(gPortDC, previous);
    if (pen) DeleteObject(pen);
}

void LineTo(int32_t h, int32_t v) {
    Point p{ZoomH(h), ZoomV(v)};
    if (gPenStyle == kPenNone) return;
    if (gRotationAngle != 0) RotatePointByPicComment(&p);
    LineToDevice(p);
}

void Line(int32_t dh, int32_t dv) {
    // A distance, not a position: zoomed without the margin, and turned as a direction, then
    // added to the pen's device position (so zero distances end where LineTo to the last MoveTo
    // point would).
    if (gPenStyle == kPenNone) return;
    Point d{ZoomSize(dh), ZoomSize(dv)};
    if (gRotationAngle != 0 && (d.h != 0 || d.v != 0)) {
        const double theta = double(gRotationAngle) * M_PI / 180.0;
        RotatePoint(&d, 0, 0, std::cos(theta), -std::sin(theta));
    }
    LineToDevice(Point{TruncateCoordinate(double(gPenH) + d.h), TruncateCoordinate(double(gPenV) + d.v)});
}

// ----- colour ---------------------------------------------------------------------------------

void ForeColor(int32_t color) {
    LookUpToolboxColor(color, &gForeColor);
}

void BackColor(int32_t color) {
    LookUpToolboxColor(color, &gBackColor);
}

void RGBForeColor(const RGBColor *color) {
    if (color) gForeColor = Nearest(ColorFromRGB(color));
}

void RGBBackColor(const RGBColor *color) {
    if (color) gBackColor = Nearest(ColorFromRGB(color));
}

void SetForeColorBytes(int red, int green, int blue) {
    gForeColor = Nearest(RGB(BYTE(red & 0xFF), BYTE(green & 0xFF), BYTE(blue & 0xFF)));
}

void SetSystemBackColor(int index) {
    gBackColor = Nearest(GetSystemColor(index) & 0xFFFFFF);
}

void GetForeColor(RGBColor *color) {
    if (color) *color = RGBFromColor(gForeColor);
}

void InvertColor(RGBColor *color) {
    if (!color) return;
    // The complement is taken on a promoted int and the cast keeps its low 16 bits: 65280 becomes
    // 255, whose high byte is 0.
    color->red = uint16_t(~color->red);
    color->green = uint16_t(~color->green);
    color->blue = uint16_t(~color->blue);
}

void SetRGBColor(RGBColor *color, uint16_t red, uint16_t green, uint16_t blue) {
    if (!color) return;
    color->red = red;
    color->green = green;
    color->blue = blue;
}

void UseBlack() {
    ForeColor(33);
}

// ----- theme colours --------------------------------------------------------------------------

static void SetBackChannels(uint16_t red, uint16_t green, uint16_t blue) {
    RGBColor c{red, green, blue};
    RGBBackColor(&c);
}

static void SetForeChannels(uint16_t red, uint16_t green, uint16_t blue) {
    RGBColor c{red, green, blue};
    RGBForeColor(&c);
}

void SetWhiteBackColor() {
    SetBackChannels(65535, 65535, 65535);
}

void SetPaletteBackColor() {
    switch (gPaletteTheme) {
    case 0:
        SetBackChannels(33280, 33280, 65535);
        break; // light blue
    case 1:
        SetBackChannels(50606, 50606, 50606);
        break; // grey
    case 2:
        SetBackChannels(65535, 65535, 65535);
        break; // white
    // Another theme number keeps the current back colour.
    default:
        break;
    }
}

void SetHighlightForeColor() {
    // As bytes, 234 per channel for the light blue theme and 197 for the others.
    if (gPaletteTheme == 0)
        SetForeChannels(59904, 59904, 59904);
    else
        SetForeChannels(50606, 50606, 50606);
}

void SetShadowForeColor() {
    SetForeChannels(33000, 33000, 33000);
}

void SetShadowBackColor() {
    SetBackChannels(33000, 33000, 33000);
}

void ResetPenGlobals() {
    // Stored directly rather than through PenNormal, so no context is needed. Width and mode stay
    // 0 until a call such as PenNormal sets them.
    gPenH = gPenV = 0;
    gPenWidth = 0;
    gPenHeight = 0;
    gPenMode = 0;
    gPenStyle = kPenSolid;
    gPenVisible = 1;
    gFillPattern = nullptr;
    gForeColor = 0;
    gBackColor = 0;
}
