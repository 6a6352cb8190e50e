// Label rendering: RenderLayout draws every item of the layout document at a label position, with
// the item's variable data applied, and in screen mode records the label as the layout picture;
// DrawItem draws text and barcode items (turned by rotation comments); the line and shape
// procedures of the drawing hooks; the scaling of the drawing metrics to the printer.
#include "layout/render.h"

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/printloop.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "layout/variable.h"
#include "layout/widgets.h"
#include "output/drawlinear.h"
#include "output/drawsymbol.h"
#include "output/globals/colours.h"
#include "output/outputlayout.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "output/symbolwidth.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "symbology/codetypes.h"
#include "symbology/maker.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "toolbox/controls.h"
#include "toolbox/files.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/piccomments.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/prompts.h"
#include "toolbox/rects.h"
#include "toolbox/scrap.h"
#include "toolbox/shapes.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"
#include "toolbox/textbox.h"
#include "toolbox/textcopy.h"
#include "toolbox/windows.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

int gLabelRepeatLeft = 1;
WindowPtr gExportCodeButton;
Rect gTextCaretRect;
int gThermalPrinting;
void (*gDrawLayoutWindowHook)();
void (*gDrawLayoutGridHook)(int x, int y);
void (*gPrintEpsPictureHook)(const unsigned char *fullName, int item);

static const char kVerticalTab = 11;
static const char kHowMany[] = "How Many";
static const OSType kPictureScrap = MakeOSType('P', 'I', 'C', 'T');

// The "Preview" window: its title and button come from the title list.
enum : int { kTitleList = 139, kPreviewTitle = 13, kExportCodeTitle = 28, kPreviewWindowKind = 777 };

constexpr int kLinkedTextRoom = 1024; // room a linked-text reference may grow into

// ---- Small helpers ----

// The length of the text up to its first vertical tab (or its end), at most limit.
static size_t LengthBeforeTab(const char *text, size_t limit) {
    size_t n = 0;
    while (n < limit && text[n] && text[n] != kVerticalTab)
        n++;
    return n;
}

static bool IsPrintMode(int mode) {
    return mode == kRenderPrinter || mode == kRenderThermal;
}

static bool IsTextOrBarcode(const LayoutItem *item) {
    return item->kind == kItemText || item->kind == kItemBarcode;
}

// The item's merge template or serial value is set (its first byte is the merge template's
// length byte, or the first character of the serial value).
static bool HasTemplate(const LayoutItem *item) {
    return item->itemTemplate[0] != 0;
}

static int ItemDataSource(const LayoutItem *item) {
    return item->humanSource / 2;
}

// Barcodes of these families are always drawn as symbols, whatever their bar height.
static bool DrawnAsSymbolOnly(int family) {
    return family == kFamilyRoyalMail || family == kFamilyPostnet || family == kFamilyDataBar ||
           family == kFamilyDataMatrix;
}

bool IsFontModeBarcode() {
    return gBarHeight > 0 && gBarHeight <= 2 && !DrawnAsSymbolOnly(gCodeFamily);
}

void SelectHumanFont(int size) {
    int16_t number = 0;
    GetFNum(gHumanFontName, &number);
    TextFont(number);
    TextFace(0);
    TextSize(size);
}

// The fore colour of the current item's background colour.
static void UseBackgroundColour() {
    SetForeColorCmyk(gBackgroundCyan, gBackgroundMagenta, gBackgroundYellow, gBackgroundBlack);
}

static int CodeDataLength() {
    return int(strnlen(gCodeData, kCodeDataSize - 1));
}

// Puts the pen at a position in device pixels (as GetPen reports it).
static void MovePenToDevice(const Point &p) {
    MoveToEx(gPortDC, p.h, p.v, nullptr);
    gPenH = p.h;
    gPenV = p.v;
}

// The clipping of a drawing context: a copy of its clip region, or none when it was unclipped.
struct SavedClip {
    HDC dc = nullptr;
    HRGN region = nullptr;
};

static SavedClip KeepClip() {
    SavedClip saved;
    saved.dc = gPortDC;
    if (!gPortDC) return saved;
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    if (region && GetClipRgn(gPortDC, region) == 1)
        saved.region = region;
    else if (region)
        DeleteObject(region);
    return saved;
}

// Gives the context its clipping back (no clip when it had none), if it is still the port's.
static void PutClipBack(const SavedClip &saved) {
    if (saved.dc && saved.dc == gPortDC) SelectClipRgn(gPortDC, saved.region);
}

static void ForgetClip(SavedClip &saved) {
    if (saved.region) DeleteObject(saved.region);
    saved.region = nullptr;
}

// ---- Scaling ----

void ScaleRect(Rect *r, double factor) {
    if (!r) return;
    r->left = TruncateCoordinate(r->left * factor);
    r->top = TruncateCoordinate(r->top * factor);
    r->right = TruncateCoordinate(r->right * factor);
    r->bottom = TruncateCoordinate(r->bottom * factor);
}

void ScaleDrawingMetrics(double factor) {
    ScaleRect(&gItemRect, factor);
    gInset = TruncateCoordinate(gInset * factor);
    gBwrMicrons = TruncateCoordinate(gBwrMicrons * factor);
    gHumanFontSize = TruncateCoordinate(gHumanFontSize * factor);
    gRequestedWidthMm = TruncateCoordinate(gRequestedWidthMm * factor);
    gExtraMargin = TruncateCoordinate(gExtraMargin * factor);
    gMagnification *= factor;
    gBarHeight *= factor;
    gBearerLineWidth *= factor;
    gBarHeightEntered *= factor;
}

// ---- The hook procedures ----

int DrawLineItem(int left, int top, int right, int bottom, int item) {
    (void)item;
    MoveTo(left, top);
    LineTo(right, bottom);
    return 0;
}

// Fills the shape in item n's background colour (unless transparent), then frames it in the
// symbol colour with the current pen.
static void DrawShapeItem(int left, int top, int right, int bottom, int item, void (*paint)(const Rect *),
                          void (*frame)(const Rect *)) {
    const Rect r{left, top, right, bottom};
    if (!gTransparent) {
        const LayoutItem *entry = GetLayoutItem(item);
        if (entry)
            SetForeColorCmyk(entry->background[1], entry->background[2], entry->background[3], entry->background[0]);
        else
            UseBackgroundColour();
        paint(&r);
    }
    UseSymbolColour();
    frame(&r);
}

