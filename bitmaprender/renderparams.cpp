// The renderer's parameter record: defaults, the resolution scale, the default PDF417 size, the
// diagnostic dumps of the record and of the encoder settings, and the renderer's text utilities.
#include "bitmaprender/renderparams.h"

#include "platform/shell/shell.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "symbology2d/pdf417.h"
#include "symbology2d/pdf417front.h"
#include "toolbox/resources.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Fills the parameter record with defaults, turns its resolution into the shared pixel scale, and
// supplies the dumps and string helpers. gRenderPixelsPerPoint is 0 until SetRenderScale has run,
// and module widths, text sizes and bar heights are multiplied by it, so that call has to come
// before measuring. Both dump writers build their whole text in memory and hand it to
// WriteDumpFile. The helpers that take a text accept null and give back null, an empty piece or a
// count of 0.
double gRenderPixelsPerPoint = 0;

// Device pixels per point by resolution, before the doubling every render applies.
static const struct {
    int resolution;
    double factor;
} kRenderScales[] = {
    {200, 2.819}, {203, 2.819}, {300, 4.16}, {600, 8.32}, {1200, 16.64},
};
static const double kUnknownResolutionFactor = 4.16; // the factor of 300 dpi
static const int kUnknownResolutionBecomes = 203;

static const char kRenderFolderName[] = "vintrelxfm";
static const char kRenderDataDefault[] = "501234567890";
static const char kRenderFontDefault[] = "Arial";

// Clearing the whole field first leaves no tail of a longer earlier text. A text that does not fit
// is cut to size - 1 characters, and passing it through "%s" keeps percent signs in it from being
// read as formats.
static void SetText(char *field, size_t size, const char *text) {
    std::memset(field, 0, size);
    std::snprintf(field, size, "%s", text);
}

// savedData, captionText and pngBytes are not set here and keep what the record held, so a caller
// that turns the caption on has to fill captionText, whose first character decides whether the
// data is shown instead.
RenderParams *InitRenderParams(RenderParams *params) {
    RenderParams &p = *params;
    p.originX = p.originY = 0;
    p.spare3 = 0;
    p.spare4 = 26;
    p.rotation = 0;
    p.family = 0;
    p.spare7 = 0;
    p.resolution = 203;
    p.drawMode = 0;
    SetText(p.data, sizeof p.data, kRenderDataDefault);
    SetText(p.secondField, sizeof p.secondField, "");
    p.barHeight = 26.0;
    p.magnification = 100.0;
    p.bwrLevel = 0.0;
    // Has to match the text just stored, hence taken from the same constant: 12 characters.
    p.dataLength = int32_t(std::strlen(kRenderDataDefault));
    p.secondFieldLength = 0;
    p.spare19 = 0.0;
    p.humanReadable = 1;
    p.bearerWidth = 0.0;
    SetText(p.humanFontName, sizeof p.humanFontName, kRenderFontDefault);
    SetText(p.captionFontName, sizeof p.captionFontName, kRenderFontDefault);
    p.fontSize = 10;
    p.textBand = 10;
    p.spare26 = 0;
    p.spare27 = 0.0;
    p.alignment = 1;
    p.spare29 = 0;
    p.bearerExtension = p.bearerTopBottom = p.bearerEnds = p.bearerTopOnly = 0;
    p.captionOn = 0;
    p.noGuardDrop = 0;
    p.lightMarginMarks = 1;
    p.variant = 0;
    std::memset(p.spare38, 0, sizeof p.spare38);
    p.hMark = 0;
    std::memset(p.spare40, 0, sizeof p.spare40);
    p.colour[0] = p.colour[1] = p.colour[2] = 255;
    std::memset(p.spare42, 0, sizeof p.spare42);
    std::memset(p.elements, 0, sizeof p.elements);
    p.elementCount = 0;
    std::memset(p.spare45, 0, sizeof p.spare45);
    // Makes the matrix layout use the symbol's width as its height; other values make it count
    // rows instead.
    p.dataMatrixSizeIndex = -1;
    p.textRise = 5;
    p.gs1Mode = 0;
    p.quietModules = 1;
    p.pngLength = 0;
    p.pdfMagnification = 100.0;
    p.pdfRowHeight = 3.0;
    p.pdfRows = 0.0;
    p.pdfColumns = 0.0;
    return params;
}

