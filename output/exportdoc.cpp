// The vector export document: the header, prolog, setup, page, layer and trailer lines around
// the bodies of every vector dialect, and the single-label, sheet and variable-area exports.
//
// Map: dialect tables - globals and small helpers - symbol width - header comments - prolog and
// fonts - body end, trailer, PJL - header and end of a file - the three exports.
#include "output/exportdoc.h"
#include "output/globals/globals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/drawsymbol.h"
#include "output/outputlayout.h"
#include "output/saveoutput.h"
#include "output/symbolbox.h"
#include "output/symbolwidth.h"
#include "output/textobjects.h"
#include "platform/shell/shell.h"
#include "symbology/apply.h"
#include "symbology/codetypes.h"
#include "symbology/elements.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/resources.h"
#include "toolbox/strings.h"
#include "toolbox/text.h"

// ---- Dialect tables --------------------------------------------------------------------------

const char kExportProductText[] = "Vintrel 6.0";

// The setup lines after the Illustrator 88 prolog.
static const char *const kAi88Setup[] = {
    "%%EndProlog",
    "%%BeginSetup",
    "Adobe_packedarray /initialize get exec",
    "Adobe_cmykcolor /initialize get exec",
    "Adobe_cshow /initialize get exec",
    "Adobe_customcolor /initialize get exec",
    "Adobe_pattern /initialize get exec",
    "Adobe_Illustrator88 /initialize get exec",
};
// The setup lines between the Illustrator 5 prolog and its non-printing section.
static const char *const kAi5Setup[] = {
    "%%EndProlog",
    "%%BeginSetup",
    "Adobe_level2_AI5 /initialize get exec",
    "Adobe_IllustratorA_AI5_vars Adobe_IllustratorA_AI5 Adobe_typography_AI5 /initialize get exec",
    "Adobe_IllustratorA_AI5 /initialize get exec",
};
// The procsets the Illustrator 88 header names, each in two comments.
static const char *const kAi88ProcSets[] = {
    "Adobe_packedarray 1.0 0", "Adobe_cmykcolor 1.1 0", "Adobe_cshow 1.1 0",
    "Adobe_customcolor 1.0 0", "Adobe_pattern 1.9 0",   "Adobe_Illustrator88 1.19 0",
};
static const char *const kAi3Resources[] = {
    "%%DocumentSuppliedResources: procset Adobe_packedarray 2.0 0",
    "%%+ procset Adobe_cshow 1.1 0",
    "%%+ procset Adobe_customcolor 1.0 0",
    "%%+ procset Adobe_typography_AI3 1.0 0",
    "%%+ procset Adobe_pattern_AI3 1.0 0",
    "%%+ procset Adobe_Illustrator_AI3 1.0 1",
};
static const char *const kAi5Resources[] = {
    "%%DocumentSuppliedResources: procset Adobe_level2_AI5 1.0 0",
    "%%+ procset Adobe_IllustratorA_AI5 1.0 0",
};
// The layer that every Illustrator 5 body is drawn in.
static const char *const kAi5LayerLines[] = {
    "%AI5_BeginLayer", "1 1 1 1 0 0 0 79 128 255 Lb", "(Layer 1) Ln", "1 Ap", "2540 Ar",
};
// The Type 3 font that a format-2 body is the glyph of.
static const char *const kType3FontHeader[] = {
    "/$TEST 23 dict def $TEST begin",
    "/PaintType 0 def",
    "/FontType 3 def",
    "/StrokeWidth 0 def",
    "/FontBBox{-3 0 2991 7057}def",
    "/RefY[-1 0 3528 5292 7056]def",
    "%/UniqueID 0 def",
    "/FontMatrix[0.000142 0 0 0.000142 0 0]def",
    "/InvMtx[7057 0 0 7057 0 0]def",
    "/CharStrings 257 dict def",
    "/FontName(TEST)def",
    "/BuildChar{Fog3.1/BuildChar get exec}def",
    "/FontInfo 3 dict def FontInfo begin",
    "/UnderlinePosition 0 def",
    "/UnderlineThickness 0 def end",
    "/Encoding Fog3.1/MacVec get def",
    "CharStrings begin",
    "/.notdef{500 0 setcharwidth}def",
};
static const char *const kType3BodyEnd[] = {
    "end/EFN[]def",
    "end systemdict/currentpacking known{false setpacking}if",
    "/TEST $TEST definefont pop",
    "/TEST findfont/EFN get Fog3.1 begin{RF}forall end",
};
static const char *const kAi88Trailer[] = {
    "Adobe_Illustrator88 /terminate get exec", "Adobe_pattern /terminate get exec",
    "Adobe_customcolor /terminate get exec",   "Adobe_cshow /terminate get exec",
    "Adobe_packedarray /terminate get exec",
};
static const char *const kAi3Trailer[] = {
    "%%PageTrailer",
    "gsave annotatepage grestore showpage",
    "%%Trailer",
    "Adobe_Illustrator_AI3 /terminate get exec",
    "Adobe_pattern_AI3 /terminate get exec",
    "Adobe_customcolor /terminate get exec",
    "Adobe_typography_AI3 /terminate get exec",
    "Adobe_cshow /terminate get exec",
    "Adobe_packedarray /terminate get exec",
};
static const char *const kAi5Trailer[] = {
    "LB",
    "%AI5_EndLayer--",
    "%%PageTrailer",
    "gsave annotatepage grestore showpage",
    "%%Trailer",
    "Adobe_IllustratorA_AI5 /terminate get exec",
    "Adobe_typography_AI5 /terminate get exec",
    "Adobe_level2_AI5 /terminate get exec",
};