int DrawRectItem(int left, int top, int right, int bottom, int item) {
    DrawShapeItem(left, top, right, bottom, item, PaintRect, FrameRect);
    return 0;
}

static void PaintRoundRect16(const Rect *r) {
    PaintRoundRect(r, 16, 16);
}

static void FrameRoundRect16(const Rect *r) {
    FrameRoundRect(r, 16, 16);
}

int DrawRoundRectItem(int left, int top, int right, int bottom, int item) {
    DrawShapeItem(left, top, right, bottom, item, PaintRoundRect16, FrameRoundRect16);
    return 0;
}

int DrawOvalItem(int left, int top, int right, int bottom, int item) {
    DrawShapeItem(left, top, right, bottom, item, PaintOval, FrameOval);
    return 0;
}

static void InstallRenderHooks() {
    gBarRectProc = PaintBarRect;
    gGlyphProc = DrawGlyph;
    gGlyphStringProc = DrawGlyphString;
    gLineProc = DrawLineItem;
    gRectItemProc = DrawRectItem;
    gRoundRectItemProc = DrawRoundRectItem;
    gOvalItemProc = DrawOvalItem;
}

static void RenderLayoutForHook(int h, int v, int mode) {
    RenderLayout(h, v, mode);
}

static void LoadItemAsDrawn(int n);

void InstallLayoutDrawingHooks() {
    InstallRenderHooks();
    gRenderLayoutHook = RenderLayoutForHook;
    // The vector export writes the items of the label through these, and names its file after
    // the layout.
    gOutputLayout.loadItemSettings = LoadItemSettings;
    gOutputLayout.loadDrawnItem = LoadItemAsDrawn;
    gOutputLayout.resolveLinkedText = ResolveLinkedText;
    gOutputLayout.documentName = gDocName;
}

// ---- Small services ----

int GetHumanTextSize(double *millimetres) {
    const int size = gHumanFontSize != 0 ? gHumanFontSize : CodeTypeLineSize();
    if (millimetres) {
        const int savedUnits = gUnits;
        gUnits = kUnitMm;
        *millimetres = ToDisplayUnits(size * 10.0);
        gUnits = savedUnits;
    }
    return size;
}

int StoreItemRepeatLeft(int n) {
    LayoutItem *item = GetLayoutItem(n);
    if (!item) return 0;
    const int left = std::clamp(gRepeatLeft, 0, 511); // nine bits
    item->layerFlags = int16_t(uint16_t((uint16_t(item->layerFlags) & 0x7F) | (left << 7)));
    return 0;
}

void MarkPenPosition() {
    PenState state;
    GetPenState(&state);
    PenSize(0, 0);
    MoveTo(0, 0);
    Line(0, 0);
    SetPenState(&state);
}

void ResetRenderGlobals() {
    gLabelRepeatLeft = 1;
    gExportCodeButton = nullptr;
    gTextCaretRect = Rect{0, 0, 0, 0};
    gThermalPrinting = 0;
    gDrawLayoutWindowHook = nullptr;
    gPreviewSymbolWidth = 0;
    gPreviewOverflow = Point{0, 0};
    gPreviewLabelRoom = 0;
    gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
    gPreviewScroll = Point{0, 0};
    gDrawLayoutGridHook = nullptr;
    gPrintEpsPictureHook = nullptr;
    gSingleCodeRefused = 0;
}

// ---- DrawItem ----

// Little-endian fields of the rotation comments' records.
static void Put16(unsigned char *at, int value) {
    at[0] = uint8_t(value & 0xFF);
    at[1] = uint8_t((value >> 8) & 0xFF);
}

// The text a text item shows, in a buffer with room for a linked text; empty when nothing is
// drawn.
static std::vector<char> ItemTextToDraw(const LayoutItem *item) {
    std::vector<char> text;
    if (gDataSource == kDataFixed) {
        const Handle block = item->extra;
        int32_t n = block ? GetHandleSize(block) : 0;
        const unsigned char *bytes = block ? HLock(block) : nullptr;
        while (n > 0 && bytes && bytes[n - 1] == 0)
            n--;
        text.assign(size_t(std::max(n, 0)) + kLinkedTextRoom + 1, 0);
        if (n > 0 && bytes) std::memcpy(text.data(), bytes, size_t(n));
        if (block) HUnlock(block);
        return text;
    }
    const char *source = gDataSource == kDataSerial ? gItemTemplate : item->data;
    const size_t limit = gDataSource == kDataSerial ? size_t(kItemTextSize - 1) : size_t(kItemFieldBytes - 1);
    const size_t own = LengthBeforeTab(source, limit);
    const int length = gCodeDataLength == 0 || gDataSource == kDataAskAtPrint ? int(own) : gCodeDataLength;
    if (length <= 0) return text;
    text.assign(own + kLinkedTextRoom + 1, 0);
    std::memcpy(text.data(), source, own);
    return text;
}

// The text box's alignment for the item's alignment: 128 justified, -1 right, 0 left, else centre.
static int16_t TextBoxAlignment(int align) {
    switch (align) {
    case 128:
        return kTextBoxJustified;
    case -1:
        return kTextBoxRight;
    case 0:
        return kTextBoxLeft;
    default:
        return kTextBoxCentre;
    }
}