void SetRenderScale(RenderParams *params) {
    for (const auto &scale : kRenderScales) {
        if (scale.resolution == params->resolution) {
            // The doubling the table leaves out: 2.819 for 203 dots per inch becomes 5.638.
            gRenderPixelsPerPoint = scale.factor * 2;
            return;
        }
    }
    // A resolution of 400, for example, is turned into 203 but gets 8.32 pixels per point, where a
    // record that asks for 203 gets 5.638. The match is exact, with no search for the nearest
    // entry.
    params->resolution = kUnknownResolutionBecomes;
    params->originX = params->originY = 0;
    gRenderPixelsPerPoint = kUnknownResolutionFactor * 2;
}

RenderParams *Pdf417DefaultParamsSize(RenderParams *params) {
    // The encoders' PDF417 size rule, which also puts the size into the magnification and the bar
    // height: the record takes the size and the encoder settings keep theirs.
    const double magnification = gMagnification, barHeight = gBarHeight;
    Pdf417DefaultSize();
    // Has to be read before the restore below, since the chosen size sits in gBarHeight only until
    // then. gBwrLevel is not put back, so the error-correction level chosen along with the size
    // stays in the encoder settings.
    params->pdfRows = params->pdfColumns = gBarHeight;
    gMagnification = magnification;
    gBarHeight = barHeight;
    return params;
}

// ---------------------------------------------------------------------------------------------
// Dumps
// ---------------------------------------------------------------------------------------------

void GetRenderFolder(char *folder) {
    GetAppDataFolder(folder, kRenderFolderName);
}

// A zero-terminated field of a record, at most its size.
static std::string FieldText(const char *field, size_t size) {
    return std::string(field, strnlen(field, size));
}

static std::string Line(const char *format, ...) __attribute__((format(printf, 1, 2)));
static std::string Line(const char *format, ...) {
    va_list args, again;
    va_start(args, format);
    // The text is formatted twice, first to learn its length and then to write it. An argument
    // list cannot be used again after the first pass, so the second needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A formatting error gives a negative length, which becomes an empty line, so the later lines
    // of the dump keep their places.
    std::string text(size_t(n > 0 ? n : 0), '\0');
    // The extra byte is the terminating zero, which lands on the string's own terminator.
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text + "\r\n";
}

// Writes the dump under a new name in the renderer's folder (made as every save's new file is:
// exclusively, never through a link) and renames it over the old one, so a failed write leaves
// the earlier dump as it was. Nothing without the folder.
static void WriteDumpFile(const char *suffix, const std::string &text) {
    char folder[1024];
    GetRenderFolder(folder);
    if (!folder[0]) return;
    const std::string path = std::string(folder) + "\\settings" + (suffix ? suffix : "") + ".txt";
    char part[1200];
    const HFILE file = StandInCreatePartFile(path.c_str(), TRUE, part, sizeof part);
    if (file == HFILE_ERROR) return;
    // An empty text counts as written without a call; otherwise a short write counts as a failure.
    const bool written = text.empty() || _lwrite(file, text.data(), UINT(text.size())) == UINT(text.size());
    // Closed whether or not the write succeeded, and before the rename. A failed close also keeps
    // the new file from replacing the old dump.
    const bool closed = _lclose(file) == 0;
    if (!written || !closed || !MoveFileExA(part, path.c_str(), MOVEFILE_REPLACE_EXISTING)) DeleteFileA(part);
}

static std::string ElementBufferText() {
    return FieldText(reinterpret_cast<const char *>(gElementBuffer), sizeof gElementBuffer);
}

// The lines carry no labels, so a value is known only by its place and a new one in the middle
// shifts those after it. Magnification and bar height lose their fractions: 87.5 is written as 87.
void WriteRenderGlobals(const char *suffix, int value) {
    std::string text;
    text += Line("%d", int(gMagnification));
    text += Line("%d", int(gBarHeight));
    text += Line("%d", gBwrLevel);
    text += Line("%d", gCodeDataLength);
    text += Line("%d", gSecondFieldLength);
    text += Line("%s", FieldText(gCodeData, sizeof gCodeData).c_str());
    text += Line("%s", ElementBufferText().c_str());
    text += Line("%d", gElementCount);
    text += Line("%d", gHumanReadable);
    text += Line("%d", value);
    WriteDumpFile(suffix, text);
}

