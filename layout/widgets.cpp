// Small drawing pieces shared by the layout window, its tool windows, the palette and the set-up
// windows: caption strips, dimension lines, colour swatches, check boxes, small buttons and
// toolbar-style buttons.
#include "layout/widgets.h"

#include "layout/selection.h"

#include <algorithm>

#include "platform/user/user.h"
#include "toolbox/interface.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

static const int kCaptionDepth = 10;             // a caption strip's depth
static const int kActiveCaptionColour = 2;       // the system's active-caption colour index
static const double kPercentToChannel = 655.355; // one percent of a 16-bit colour channel
static const int kSmallButtonWidth = 14;
static const int kSmallButtonHeight = 12;
static const int kCheckBoxSize = 12;
static const int kToolButtonHeight = 18;
static const int kBitmapWidth = 16;
static const int kDimensionFontSize = 9;

void UseFont(ConstStringPtr name, int size, int face) {
    int16_t number = 0;
    GetFNum(name, &number);
    TextFont(number);
    TextFace(int16_t(face));
    TextSize(int16_t(size));
}

void UseGeneva9() {
    static const unsigned char kGeneva[] = "\x06Geneva";
    UseFont(kGeneva, kDimensionFontSize, 0);
}

// Geneva 9 plain, transparent text, black.
static void UseDimensionFont() {
    UseGeneva9();
    TextMode(1);
    UseBlack();
}

static void DrawLine(int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
    MoveTo(h1, v1);
    LineTo(h2, v2);
}

int DrawCaptionStrip(WindowPtr w, int16_t side) {
    Rect port;
    GetPortRect(w, &port);
    Rect strip{0, 0, port.right - port.left, kCaptionDepth};
    if (side == 1) strip = Rect{0, 0, kCaptionDepth, port.bottom - port.top};
    // The framed box lies one unit inside the strip: the strip's edge is painted white first, so
    // that nothing drawn there before (the caption the window had while it was being made) shows.
    PenSize(1, 1);
    ForeColor(30); // white
    FrameRect(&strip);
    UseBlack();
    SetSystemBackColor(kActiveCaptionColour);
    DrawWhiteFramedBox(&strip, 0);
    return 0;
}

// The width of `count` characters of a label from `first` on: TextWidth measures one character
// fewer than it is given, which would let the line run into the label's last letter.
static int32_t LabelWidth(ConstStringPtr label, int first, int count) {
    return count > 0 ? TextWidth(label + 1, first, count + 1) : 0;
}

int32_t LeastDimensionLength(ConstStringPtr label) {
    UseDimensionFont();
    // The end marks take 4 units at each end; 2 units of line and 2 of gap each side of the label.
    return LabelWidth(label, 0, label ? label[0] : 0) + 2 * (4 + 2 + 2);
}

int32_t LeastVerticalDimensionLength() {
    // The line stops 10 units above the middle and starts again 12 below it; 4 units of end mark
    // and 4 of line at each end.
    return 2 * (12 + 4 + 4);
}

void DrawDimensionLine(Rect r, int orientation, ConstStringPtr label) {
    const int32_t a = r.left, b = r.top, c = r.right, d = r.bottom;
    UseDimensionFont();
    PenSize(1, 1);
    const int length = label ? label[0] : 0;
    if (orientation == 0) {
        const int32_t halfText = LabelWidth(label, 0, length) / 2;
        const int32_t m = (c - a) / 2;
        const int32_t y = b + 10;
        DrawLine(a, y, a + m - halfText - 2, y);
        DrawLine(a + m + halfText + 2, y, c, y);
        // The arrow heads: three strokes at each end, tallest at the end itself.
        DrawLine(a + 2, b + 9, a + 2, b + 11);
        DrawLine(a + 3, b + 8, a + 3, b + 12);
        DrawLine(a, b + 8, a, b + 12);
        DrawLine(c - 3, b + 9, c - 3, b + 11);
        DrawLine(c - 4, b + 8, c - 4, b + 12);
        DrawLine(c - 1, b + 8, c - 1, b + 12);
        if (length > 0) {
            MoveTo(a + m - halfText, b + 13);
            DrawText(label + 1, 0, length);
        }
    } else {
        const int32_t m = (d - b) / 2;
        const int32_t x = a + 16;
        DrawLine(x, b, x, b + m - 10);
        DrawLine(x, b + m + 12, x, d);
        DrawLine(a + 15, b + 2, a + 17, b + 2);
        DrawLine(a + 14, b + 3, a + 18, b + 3);
        DrawLine(a + 14, b, a + 18, b);
        DrawLine(a + 15, d - 3, a + 17, d - 3);
        DrawLine(a + 14, d - 4, a + 18, d - 4);
        DrawLine(a + 14, d - 1, a + 18, d - 1);
        // The number above, its unit (the last two characters) below.
        const int number = std::max(0, length - 2);
        if (number > 0) {
            MoveTo(x - LabelWidth(label, 0, number) / 2, b + m);
            DrawText(label + 1, 0, number);
        }
        if (length > number) {
            MoveTo(x - LabelWidth(label, number, length - number) / 2, b + m + 10);
            DrawText(label + 1, number, length - number);
        }
    }
    PenNormal();
}