// PJL: the universal exit language command, then the job lines.
static const char kPjlJobStart[] = "\x1b%-12345X@PJL JOB\r@PJL ENTER LANGUAGE = POSTSCRIPT \r";
static const char kPjlJobEnd[] = "\x1b%-12345X@PJL EOJ\r\x1b%-12345X";

// Label positions of a variable-area export held open at once.
static const int kMaxVariableAreaFiles = 50;

// ---- Globals and small helpers ---------------------------------------------------------------

double gExportBoxWidth;
double gExportBoxHeight;
char gUsedFontNames[kUsedFontCount][kUsedFontNameSize];

int IsNewerExportDialect(int format) {
    return format > 90 || format == kFormatIllustrator5Page;
}

static bool IsIllustrator5(int format) {
    return format == kFormatIllustrator5 || format == kFormatIllustrator5Page;
}

void SelectSymbolFont(int32_t size) {
    Str255 fontName;
    const char symbolFont[] = "VintrelAB";
    fontName[0] = uint8_t(strlen(symbolFont));
    memcpy(fontName + 1, symbolFont, sizeof symbolFont);
    int16_t number = 0;
    GetFNum(fontName, &number);
    SetFontFlag(1);
    TextFont(number);
    TextFace(0);
    TextSize(size);
}

// One line: the text and a carriage return.
static void WriteLine(const char *text) {
    ExportWriteText(text);
    ExportWrite("\r", 1);
}

template <size_t N> static void WriteLines(const char *const (&lines)[N]) {
    for (const char *line : lines)
        WriteLine(line);
}

// The label counts of a sheet: the fields carry the centre gap as 1280 x value.
static int32_t LabelCount(int32_t field) {
    return field % 1280;
}

void GetExportFontName(const char *font, char *name) {
    char looked[256];
    if (gOutputWriters.postScriptFontName)
        gOutputWriters.postScriptFontName(font, looked);
    else
        snprintf(looked, sizeof looked, "%s", font ? font : "");
    // A font the look-up does not find keeps its own name: the characters that would end a
    // PostScript name (blanks, brackets, "/", "%") are left out, so it cannot break the file.
    int n = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(looked); *c && n < 255; c++) {
        if (*c <= ' ' || strchr("()<>[]{}/%", *c)) continue;
        name[n++] = char(*c);
    }
    name[n] = 0;
}

// The human-readable text as the comments show it: cut at `length`, then cleaned.
static void MakeCommentText(char *text, int length) {
    const int n = std::clamp(length, 0, kCodeDataSize - 1);
    memcpy(text, gHumanText, size_t(n));
    text[n] = 0;
    ReplaceControlCharacters(text);
}

char *ReplaceControlCharacters(char *text) {
    if (!text) return text;
    text[std::clamp(gCodeDataLength, 0, kCodeDataSize - 1)] = 0;
    for (unsigned char *c = reinterpret_cast<unsigned char *>(text); *c; c++) {
        if (*c < 32 || *c >= 128) *c = '-';
    }
    return text;
}

void FlipRectVertically(int32_t pageHeight, const Rect *in, Rect *out) {
    if (!in || !out) return;
    const Rect r = *in;
    out->left = r.left;
    out->right = r.right;
    out->top = pageHeight - r.top;
    out->bottom = pageHeight - r.bottom;
}

