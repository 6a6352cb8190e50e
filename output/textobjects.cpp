// Text object writers: placements, font selections and text runs in every dialect, the PDF text
// object, the measuring and word wrap of texts, and the fonts a label's texts use.
//
// Map: tables - state and small helpers - placement and runs - font selection - PDF text -
// measuring and wrapping - used fonts - writers nothing calls.
#include "output/textobjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/exportdoc.h"
#include "output/globals/globals.h"
#include "output/outputfile.h"
#include "output/pathwriters.h"
#include "output/saveoutput.h"
#include "platform/gdi/gdi.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "toolbox/ports.h"
#include "toolbox/text.h"
#include "toolbox/textbox.h"

// ---- Tables --------------------------------------------------------------------------------

// The text matrices of 0, 90, 180 and 270 degrees: the newer and PDF form, and the older one.
static const char *const kTextMatrices[] = {"1 0 0 1 ", "0 1 -1 0 ", "-1 0 0 -1 ", "0 -1 1 0 "};
static const char *const kOlderTextMatrices[] = {"[1 0 0 1 ", "[0 1 -1 0 ", "[-1 0 0 -1 ", "[0 -1 1 0 "};

// The attribute lines of a text run of the newer dialects.
static const char kNewerRunAttributes[] = "0 Ts\r100 Tz\r0 Tt\r0 TA\r0 0 5 TC\r100 100 200 TW\r0 0 0 Ti\r0 Ta\r"
                                          "0 0 2 2 3 Th\r0 Tq\r0 0 Tl\r0 Tc\r0 Tw\r";

// The system's symbol font, whose name the used-font table never needs for barcodes.
static const char kSymbolFontName[] = "VintrelAB";

// ---- State and small helpers -----------------------------------------------------------------

// The PDF text object under way: its font resource, size (hundred-thousandths of a point) and
// origin (points); set by the font selection and the placement, written by the run.
static int sPdfFont;
static int32_t sPdfSize;
static double sPdfX;
static double sPdfY;
// Fonts the PDF writer lists before the used-font table, as the header's settings chose them.
static int sPdfLeadingFonts;
// The centre that turned placements turn about, while sTurnAboutCentre.
static bool sTurnAboutCentre;
static double sCentreX;
static double sCentreY;

static bool IsPdf() {
    return gOutputFormat == kFormatPdf13;
}

static bool IsNewer() {
    return IsNewerExportDialect(gOutputFormat) != 0;
}

// The quarter turn of the export rotation: 0 to 3; another angle counts as none.
static int RotationQuarter() {
    switch (int(gExportRotation)) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

// The text of a counted font name (its length byte may be stale: the text ends at its NUL).
static std::string FontNameText(ConstStringPtr name) {
    if (!name) return std::string();
    const char *text = reinterpret_cast<const char *>(name + 1);
    return std::string(text, strnlen(text, 255));
}

static bool HasBoldStyle(int itemIndex) {
    const LayoutItem *item =
        itemIndex >= 0 && itemIndex <= gSheet.lastItemIndex && itemIndex < kMaxItems ? gItems[itemIndex] : nullptr;
    return item && (item->textStyle & 1);
}

// The font name a text selection uses: the name, "-Bold" appended for a bold item unless the
// name holds it already.
static std::string StyledFontName(const std::string &name, bool bold) {
    if (bold && name.find("-Bold") == std::string::npos) return name + "-Bold";
    return name;
}

// Writes characters first..last of text inside "(" and ")" with "(", ")" and "\" escaped.
static void WriteEscapedString(const char *text, int first, int last) {
    ExportWriteText("(");
    for (int i = first; i <= last; i++) {
        const char c = text[i];
        if (c == '(' || c == ')' || c == '\\') ExportWriteText("\\");
        ExportWrite(&c, 1);
    }
    ExportWriteText(")");
}

int FormatFourDecimals(int32_t size, char *text) {
    const bool negative = size < 0;
    const int64_t magnitude = negative ? -int64_t(size) : int64_t(size);
    char digits[24];
    snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(magnitude));
    const size_t n = strlen(digits);
    std::string out = negative ? "-" : "";
    out.append(digits, n - 5);
    out += '.';
    out.append(digits + n - 5, 4);
    memcpy(text, out.c_str(), out.size() + 1);
    return int(out.size());
}

// ---- Placement and runs ----------------------------------------------------------------------

void SetPdfTextOrigin(double x, double y) {
    sPdfX = x;
    sPdfY = y;
}

void SetTextRotationCentre(bool on, double x, double y) {
    sTurnAboutCentre = on;
    sCentreX = x;
    sCentreY = y;
}

