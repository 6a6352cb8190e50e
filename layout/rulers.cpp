// The rulers window: a ruler in the current length unit at the layout window's zoom, its clicks
// (the unit, the ruler's length, its orientation) and its drawing.
#include "layout/rulers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "layout/globals/sheet.h"
#include "layout/layoutwindow.h"
#include "layout/selection.h"
#include "layout/setupwindow.h"
#include "layout/toolwindows.h"
#include "layout/units.h"
#include "layout/widgets.h"
#include "platform/user/user.h"
#include "toolbox/input.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"

WindowPtr gRulersWindow;
int gRulerOrientation;

// Per length unit (gUnits 0 inch, 1 cm, 2 mm, 3 point): the step between ticks in points at zoom
// 100, the tick count that draws a middle tick (horizontal and vertical rulers), the steps from
// one labelled tick to the next, the factor of the labels and the unit's name (list 137).
static const struct {
    double step;
    int middleHorizontal;
    int middleVertical;
    int stepsPerLabel;
    int labelFactor;
    int nameItem;
} kRulerUnits[] = {
    {9.0, 4, 36, 8, 1, 45},        // inch: eighths, labelled in inches
    {2.8346456, 5, 5, 10, 1, 47},  // cm: millimetres, labelled in centimetres
    {2.8346456, 5, 5, 10, 10, 48}, // mm: millimetres, labelled every 10
    {9.0, 4, 36, 8, 72, 46},       // point: 9 points, labelled every 72
};
static const int kUnitNameList = 137;
static const int kUnitCount = 4; // the ruler cycles inch, cm, mm, point

// The window: 245 x 30 units, 170 in from the screen's left edge and 40 down; kind 2.
static const Rect kRulersBounds{170, 40, 415, 70};
static const int kRulersTitleList = 136;
static const int kRulersTitleItem = 1;
static const int kRulersKind = 2;
static const int kStrip = 10;     // the caption strip along the left side
static const int kEdgeBand = 10;  // the ruler's label band along its top or left side
static const int kThickness = 30; // a ruler's depth
static const int kTurnedWidth = 40;
static const double kMinimumZoom = 0.5;
static const int kMaxTicks = 4096;

// The layout window's unit bands, which show the unit too.
static const Rect kTopUnitBand{32, 20, 0, 52}; // right: the window's width
static const Rect kLeftUnitBand{0, 32, 32, 0}; // bottom: the window's height

// The row of the table for the current unit; a unit the ruler has no scale for (press dots) is
// shown in points.
static int UnitRow() {
    return gUnits >= 0 && gUnits < kUnitCount ? gUnits : kUnitPoint;
}

int ComputeRulerTicks(int orientation, int32_t start, int32_t end, int32_t edge, double z, RulerTick *ticks, int max) {
    const auto &unit = kRulerUnits[UnitRow()];
    z = std::max(z, kMinimumZoom);
    const int middle = orientation == 0 ? unit.middleHorizontal : unit.middleVertical;
    int count = 0, labels = 0, n = 0;
    for (double p = start; p <= end && n < max;) {
        p += unit.step * z;
        if (p > end) break;
        count++;
        RulerTick tick{int32_t(p), edge + 25, -1};
        if (count == unit.stepsPerLabel) {
            count = 0;
            tick.reach = edge + kEdgeBand;
            tick.label = ++labels * unit.labelFactor;
        } else if (count == middle) {
            tick.reach = edge + 20;
        }
        ticks[n++] = tick;
    }
    return n;
}

void DrawRuler(Rect r, int orientation) {
    const double z = std::max(gLayoutView.zoom / 100.0, kMinimumZoom);
    PenMode(0);
    PenSize(1, 1);
    UseBlack();
    FrameRect(&r);
    Rect inside = r;
    InsetRect(&inside, 1, 1);
    ForeColor(30); // white
    PaintRect(&inside);
    Rect band = inside;
    if (orientation == 0)
        band.bottom = band.top + kEdgeBand;
    else
        band.right = band.left + kEdgeBand;
    SetHighlightForeColor();
    PaintRect(&band);
    ForeColor(30);
    MoveTo(band.left, band.bottom - 1);
    LineTo(band.left, band.top);
    LineTo(band.right - 1, band.top);
    UseBlack();
    SetPaletteBackColor();
    static const unsigned char kHelvetica[] = "\x09Helvetica";
    UseFont(kHelvetica, 10, 0);
    TextMode(1);

    unsigned char name[256];
    GetIndString(name, kUnitNameList, kRulerUnits[UnitRow()].nameItem);
    const int32_t nameLength = int32_t(strnlen(reinterpret_cast<const char *>(name), 255));
    MoveTo(r.left + 2, r.top + 9);
    DrawChar('-');
    if (orientation == 0) {
        MoveTo(r.left, r.top + kEdgeBand);
        LineTo(r.right, r.top + kEdgeBand);
        MoveTo(r.left + 3, r.top + 22);
    } else {
        MoveTo(r.left + kEdgeBand, r.top);
        LineTo(r.left + kEdgeBand, r.bottom);
        MoveTo(r.left + 13, r.top + 10);
    }
    DrawText(name, 0, nameLength);

    static RulerTick ticks[kMaxTicks];
    const int n = orientation == 0 ? ComputeRulerTicks(0, r.left, r.right, r.top, z, ticks, kMaxTicks)
                                   : ComputeRulerTicks(1, r.top, r.bottom, r.left, z, ticks, kMaxTicks);
    for (int i = 0; i < n; i++) {
        const RulerTick &t = ticks[i];
        if (orientation == 0) {
            MoveTo(t.position, r.bottom);
            LineTo(t.position, t.reach);
        } else {
            MoveTo(r.right, t.position);
            LineTo(t.reach, t.position);
        }
        if (t.label < 0) continue;
        char text[16];
        const int length = snprintf(text, sizeof text, "%i", t.label);
        if (orientation == 0)
            MoveTo(t.position - TextWidth(text, 0, length) - 1, r.top + 20);
        else
            MoveTo(r.left + kEdgeBand, t.position - 2);
        DrawText(text, 0, length);
    }
    PenNormal();
}