// ---- Header comments -------------------------------------------------------------------------

// A value of the "%%Options:" line: a double quote and a backslash are escaped with a backslash,
// so that a value cannot end its quotes, and a control character, which could end the line,
// becomes '-'.
static void WriteOptionValue(const char *value, size_t length) {
    for (size_t i = 0; i < length; i++) {
        const char c = static_cast<unsigned char>(value[i]) < 32 ? '-' : value[i];
        if (c == '"' || c == '\\') ExportWriteText("\\");
        ExportWrite(&c, 1);
    }
}

void WriteOptionsComment(OutputFile *file) {
    char data[kCodeDataSize];
    memcpy(data, gHumanText, sizeof data);
    data[kCodeDataSize - 1] = 0;
    ReplaceControlCharacters(data);
    ExportWriteText("%%Options: {type:\"");
    WriteOptionValue(gCodeTypeName, strnlen(gCodeTypeName, sizeof gCodeTypeName));
    ExportFormat("\",size:\"%lf\",height:\"%lf\",bwr:\"%d\",data:\"", gMagnification, gBarHeight, gBwrMicrons);
    WriteOptionValue(data, strlen(data));
    ExportFormat("\",colour:\"%d %d %d %d\",spotname:\"", gColourCyan, gColourMagenta, gColourYellow, gColourBlack);
    WriteOptionValue(reinterpret_cast<const char *>(gSpotColourName + 1),
                     strnlen(reinterpret_cast<const char *>(gSpotColourName + 1), gSpotColourName[0]));
    ExportWriteText("\"}\r");
}

// The "%%DocumentFonts:" comment: the first font on it, further fonts on "%%+" lines.
static void WriteDocumentFonts() {
    char names[kUsedFontCount + 2][256];
    int n = 0;
    if (gCodeFamily == kFamilyEan13 && gCodeVariant == 6) snprintf(names[n++], 256, "Helvetica");
    if (gCodeFamily == kFamilyEan13 && gCodeVariant == 11) snprintf(names[n++], 256, "Times-Roman");
    for (int i = 0; i < kUsedFontCount && gUsedFontNames[i][0]; i++)
        GetExportFontName(gUsedFontNames[i], names[n++]);
    for (int i = 0; i < n; i++) {
        ExportWriteText(i == 0 ? "%%DocumentFonts: " : "%%+ ");
        WriteLine(names[i]);
    }
}

// The width in points of the text under a two-dimensional symbol: a caption in the symbol font,
// the code's text line as it is drawn (the box the images are placed in is the one the drawing
// measures).
static double MeasureMatrixText() {
    const int32_t size = gHumanFontSize ? gHumanFontSize : int32_t(10 * gMagnification / 100);
    SelectSymbolFont(size);
    if (gCaptionLength > 0) return TextWidth(gCaptionText, 0, std::min(gCaptionLength, kCaptionSize - 1));
    return MatrixTextWidth(size);
}

// The bounding box of a single symbol, kept in gExportBoxWidth and gExportBoxHeight.
void MeasureExportSymbolBox() {
    const double m = gMagnification / 100;
    const bool matrix = IsTwoDimensionalFamily(gCodeFamily);
    double w = MeasureSymbolWidth() / 25400 * 72 * m + 2 * gBearerLineWidth + 2 * gInset + 2 * gExtraMargin;
    if (!matrix) w += 2;
    double h;
    if (matrix) {
        h = w;
        // A rectangular Data Matrix: the second field holds rows "X" columns.
        int rows = 0, columns = 0;
        if (gCodeFamily == kFamilyDataMatrix && sscanf(gSecondField, "%d%*[Xx]%d", &rows, &columns) == 2 && rows > 0 &&
            columns > 0)
            h = w / columns * rows;
        gMatrixTextOverhang = 0;
        if (gHumanReadable == 1 || gHumanTextAbove == 1) {
            const double textWidth = MeasureMatrixText();
            if (textWidth > w) {
                gMatrixTextOverhang = (textWidth - w) / 2;
                w = textWidth;
            }
            if (gHumanReadable == 1) h += 10 * m;
            if (gHumanTextAbove == 1) h += 10 * m;
        }
        if (gQuietZoneMm > 0) {
            const double quiet = gQuietZoneMm * 2000.0 / 25400 * 72 * m;
            w += quiet;
            h += quiet;
        }
    } else {
        h = gBarHeight * 2.8346456;
    }
    gExportBoxWidth = w;
    gExportBoxHeight = h;
}