static void DrawTextItem(const Rect *r, const LayoutItem *item) {
    if (!(gTextStyle & 128)) {
        if (!gTransparent) {
            UseBackgroundColour();
            PaintRect(r);
        }
        UseSymbolColour();
    } else {
        // Reverse: the rectangle in the symbol colour, the text in the background colour.
        UseSymbolColour();
        PaintRect(r);
        UseBackgroundColour();
    }
    int16_t number = 0;
    GetFNum(gHumanFontName, &number);
    TextFont(number);
    TextFace(gTextStyle);
    TextMode(1);
    TextSize(gHumanFontSize);

    std::vector<char> text = ItemTextToDraw(item);
    if (text.empty() || !text[0]) return;
    ResolveLinkedText(text.data(), int(text.size()));
    char fontName[kTextBoxFontNameSize];
    const size_t nameLength = std::min<size_t>(item->humanFont[0] ? uint8_t(item->humanFont[0]) : 0,
                                               std::min<size_t>(kTextBoxFontNameSize - 1, kItemFieldBytes - 2));
    std::memcpy(fontName, item->humanFont + 1, nameLength);
    fontName[nameLength] = 0;
    // Bold, italic and underline are the text box's styles; outline and reverse are not.
    DrawTextBox(text.data(), -1, *r, fontName, int16_t(gHumanFontSize), int16_t(gTextStyle & 7), 0,
                TextBoxAlignment(item->textAlign), 0);
}

int DrawItem(int centreH, int centreV, int flags, double angle, Rect *r, int itemIndex, int mode, int kind) {
    (void)mode;
    LayoutItem *item = GetLayoutItem(itemIndex);
    if (!r || !item) return 0;
    Point pen;
    GetPen(&pen);
    const int turn = 360 - int(angle);
    Handle rotation = NewHandle(8);
    Handle centre = NewHandle(8);
    if (rotation) {
        unsigned char *p = HLock(rotation);
        Put16(p, flags);
        Put16(p + 2, turn);
        StoreLittleEndian32(p + 4, Long2Fix(turn));
        HUnlock(rotation);
    }
    if (centre) {
        unsigned char *p = HLock(centre);
        StoreLittleEndian32(p, Long2Fix(centreV));
        StoreLittleEndian32(p + 4, Long2Fix(centreH));
        HUnlock(centre);
    }
    const bool turned = angle != 0;
    if (turned) {
        MarkPenPosition();
        MovePenToDevice(pen);
        if (gThermalPrinting != 1) {
            PicComment(kRotateCenter, 8, centre);
            PicComment(kRotateBegin, 8, rotation);
        }
    }
    PenMode(23);

    if (kind == kItemText) {
        DrawTextItem(r, item);
    } else if (kind == kItemBarcode) {
        int right = 0, bottom = 0;
        DrawSymbol(r->left, r->top, &right, &bottom, itemIndex);
    }

    if (turned && gThermalPrinting != 1) PicComment(kRotateEnd, 0, nullptr);
    PenMode(1);
    DisposeHandle(rotation);
    DisposeHandle(centre);

    if (gItemSelected) {
        const Rect &stored = item->bounds;
        gTextCaretRect = Rect{stored.left, stored.top - gHumanFontSize, stored.left + 1, stored.top + 1};
        if (turned) RotateRect(&gTextCaretRect, pen.h + centreH, pen.v + centreV, -double(turn), 0, 0);
    }
    MovePenToDevice(pen);
    return 0;
}

// ---- The variable data of an item ----

// The merge of the item's template with the current import record becomes its data text, padded
// with zeros on the left to the item's data length when it has one.
static void MergeIntoItemData(LayoutItem *item) {
    char merged[kItemFieldBytes];
    MergeImportFields(merged, kItemFieldBytes, item->itemTemplate);
    const int width = std::min<int>(item->dataLength, kItemFieldBytes - 1);
    if (width > 0) PadLeftWithZeros(merged, int(std::strlen(merged)), width);
    std::memcpy(item->data, merged, std::strlen(merged) + 1);
}

// The item's data text becomes the code data (split, the second field taken apart), padded with
// zeros on the left to the length the item asks for; without one the lengths are the text's.
static void TakeItemDataAsCode(const LayoutItem *item) {
    const int wanted = gCodeDataLength;
    char data[kItemFieldBytes];
    CopyCut(data, sizeof data, item->data);
    std::string second(gSecondField, strnlen(gSecondField, kCodeDataSize - 1));
    SplitCodeText(data, int(std::strlen(data)), second.c_str(), int(second.size()));
    if (wanted > 0) {
        const int width = std::min(wanted, kCodeDataSize - 1);
        PadLeftWithZeros(gCodeData, CodeDataLength(), width);
        gCodeDataLength = width;
    } else {
        gCodeDataLength = CodeDataLength();
        gHumanTextLength = gCodeDataLength;
    }
}

// The logo bytes of the details file as a picture, when they are an enhanced metafile; else null.
PicHandle PictureFromLogo(Handle logo) {
    constexpr int32_t kHeaderBytes = 88;
    constexpr uint32_t kLargestLogo = 64u << 20;
    // The handle's size is counted to its last non-zero byte: the metafile's own count says how
    // long it is (its last bytes may be zero).
    const int32_t trimmed = GetHandleSize(logo);
    if (trimmed < kHeaderBytes) return nullptr;
    const unsigned char *bytes = HLock(logo);
    auto get32 = [bytes](int at) {
        return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16) |
               (uint32_t(bytes[at + 3]) << 24);
    };
    const bool metafile = get32(0) == 1 && get32(40) == 0x464D4520; // the header record, " EMF"
    const uint32_t claimed = metafile ? get32(48) : 0;
    std::vector<unsigned char> copy;
    if (claimed >= uint32_t(trimmed) && claimed <= kLargestLogo) {
        copy.assign(claimed, 0); // the zeros past the trimmed count come back
        std::memcpy(copy.data(), bytes, size_t(trimmed));
    }
    HUnlock(logo);
    return copy.empty() ? nullptr : SetEnhMetaFileBits(UINT(copy.size()), copy.data());
}

