// The vector export document: the frame of every vector output file (EPS in the Illustrator 1.1,
// 88, 3 and 5 dialects, the Type 3 font file, plain and PJL-wrapped PostScript, PDF 1.3): header
// comments with the "%%Options:" line, prolog, setup, page and layer lines, trailer and PJL
// wrapper around the bodies that gOutputWriters supplies; and the three exports that use it (one
// label, a sheet of labels, one file per label position).
#pragma once

#include <cstdint>

#include "output/outputfile.h"
#include "toolbox/types.h"

// The product text of the creator and title comments.
extern const char kExportProductText[];

// The single-symbol bounding box of the last header (points); the header also sets
// gMatrixTextOverhang (output/drawsymbol.h) for two-dimensional symbols.
extern double gExportBoxWidth;
extern double gExportBoxHeight;
// Measures that box (and the overhang) without writing anything.
void MeasureExportSymbolBox();

// Further fonts that the header lists and re-encodes: entries of 100 bytes, the table ends at an
// empty entry. Emptied by each header.
constexpr int kUsedFontNameSize = 100;
constexpr int kUsedFontCount = 20;
extern char gUsedFontNames[kUsedFontCount][kUsedFontNameSize];

// 1 for the dialects that write the Illustrator 3 and 5 forms of the font and text lines:
// formats above 90 (Illustrator 3, 5, PDF) and 25 (Illustrator 5 with a page line).
int IsNewerExportDialect(int format);

// ExportLabelSheet when an export sheet is set, else ExportSingleLabel. Returns 0.
int ExportLabel(OutputFile *file, int page);
// One label or symbol: header, the body at (0, 0), trailer. Returns 0.
int ExportSingleLabel(OutputFile *file, int page);
// Every label position of the export sheet on one page, column by column from the top left,
// advancing a sheet batch after each label. Nothing without an export sheet. Returns 0.
int ExportLabelSheet(OutputFile *file, int page);
// One PostScript file "<base>_va_<n>_<item>.ps" per label position n of the document sheet, each
// holding item `item` for every page of the print job. Returns 0.
int ExportVariableAreas(const char *base, int item);

// The page of a single label or symbol in points: (0, 0, label size / 10) with a label layout,
// else up to item 0's right and bottom.
void GetExportPageRect(Rect *r);
// PJL start, header comments, prolog and setup (or the PDF objects before the content stream),
// page and layer lines. Returns 0.
int WriteExportHeader(OutputFile *file, int page);
// Trailer, PJL end, and the main window's port back with its font flag and black. Returns 0.
int EndExport(OutputFile *file);
// The header comments; width and height in points are the page or label size. Returns 0.
int WriteExportComments(int width, int height, OutputFile *file);
// The "%%Options:" line: the code settings as automation keys.
void WriteOptionsComment(OutputFile *file);
// "%%EndComments" and the prolog resource of the dialect with its setup lines. Returns 0.
int WriteExportProlog(OutputFile *file);
int WriteExportTrailer(OutputFile *file);
// end 0: the PJL job start; 1: the job end.
void WritePjlWrapper(int end);
// The font lines of the setup.
void WriteEpsFontResources();
void WriteIncludeFont(const char *font, int withEncodingMark);
void WriteFontEncoding(const char *font);
// The closing lines of a body, written by the body writers after its last object. Returns 0.
int WriteBodyEnd();

// The system's symbol font "VintrelAB" in plain style and `size` points on the current port: the
// metrics the header and the symbol frame measure with.
void SelectSymbolFont(int32_t size);
// The PostScript name of a font into `name` (256 bytes): through the PDF writer's look-up when it
// is linked in, else the font's name; blanks and the characters that end a name are left out.
void GetExportFontName(const char *font, char *name);

// `out` = `in` with top and bottom turned into pageHeight - top and pageHeight - bottom.
void FlipRectVertically(int32_t pageHeight, const Rect *in, Rect *out);
// Cuts the text at index gCodeDataLength (the text holds at least that many bytes and one more)
// and turns every byte below 32 and every byte of 128 or more before its end into '-'.
char *ReplaceControlCharacters(char *text);

// Start-up values of the export document's globals.
void ResetExportDocumentGlobals();
