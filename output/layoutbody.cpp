// The layout body writer: every item of a label in a vector export, and the shape writers that
// the variable-area body shares.
//
// Map: tables - small helpers - shape writers - texts of items - items by kind - WriteLayoutBody.
#include "output/layoutbody.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourwriters.h"
#include "output/drawlinear.h"
#include "output/exportdoc.h"
#include "output/globals/colours.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/outputlayout.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "output/symbolframe.h"
#include "output/textobjects.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/memory.h"
#include "toolbox/numbers.h"

// ---- Tables --------------------------------------------------------------------------------

// The distance of a cubic Bezier control point from the end of a quarter ellipse, per radius.
static const double kQuarterEllipse = 0.5522847498;
// Room a linked-text reference may grow into when it is resolved.
static const int kLinkedTextRoom = 1024;
static const char kVerticalTab = 11;

// ---- Small helpers ---------------------------------------------------------------------------

static bool IsPdf() {
    return gOutputFormat == kFormatPdf13;
}

// The newer dialects write frames as filled compound paths.
static bool FillsFrames() {
    const int format = gOutputFormat;
    return format >= kFormatIllustrator3 || format == kFormatIllustrator5Page;
}

static const LayoutItem *ItemAt(int index) {
    return index >= 0 && index <= gSheet.lastItemIndex && index < kMaxItems ? gItems[index] : nullptr;
}

Cmyk ItemSymbolColour(int index) {
    if (const LayoutItem *item = ItemAt(index))
        return Cmyk{item->colour[1], item->colour[2], item->colour[3], item->colour[0]};
    return Cmyk{gColourCyan, gColourMagenta, gColourYellow, gColourBlack};
}

static void WriteFillColour(const Cmyk &c) {
    WriteCmykColour(kCmykProcessFill, c.c, c.m, c.y, c.k);
}

static void WriteWholeWidth(int32_t w) {
    Str255 text;
    NumToString(w, text);
    ExportWrite(text + 1, text[0]);
    ExportWriteText(" w\r");
}

// ---- Shape writers ---------------------------------------------------------------------------

int WriteRectFrame(double left, double top, double right, double bottom, double lineWidth) {
    const double w = lineWidth;
    if (FillsFrames()) {
        const bool pdf = IsPdf();
        left -= w / 2;
        right += w / 2;
        ExportWriteText("0 w\r");
        WriteSymbolColour(kColourFill);
        if (!pdf) ExportWriteText("*u\r");
        ExportFormat("%f %f m\r", left, top);
        ExportFormat("%f %f l\r", left, bottom);
        ExportFormat("%f %f l\r", right, bottom);
        ExportFormat("%f %f l\r", right, top);
        ExportFormat("%f %f l\r", left, top);
        ExportWriteText(pdf ? "h\r" : "f\r");
        // The inner contour, the other way round: the outer one moved in by w on every side.
        const double step = top > bottom ? w : -w;
        const double l = left + w, r = right - w, t = top - step, b = bottom + step;
        ExportFormat("%f %f m\r", l, t);
        ExportFormat("%f %f l\r", r, t);
        ExportFormat("%f %f l\r", r, b);
        ExportFormat("%f %f l\r", l, b);
        ExportFormat("%f %f l\r", l, t);
        ExportWriteText("f\r");
        if (!pdf) ExportWriteText("*U\r");
        return 0;
    }
    WriteSymbolColour(kColourStroke);
    WriteWholeWidth(int32_t(std::trunc(w)));
    const char *line = IsPdf() ? "%f %f l\r" : "%f %f L\r";
    ExportFormat("%f %f m\r", left, top);
    ExportFormat(line, left, bottom);
    ExportFormat(line, right, bottom);
    ExportFormat(line, right, top);
    ExportFormat(line, left, top);
    ExportWriteText("s\r");
    ExportFormat("%f %f m\r", (left + right) / 2, (top + bottom) / 2);
    ExportWriteText("S\r\r");
    return 0;
}