// The personal detail named by the item's source name replaces a text or barcode item's data (and
// a text item's text block); a logo becomes a picture item's picture when its bytes are one.
static void ApplyPersonalDetail(LayoutItem *item) {
    Str255 detail{};
    Handle logo = NewHandle(0);
    ReadPersonalDetail(gItemSourceName, detail, logo);
    const int n = detail[0];
    const char *text = reinterpret_cast<const char *>(detail + 1);
    if (IsTextOrBarcode(item)) {
        CopyCut(item->data, kItemFieldBytes, text);
        CopyCut(gCodeData, kCodeDataSize, text);
        CopyCut(gHumanText, kCodeDataSize, text);
        // A barcode item's extra data is its picture, never a text block.
        if (item->kind == kItemText) {
            if (!item->extra) item->extra = NewHandle(n + 2);
            if (item->extra) {
                SetHandleSize(item->extra, n + 2);
                if (GetHandleSize(item->extra) > 0 || n == 0) {
                    unsigned char *block = HLock(item->extra);
                    if (block) {
                        std::memset(block, 0, size_t(n) + 2);
                        std::memcpy(block, text, size_t(n));
                    }
                    HUnlock(item->extra);
                }
            }
            gItemText = item->extra;
        }
        gCodeDataLength = n;
        gHumanTextLength = n;
    } else if (item->kind == kItemPicture && gItemSourceName[1] == 'L' && ItemHoldsPicture(item)) {
        PicHandle picture = PictureFromLogo(logo);
        if (picture) {
            KillPicture(GetItemPicture(item));
            SetItemPicture(item, picture);
            gItemText = item->extra;
        }
    }
    DisposeHandle(logo);
}

static bool UsesPersonalDetail() {
    const int n = gItemSourceName[0];
    return n > 0 && !(n == 7 && std::memcmp(gItemSourceName + 1, "Default", 7) == 0);
}

// The repeat state brought inside 1..count (a stored state outside it restarts the count).
static void NormaliseRepeatLeft() {
    if (gRepeatCount > 1 && (gRepeatLeft < 1 || gRepeatLeft > gRepeatCount)) gRepeatLeft = gRepeatCount;
}

// One label's step of the repeat count: the state counted down, and true when it ran out (the
// value then changes); stored in item n.
static bool CountDownRepeat(int n) {
    NormaliseRepeatLeft();
    gRepeatLeft--;
    const bool ranOut = gRepeatLeft <= 0;
    if (ranOut) gRepeatLeft = gRepeatCount;
    StoreItemRepeatLeft(n);
    return ranOut;
}

// The question at print time: asked again until answered, on the first label of each repeat. The
// answer becomes the item's data. False when the question was cancelled.
static bool AskAtPrint(int n, LayoutItem *item) {
    NormaliseRepeatLeft();
    if (gRepeatCount <= 1 || gRepeatCount == gRepeatLeft) {
        const int wanted = gCodeDataLength;
        do {
            gCodeData[0] = 0;
            AskString(gAskPrompt, gCodeData, "", gAskLabelCount == 1 ? kHowMany : "", kCodeDataSize);
            if (std::strcmp(gAnswerChoice, "O") != 0) return false;
        } while (gCodeData[0] == 0);
        CopyCut(item->data, kItemFieldBytes, gCodeData);
        gCodeDataLength = wanted;
        if (item->kind == kItemBarcode) {
            // Taken as typed data is: split (separators dropped) and padded.
            TakeItemDataAsCode(item);
        } else if (wanted > 0) {
            const int width = std::min(wanted, kItemFieldBytes - 1);
            PadLeftWithZeros(gCodeData, CodeDataLength(), width);
        } else {
            gCodeDataLength = CodeDataLength();
        }
        CopyCut(item->data, kItemFieldBytes, gCodeData);
        CopyCut(gHumanText, kCodeDataSize, gCodeData);
        gHumanTextLength = CodeDataLength();
    }
    if (gRepeatCount > 1) CountDownRepeat(n);
    return true;
}

// The serial number drawn: prefix + counter + suffix.
static void ComposeSerial(const char *counter) {
    std::string composed = std::string(gSerialPrefix) + counter + gSerialSuffix;
    CopyCut(gCodeData, kCodeDataSize, composed.c_str());
    CopyCut(gHumanText, kCodeDataSize, composed.c_str());
    CopyCut(gItemTemplate, kItemTextSize, composed.c_str());
    gCodeDataLength = CodeDataLength();
    gHumanTextLength = int(strnlen(gHumanText, kCodeDataSize - 1));
}

// After a printed label: the item's counter steps (every label, or once per repeat count) and its
// data text and template become the next value, so that the next label, and the next job after
// the layout is saved, take the next number (past the serial page's end too); the end text only
// when the number outgrows its width.
static void StepItemSerial(int n, LayoutItem *item, const char *counter) {
    const int affix = int(std::strlen(gSerialPrefix) + std::strlen(gSerialSuffix));
    char next[kItemTextSize];
    CopyCut(next, sizeof next, counter);
    const bool step = gRepeatCount <= 1 || CountDownRepeat(n);
    if (step && CountSerialOn(item->serialIncrement, item->dataLength - affix - 1, gSerialBase, next) != 0) next[0] = 0;
    std::string value = next[0] ? next : std::string(item->serialEnd, LengthBeforeTab(item->serialEnd, 254));
    value += kVerticalTab;
    value += gSerialPrefix;
    value += kVerticalTab;
    value += gSerialSuffix;
    CopyCut(item->data, kItemFieldBytes, value.c_str());
    std::memcpy(item->itemTemplate, item->data, kItemFieldBytes);
}

// ---- Drawing the items ----

// Stores the drawn rectangle (without the label's offset) as item n's rectangle. A single code
// is drawn in hundredths of a millimetre, but an item's rectangle is in points, as Save Output
// reads it for the PDF page and the raster sizes: it is stored converted.
static void StoreDrawnRect(LayoutItem *item, int x, int y) {
    item->bounds = gItemRect;
    OffsetRect(&item->bounds, -x, -y);
    if (gSheet.labelWidth == 0) {
        Rect &r = item->bounds;
        r = Rect{r.left * 72 / 2540, r.top * 72 / 2540, (r.right * 72 + 2539) / 2540, (r.bottom * 72 + 2539) / 2540};
    }
}