// The box of a single code holds every mark of its body, which is moved into it: it begins at
// the origin whatever the lift of the text's base line.
static void WriteSymbolBoxes(int32_t left, int32_t bottom) {
    MeasureSingleSymbolBox();
    const double w = gSingleSymbolBox.width, h = gSingleSymbolBox.height;
    ExportFormat("%%%%BoundingBox: %d %d %lf %lf\r", 0, 0, w, h);
    ExportFormat("%%%%TemplateBox: %d %d %d %d\r", left, bottom, 612, 864);
    ExportFormat("%%%%TileBox: %d %d %d %d\r", left, bottom, 612, 864);
}

// The boxes of a sheet export: its page, A4 when it has none (kept for later exports).
static void WriteSheetBoxes(SheetLayout *sheet, int32_t left, int32_t bottom) {
    if (sheet->pageWidth != 0) {
        ExportFormat("%%%%BoundingBox: %d %d %f %f\r", left, bottom, sheet->pageWidth / 10000.0,
                     sheet->pageHeight / 10000.0);
    } else {
        ExportFormat("%%%%BoundingBox: %d %d %d %d\r", left, bottom, 595, 841);
        sheet->pageWidth = 5950000;
        sheet->pageHeight = 8410000;
    }
    for (const char *box : {"%%TemplateBox: ", "%%TileBox: "}) {
        ExportWriteText(box);
        if (sheet->pageWidth != 0)
            ExportFormat("%d %d %f %f\r", left, bottom, sheet->pageWidth / 10000.0, sheet->pageHeight / 10000.0);
        else
            ExportFormat("%d %d %d %d\r", left, bottom, 612, 864);
    }
}

int WriteExportComments(int width, int height, OutputFile *file) {
    const int format = gOutputFormat;
    // The magnification of a size given as a width. The code was made with its bar height, which
    // under "Bars Only" already holds the text height: it is not added a second time.
    const double barHeight = gBarHeight;
    ApplyRequestedSize(gRequestedWidthMm);
    if (gSizeOptions & 4) gBarHeight = barHeight;
    Rect box{0, height, width, int32_t(std::trunc(gHumanTextBaseline))};
    if (gRotation != 0 && gSheet.labelWidth == 0 && gOutputWriters.exportRotation)
        gOutputWriters.exportRotation(200, &box, gRotation);

    switch (format) {
    case kFormatIllustrator11:
    case kFormatType3PostScript:
    case kFormatIllustrator88:
        ExportWriteText("%!PS-Adobe-2.0");
        WriteLine(gPostScriptVariant == kPostScriptEps && format != kFormatType3PostScript ? " EPSF-1.2" : "");
        break;
    case kFormatIllustrator5Page:
    case kFormatIllustrator3:
    case kFormatIllustrator5:
        ExportWriteText("%!PS-Adobe-3.0");
        WriteLine(gPostScriptVariant == kPostScriptEps ? " EPSF-3.0" : "");
        break;
    case kFormatPdf13:
        ExportWriteText("%PDF-1.3");
        return 0;
    default:
        break;
    }

    char text[kCodeDataSize];
    if (format != kFormatType3PostScript) {
        ExportWriteText("%%Creator: ");
        WriteLine(kExportProductText);
        MakeCommentText(text, gHumanTextLength);
        ExportWriteText("%%Title: ");
        WriteLine(text);
    } else {
        ExportWriteText("%%Title: ");
        WriteLine(kExportProductText);
        WriteLine("%%FontName: TEST");
    }
    WriteOptionsComment(file);
    SYSTEMTIME now;
    GetLocalTime(&now);
    ExportFormat("%%%%CreationDate: %02d-%02d-%04d\r", now.wDay, now.wMonth, now.wYear);
    if (format == kFormatType3PostScript) WriteLine("%%Notice: a Type 3 barcode font made by Vintrel");

    switch (format) {
    case kFormatIllustrator11:
        WriteLine("%%DocumentProcSets: Adobe_Illustrator_1.1 0 0");
        WriteLine("%%DocumentSuppliedProcSets: Adobe_Illustrator_1.1 0 0");
        break;
    case kFormatIllustrator88:
        for (const char *procSet : kAi88ProcSets) {
            ExportWriteText("%%DocumentProcSets: ");
            WriteLine(procSet);
            ExportWriteText("%%DocumentSuppliedProcSets: ");
            WriteLine(procSet);
        }
        break;
    case kFormatIllustrator3:
        WriteLines(kAi3Resources);
        break;
    case kFormatIllustrator5:
    case kFormatIllustrator5Page:
        WriteLines(kAi5Resources);
        break;
    default:
        break;
    }
    if (format == kFormatType3PostScript) return 0;

    if (gHumanReadable == 1 || gUsedFontNames[0][0]) WriteDocumentFonts();
    const int32_t left = box.left, bottom = box.bottom;
    if (gExportSheetLayout.labelWidth != 0) {
        WriteSheetBoxes(&gExportSheetLayout, left, bottom);
    } else if (gSheet.labelWidth != 0) {
        const double w = gSheet.labelWidth / 10.0, h = gSheet.labelHeight / 10.0;
        ExportFormat("%%%%BoundingBox: %d %d %f %f\r", left, bottom, w, h);
        ExportFormat("%%%%TemplateBox: %d %d %f %f\r", left, bottom, w, h);
        ExportFormat("%%%%TileBox: %d %d %f %f\r", left, bottom, w, h);
    } else {
        WriteSymbolBoxes(left, bottom);
    }
    if (format >= kFormatIllustrator88 && gSpotColourMode == 1 && gOutputWriters.spotColourComments)
        gOutputWriters.spotColourComments();
    return 0;
}