// The ellipse inscribed in the rectangle as four curves from its left end, each rounding one
// corner of the rectangle: bottom-left, bottom-right, top-right, top-left; or the other way round.
static void WriteOvalContour(double left, double top, double right, double bottom, bool reverse, const char *curve) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double kx = (right - left) / 2 * kQuarterEllipse, ky = (top - bottom) / 2 * kQuarterEllipse;
    ExportFormat("%f %f m\r", left, cy);
    auto step = [curve](double x1, double y1, double x2, double y2, double x3, double y3) {
        ExportFormat("%f %f %f %f %f %f %s\r", x1, y1, x2, y2, x3, y3, curve);
    };
    if (!reverse) {
        step(left, cy - ky, cx - kx, bottom, cx, bottom);
        step(cx + kx, bottom, right, cy - ky, right, cy);
        step(right, cy + ky, cx + kx, top, cx, top);
        step(cx - kx, top, left, cy + ky, left, cy);
    } else {
        step(left, cy + ky, cx - kx, top, cx, top);
        step(cx + kx, top, right, cy + ky, right, cy);
        step(right, cy - ky, cx + kx, bottom, cx, bottom);
        step(cx - kx, bottom, left, cy - ky, left, cy);
    }
}

int WriteFilledOvalPath(int left, int top, int right, int bottom, int lineWidth) {
    WriteWholeWidth(lineWidth);
    WriteOvalContour(left, top, right, bottom, false, IsPdf() ? "c" : "C");
    ExportWriteText("f\r");
    return 0;
}

// The frame of the oval inscribed in the rectangle, w thick and centred on the oval.
static void WriteOvalFrameAt(double left, double top, double right, double bottom, int w) {
    if (FillsFrames()) {
        const bool pdf = IsPdf();
        // The outer oval grown by half the width on every side, the inner one shrunk by it (a
        // width of 1 makes a frame of 1, not of 0).
        const double g = w / 2.0;
        const double up = top > bottom ? g : -g;
        ExportWriteText("0 w\r");
        WriteSymbolColour(kColourFill);
        if (!pdf) ExportWriteText("*u\r");
        WriteOvalContour(left - g, top + up, right + g, bottom - up, false, "c");
        ExportWriteText(pdf ? "h\r" : "f\r");
        WriteOvalContour(left + g, top - up, right - g, bottom + up, true, "c");
        ExportWriteText("f\r");
        if (!pdf) ExportWriteText("*U\r");
        return;
    }
    WriteSymbolColour(kColourStroke);
    WriteWholeWidth(w);
    WriteOvalContour(left, top, right, bottom, false, IsPdf() ? "c" : "C");
    ExportWriteText("s\r");
    ExportFormat("%d %d m\r", int((left + right) / 2), int((top + bottom) / 2));
    ExportWriteText("S\r\r");
}

int WriteOvalFrame(int left, int top, int right, int bottom, int lineWidth) {
    WriteOvalFrameAt(left, top, right, bottom, lineWidth);
    return 0;
}

int WriteLineItemPath(int x1, int y1, int x2, int y2, int lineWidth) {
    WriteSymbolColour(kColourStroke);
    WriteWholeWidth(lineWidth);
    ExportFormat("%d %d m\r", x1, y1);
    ExportFormat(IsPdf() ? "%d %d l\r" : "%d %d L\r", x2, y2);
    ExportWriteText("S\r\r");
    return 0;
}

// The frame of a rectangle item inside its rectangle, as the layout window frames it: the newer
// dialects' frame lies inside the top and bottom edges and is centred on the left and right ones,
// the older dialects' stroke is centred on every edge, so those edges are moved in by half the
// width.
static void WriteItemRectFrame(const Rect &R, double w) {
    const double h = w / 2;
    if (FillsFrames())
        WriteRectFrame(R.left + h, R.top, R.right - h, R.bottom, w);
    else
        WriteRectFrame(R.left + h, R.top - h, R.right - h, R.bottom + h, w);
}

// The frame of an oval item inside its rectangle: the frame writer centres it on the oval.
static void WriteItemOvalFrame(const Rect &R, int w) {
    const double g = w / 2.0;
    WriteOvalFrameAt(R.left + g, R.top - g, R.right - g, R.bottom + g, w);
}