static void DrawBarcodeItem(int n, LayoutItem *item, int x, int y, int mode) {
    gInset = std::min(gInset, kMaxInsetOrMargin);
    gExtraMargin = std::min(gExtraMargin, kMaxInsetOrMargin);
    if (MakeBarcode() != 0) return;
    if (IsFontModeBarcode()) {
        if (gHumanFontSize == 0) gHumanFontSize = 10;
        SelectHumanFont(gHumanFontSize);
        const int length = CodeDataLength();
        gItemRect.right = gItemRect.left + TextWidth(gCodeData, 0, length);
        gItemRect.bottom = gItemRect.top + gHumanFontSize;
        // Kept only from the screen: the print modes' rectangle is scaled to the printer.
        if (mode == kRenderScreen) StoreDrawnRect(item, x, y);
        if (!gTransparent) {
            UseBackgroundColour();
            PaintRect(&gItemRect);
            UseSymbolColour();
            PenMode(1);
        }
        UseSymbolColour();
        MoveTo(gItemRect.left, gItemRect.bottom);
        DrawText(gCodeData, 0, length);
        return;
    }
    Rect bounds;
    MeasureSymbolBounds(&bounds, nullptr);
    gItemRect.right = gItemRect.left + (bounds.right - bounds.left);
    gItemRect.bottom = gItemRect.top + (bounds.bottom - bounds.top);
    if (mode == kRenderScreen) StoreDrawnRect(item, x, y);
    MoveTo(gItemRect.left, gItemRect.top);
    DrawItem((gItemRect.right - gItemRect.left) / 2, (gItemRect.bottom - gItemRect.top) / 2, 0, gRotation, &gItemRect,
             n, mode, kItemBarcode);
}

// The full name of an EPS picture item: its folder text and its file name (both Str255).
static void EpsFullName(const LayoutItem *item, Str255 name) {
    const size_t folder = std::min<size_t>(uint8_t(item->secondField[0]), kItemFieldBytes - 1);
    const size_t file = std::min<size_t>(uint8_t(item->data[0]), kItemFieldBytes - 1);
    const size_t n = std::min<size_t>(folder + file, 255);
    std::memset(name, 0, sizeof(Str255));
    std::memcpy(name + 1, item->secondField + 1, std::min(folder, n));
    if (n > folder) std::memcpy(name + 1 + folder, item->data + 1, n - folder);
    name[0] = uint8_t(n);
}

static void DrawPictureItem(int n, LayoutItem *item, int mode, const Rect &pointsRect) {
    const int kind = item->barHeight;
    UseBlack();
    SavedClip clip = KeepClip();
    if (kind == kPictureClipped) {
        // Inside the clip already set (a printed label's cell): the item's rectangle narrows it.
        ClipRect(&gItemRect);
        if (clip.region) ExtSelectClipRgn(gPortDC, clip.region, RGN_AND);
    }
    if (kind == kPictureEps) PicComment(kPostScriptBegin, 0, nullptr);
    // An EPS item's extra data is the EPS text, not a picture.
    PicHandle picture = ItemHoldsPicture(item) ? GetItemPicture(item) : nullptr;
    if (picture) {
        // The item's rectangle is in the units of the drawing under way: while the layout picture
        // records, it is played as it is (not as the layout window plays pictures).
        const ScaleMode saved = gScaleMode;
        if (gScaleMode == kScalePicture) gScaleMode = kScaleNone;
        DrawPicture(picture, &gItemRect);
        gScaleMode = saved;
    } else if (kind == kPictureEps) {
        PenSize(1, 1);
        FrameRect(&gItemRect);
        MoveTo(gItemRect.left, gItemRect.top);
        LineTo(gItemRect.right, gItemRect.bottom);
        MoveTo(gItemRect.right, gItemRect.top);
        LineTo(gItemRect.left, gItemRect.bottom);
    } else if (kind == kPictureTextFile && mode != kRenderScreen) {
        Rect turned = pointsRect;
        RotateRectByAngle(&turned);
        char path[kItemFieldBytes];
        CopyCut(path, sizeof path, item->data);
        DrawImageFile(path, &turned, gRotation, mode);
    }
    if (kind == kPictureEps) PicComment(kPostScriptEnd, 0, nullptr);
    PutClipBack(clip);
    PenNormal();
    if (kind == kPictureEps) {
        Str255 name;
        EpsFullName(item, name);
        if (gPrintEpsPictureHook) gPrintEpsPictureHook(name, n);
        PutClipBack(clip);
        PenNormal();
    }
    ForgetClip(clip);
}

static void DrawItemByKind(int n, LayoutItem *item, int x, int y, int mode, bool pressJob, const Rect &pointsRect) {
    const int pen = int(gBearerLineWidth);
    const Rect &r = gItemRect;
    switch (item->kind) {
    case kItemText:
        if (pressJob && gDataSource != kDataFixed) break;
        MoveTo(r.left, r.top);
        DrawItem((r.right - r.left) / 2, (r.bottom - r.top) / 2, 0, gRotation, &gItemRect, n, mode, kItemText);
        PenNormal();
        break;
    case kItemBarcode:
        if (pressJob && gDataSource != kDataFixed) break;
        DrawBarcodeItem(n, item, x, y, mode);
        break;
    case kItemPicture:
    case kItemBackground:
        DrawPictureItem(n, item, mode, pointsRect);
        break;
    case kItemRect:
    case kItemRectFilled:
    case kItemOval:
    case kItemOvalFilled:
    case kItemRoundRect:
    case kItemRoundRectFilled: {
        if (!gTransparent) UseBackgroundColour();
        UseSymbolColour();
        PenSize(pen, pen);
        ShapeItemProc proc = gRectItemProc;
        if (item->kind == kItemOval || item->kind == kItemOvalFilled) proc = gOvalItemProc;
        if (item->kind == kItemRoundRect || item->kind == kItemRoundRectFilled) proc = gRoundRectItemProc;
        proc(r.left, r.top, r.right, r.bottom, n);
        break;
    }
    case kItemLine:
        UseSymbolColour();
        PenSize(pen, pen);
        gLineProc(r.left, r.top, r.right, r.bottom, n);
        break;
    default:
        break;
    }
}

// ---- RenderLayout ----