// (x, y) turned by the quarter turn about the centre, counter-clockwise as the text matrices turn.
static void TurnAboutCentre(int quarter, int *x, int *y) {
    const double dx = *x - sCentreX, dy = *y - sCentreY;
    double tx = dx, ty = dy;
    switch (quarter) {
    case 1:
        tx = -dy;
        ty = dx;
        break;
    case 2:
        tx = -dx;
        ty = -dy;
        break;
    case 3:
        tx = dy;
        ty = -dx;
        break;
    default:
        break;
    }
    *x = int(std::trunc(sCentreX + tx));
    *y = int(std::trunc(sCentreY + ty));
}

int WriteTextOriginPoints(int x, int y) {
    const int quarter = RotationQuarter();
    if (sTurnAboutCentre) TurnAboutCentre(quarter, &x, &y);
    if (IsPdf()) {
        SetPdfTextOrigin(x, y);
        return 0;
    }
    if (IsNewer()) {
        ExportWriteText("0 To\r");
        ExportWriteText(kTextMatrices[quarter]);
        ExportFormat("%d %d 0 Tp\rTP\r0 Tr\r", x, y);
    } else {
        ExportWriteText(kOlderTextMatrices[quarter]);
        ExportFormat("%d %d]e\r", x, y);
    }
    return 0;
}

int WriteTextRun(const char *text, int first, int last) {
    if (!text || first < 0 || last < first) return 0;
    if (IsPdf())
        return WritePdfTextRun(text, first, last + 1, int32_t(std::trunc(sPdfX * 100000)),
                               int32_t(std::trunc(sPdfY * 100000)), sPdfSize);
    const int format = gOutputFormat;
    const bool newer = IsNewer();
    if (newer) ExportWriteText(kNewerRunAttributes);
    if (format == kFormatIllustrator88) ExportFormat("%d ", last - first);
    WriteEscapedString(text, first, last);
    ExportWriteText(newer ? "Tx\r(\\r)TX" : "t");
    ExportWriteText(newer ? "\rTO\r" : "\rT\r");
    return 0;
}

// ---- Font selection --------------------------------------------------------------------------

int WriteFontSelection(int size1, int size2, ConstStringPtr fontName, int itemIndex) {
    const std::string styled = StyledFontName(FontNameText(fontName), HasBoldStyle(itemIndex));
    if (IsPdf()) {
        // The font and size go into the PDF text object the run writes.
        sPdfFont = PdfFontResourceNumber(styled.c_str());
        sPdfSize = size1;
        return 0;
    }
    const bool newer = IsNewer();
    if (newer) WriteTextOriginPoints(10, 10);
    char name[256];
    GetExportFontName(FontNameText(fontName).c_str(), name);
    const std::string postScriptName = StyledFontName(name, HasBoldStyle(itemIndex));
    char size[24];
    FormatFourDecimals(size1, size);
    ExportFormat("/_%s %s ", postScriptName.c_str(), size);
    if (newer) {
        ExportWriteText("Tf\rTO");
    } else {
        FormatFourDecimals(size2, size);
        ExportFormat("%s 0 0 z", size);
    }
    ExportWriteText("\r");
    return 0;
}

// ---- PDF text --------------------------------------------------------------------------------

int WritePdfTextRun(const char *text, int first, int end, int x, int y, int size) {
    if (!text || first < 0 || end <= first) return 0;
    char sizeText[24];
    FormatFourDecimals(size, sizeText);
    ExportWriteText("BT\r");
    // A font the PDF writer does not list has no resource: its text takes the first font.
    ExportFormat("/F%d %s Tf\r", std::max(sPdfFont, 1), sizeText);
    ExportWriteText(kTextMatrices[RotationQuarter()]);
    ExportFormat("%f %f Tm\r", x / 100000.0, y / 100000.0);
    ExportWriteText("0 Tc\r0 Tw\r");
    WriteEscapedString(text, first, end - 1);
    ExportWriteText("Tj\rET\r");
    return 0;
}

int PdfFontResourceNumber(const char *fontName) {
    if (!fontName) return 0;
    for (int i = 0; i < kUsedFontCount && gUsedFontNames[i][0]; i++) {
        // The PDF writer names each font after its object number less 3, and each font takes two
        // objects (the font and its descriptor) from object 4 on: F1, F3, F5, ...
        if (strncmp(gUsedFontNames[i], fontName, kUsedFontNameSize) == 0) return 2 * (sPdfLeadingFonts + i) + 1;
    }
    return 0;
}

// ---- Measuring and wrapping ------------------------------------------------------------------