void WriteShapeItem(int kind, const Rect &R, int itemIndex) {
    const double w = gBearerLineWidth;
    switch (kind) {
    case kItemRectFilled:
        WriteFillColour(ItemSymbolColour(itemIndex));
        WriteFilledRectPath(R.left, R.top, R.right, R.bottom, 0);
        [[fallthrough]];
    case kItemRect:
        WriteItemRectFrame(R, w);
        break;
    case kItemOvalFilled:
        WriteFillColour(ItemSymbolColour(itemIndex));
        WriteFilledOvalPath(R.left, R.top, R.right, R.bottom, 0);
        [[fallthrough]];
    case kItemOval:
        WriteItemOvalFrame(R, int(std::trunc(w)));
        break;
    case kItemLine:
        // From the item's top-left corner to its bottom-right corner, as the layout window draws it.
        WriteLineItemPath(R.left, R.top, R.right, R.bottom, int(std::trunc(w)));
        break;
    default:
        break;
    }
}

// ---- Texts of items --------------------------------------------------------------------------

// Resolves a linked-text reference in the text, which has room for it to grow.
static void ResolveLinks(std::vector<char> &text) {
    if (gOutputLayout.resolveLinkedText && !text.empty())
        gOutputLayout.resolveLinkedText(text.data(), int(text.size()));
}

std::string ItemTextWithLinks(int itemIndex) {
    const LayoutItem *item = ItemAt(itemIndex);
    const Handle block = item ? item->extra : nullptr;
    int32_t n = block ? GetHandleSize(block) : 0;
    if (n <= 0) return std::string();
    std::vector<char> text(size_t(n) + kLinkedTextRoom + 1, 0);
    const unsigned char *bytes = HLock(block);
    if (bytes) memcpy(text.data(), bytes, size_t(n));
    HUnlock(block);
    ResolveLinks(text);
    return std::string(text.data());
}

// The text a text item shows in the layout window: its text block when its data is fixed, else
// its serial value or its data text (up to the serial prefix), with a linked text resolved.
static std::string TextItemText(int itemIndex) {
    const LayoutItem *item = ItemAt(itemIndex);
    if (!item) return std::string();
    if (gDataSource == kDataFixed) return ItemTextWithLinks(itemIndex);
    const char *source = gDataSource == kDataSerial ? gItemTemplate : item->data;
    const size_t limit = gDataSource == kDataSerial ? size_t(kItemTextSize - 1) : size_t(kItemFieldBytes - 1);
    size_t own = 0;
    while (own < limit && source[own] && source[own] != kVerticalTab)
        own++;
    if (own == 0) return std::string();
    std::vector<char> text(own + kLinkedTextRoom + 1, 0);
    memcpy(text.data(), source, own);
    ResolveLinks(text);
    return std::string(text.data());
}

bool IsFontTextBarcode() {
    const int f = gCodeFamily;
    if (f == kFamilyRoyalMail || f == kFamilyPostnet || f == kFamilyDataBar || f == kFamilyDataMatrix) return false;
    return gBarHeight > 0 && gBarHeight <= 2;
}

void WriteCodeDataRun() {
    // The run ends at the last character: the code's terminating zero is no character of it.
    const int length = int(strnlen(gCodeData, size_t(std::clamp(gCodeDataLength, 0, kCodeDataSize - 1))));
    if (length > 0) WriteTextRun(gCodeData, 0, length - 1);
}

// ---- Items by kind ---------------------------------------------------------------------------

// The frame a text item's lines are laid out in: the item, or for a quarter turn of 90 or 270
// degrees the item's box turned back about its centre (its width and height exchanged).
static Rect TextFrame(const Rect &R) {
    const int quarter = int(gExportRotation);
    if (quarter != 90 && quarter != 270) return R;
    const double cx = (R.left + R.right) / 2.0, cy = (R.top + R.bottom) / 2.0;
    const double halfWidth = (R.top - R.bottom) / 2.0, halfHeight = (R.right - R.left) / 2.0;
    return Rect{int32_t(std::trunc(cx - halfWidth)), int32_t(std::trunc(cy + halfHeight)),
                int32_t(std::trunc(cx + halfWidth)), int32_t(std::trunc(cy - halfHeight))};
}