// Reads the first record of the chosen import file, so that the screen shows it.
static void ReadFirstImportRecord() {
    if (gImportFileName[0] == 0) return;
    Str255 name;
    std::memcpy(name, gImportFileName, size_t(gImportFileName[0]) + 1);
    name[name[0] + 1] = 0;
    int16_t refNum = 0;
    if (HOpen(gImportFileRef, gImportFileDirId, name, fsRdPerm, &refNum) != noErr) return;
    gImportRefNum = refNum;
    ReadImportRecord();
    FSClose(refNum);
    gImportRefNum = 0;
}

// Mode 0 with an import item: the data text from the merge (or the template's text when no
// import file is named), then taken as the code data.
static void ApplyScreenImport(LayoutItem *item, bool labelSize) {
    if (labelSize) {
        if (gImportFileName[0] != 0) {
            char merged[kItemFieldBytes];
            MergeImportFields(merged, kItemFieldBytes, item->itemTemplate);
            std::memcpy(item->data, merged, std::strlen(merged) + 1);
        } else {
            const size_t n = std::min<size_t>(uint8_t(item->itemTemplate[0]), kItemFieldBytes - 2);
            std::memmove(item->data, item->itemTemplate + 1, n);
            item->data[n] = 0;
        }
    }
    TakeItemDataAsCode(item);
}

// Item n's settings with its variable data as the layout window draws the label: the merged
// record, the personal detail, and (with a label size) the serial number with its prefix and
// suffix. A question asked at print time shows the item's last answer.
static void LoadItemAsDrawn(int n) {
    LayoutItem *item = GetLayoutItem(n);
    LoadItemSettings(n);
    if (!item) return;
    const bool labelSize = gSheet.labelWidth != 0;
    const bool textOrCode = IsTextOrBarcode(item);
    if (textOrCode && gDataSource == kDataImport && HasTemplate(item)) ApplyScreenImport(item, labelSize);
    if (UsesPersonalDetail()) ApplyPersonalDetail(item);
    if (labelSize && textOrCode && gDataSource == kDataSerial && HasTemplate(item)) {
        char counter[kItemTextSize];
        CopyCut(counter, sizeof counter, gCodeData);
        ComposeSerial(counter);
    }
}

// The symbol's frame and window rectangle in single-code mode (item 0 alone). False when the
// barcode is refused.
static bool MeasureSingleCode(int mode, Rect *frame, Rect *window) {
    LoadItemSettings(0);
    LayoutItem *item = GetLayoutItem(0);
    if (mode == kRenderScreen && item && IsTextOrBarcode(item) && gDataSource == kDataImport && HasTemplate(item))
        ApplyScreenImport(item, false);
    if (MakeBarcode() == 1) return false;
    MeasureSymbolBounds(frame, window);
    if (IsFontModeBarcode()) {
        if (gHumanFontSize == 0) gHumanFontSize = 10;
        SelectHumanFont(gHumanFontSize);
        const int width = TextWidth(gCodeData, 0, CodeDataLength());
        const int size = gHumanFontSize;
        *frame = Rect{0, 0, width, size};
        if (gRotation == 0 || gRotation == 180)
            *window = Rect{200, 60, 200 + width, 60 + size};
        else
            *window = Rect{200, 60, 200 + size, 60 + width};
    }
    if (gRotation != 0 && gRotation != 180) {
        frame->bottom = frame->right;
        window->bottom = window->right;
    }
    return true;
}

// The least a small screen leaves the Preview window.
static const int kPreviewMinWidth = 200, kPreviewMinHeight = 120;

int gPreviewSymbolWidth;

// The least width that shows the Preview window's title with its caption buttons, its header (the
// code's name and text), its size labels and its Export button whole. A header wider than `room`
// (what the screen leaves the window) is cut at the window's edge however wide the window is, so
// it widens nothing: the window keeps to its symbol, which it would otherwise leave off to one side.
static int PreviewContentWidth(int room) {
    const std::string header =
        std::string(gCodeTypeName, strnlen(gCodeTypeName, sizeof gCodeTypeName)) + " " +
        std::string(gHumanText,
                    size_t(std::max(0, std::min<int>(gHumanTextLength, int(strnlen(gHumanText, kCodeDataSize))))));
    const int headerWidth = MeasureTextWidth(header.c_str(), "Geneva", 9) + 16;
    int width = headerWidth <= room ? headerWidth : 0;
    char title[256] = {};
    GetIndString(reinterpret_cast<unsigned char *>(title), kTitleList, kPreviewTitle);
    width = std::max<int>(width, MeasureTextWidth(title, "Geneva", 9) + 4 * GetSystemMetrics(SM_CXSIZE) + 40);
    if (gShowItemSize > 0) width = std::max<int>(width, 64 + MeasureTextWidth("Image Size", "Geneva", 9) + 24);
    return std::max(width, 120 + 40); // the Export button and room beside it
}

Point gPreviewOverflow;
int gPreviewLabelRoom;
ControlHandle gPreviewHScrollBar;
ControlHandle gPreviewVScrollBar;
Point gPreviewScroll;

static const int kScrollBarProc = 16;
static const int kScrollBarDepth = 15;

// One scroll bar of the Preview window at r (window units): made when the symbol goes `overflow`
// beyond that edge of the window, its range that overflow, its value the part scrolled past (kept
// while the window is drawn again); taken away when the window shows the symbol whole.
static void PlacePreviewScrollBar(ControlHandle *bar, int32_t overflow, const Rect &r, int32_t *scrolled) {
    if (*bar && !(IsWindow(*bar) && GetParent(*bar) == gLayoutWindow)) *bar = nullptr;
    if (overflow <= 0) {
        if (*bar) DestroyWindow(*bar);
        *bar = nullptr;
        *scrolled = 0;
        return;
    }
    const int16_t maximum = int16_t(std::min<int32_t>(overflow, INT16_MAX));
    *scrolled = std::clamp<int32_t>(*scrolled, 0, maximum);
    if (!*bar) {
        *bar = NewControl(gLayoutWindow, &r, nullptr, 1, 0, 0, maximum, kScrollBarProc, 0);
        if (*bar) ShowControl(*bar);
    } else {
        MoveWindow(*bar, r.left, r.top, 0);
        SetWindowPixelSize(*bar, TruncateCoordinate((r.right - r.left) * gZoomFactor),
                           TruncateCoordinate((r.bottom - r.top) * gZoomFactor));
        SetControlMaximum(*bar, maximum);
    }
    SetControlValue(*bar, *scrolled);
}

