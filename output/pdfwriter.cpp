// The PDF 1.3 objects around the page content: every object is written through ExportWrite, its
// file offset taken where its first line begins, so that the cross-reference table holds the
// exact offsets. Lines end with a carriage return; "stream" with CR LF.
#include "output/pdfwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layout/globals/sheet.h"
#include "output/exportdoc.h"
#include "output/fontfiles.h"
#include "output/outputfile.h"
#include "output/symbolbox.h"
#include "platform/gdi/gdi.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

// The lines of objects 1 and 2 and of the page object up to its media box.
static const char *const kCatalogLines[] = {"1 0 obj", "<< /Type /Catalog", "/Pages 2 0 R", ">>", "endobj"};
static const char *const kPagesLines[] = {"2 0 obj", "<< /Type /Pages", "/Kids [3 0 R]", "/Count 1", ">>", "endobj"};
static const char *const kPageLines[] = {"3 0 obj", "<< /Type /Page", "/Parent 2 0 R"};

// The descriptor's metrics when the font cannot be measured.
struct DescriptorMetrics {
    int ascent, capHeight, descent;
    int box[4];
    int italicAngle, stemV, xHeight;
};
static const DescriptorMetrics kDefaultMetrics = {7257, 4876, -3547, {-136, -3547, 7716, 10804}, 0, 80, 3317};

// The EAN-13 variants whose human-readable text is set in a PostScript font.
static const int kEan13HelveticaVariant = 6;
static const int kEan13TimesVariant = 11;
// The page of a sheet export without a page size: A4 in points, and in the sheet's units.
static const int kA4Width = 595, kA4Height = 841;
static const int32_t kSheetUnitsPerPoint = 10000;
// The widths are measured in a font one thousand units high (the PDF's glyph space).
static const int kWidthFontHeight = -1000;

int gPdfObjectCount;
int gPdfFontCount;
int32_t gPdfFontOffsets[kMaxPdfFontObjects];
int32_t gPdfPagesPos;
int32_t gPdfPagePos;
int32_t gPdfFontBlockPos;
int32_t gPdfContentPos;
int32_t gPdfStreamEnd;
int32_t gPdfStreamLength;
static int32_t sPdfCatalogPos; // object 1: offset 9 behind "%PDF-1.3" and its CR

// ---- Writing ---------------------------------------------------------------------------------

static int32_t FilePosition() {
    return std::max<int32_t>(0, GetOutputFileLength(gExportFile));
}

static void WriteLine(const char *line) {
    ExportWriteText(line);
    ExportWrite("\r", 1);
}

template <size_t N> static void WriteLines(const char *const (&lines)[N]) {
    for (const char *line : lines)
        WriteLine(line);
}

// Appends a line formatted as by printf, and its CR, to the block.
static void AppendLine(std::string *block, const char *format, ...) __attribute__((format(printf, 2, 3)));
static void AppendLine(std::string *block, const char *format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    *block += line;
    *block += '\r';
}

// ---- Fonts -----------------------------------------------------------------------------------

// The fonts of the page: the EAN-13 Helvetica or Times variant's font, then the used fonts.
static int PageFonts(const char *fonts[], int room) {
    int n = 0;
    if (gCodeFamily == kFamilyEan13 && gCodeVariant == kEan13HelveticaVariant) fonts[n++] = "Helvetica";
    if (gCodeFamily == kFamilyEan13 && gCodeVariant == kEan13TimesVariant) fonts[n++] = "Times-Roman";
    for (int i = 0; i < kUsedFontCount && n < room && gUsedFontNames[i][0]; i++)
        fonts[n++] = gUsedFontNames[i];
    return n;
}

// The advance widths of the characters 0 to 255 (Windows-1252) in the font, in thousandths of
// the font's size; false when the font cannot be made.
static bool MeasureWidths(const char *font, int widths[256]) {
    HDC context = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    if (!context) return false;
    LOGFONTA logFont{};
    logFont.lfHeight = kWidthFontHeight;
    logFont.lfWeight = 400;
    snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", font);
    HFONT handle = CreateFontIndirectA(&logFont);
    bool measured = false;
    if (handle) {
        HGDIOBJ previous = SelectObject(context, handle);
        measured = true;
        for (int c = 0; c < 256; c++) {
            const char character = char(c);
            SIZE size{};
            widths[c] = GetTextExtentPoint32A(context, &character, 1, &size) ? int(size.cx) : 0;
        }
        SelectObject(context, previous);
        DeleteObject(handle);
    }
    DeleteDC(context);
    return measured;
}