// ---- Prolog and fonts ------------------------------------------------------------------------

// Writes text resource `id` in one write; false when the program does not hold it. The
// resources keep their lines with line feeds in the source tree; in the file, as every line of
// it, they end with a carriage return.
static bool WritePrologResource(int16_t id) {
    ResHandle resource = GetResource(MakeOSType('T', 'E', 'X', 'T'), id);
    if (!resource) return false;
    const char *bytes = reinterpret_cast<const char *>(HLockResource(resource));
    if (bytes) {
        // The last text of each prolog with its line ends made carriage returns, kept while the
        // resource holds the same bytes (every file writes the same prologs).
        struct Converted {
            int16_t id;
            std::string source, text;
        };
        static std::vector<Converted> &converted = *new std::vector<Converted>;
        const std::string_view source(bytes);
        auto it = std::find_if(converted.begin(), converted.end(), [id](const Converted &c) { return c.id == id; });
        if (it == converted.end()) it = converted.insert(converted.end(), Converted{id, {}, {}});
        if (it->source != source) {
            it->source.assign(source);
            it->text.assign(source);
            std::replace(it->text.begin(), it->text.end(), '\n', '\r');
        }
        ExportWrite(it->text.data(), int32_t(it->text.size()));
    }
    HUnlockResource(resource);
    ReleaseResource(resource);
    return true;
}

int WriteExportProlog(OutputFile *file) {
    WriteLine("%%EndComments");
    switch (gOutputFormat) {
    case kFormatIllustrator11:
        WritePrologResource(100);
        break;
    case kFormatType3PostScript:
        WritePrologResource(133);
        break;
    case kFormatIllustrator88:
        WritePrologResource(128);
        WriteLines(kAi88Setup);
        break;
    case kFormatIllustrator3:
        WritePrologResource(129);
        WriteLine("");
        break;
    case kFormatIllustrator5:
    case kFormatIllustrator5Page:
        WritePrologResource(130);
        WriteLine("");
        WritePrologResource(131);
        WriteLine("");
        WriteLines(kAi5Setup);
        WritePrologResource(132);
        WriteLine("");
        break;
    default:
        break;
    }
    return 0;
}

void WriteIncludeFont(const char *font, int withEncodingMark) {
    char name[256];
    GetExportFontName(font, name);
    ExportWriteText("%%IncludeFont: ");
    WriteLine(name);
    if (withEncodingMark) {
        WriteLine("[");
        WriteLine("TE");
    }
}

void WriteFontEncoding(const char *font) {
    char name[256];
    GetExportFontName(font, name);
    const int format = gOutputFormat;
    const bool newer = IsNewerExportDialect(format);
    const char *mark = newer ? "AI3_" : "%";
    ExportFormat("%%%sBeginEncoding: _%s %s\r[", mark, name, name);
    if (!newer) ExportWriteText("\r]");
    ExportFormat("/_%s/%s ", name, name);
    if (format == kFormatIllustrator88)
        ExportWriteText("0 ");
    else if (newer)
        ExportWriteText("0 0 1 T");
    ExportFormat("Z\r%%%sEndEncoding\r", mark);
}