// The Preview window's scroll bars: along the bottom edge (in the strip below the size lines) when
// the symbol is wider than the window, along the right edge below the header strip when it is
// higher.
static void PlacePreviewScrollBars() {
    Rect port;
    GetPortRect(gLayoutWindow, &port);
    const int32_t w = port.right, h = port.bottom;
    const bool across = gPreviewOverflow.h > 0, down = gPreviewOverflow.v > 0;
    PlacePreviewScrollBar(&gPreviewHScrollBar, gPreviewOverflow.h,
                          Rect{0, h - kScrollBarDepth, w - (down ? kScrollBarDepth : 0), h}, &gPreviewScroll.h);
    PlacePreviewScrollBar(&gPreviewVScrollBar, gPreviewOverflow.v,
                          Rect{w - kScrollBarDepth, gLayoutHeaderHeight, w, h - (across ? kScrollBarDepth : 0)},
                          &gPreviewScroll.v);
}

// Mode 0: the layout window sized to the symbol, or the "Preview" window opened.
static void FitLayoutWindow(const Rect &window, bool labelSize) {
    Rect r = window;
    if (gShowItemSize > 0) {
        r.right += 64;
        r.bottom += 64 + gLayoutHeaderHeight;
    }
    // The text of a two-dimensional symbol takes more room below it.
    r.bottom += IsTwoDimensionalFamily(gCodeFamily) && gHumanReadable == 1 ? 60 : 40;
    // A low symbol's window grows until its size lines down the sides (the right one ends above
    // the text) have room for their labels.
    gPreviewLabelRoom = 0;
    if (gShowItemSize > 0 && !labelSize) {
        const int text = gHumanReadable == 1 ? GetHumanTextSize(nullptr) : 0;
        gPreviewLabelRoom = std::max(0, LeastVerticalDimensionLength() + text - (window.bottom - window.top));
        r.bottom += gPreviewLabelRoom;
    }
    // Never beyond the screen, so that its Export button and close box stay where a person can
    // reach them; a symbol larger than that keeps its size, and the window scrolls.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN) - r.left - 8;
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN) - r.top - 8;
    // A small symbol sits in the middle of a window as wide as its title, header and labels.
    gPreviewSymbolWidth = labelSize ? 0 : window.right - window.left;
    if (!labelSize)
        r.right = std::max<int32_t>(r.right, r.left + PreviewContentWidth(std::max(kPreviewMinWidth, screenWidth)));
    const int32_t wholeHeight = r.bottom - r.top;
    r.bottom = r.top + std::min(wholeHeight, std::max(kPreviewMinHeight, screenHeight));
    // A symbol higher than the screen leaves room for the scroll bar along the right edge.
    const int32_t wholeWidth = r.right - r.left + (r.bottom - r.top < wholeHeight ? kScrollBarDepth : 0);
    r.right = r.left + std::min(wholeWidth, std::max(kPreviewMinWidth, screenWidth));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (gLayoutWindow) {
        if (labelSize) return;
        gPreviewOverflow = Point{wholeWidth - w, wholeHeight - h};
        SizeWindow(gLayoutWindow, w, h, 0);
        Rect port;
        GetPortRect(gLayoutWindow, &port);
        ClipRect(&port);
        InvalLayoutRect(0, port);
        if (gExportCodeButton) MoveWindow(gExportCodeButton, w / 2 - 60, h - 55, 0);
        PlacePreviewScrollBars();
        return;
    }
    gPreviewOverflow = labelSize ? Point{0, 0} : Point{wholeWidth - w, wholeHeight - h};
    gPreviewScroll = Point{0, 0};
    gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
    gLayoutWindow = NewWindowFromIndString(&r, kTitleList, kPreviewTitle, 1, kPreviewWindowKind, nullptr, 0, 0);
    if (!gLayoutWindow) return;
    gExportCodeButton =
        NewButtonFromIndString(gLayoutWindow, w / 2 - 60, h - 55, w / 2 + 60, h - 35, kTitleList, kExportCodeTitle);
    PlacePreviewScrollBars();
    BringToFront(gLayoutWindow);
}

int gSingleCodeRefused;
char gLabelCodeRefusal[300];

// A label's code refused while a job prints it: the type's message with the data it was refused
// for (the drawing of a label layout raises no message of its own).
static void ReportRefusedLabelCode() {
    const std::string data(gCodeData, strnlen(gCodeData, size_t(std::clamp(gCodeDataLength, 0, kCodeDataSize - 1))));
    const std::string text = std::string(LastRefusalMessage()) + " (" + data + ")";
    CopyCut(gLabelCodeRefusal, sizeof gLabelCodeRefusal, text.c_str());
    AlertText(text.c_str());
}