int MeasureTextOnPort(const char *text, int length, double size, ConstStringPtr fontName) {
    if (!text || length <= 0) return 0;
    WindowPtr saved = nullptr;
    GetPort(&saved);
    SetPort(gMainWindow); // the frame window's when there is no main window
    SetFontFlag(1);
    int16_t number = 0;
    GetFNum(fontName, &number);
    TextFont(number);
    TextSize(int32_t(std::trunc(size)));
    // TextWidth measures one byte less than it is given, so the text is handed over with one
    // more; the width is in points whatever the window's zoom.
    const int32_t width = TextWidth(text, 0, length + 1);
    SetPort(saved);
    return width;
}

void GetTextItemLineMetrics(ConstStringPtr fontName, int size, int style, double *ascent, double *lineHeight) {
    // The layout window draws a text item in a text box, whose font is `size` units high; the
    // first base line lies its ascent below the top and each line is one font height lower.
    double a = size * 0.8, h = size;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc) {
        const std::string face = FontNameText(fontName);
        HFONT font = CreatePointSizeFont(dc, face.c_str(), size, 0, int16_t(style & 7), 1);
        if (font) {
            HGDIOBJ previous = SelectObject(dc, font);
            TEXTMETRICA metrics{};
            if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight > 0) {
                a = metrics.tmAscent;
                h = metrics.tmHeight;
            }
            SelectObject(dc, previous);
            DeleteObject(font);
        }
        DeleteDC(dc);
    }
    if (ascent) *ascent = a;
    if (lineHeight) *lineHeight = h;
}

// The width of text[from, to) in the human-readable font.
static int MeasureSpan(const char *text, int from, int to) {
    return MeasureTextOnPort(text + from, to - from, gHumanFontSize, gHumanFontName);
}

// One line of a wrapped text: its characters [start, end) and where the next line starts.
struct WrapLine {
    int start;
    int end;
    int next;
};

// Breaks the line that starts at s off the text of length n, w points wide. Words end at a blank
// or a carriage return, which belongs to the word before it; each is measured without its
// delimiter. A word wider than the line is split, keeping at least one character.
static WrapLine BreakWrapLine(const char *text, int n, int s, int w) {
    int p = s, wordStart = s, words = 0, width = 0;
    char delimiter = 0;
    for (;;) {
        wordStart = p;
        while (p < n && text[p] != ' ' && text[p] != '\r')
            p++;
        delimiter = p < n ? text[p] : 0;
        if (p < n) p++;
        words++;
        width = MeasureSpan(text, s, delimiter ? p - 1 : p);
        if (width < w && delimiter == ' ' && p < n) continue;
        break;
    }
    if (width < w) return WrapLine{s, delimiter == '\r' ? p - 1 : p, p};
    if (words > 1) return WrapLine{s, wordStart, wordStart};
    // The first word alone is too wide: cut it where the text before the cut fits.
    int end = delimiter ? p - 1 : p;
    while (end - s > 1 && MeasureSpan(text, s, end) >= w)
        end--;
    return WrapLine{s, end, end};
}

// The x of a line `width` wide in r by the alignment: -1 right, 0 left, any other centred.
static int AlignedX(const Rect *r, int width, int align) {
    switch (align) {
    case -1:
        return r->right - width;
    case 0:
    case 128: // justified lines are written as left-aligned ones
        return r->left;
    default:
        return r->left + (r->right - r->left - width) / 2;
    }
}

int WriteWrappedText(const Rect *r, const char *text, int16_t align) {
    if (!r || !text) return 0;
    const int16_t w = int16_t(r->right - r->left);
    const int n = int(strlen(text));
    if (w < 5 || n == 0) return 0;
    double ascent = 0, lineHeight = 0;
    GetTextItemLineMetrics(gHumanFontName, gHumanFontSize, gTextStyle, &ascent, &lineHeight);
    int y = int(std::trunc(r->top - ascent));
    int s = 0;
    while (s < n) {
        if (text[s] == '\n') s++;
        if (s >= n) break;
        const WrapLine line = BreakWrapLine(text, n, s, w);
        const int length = line.end - line.start;
        const int t = MeasureSpan(text, line.start, line.end);
        if (length > 0) {
            WriteTextOriginPoints(AlignedX(r, t, align), y);
            WriteTextRun(text + line.start, 0, length - 1);
        }
        y = int(std::trunc(y - lineHeight));
        if (y <= r->bottom) break;
        s = std::max(line.next, s + 1);
    }
    return 0;
}

// ---- Used fonts ------------------------------------------------------------------------------

// Adds a font name to gUsedFontNames unless it is there; the table ends at an empty entry.
static void AddUsedFont(const std::string &name) {
    if (name.empty() || name.size() >= size_t(kUsedFontNameSize)) return;
    for (int i = 0; i < kUsedFontCount; i++) {
        if (!gUsedFontNames[i][0]) {
            if (i == kUsedFontCount - 1) return; // the last entry keeps the table's end
            memcpy(gUsedFontNames[i], name.c_str(), name.size() + 1);
            return;
        }
        if (name == gUsedFontNames[i]) return;
    }
}