void WriteEpsFontResources() {
    const bool helvetica = gCodeFamily == kFamilyEan13 && gCodeVariant == 6;
    const bool times = gCodeFamily == kFamilyEan13 && gCodeVariant == 11;
    if (IsNewerExportDialect(gOutputFormat)) {
        if (helvetica) WriteIncludeFont("Helvetica", 1);
        if (times) WriteIncludeFont("Times-Roman", 1);
    }
    for (int i = 0; i < kUsedFontCount && gUsedFontNames[i][0]; i++)
        WriteIncludeFont(gUsedFontNames[i], 1);
    if (helvetica) WriteFontEncoding("Helvetica");
    if (times) WriteFontEncoding("Times-Roman");
    for (int i = 0; i < kUsedFontCount && gUsedFontNames[i][0]; i++)
        WriteFontEncoding(gUsedFontNames[i]);
}

// ---- Body end, trailer, PJL ------------------------------------------------------------------

int WriteBodyEnd() {
    const int format = gOutputFormat;
    if (format == kFormatType3PostScript) {
        WriteLines(kType3BodyEnd);
        return 0;
    }
    if (format == kFormatPdf13) return 0;
    WriteLine("U");
    if (format <= kFormatIllustrator88 && !IsNewerExportDialect(format)) WriteLine("%%PageTrailer");
    return 0;
}

int WriteExportTrailer(OutputFile *file) {
    const int format = gOutputFormat;
    if (format == kFormatPdf13) {
        if (gOutputWriters.pdfTrailer) gOutputWriters.pdfTrailer();
    } else {
        WriteLine("%%Trailer");
    }
    switch (format) {
    case kFormatIllustrator11:
        WriteLine("_E end");
        break;
    case kFormatIllustrator88:
        WriteLines(kAi88Trailer);
        break;
    case kFormatIllustrator3:
        WriteLines(kAi3Trailer);
        break;
    case kFormatIllustrator5:
    case kFormatIllustrator5Page:
        WriteLines(kAi5Trailer);
        break;
    default:
        break;
    }
    WriteLine("%%EOF");
    return 0;
}

void WritePjlWrapper(int end) {
    ExportWriteText(end ? kPjlJobEnd : kPjlJobStart);
}

// The PJL job wraps PostScript only: a PDF file is never put in a PostScript job.
static bool WrapsInPjl() {
    return gPostScriptVariant == kPostScriptPjl && gOutputFormat != kFormatPdf13;
}

// ---- Header and end of a file ----------------------------------------------------------------

void GetExportPageRect(Rect *r) {
    *r = Rect{};
    if (gSheet.labelWidth != 0) {
        r->right = gSheet.labelWidth / 10;
        r->bottom = gSheet.labelHeight / 10;
    } else if (gSheet.lastItemIndex >= 0 && gItems[0]) {
        r->right = gItems[0]->bounds.right;
        r->bottom = gItems[0]->bounds.bottom;
    }
}

int WriteExportHeader(OutputFile *file, int page) {
    gExportFile = file;
    // A label, a sheet and a Type 3 glyph are not moved; a single code's box sets its offset.
    ResetSymbolBoxGlobals();
    SetPort(gMainWindow);
    const bool wideText = (gCodeFamily >= kFamilyItf && gCodeFamily <= kFamilyCodabar) || gCodeFamily == kFamilySick ||
                          gCodeFamily == kFamilyPharmacode;
    SelectSymbolFont(int32_t((wideText ? 20 : 10) * gMagnification / 100));

    Rect pageRect{};
    GetExportPageRect(&pageRect);
    if (WrapsInPjl()) WritePjlWrapper(0);
    if (gCodeFamily == kFamilyDataBar) gHumanTextNotBarcodeFont = 1;
    memset(gUsedFontNames, 0, sizeof gUsedFontNames);
    // The fonts of a label's texts, which the header lists and a PDF holds as resources.
    if (gSheet.labelWidth != 0) CollectUsedFonts();
    WriteExportComments(pageRect.right, pageRect.bottom, file);

    const int format = gOutputFormat;
    if (format == kFormatPdf13) {
        // The fonts of a label's texts are the page's font resources, which the PDF writer lists
        // when a human-readable font is chosen: the texts select them whatever the current
        // symbol's choice is.
        const int chosen = gHumanFontChosen;
        if (gSheet.labelWidth != 0 && gUsedFontNames[0][0]) gHumanFontChosen = 1;
        if (gOutputWriters.pdfHeader) gOutputWriters.pdfHeader();
        gHumanFontChosen = chosen;
        return 0;
    }
    WriteExportProlog(file);
    if (format != kFormatType3PostScript) {
        if (gHumanReadable == 1 || gUsedFontNames[0][0]) WriteEpsFontResources();
        WriteLine("%%EndSetup");
    }
    if (format == kFormatIllustrator5Page) WriteLine("%%Page: 1 1");
    if (IsIllustrator5(format)) WriteLines(kAi5LayerLines);
    if (format == kFormatType3PostScript) WriteLines(kType3FontHeader);
    return 0;
}