int RenderLayout(int x, int y, int mode) {
    InstallRenderHooks();
    // A single code is made to be measured and again to be drawn: the second make may take the
    // first's costly choices again.
    SymbolReuseScope reuse;
    gSingleCodeRefused = 0;
    const bool labelSize = gSheet.labelWidth != 0;
    const bool print = IsPrintMode(mode);
    const bool screen = mode == kRenderScreen;

    WindowPtr savedPort = nullptr;
    WindowPtr drawPort = nullptr;
    if (screen) {
        GetPort(&savedPort);
        drawPort = gLayoutWindow ? gLayoutWindow : gMainWindow;
        SetPort(drawPort);
    }
    SavedClip portClip = KeepClip();

    if (screen && labelSize) ReadFirstImportRecord();

    Rect frame{0, 0, 0, 0};
    Rect window{0, 0, 0, 0};
    bool failed = false;
    if (labelSize) {
        const int32_t width = int32_t(uint32_t(gSheet.labelWidth) / 10);
        const int32_t height = int32_t(uint32_t(gSheet.labelHeight) / 10);
        window = Rect{200, 60, width + 216, height + 76};
        frame = Rect{0, 0, width, height};
    } else if (!MeasureSingleCode(mode, &frame, &window)) {
        failed = true;
        gSingleCodeRefused = 1;
        if (gLayoutWindow) {
            const WindowPtr closed = gLayoutWindow;
            DisposeWindow(gLayoutWindow);
            gLayoutWindow = nullptr;
            gExportCodeButton = nullptr;
            gPreviewHScrollBar = gPreviewVScrollBar = nullptr;
            if (savedPort == closed) savedPort = nullptr;
            if (drawPort == closed) {
                drawPort = gMainWindow;
                SetPort(drawPort);
                portClip = SavedClip{};
            }
        }
        // The previous symbol's picture must not be taken for this one's.
        if (screen) gOutputPicture = KillPicture(gOutputPicture);
    }

    if (screen && !failed && gHideBatchDialogs == 0 && gNoLengthCheck != 1) FitLayoutWindow(window, labelSize);

    bool recording = false;
    if ((screen || mode == kRenderThermal) && !failed) {
        if (screen) {
            gOutputPicture = KillPicture(gOutputPicture);
            Rect pictureFrame = frame;
            OpenPicture(&pictureFrame);
            recording = true;
        }
        PenMode(0);
        if (gSheet.labelWidth != 0 && gSheet.labelHeight != 0) {
            DrawLabelShape(x, y, mode);
            if (screen && gShowGrid == 1 && gDrawLayoutGridHook) gDrawLayoutGridHook(x, y);
        }
    }

    const bool pressJob = gOutputKind == 2 && gPostScriptVariant == 0 && gOutputFormat == 25 && mode > 0;
    const int quiet = gDrawingLabelLayout;
    if (labelSize) gDrawingLabelLayout = 1;
    int result = 0;
    for (int i = 0; !failed && i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        LayoutItem *item = GetLayoutItem(i);
        if (!item) continue;
        const bool textOrCode = IsTextOrBarcode(item);
        const bool advance = print && gLabelRepeatLeft == 1;
        // The print loop reads a record on the first label of each repeat group: it is merged
        // there, and the question at print time asked there, so that every label of the group
        // carries it (the last one alone would leave the first labels with the template or the
        // record or answer before).
        const bool firstOfGroup = print && gLabelRepeatLeft == std::max(1, gRepeatEachLabel);
        const bool printImport = firstOfGroup && textOrCode && HasTemplate(item) && ItemDataSource(item) == kDataImport;
        if (printImport) MergeIntoItemData(item);
        LoadItemSettings(i);
        if (printImport && gCodeDataLength == 0) {
            gCodeDataLength = int(strnlen(item->data, kItemFieldBytes - 1));
            gHumanTextLength = gCodeDataLength;
        }
        if (screen && textOrCode && gDataSource == kDataImport && HasTemplate(item)) ApplyScreenImport(item, labelSize);
        if (UsesPersonalDetail()) ApplyPersonalDetail(item);

        char counter[kItemTextSize];
        CopyCut(counter, sizeof counter, gCodeData);
        if (labelSize && textOrCode) {
            if (gDataSource == kDataAskAtPrint) {
                if (firstOfGroup && !AskAtPrint(i, item)) {
                    // Cancelled: this label stays unfinished and the print job that asked stops.
                    gPrintContinue = 0;
                    result = 1;
                    break;
                }
            } else if (gDataSource == kDataSerial && HasTemplate(item)) {
                ComposeSerial(counter);
            }
        }

        OffsetRect(&gItemRect, x, y);
        const Rect pointsRect = gItemRect;
        if (print) ScaleDrawingMetrics(gPrintScale);
        const bool guide = (gItemLayer & 1) != 0;
        if (gRotation != 0 && gRotation != 90 && gRotation != 180 && gRotation != 270) gRotation = 0;
        const unsigned refusals = RefusalCount();
        if (screen || !guide) DrawItemByKind(i, item, x, y, mode, pressJob, pointsRect);
        // A code made from a serial number, an import record or a print-time answer that its type
        // refuses: the job stops with the type's message and the data, instead of printing the
        // label without its code (the job's serial numbers and records are then left as they were).
        if (print && labelSize && item->kind == kItemBarcode && gDataSource != kDataFixed &&
            RefusalCount() != refusals) {
            ReportRefusedLabelCode();
            gPrintContinue = 0;
            result = 1;
            break;
        }

        if (advance && textOrCode && !pressJob && HasTemplate(item) && gDataSource == kDataSerial)
            StepItemSerial(i, item, counter);
    }
    gDrawingLabelLayout = quiet;
    // The loop leaves the last item's settings current. The palette edits the selection and
    // stores the current settings into it, so the first selected item's become current again.
    if (screen && gSheet.labelWidth != 0)
        for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++)
            if (GetLayoutItem(i) && GetLayoutItem(i)->selected) {
                LoadItemSettings(i);
                break;
            }
    // A single code was drawn in hundredths of a millimetre; the current rectangle goes back to
    // the item's, in points, as Save Output and the palette read it.
    if (screen && gSheet.labelWidth == 0 && GetLayoutItem(0)) gItemRect = GetLayoutItem(0)->bounds;

    PenMode(0);
    TextMode(0);
    const RGBColor black{0, 0, 0};
    RGBForeColor(&black);
    if (recording) {
        gOutputPicture = ClosePicture();
        SetPort(drawPort);
        if (gOutputKind == 0 && gOutputPicture) {
            PutScrapPicture(0, kPictureScrap, gOutputPicture, &frame);
            NotifyScrapChanged();
        }
    }
    SetFontFlag(0);
    RGBForeColor(&black);
    PenNormal();
    PutClipBack(portClip);
    ForgetClip(portClip);

    if (screen) {
        // The saved port back; again after the layout window is drawn (which may move it). A port
        // just set and not drawn into is not taken twice.
        bool portBack = false;
        if (!failed) {
            const std::string keptData(gCodeData, size_t(CodeDataLength()));
            SetPort(savedPort);
            if (gLayoutWindow && gDrawLayoutWindowHook) {
                gDrawLayoutWindowHook();
            } else {
                portBack = true;
            }
            CopyCut(gCodeData, kCodeDataSize, keptData.c_str());
        }
        if (!portBack) SetPort(savedPort);
    }
    return result;
}