void WritePdfFontDescriptor(const char *postScriptName, double size, int number, std::string *block) {
    DescriptorMetrics m = kDefaultMetrics;
    HDC context = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    LOGFONTA logFont{};
    logFont.lfHeight = int(size * 10);
    snprintf(logFont.lfFaceName, sizeof logFont.lfFaceName, "%s", postScriptName);
    HFONT font = context ? CreateFontIndirectA(&logFont) : nullptr;
    if (context && font) {
        HGDIOBJ previous = SelectObject(context, font);
        TEXTMETRICA text{};
        GetTextMetricsA(context, &text);
        const UINT needed = GetOutlineTextMetricsA(context, 0, nullptr);
        std::string buffer(std::max<size_t>(needed, sizeof(OUTLINETEXTMETRICA)), '\0');
        OUTLINETEXTMETRICA *outline = reinterpret_cast<OUTLINETEXTMETRICA *>(buffer.data());
        if (needed && GetOutlineTextMetricsA(context, needed, outline)) {
            const RECT &box = outline->otmrcFontBox;
            m = DescriptorMetrics{
                outline->otmAscent,
                int(outline->otmsCapEmHeight),
                outline->otmDescent,
                {int(box.left), int(box.top), int(box.right), std::abs(int(box.bottom)) + int(box.top)},
                outline->otmItalicAngle,
                int(outline->otmTextMetrics.tmWeight / 10 * 2),
                int(outline->otmsXHeight)};
        }
        SelectObject(context, previous);
    }
    if (font) DeleteObject(font);
    if (context) DeleteDC(context);
    AppendLine(block, "%d 0 obj", number);
    AppendLine(block, "<<");
    AppendLine(block, "/Type /FontDescriptor");
    AppendLine(block, "/Ascent %d", m.ascent);
    AppendLine(block, "/CapHeight %d", m.capHeight);
    AppendLine(block, "/Descent %d", m.descent);
    AppendLine(block, "/Flags 32");
    AppendLine(block, "/FontBBox [%d %d %d %d]", m.box[0], m.box[1], m.box[2], m.box[3]);
    AppendLine(block, "/FontName /%s", postScriptName);
    AppendLine(block, "/ItalicAngle %d", m.italicAngle);
    AppendLine(block, "/StemV %d", m.stemV);
    AppendLine(block, "/XHeight %d", m.xHeight);
    AppendLine(block, ">>");
    AppendLine(block, "endobj");
}

void WritePdfTrueTypeFont(const char *font, std::string *block) {
    const int n = gPdfObjectCount;
    if (gPdfFontCount + 2 > kMaxPdfFontObjects) return;
    ExportFormat(" /F%d %d 0 R", n - 3, n);
    char postScriptName[256];
    GetPostScriptFontNameText(font, postScriptName);
    // Every character of the range has its width: 256 of them, as the font advances them.
    int widths[256] = {};
    MeasureWidths(font, widths);
    gPdfFontOffsets[gPdfFontCount] = int32_t(block->size());
    AppendLine(block, "%d 0 obj", n);
    AppendLine(block, "<< /Type /Font");
    AppendLine(block, "/Subtype /TrueType");
    AppendLine(block, "/FirstChar 0");
    AppendLine(block, "/LastChar 255");
    for (int row = 0; row < 256; row += 16) {
        std::string line = row == 0 ? "/Widths [" : "";
        for (int c = row; c < row + 16; c++)
            line += std::to_string(widths[c]) + " ";
        if (row == 240) line += "]";
        AppendLine(block, "%s", line.c_str());
    }
    AppendLine(block, "/Encoding /WinAnsiEncoding");
    AppendLine(block, "/BaseFont /%s", postScriptName);
    AppendLine(block, "/FontDescriptor %d 0 R", n + 1);
    AppendLine(block, ">>");
    AppendLine(block, "endobj");
    gPdfFontOffsets[gPdfFontCount + 1] = int32_t(block->size());
    WritePdfFontDescriptor(postScriptName, 10.0, n + 1, block);
    gPdfObjectCount = n + 2;
    gPdfFontCount += 2;
}

void WritePdfFontDictionary(std::string *block) {
    block->clear();
    if (gHumanFontChosen != 1) {
        gPdfFontCount = 0;
        return;
    }
    const char *fonts[kMaxPdfFontObjects / 2];
    const int count = PageFonts(fonts, kMaxPdfFontObjects / 2);
    ExportWriteText("/Font <<");
    for (int i = 0; i < count; i++)
        WritePdfTrueTypeFont(fonts[i], block);
    WriteLine(" >>");
}