int EndExport(OutputFile *file) {
    gExportFile = file;
    WriteExportTrailer(file);
    if (WrapsInPjl()) WritePjlWrapper(1);
    SetPort(gMainWindow);
    SetFontFlag(0);
    ForeColor(33); // black
    return 0;
}

// ---- The three exports -----------------------------------------------------------------------

// A label keeps its marks inside its box, a label of a sheet inside its cell: the clip path of the
// rectangle (points from the page's lower left) is set before its body and dropped after it. Type 3
// glyphs are not clipped.
static void BeginLabelClip(double left, double bottom, double right, double top) {
    if (gOutputFormat == kFormatType3PostScript) return;
    if (gOutputFormat == kFormatPdf13) {
        ExportFormat("q\r%f %f %f %f re W n\r", left, bottom, right - left, top - bottom);
        return;
    }
    ExportFormat("gsave\rnewpath %f %f moveto %f %f lineto %f %f lineto %f %f lineto closepath clip newpath\r", left,
                 bottom, right, bottom, right, top, left, top);
}

static void EndLabelClip() {
    if (gOutputFormat == kFormatType3PostScript) return;
    ExportWriteText(gOutputFormat == kFormatPdf13 ? "Q\r" : "grestore\r");
}

// The body of one label through the layout body writer.
static void WriteLabelBody(double x, double y) {
    if (gOutputWriters.layoutBody) gOutputWriters.layoutBody(x, y);
}

int ExportLabel(OutputFile *file, int page) {
    if (gExportSheetLayout.labelWidth != 0) return ExportLabelSheet(file, page);
    return ExportSingleLabel(file, page);
}

int ExportSingleLabel(OutputFile *file, int page) {
    WindowPtr port = nullptr;
    GetPort(&port);
    WriteExportHeader(file, page);
    const bool pdf = gOutputFormat == kFormatPdf13;
    const int32_t start = pdf ? GetOutputFileLength(file) : 0;
    // A label keeps its marks inside its box, the file's bounding box, as a label of a sheet keeps
    // them inside its cell; a PDF's page is the label already.
    const bool clipped = gSheet.labelWidth != 0 && !pdf;
    if (clipped) BeginLabelClip(0, 0, gSheet.labelWidth / 10.0, gSheet.labelHeight / 10.0);
    WriteLabelBody(gSingleSymbolBox.offsetX, gSingleSymbolBox.offsetY);
    if (clipped) EndLabelClip();
    if (pdf && gOutputWriters.pdfStreamWritten) gOutputWriters.pdfStreamWritten(start, GetOutputFileLength(file));
    EndExport(file);
    SetPort(port);
    return 0;
}