// Where a line has two values, the record's comes first and the encoder settings' second, which
// shows where they differ. The file name is formed as in WriteRenderGlobals, so using the same
// suffix for both keeps only the later dump.
void WriteRenderSettings(const RenderParams &params, const char *suffix, int value) {
    const RenderParams &p = params;
    std::string text;
    text += Line("%lf %d", p.magnification, int(gMagnification));
    text += Line("%lf %d", p.barHeight, int(gBarHeight));
    text += Line("%lf %d", p.bwrLevel, gBwrLevel);
    text += Line("%d %d", p.dataLength, gCodeDataLength);
    text += Line("%d", p.textBand);
    text += Line("%d", p.resolution);
    text += Line("%d", p.originX);
    text += Line("%d", p.originY);
    text += Line("%s %s", FieldText(p.data, sizeof p.data).c_str(), FieldText(gCodeData, sizeof gCodeData).c_str());
    text += Line("%s", FieldText(p.humanFontName, sizeof p.humanFontName).c_str());
    text += Line("%s", FieldText(p.captionFontName, sizeof p.captionFontName).c_str());
    text += Line("%d", p.fontSize);
    text += Line("%lf", gRenderPixelsPerPoint);
    // The rows in this field are separated by character 13, so a symbol of several rows breaks
    // this entry up within the file.
    text += Line("%s", FieldText(p.elements, sizeof p.elements).c_str());
    text += Line("%s", ElementBufferText().c_str());
    text += Line("%d %d", p.elementCount, gElementCount);
    text += Line("%d %d", p.humanReadable, gHumanReadable);
    text += Line("%d", p.alignment);
    text += Line("%d", 0); // the fixed-scale flag, always 0
    text += Line("%d", value);
    WriteDumpFile(suffix, text);
}

// ---------------------------------------------------------------------------------------------
// Text utilities
// ---------------------------------------------------------------------------------------------

int IsBlankChar(int c) {
    // Masking lets callers pass a plain char that was sign-extended: -96 is looked at as 160,
    // which is not a blank.
    const int b = c & 0xFF;
    return (b >= 9 && b <= 13) || b == 32 ? 1 : 0;
}

char *TrimBlanks(char *text) {
    if (!text) return text;
    const size_t n = std::strlen(text);
    // A single blank therefore survives, while a text of two blanks becomes empty.
    if (n <= 1) return text;
    size_t start = 0, end = n;
    while (start < end && IsBlankChar(static_cast<unsigned char>(text[start])))
        start++;
    while (end > start && IsBlankChar(static_cast<unsigned char>(text[end - 1])))
        end--;
    // The ranges can overlap, hence memmove. For two blanks, "ab" and one blank, start is 2 and
    // end is 4, so two characters move to the front and the zero goes to index 2.
    std::memmove(text, text + start, end - start);
    text[end - start] = 0;
    return text;
}

char *ReplaceAllText(const char *text, const char *from, const char *to) {
    if (!text) return nullptr;
    std::string result;
    // An empty search text would match at each position without moving on, and the loop below
    // would not end.
    if (!from || !to || !*from) {
        result = text;
    } else {
        const size_t fromLength = std::strlen(from);
        for (const char *p = text; *p;) {
            // Matches are taken from the left and do not overlap: replacing "aa" by "b" in "aaa"
            // gives "ba".
            if (std::strncmp(p, from, fromLength) == 0) {
                result += to;
                p += fromLength;
            } else {
                result += *p++;
            }
        }
    }
    // Allocated with malloc, so the caller releases the result with free, including when nothing
    // was replaced.
    char *copy = static_cast<char *>(std::malloc(result.size() + 1));
    if (copy) std::memcpy(copy, result.c_str(), result.size() + 1);
    return copy;
}

char *NthToken(char *out, const char *text, char separator, int n, size_t outSize) {
    if (!out || outSize == 0) return out;
    if (!text) {
        out[0] = 0;
        return out;
    }
    // The callee takes its size as an int, so a larger size_t is limited first instead of turning
    // negative.
    GetDelimitedField(text, out, separator, n, int(std::min<size_t>(outSize, INT32_MAX)));
    return out;
}

int CountCharacter(const char *text, int c) {
    int count = 0;
    // The cast gives c the signedness of the text's characters, so byte values above 127 compare
    // correctly. The loop stops at the terminator, so counting zeros gives 0.
    for (const char *p = text; p && *p; p++)
        if (*p == char(c)) count++;
    return count;
}