// The text of an item's counted font field.
static std::string ItemFontName(const char *field) {
    const unsigned char length = static_cast<unsigned char>(field[0]);
    const size_t n = std::min<size_t>(length, strnlen(field + 1, kItemFieldBytes - 1));
    return std::string(field + 1, n);
}

// The bar height of a barcode item in millimetres, as the item record holds it.
static double ItemBarHeightMm(const LayoutItem *item) {
    const bool newStyle = (item->extension & kItemExtended) || item->magnification >= 1000;
    double height = newStyle ? uint16_t(item->barHeight) / 100.0 : double(item->barHeight);
    if ((uint16_t(item->sizeOptions) >> 1) & 4) height = (uint16_t(item->enteredHeight) >> 1) / 10.0;
    return height;
}

// A barcode item written as font text: a bar height above 0 and at most 2 mm, outside the
// families that are always drawn as symbols.
static bool ItemIsFontText(const LayoutItem *item) {
    const int f = item->family;
    if (f == kFamilyRoyalMail || f == kFamilyPostnet || f == kFamilyDataBar || f == kFamilyDataMatrix) return false;
    const double height = ItemBarHeightMm(item);
    return height > 0 && height <= 2;
}

static bool PrintsCaption(const LayoutItem *item) {
    const int f = item->family;
    return f == kFamilyBookland || (f == kFamilyIssn && item->variant == 0) || f == kFamilyPlusCode ||
           f == kFamilyPip || f == kFamilyItf6;
}

void CollectUsedFonts() {
    sPdfLeadingFonts = 0;
    if (gCodeFamily == kFamilyEan13 && (gCodeVariant == 6 || gCodeVariant == 11)) sPdfLeadingFonts = 1;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = gItems[i];
        if (!item) continue;
        const std::string human = ItemFontName(item->humanFont);
        if (item->kind == kItemText) {
            AddUsedFont(StyledFontName(human, item->textStyle & 1));
        } else if (item->kind == kItemBarcode) {
            const bool chosen = (item->fontRotation & 1) && human != kSymbolFontName;
            if (chosen || ItemIsFontText(item)) AddUsedFont(human);
            if (PrintsCaption(item)) AddUsedFont(ItemFontName(item->captionFont));
        }
    }
}

void PickHumanFontFromItems() {
    gHumanFontChosen = 1;
    gHumanTextNotBarcodeFont = 1;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        const LayoutItem *item = gItems[i];
        if (!item || item->kind != kItemBarcode) continue;
        const std::string human = ItemFontName(item->humanFont);
        memset(gHumanFontName, 0, sizeof gHumanFontName);
        gHumanFontName[0] = uint8_t(std::min<size_t>(human.size(), 255));
        memcpy(gHumanFontName + 1, human.data(), gHumanFontName[0]);
        if (human == kSymbolFontName) {
            gHumanFontChosen = 0;
            gHumanTextNotBarcodeFont = 0;
            return;
        }
    }
}

// ---- Writers nothing calls -------------------------------------------------------------------

// A font selection of whole-number sizes, the newer dialects' text object opened at (0, 0).
static int WriteWholeSizeSelection(const std::string &postScriptName, int size1, int size2) {
    const bool newer = IsNewer();
    if (newer) WriteTextOriginPoints(0, 0);
    ExportFormat("/_%s %d ", postScriptName.c_str(), size1);
    if (newer)
        ExportWriteText("Tf\rTO");
    else
        ExportFormat("%d 0 0 z", size2);
    ExportWriteText("\r");
    return 0;
}

int WriteSymbolFontSelection(int size1, int size2) {
    return WriteWholeSizeSelection("Vintrel", size1, size2);
}

int WriteFontSelectionPoints(int size1, int size2, ConstStringPtr fontName, int itemIndex) {
    char name[256];
    GetExportFontName(FontNameText(fontName).c_str(), name);
    return WriteWholeSizeSelection(StyledFontName(name, HasBoldStyle(itemIndex)), size1, size2);
}

void ReplaceBlanksWithHyphens(Str255 name) {
    if (!name) return;
    for (int i = 1; i <= name[0]; i++)
        if (name[i] == ' ') name[i] = '-';
}

void ResetTextObjectGlobals() {
    sTurnAboutCentre = false;
    sCentreX = 0;
    sCentreY = 0;
    sPdfFont = 0;
    sPdfSize = 0;
    sPdfX = 0;
    sPdfY = 0;
    sPdfLeadingFonts = 0;
}
