// Save Output: the output selection (kind, format, PostScript variant, destination) and the
// command that turns the current symbol or label into text or a picture on the clipboard or a
// file of the chosen kind, with the DOS EPS header of an EPS with preview. The writers of the
// kinds that live in other files are reached through gOutputWriters.
#pragma once

#include <cstdint>

#include "toolbox/pictures.h"
#include "toolbox/types.h"

// gOutputKind: what Save Output produces.
enum OutputKind : int {
    kOutputPicture = 0,       // the recorded picture: clipboard, or an ".EMF" file
    kOutputText = 1,          // the element buffer as barcode-font text: clipboard or ".TXT"
    kOutputVector = 2,        // EPS, plain PostScript, PJL job (".EPS") or PDF 1.3 (".PDF")
    kOutputVectorPreview = 3, // as 2, behind a DOS EPS header with a TIFF preview
    kOutputTiff = 4,          // a 600 dpi TIFF (".TIF")
    kOutputBmp72 = 5,         // a BMP at 72 dpi (".BMP")
    kOutputBmp600 = 6,        // a BMP at 600 dpi (".BMP")
    kOutputTextFile = 7,      // font text through SaveTextOutput
    kOutputPdfAutomation = 8, // "pdf" by automation: an Illustrator 5 EPS; the kind becomes 2
};

// gOutputFormat: the dialect of a vector file, or the text encoding of kind 1.
enum OutputFormat : int {
    kFormatTextAscii = 0,
    kFormatIllustrator11 = 1,
    kFormatType3PostScript = 2,
    kFormatIllustrator5Page = 25, // Illustrator 5 with a page line
    kFormatIllustrator88 = 88,
    kFormatIllustrator3 = 93,
    kFormatIllustrator5 = 95,
    kFormatPdf13 = 1115,
    kFormatTextUnicode = 2048, // big-endian UTF-16
};

// gPostScriptVariant: how a vector file other than PDF is framed.
enum PostScriptVariant : int {
    kPostScriptEps = 0,  // encapsulated: the first line names the EPSF version
    kPostScriptPure = 1, // a plain PostScript job
    kPostScriptPjl = 2,  // a plain PostScript job wrapped in a PJL job
};

// gOutputToFile: where the output goes.
enum OutputDestination : int {
    kToClipboard = 0,
    kToFile = 1,
    kToPcTextFile = 2,   // written exactly like kToFile
    kToSaveToFolder = 3, // named by the save mode without a dialog
};

// The 30-byte binary header in front of an EPS with preview (little-endian fields).
constexpr int kDosEpsHeaderSize = 30;

// The picture of the label or symbol that the last render recorded; Save Output deletes it after
// every output (the holder of a picture deletes it with KillPicture).
extern PicHandle gOutputPicture;
extern int gRenderResult;       // the result of the last render, handed on as the page number
extern int gPreviewTiffWritten; // 1 when the current output file's preview TIFF was written

// The writers of the output kinds that other files supply. An entry stays null until its writer
// is linked in; Save Output then writes no file of a kind that needs it and says so (alert 7).
struct OutputWriters {
    // The body of one label at its place on the sheet (points from the sheet's lower left): every
    // item of the layout, then WriteBodyEnd.
    int (*layoutBody)(double offsetX, double offsetY);
    // The body of the variable-area file of item `item` for page `page`.
    int (*variableAreaBody)(int page, int item);
    // PDF 1.3: objects 1 to 3, the font objects and the start of the content stream.
    int (*pdfHeader)();
    // PDF 1.3: the content stream's start and end positions in the file, once the body is written.
    void (*pdfStreamWritten)(int32_t start, int32_t end);
    // PDF 1.3: the end of the stream, the length object, the cross-reference table and trailer.
    int (*pdfTrailer)();
    // The custom-colour header comments of the symbol's spot colour (WriteSymbolColour mode 1).
    int (*spotColourComments)();
    // The PostScript name of a font into `name` (at least 256 bytes).
    void (*postScriptFontName)(const char *font, char *name);
    // Sets (kinds 150, 200) or clears (151, 201) the rotation of what the export writes next.
    int (*exportRotation)(int kind, const Rect *r, double angle);
    // A TIFF of the picture sized by `r` at `dpi` into the file `path`; 1 when written.
    int (*tiff)(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi);
    // The preview TIFF of an EPS with preview into `path`; 1 when written.
    int (*previewTiff)(const char *path, PicHandle picture, const Rect *r, const char *options, double dpi);
    // A 1-bit BMP of the picture sized by `r` at `dpi` into `path`; 1 when written.
    int (*bmp)(const char *path, PicHandle picture, const Rect *r, int dpi);
    // The font-text output of kind 7 (asks for its own file name); 1 when written.
    int (*textOutput)(int page);
    // Converts the element buffer in place to big-endian UTF-16 text and sets its new count.
    int (*unicodeText)();
};
extern OutputWriters gOutputWriters;

// Save Output on the current selection: clipboard text or picture, or a file through
// WriteOutputFile. Afterwards the recorded picture is deleted and the element count is 0.
// Returns 0.
int SaveOutput();
// Names, creates and fills the output file of the current kind. 1 when a file of kinds 1 to 6
// was written through to the end and saved; 0 when the name dialog was cancelled, the kind's
// writer is missing, the file could not be created or written (alert 33, the old file kept),
// or the kind was 0 (the metafile copy is made then but 0 is returned).
int WriteOutputFile(int page);
// 1 when every writer that the current selection needs for a file is linked in.
int OutputWritersReady();

// The DOS EPS header: magic C5 D0 D3 C6, PostScript section at 30 of length `postScriptEnd` -
// 30, no metafile, the TIFF at `postScriptEnd` of length `tiffLength`, checksum FFFF.
void MakeDosEpsHeader(uint8_t *header, int32_t postScriptEnd, int32_t tiffLength);

// Start-up values of the Save Output globals and the writers that are linked in.
void ResetSaveOutputGlobals();
// Start-up state of Save Output, the output names, the export document and the output files
// (open output files are discarded); the test fixture calls it.
void ResetSaveOutputState();
