// The bitmap renderer's parameter and result record RenderParams, its defaults, the resolution
// scale, the default PDF417 size, the two diagnostic dumps and the small text utilities the
// renderer cuts and cleans element rows and texts with.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kRenderDataSize = 2048;
constexpr int kRenderShortTextSize = 50;
constexpr int kRenderFontNameSize = 100;
constexpr int kRenderElementsSize = 32770;

// One render's parameters and results, in the record's field order. Spare fields are kept so that
// the order stays; nothing reads them.
struct RenderParams {
    int32_t originX; // left offset of the drawing in pixels
    int32_t originY; // top offset of the drawing in pixels
    int32_t spare3;
    int32_t spare4;
    int32_t rotation; // 0, 90, 180 or 270 degrees (the PNG is turned; 90 and 270 swap the size)
    int32_t family;   // CodeFamily of the symbol
    int32_t spare7;
    int32_t resolution;                     // 200, 203, 300, 600 or 1200 dots per inch
    int32_t drawMode;                       // 500: the image stays white at its computed size
    char data[kRenderDataSize];             // the data text
    char savedData[kRenderDataSize];        // the data text kept while the encoders change it
    char secondField[kRenderShortTextSize]; // add-on digits or second data field
    char captionText[kRenderShortTextSize]; // caption above the symbol, filled from the encoders
    double barHeight;                       // millimetres
    double magnification;                   // percent of nominal
    double bwrLevel;                        // bar-width-reduction level; PDF417 error-correction level
    int32_t dataLength;
    int32_t secondFieldLength; // above 0: an EAN/UPC add-on is drawn
    double spare19;
    int32_t humanReadable; // 1: text below the symbol
    double bearerWidth;    // points; 0 none
    char humanFontName[kRenderFontNameSize];
    char captionFontName[kRenderFontNameSize];
    int32_t fontSize; // points
    int32_t textBand; // points of the text band under the bars
    int32_t spare26;
    double spare27;
    int32_t alignment; // 0 left, 1 centre, 2 right
    int32_t spare29;
    int32_t bearerExtension; // pixels added to the height of the bearer geometry
    int32_t bearerTopBottom; // 1: bearer bars above and below
    int32_t bearerEnds;      // 1: bearer bars at both ends
    int32_t bearerTopOnly;   // non-zero: a top band only (when neither mode above applies)
    int32_t captionOn;       // 1: caption above the symbol
    int32_t noGuardDrop;     // non-zero: guard bars stop with the other bars
    int32_t lightMarginMarks;
    int32_t variant;
    int32_t spare38[3];
    int32_t hMark; // 1: the letter "H" at the text position
    int32_t spare40[5];
    int32_t colour[3]; // not read: the image is black on white
    char spare42[2][255];
    char elements[kRenderElementsSize]; // the element buffer, bar rows converted to module counts
    int32_t elementCount;
    char spare45[256];
    int32_t dataMatrixSizeIndex; // -1: a square image
    unsigned char spare47[512];
    int32_t textRise;     // points from the image bottom up to the text's baseline
    int32_t gs1Mode;      // 1: GS1 data for Data Matrix and QR Code
    int32_t quietModules; // quiet zone of two-dimensional symbols, modules on each side
    int32_t spare51[2];
    unsigned char *pngBytes; // out: malloc'ed PNG image, freed by the caller
    int32_t pngLength;       // out
    int32_t spare54;
    double pdfMagnification;
    double pdfRowHeight; // written for PDF417, not read
    double pdfRows;      // 0: chosen from the data (Pdf417DefaultParamsSize)
    double pdfColumns;
};

// Device pixels per point of the current render.
extern double gRenderPixelsPerPoint;

// The defaults of every field that has one; returns the record.
RenderParams *InitRenderParams(RenderParams *params);
// gRenderPixelsPerPoint from the resolution; an unknown resolution becomes 203 with both origins 0
// and the factor of 300 dpi.
void SetRenderScale(RenderParams *params);
// Error-correction level (into gBwrLevel) and a square size (pdfRows = pdfColumns) from the length
// of gCodeData; returns the record.
RenderParams *Pdf417DefaultParamsSize(RenderParams *params);

// Diagnostic dumps into "settings" + suffix + ".txt" in the renderer's folder ("vintrelxfm" in the
// per-user application-data folder); nothing when the folder or the file cannot be had.
void WriteRenderGlobals(const char *suffix, int value);
void WriteRenderSettings(const RenderParams &params, const char *suffix, int value);
// The renderer's folder, made when missing, into folder (at least 1024 bytes); empty when the
// application-data folder cannot be had.
void GetRenderFolder(char *folder);

// ---- Text utilities (zero-terminated 8-bit texts) ----
// 1 for 9, 10, 11, 12, 13 and 32 in the low byte of c.
int IsBlankChar(int c);
// Removes leading and trailing blanks in place; a text of one character stays as it is.
char *TrimBlanks(char *text);
// A new malloc'ed text with every occurrence of `from` (non-empty) replaced by `to`, inserted
// replacements never searched again; a plain copy when either is missing; null without memory.
char *ReplaceAllText(const char *text, const char *from, const char *to);
// The n-th piece (from 1) of text between separators into out (at most outSize - 1 characters),
// the last piece when there are fewer; returns out.
char *NthToken(char *out, const char *text, char separator, int n, size_t outSize);
// Occurrences of the byte c in text (0 for an empty or missing text).
int CountCharacter(const char *text, int c);