void GetSwatchColour(int c, int m, int y, int k, RGBColor *colour) {
    const auto channel = [k](int ink) { return uint16_t((100 - std::min(100, ink + k)) * kPercentToChannel); };
    colour->red = channel(c);
    colour->green = channel(m);
    colour->blue = channel(y);
}

void DrawColourSwatch(const Rect *r, int c, int m, int y, int k, int style) {
    if (!r) return;
    SetWhiteBackColor();
    DrawWhiteFramedBox(r, 0);
    PenSize(1, 1);
    UseBlack();
    FrameRect(r);
    RGBColor colour;
    GetSwatchColour(c, m, y, k, &colour);
    RGBForeColor(&colour);
    if (style == 0) {
        Rect inside = *r;
        InsetRect(&inside, 2, 2);
        PaintRect(&inside);
    } else if (style == 1) {
        PenSize(3, 3);
        DrawLine(r->left, r->top, r->right - 3, r->bottom - 3);
        PenSize(1, 1);
    }
    UseBlack();
}

int DrawCheckBox(int x, int y, int checked) {
    PenSize(1, 1);
    const Rect box{x, y, x + kCheckBoxSize, y + kCheckBoxSize};
    DrawRoundedPanel(gPortDC, &box, checked);
    return 0;
}

int DrawSmallButton(int x, int y, int character) {
    const Rect box{x, y, x + kSmallButtonWidth, y + kSmallButtonHeight};
    EraseRect(&box);
    TextSize(10);
    PenNormal();
    MoveTo(x + 3, y + 10);
    DrawChar(character);
    TextSize(12);
    FrameRect(&box);
    return 0;
}

// The inside of a small box, which its hit test and highlight use.
static Rect SmallBoxInside(int x, int y) {
    return Rect{x + 1, y + 1, x + kSmallButtonWidth - 1, y + kSmallButtonHeight - 1};
}

int HiliteSmallBox(int x, int y) {
    const Rect inside = SmallBoxInside(x, y);
    InvertRect(&inside);
    return 0;
}

int InvalSmallBox(WindowPtr w, int x, int y) {
    const Rect box{x + 1, y + 1, x + kSmallButtonWidth, y + kSmallButtonHeight};
    InvalWindowArea(w, box);
    return 0;
}

int HitSmallBox(WindowPtr w, int x, int y, int h, int v) {
    const Rect inside = SmallBoxInside(x, y);
    if (!PtInRect(h, v, &inside)) return 0;
    InvalWindowArea(w, inside);
    return 1;
}

void DrawToolButton(int left, int bottom, int width, int bitmap, int raised, int filled) {
    (void)raised;
    PenSize(1, 1);
    if (filled == 1) {
        const Rect face{left, bottom - kToolButtonHeight, left + width, bottom};
        SetPaletteBackColor();
        EraseRect(&face);
    }
    DrawLine(left, bottom, left + width, bottom);
    DrawLine(left + width, bottom, left + width, bottom - kToolButtonHeight);
    UseBlack();
    PenNormal();
    if (filled == 0) DrawLine(left, bottom - kToolButtonHeight, left + width, bottom - kToolButtonHeight);
    DrawResourceBitmap(bitmap, 0, left + (width - kBitmapWidth) / 2, bottom);
}

void DrawPlainButtonRect(const Rect *r, const char *caption) {
    if (r) DrawPlainButton(gPortDC, r, caption ? caption : "");
}