static void WriteTextItem(int itemIndex, const Rect &R) {
    const Cmyk symbol = ItemSymbolColour(itemIndex);
    const Cmyk background = ItemBackground(itemIndex);
    if (!(gTextStyle & 128)) {
        if (!gTransparent && gOutputFormat != kFormatType3PostScript) {
            WriteFillColour(background);
            WriteFilledRectPath(R.left, R.top, R.right, R.bottom, 0);
        }
        WriteFillColour(symbol);
    } else {
        // Reversed: the box in the text colour, the text in the background colour.
        WriteFillColour(symbol);
        WriteFilledRectPath(R.left, R.top, R.right, R.bottom, 0);
        WriteFillColour(background);
    }
    // A Type 3 font's glyph carries no text objects.
    if (gOutputFormat == kFormatType3PostScript) return;
    // A text of no size takes the default size, as a barcode written as font text does: a font of
    // size 0 cannot be measured.
    if (gHumanFontSize == 0) gHumanFontSize = 10;
    SetScaledTextSize(gHumanFontSize, gHumanFontSize);
    const int size = int(std::trunc(gHumanTextScale * 1000000));
    WriteFontSelection(size, size, gHumanFontName, itemIndex);

    const std::string text = TextItemText(itemIndex);
    const int length = int(text.size());
    if (length == 0) return;
    const Rect frame = TextFrame(R);
    SetTextRotationCentre(gExportRotation != 0, (R.left + R.right) / 2.0, (R.top + R.bottom) / 2.0);
    const int w = MeasureTextOnPort(text.c_str(), length, gHumanFontSize, gHumanFontName);
    if (w > frame.right - frame.left || text.find('\r') != std::string::npos) {
        WriteWrappedText(&frame, text.c_str(), int16_t(gTextAboveAlign));
    } else {
        double ascent = 0;
        GetTextItemLineMetrics(gHumanFontName, gHumanFontSize, gTextStyle, &ascent, nullptr);
        const int y = int(std::trunc(frame.top - ascent));
        int x = frame.left;
        if (gTextAboveAlign == -1)
            x = frame.right - w;
        else if (gTextAboveAlign != 0 && gTextAboveAlign != 128)
            x = frame.left + (frame.right - frame.left - w) / 2;
        WriteTextOriginPoints(x, y);
        WriteTextRun(text.c_str(), 0, length - 1);
    }
    SetTextRotationCentre(false, 0, 0);
}

// A barcode of a bar height of at most 2 mm: its data as one line of text in the human-readable
// font, on a box of the font's size at the item's top, as the layout window draws it.
static void WriteFontTextBarcode(int itemIndex, const Rect &R) {
    if (gOutputFormat == kFormatType3PostScript) return;
    if (gHumanFontSize == 0) gHumanFontSize = 10;
    const int baseline = R.top - gHumanFontSize;
    WriteSymbolColour(kColourObjectStart);
    if (!gTransparent) {
        WriteFillColour(ItemBackground(itemIndex));
        WriteFilledRectPath(R.left, R.top, R.right, baseline, 0);
    }
    WriteSymbolColour(kColourFill);
    SetScaledTextSize(gHumanFontSize, gHumanFontSize);
    const int size = int(std::trunc(gHumanTextScale * 1000000));
    WriteFontSelection(size, size, gHumanFontName, -1);
    WriteTextOrigin(R.left * 100000, baseline * 100000);
    if (MakeBarcode() == 0) WriteCodeDataRun();
    if (gOverprint == 1 && !IsPdf()) ExportWriteText("1 O\r0 O\r");
}