// ---- Header, stream and trailer --------------------------------------------------------------

// The media box of the page: the label, the single code's box, or the export sheet's page (A4
// when it has no page size, which the sheet then keeps).
static void WriteMediaBox() {
    if (gExportSheetLayout.labelWidth != 0) {
        if (gExportSheetLayout.pageWidth == 0) {
            ExportFormat("/MediaBox [0 0 %d %d]\r", kA4Width, kA4Height);
            gExportSheetLayout.pageWidth = kA4Width * kSheetUnitsPerPoint;
            gExportSheetLayout.pageHeight = kA4Height * kSheetUnitsPerPoint;
            return;
        }
        ExportFormat("/MediaBox [0 0 %f %f]\r", gExportSheetLayout.pageWidth / double(kSheetUnitsPerPoint),
                     gExportSheetLayout.pageHeight / double(kSheetUnitsPerPoint));
        return;
    }
    if (gSheet.labelWidth != 0) {
        Rect page{};
        GetExportPageRect(&page);
        ExportFormat("/MediaBox [0 0 %d %d]\r", page.right, page.bottom);
        return;
    }
    // A single code: the page is its box, as an EPS file's bounding box, in fractional points.
    MeasureSingleSymbolBox();
    ExportFormat("/MediaBox [0 0 %f %f]\r", gSingleSymbolBox.width, gSingleSymbolBox.height);
}

int WritePdfHeader() {
    ResetPdfWriterGlobals();
    ExportWrite("\r", 1);
    sPdfCatalogPos = FilePosition();
    WriteLines(kCatalogLines);
    gPdfPagesPos = FilePosition();
    WriteLines(kPagesLines);
    gPdfPagePos = FilePosition();
    WriteLines(kPageLines);
    WriteMediaBox();
    WriteLine("/Resources << ");
    WriteLine(gHumanFontChosen == 1 ? "/Procset [ /PDF /Text ]" : "/Procset [ /PDF ]");
    gPdfObjectCount = 4;
    std::string block;
    if (gHumanReadable == 1 || gUsedFontNames[0][0]) WritePdfFontDictionary(&block);
    const int content = gPdfObjectCount;
    WriteLine(">>");
    ExportFormat("/Contents %d 0 R\r", content);
    WriteLine(">>");
    WriteLine("endobj");
    gPdfFontBlockPos = FilePosition();
    ExportWrite(block.data(), int32_t(block.size()));
    gPdfContentPos = FilePosition();
    ExportFormat("%d 0 obj\r", content);
    ExportFormat("<< /Length %d 0 R >>\r", content + 1);
    gPdfObjectCount = content + 1;
    ExportWrite("stream\r\n", 8);
    return 0;
}

void SetPdfStreamPositions(int32_t start, int32_t end) {
    gPdfStreamLength = end - start;
    gPdfStreamEnd = end;
}

int WritePdfTrailer() {
    const int content = gPdfObjectCount - 1;
    WriteLine("endstream");
    WriteLine("endobj");
    const int32_t lengthPos = FilePosition();
    ExportFormat("%d 0 obj\r", content + 1);
    ExportFormat("%d\r", gPdfStreamLength);
    WriteLine("endobj");
    const int32_t xrefPos = FilePosition();
    const int size = 6 + gPdfFontCount;
    WriteLine("xref");
    ExportFormat("0 %d\r", size);
    ExportFormat("%010d 65535 f \r", 0);
    const int32_t fixed[] = {sPdfCatalogPos, gPdfPagesPos, gPdfPagePos};
    for (int32_t offset : fixed)
        ExportFormat("%010d 00000 n \r", offset);
    for (int i = 0; i < gPdfFontCount; i++)
        ExportFormat("%010d 00000 n \r", gPdfFontBlockPos + gPdfFontOffsets[i]);
    ExportFormat("%010d 00000 n \r", gPdfContentPos);
    ExportFormat("%010d 00000 n \r", lengthPos);
    WriteLine("trailer");
    ExportFormat("<< /Size %d\r", size);
    WriteLine("/Root 1 0 R");
    WriteLine(">>");
    WriteLine("startxref");
    ExportFormat("%d\r", xrefPos);
    return 0;
}

void ResetPdfWriterGlobals() {
    gPdfObjectCount = 0;
    gPdfFontCount = 0;
    memset(gPdfFontOffsets, 0, sizeof gPdfFontOffsets);
    gPdfPagesPos = gPdfPagePos = gPdfFontBlockPos = gPdfContentPos = 0;
    gPdfStreamEnd = gPdfStreamLength = 0;
    sPdfCatalogPos = 0;
}