int OpenRulersWindow() {
    if (gRulersWindow) {
        CloseToolWindow(gRulersWindow, 2);
        gRulersWindow = nullptr;
    }
    Rect screen;
    GetPortRect(nullptr, &screen);
    Rect r = kRulersBounds;
    OffsetRect(&r, screen.left, screen.top);
    gRulersWindow = NewWindowFromIndString(&r, kRulersTitleList, kRulersTitleItem, 1, kRulersKind, nullptr, 0, 0);
    if (!gRulersWindow) return 0;
    BringToFront(gRulersWindow);
    DrawRulersWindow();
    if (gDesignToolsShown == 0) HideWindow(gRulersWindow);
    return 0;
}

int InvalRulersWindow() {
    InvalWholeWindow(gRulersWindow);
    return 0;
}

int DrawRulersWindow() {
    if (!gRulersWindow) return 0;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gRulersWindow);
    BeginUpdate(gRulersWindow);
    DrawCaptionStrip(gRulersWindow, 1);
    Rect r;
    GetPortRect(gRulersWindow, &r);
    r.left += kStrip;
    DrawRuler(r, gRulerOrientation);
    EndUpdate(gRulersWindow);
    RestorePort(saved);
    return 0;
}

// The next unit the ruler shows, and everything that shows the unit redrawn.
static void CycleUnits() {
    gUnits = gUnits + 1 >= kUnitCount ? 0 : gUnits + 1;
    if (gLayoutWindow && gSheet.labelWidth != 0) {
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        Rect top = kTopUnitBand, left = kLeftUnitBand;
        top.right = port.right;
        left.bottom = port.bottom;
        InvalWindowArea(gLayoutWindow, top);
        InvalWindowArea(gLayoutWindow, left);
    }
    InvalRulersWindow();
    RefreshSheetSetupUnits();
    ShowItemGeometryFields();
}

int RulersClickAt(int h, int v) {
    if (!gRulersWindow) return 0;
    Rect port;
    GetPortRect(gRulersWindow, &port);
    const bool horizontal = gRulerOrientation == 0;
    if ((horizontal && v > kEdgeBand) || (!horizontal && h > kEdgeBand)) {
        CycleUnits();
    } else if (h > 9 || v > 9) {
        // The edge band: the ruler's new length is where the button is let go.
        if (!StillDown()) return 0;
        SetCapture(gRulersWindow);
        while (StillDown()) {
        }
        Point mouse;
        GetMouse(&mouse);
        ReleaseCapture();
        if (horizontal)
            SizeWindow(gRulersWindow, std::max(mouse.h, int32_t(kThickness)), kThickness, 0);
        else
            SizeWindow(gRulersWindow, kThickness, std::max(mouse.v, int32_t(kThickness)), 0);
        InvalRulersWindow();
    } else {
        gRulerOrientation = horizontal ? 1 : 0;
        if (horizontal)
            SizeWindow(gRulersWindow, kTurnedWidth, port.right - port.left, 0);
        else
            SizeWindow(gRulersWindow, port.bottom - port.top, kThickness, 0);
        InvalRulersWindow();
    }
    return 0;
}

int RulersWindowClick(int16_t part, WindowPtr window, const EventRecord *event) {
    (void)part;
    if (!window || !event) return 0;
    WindowClick click;
    const Point p = BeginWindowClick(window, event, &click);
    if (p.h < kStrip)
        DragWindow(window, event->where, nullptr);
    else
        RulersClickAt(p.h - kStrip, p.v);
    EndWindowClick(click);
    return 0;
}

void ResetRulersGlobals() {
    gRulersWindow = nullptr;
    gRulerOrientation = 0;
}