// The drawing that follows turned by `angle` degrees counter-clockwise about (cx, cy), until
// EndTurn: a saved graphics state with the turn added to its matrix.
static void BeginTurn(int angle, double cx, double cy) {
    const int quarter = angle / 90;
    static const int kCos[] = {1, 0, -1, 0}, kSin[] = {0, 1, 0, -1};
    const int c = kCos[quarter & 3], s = kSin[quarter & 3];
    const double e = cx - c * cx + s * cy, f = cy - s * cx - c * cy;
    if (IsPdf())
        ExportFormat("q\r%d %d %d %d %f %f cm\r", c, s, -s, c, e, f);
    else
        ExportFormat("gsave\r[%d %d %d %d %f %f] concat\r", c, s, -s, c, e, f);
}

static void EndTurn() {
    ExportWriteText(IsPdf() ? "Q\r" : "grestore\r");
}

static void WriteItem(int itemIndex, const Rect &label) {
    const LayoutItem *item = ItemAt(itemIndex);
    if (!item) return;
    Rect R{};
    FlipRectVertically(label.bottom, &gItemRect, &R);
    // Texts and barcodes turn by quarter turns; any other angle is drawn unturned, as the layout
    // window does (which draws shapes unturned). The layout window turns an item of rotation a by
    // 360 - a counter-clockwise (a clockwise), and the export's angles turn counter-clockwise: the
    // export turns the item by 360 - a.
    const int angle = gRotation == 90 || gRotation == 270 ? 360 - gRotation : gRotation;
    const bool turned = angle == 90 || angle == 180 || angle == 270;
    switch (item->kind) {
    case kItemText:
        if (turned) SetExportRotation(200, &R, angle);
        WriteTextItem(itemIndex, R);
        if (turned) SetExportRotation(201, &R, angle);
        break;
    case kItemBarcode:
        if (IsFontTextBarcode()) {
            if (turned) SetExportRotation(200, &R, angle);
            WriteFontTextBarcode(itemIndex, R);
            if (turned) SetExportRotation(201, &R, angle);
        } else {
            MakeBarcode();
            // The symbol is drawn upright in the item's rectangle and turned about its centre, as
            // the layout window turns it.
            if (turned) BeginTurn(angle, (R.left + R.right) / 2.0, (R.top + R.bottom) / 2.0);
            WriteSymbolFrame(itemIndex, &label, 0, 0);
            if (turned) EndTurn();
        }
        break;
    default:
        WriteShapeItem(item->kind, R, itemIndex);
        break;
    }
}

// ---- WriteLayoutBody -------------------------------------------------------------------------

int WriteLayoutBody(double offsetX, double offsetY) {
    const bool glyph = gOutputFormat == kFormatType3PostScript;
    if (glyph) {
        ExportWriteText(kType3GlyphStart);
        gType3GlyphOpen = 1;
    }
    // Each label of a sheet is moved to its place: every item, not only its symbols.
    const bool moved = offsetX != 0 || offsetY != 0;
    if (moved) ExportFormat(IsPdf() ? "1 0 0 1 %f %f cm\r" : "%f %f translate\r", offsetX, offsetY);

    if (gSheet.labelWidth == 0) {
        // Single-code mode: the current settings are the symbol (the palette's, or the value a
        // batch has just made, which item 0 does not hold), in item 0's rectangle or alone in its
        // export box.
        Rect box{0, 0, int32_t(std::ceil(gExportBoxWidth)), int32_t(std::ceil(gExportBoxHeight))};
        WriteSymbolFrame(-1, ItemAt(0) ? &gItems[0]->bounds : &box, 0, 0);
    } else {
        const Rect label{0, 0, int32_t(uint32_t(gSheet.labelWidth) / 10), int32_t(uint32_t(gSheet.labelHeight) / 10)};
        for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
            if (!gItems[i]) continue;
            // Each item as the label shows it, its variable data merged as the printer's.
            if (gOutputLayout.loadDrawnItem)
                gOutputLayout.loadDrawnItem(i);
            else if (gOutputLayout.loadItemSettings)
                gOutputLayout.loadItemSettings(i);
            WriteItem(i, label);
        }
    }

    if (moved) ExportFormat(IsPdf() ? "1 0 0 1 %f %f cm\r" : "%f %f translate\r", -offsetX, -offsetY);
    if (glyph) {
        ExportWriteText(kType3GlyphEnd);
        gType3GlyphOpen = 0;
    }
    return WriteBodyEnd();
}