int ExportLabelSheet(OutputFile *file, int page) {
    SheetLayout *sheet = &gExportSheetLayout;
    if (sheet->labelWidth == 0) return 0;
    const int32_t across = LabelCount(sheet->across), down = LabelCount(sheet->down);
    if (sheet->pageWidth != 0) {
        // The page holds every label; computed wide so that a large sheet cannot overflow.
        const int64_t needHeight = int64_t(sheet->topMargin) +
                                   int64_t(sheet->labelHeight + int64_t(sheet->gapDown)) * (down - 1) +
                                   sheet->labelHeight;
        const int64_t needWidth = int64_t(sheet->leftMargin) +
                                  int64_t(sheet->labelWidth + int64_t(sheet->gapAcross)) * (across - 1) +
                                  sheet->labelWidth;
        sheet->pageHeight =
            int32_t(std::clamp<int64_t>(std::max<int64_t>(sheet->pageHeight, needHeight), INT32_MIN, INT32_MAX));
        sheet->pageWidth =
            int32_t(std::clamp<int64_t>(std::max<int64_t>(sheet->pageWidth, needWidth), INT32_MIN, INT32_MAX));
    }
    if (gOutputLayout.beginSheetLabels) gOutputLayout.beginSheetLabels();

    WindowPtr port = nullptr;
    GetPort(&port);
    WriteExportHeader(file, page);
    const bool pdf = gOutputFormat == kFormatPdf13;
    const int32_t start = pdf ? GetOutputFileLength(file) : 0;
    bool stop = false;
    // Each label's cell: the label grown by half the gap to each neighbour, and out to the page's
    // edge beside the margins.
    const double width = sheet->labelWidth / 10000.0, height = sheet->labelHeight / 10000.0;
    const double halfGapAcross = sheet->gapAcross / 20000.0, halfGapDown = sheet->gapDown / 20000.0;
    const double pageWidth = sheet->pageWidth / 10000.0, pageHeight = sheet->pageHeight / 10000.0;
    for (int32_t i = 1; i <= across && !stop; i++) {
        const double x = (sheet->leftMargin + double(sheet->labelWidth + double(sheet->gapAcross)) * (i - 1)) / 10000;
        const double left = i == 1 ? 0 : x - halfGapAcross;
        const double right = i == across ? pageWidth : x + width + halfGapAcross;
        for (int32_t j = 1; j <= down && !stop; j++) {
            const double y = (double(sheet->pageHeight) - sheet->topMargin - sheet->labelHeight -
                              double(sheet->labelHeight + double(sheet->gapDown)) * (j - 1)) /
                             10000;
            const double top = j == 1 ? pageHeight : y + height + halfGapDown;
            const double bottom = j == down ? 0 : y - halfGapDown;
            BeginLabelClip(left, bottom, right, top);
            WriteLabelBody(x, y);
            EndLabelClip();
            if (gOutputLayout.nextSheetLabel && gOutputLayout.nextSheetLabel() == 1) stop = true;
        }
    }
    if (pdf && gOutputWriters.pdfStreamWritten) gOutputWriters.pdfStreamWritten(start, GetOutputFileLength(file));
    EndExport(file);
    SetPort(port);
    return 0;
}

int ExportVariableAreas(const char *base, int item) {
    if (!base) return 0;
    if (!gOutputWriters.variableAreaBody) {
        AlertListString(7);
        return 0;
    }
    const int32_t positions = LabelCount(gSheet.across) * LabelCount(gSheet.down);
    const int pages = *gOutputLayout.pagesToPrint;
    OutputFile *previous = gExportFile;
    bool failed = false;
    // The files are written in groups of at most kMaxVariableAreaFiles open at once; each file
    // holds the same whatever group it is in.
    for (int32_t first = 1; first <= positions; first += kMaxVariableAreaFiles) {
        const int32_t last = std::min(positions, first + kMaxVariableAreaFiles - 1);
        OutputFile *files[kMaxVariableAreaFiles] = {};
        char keptHumanText[kCodeDataSize];
        memcpy(keptHumanText, gHumanText, sizeof keptHumanText);
        const int keptLength = gHumanTextLength;
        for (int32_t n = first; n <= last; n++) {
            char path[1024];
            snprintf(path, sizeof path, "%s_va_%d_%d.ps", base, n, item);
            OutputFile *file = CreateOutputFile(path);
            files[n - first] = file;
            if (!file) {
                failed = true;
                continue;
            }
            WriteExportHeader(file, 0);
        }
        memcpy(gHumanText, keptHumanText, sizeof keptHumanText);
        gHumanTextLength = keptLength;
        for (int p = 1; p <= pages; p++) {
            for (OutputFile *file : files) {
                if (!file) continue;
                gExportFile = file;
                gOutputWriters.variableAreaBody(p, item);
            }
        }
        for (OutputFile *file : files) {
            if (!file) continue;
            EndExport(file);
            if (CommitOutputFile(file) != 0) failed = true;
        }
    }
    gExportFile = previous;
    if (failed) AlertListString(33);
    return 0;
}

void ResetExportDocumentGlobals() {
    gExportBoxWidth = 0;
    gExportBoxHeight = 0;
    memset(gUsedFontNames, 0, sizeof gUsedFontNames);
}
