// Text objects of the vector exports: the texts of a label (text items, barcodes written as font
// text) as a placement, a font selection and a text run in the operators of the dialect (the older
// Illustrator operators up to format 90, the newer ones above, BT ... ET in PDF); the measuring of
// a text against an item's width, the word wrap of a text block inside a rectangle, and the fonts
// a label's texts use.
//
// Coordinates are export coordinates in points from the label's lower-left corner, y upwards.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Opens a text object at (x, y) under the current export rotation (gExportRotation, 0, 90, 180 or
// 270; another angle is taken as 0). In PDF the point is kept for the run. Returns 0.
int WriteTextOriginPoints(int x, int y);
// While `on`, the points of the text placements are turned by the export rotation about (x, y):
// the lines of a turned text item are laid out unturned and turned with their item.
void SetTextRotationCentre(bool on, double x, double y);
// Writes the characters first..last of text as one text run and closes the text object; "(",
// ")" and the backslash are escaped. In PDF the whole object BT ... ET is written here, in the
// font and at the point set before. Returns 0.
int WriteTextRun(const char *text, int first, int last);
// The font selection: the PostScript name of fontName ("-Bold" appended for a bold item; item -1
// is none) at size1 (and size2 in the older dialects), in hundred-thousandths of a point. In PDF
// the font resource and size are kept for the run. Returns 0.
int WriteFontSelection(int size1, int size2, ConstStringPtr fontName, int itemIndex);
// The width in points of the first `length` characters of text in fontName at `size` points, as
// the main window's port measures them.
int MeasureTextOnPort(const char *text, int length, double size, ConstStringPtr fontName);
// The text as lines wrapped inside r (export coordinates, top above bottom), aligned -1 right,
// 0 left, else centred, in gHumanFontName at gHumanFontSize. Nothing when r is narrower than 5
// points or the text is empty. Returns 0.
int WriteWrappedText(const Rect *r, const char *text, int16_t align);
// The text line metrics of a text item as the layout window shows them (points): the first base
// line lies `ascent` below the item's top and lines follow `lineHeight` apart.
void GetTextItemLineMetrics(ConstStringPtr fontName, int size, int style, double *ascent, double *lineHeight);

// A PDF text object: "BT", the font resource and size, the text matrix at (x, y) under the
// export rotation, the characters first..end-1 escaped and shown with "Tj", "ET". x, y and size
// in hundred-thousandths of a point. Returns 0.
int WritePdfTextRun(const char *text, int first, int end, int x, int y, int size);
// The PDF font resource number (the n of "/Fn") of a font of the used-font table, as the PDF
// writer names its fonts (1, 3, 5, ...: the font's object number less 3) in the order it lists
// them: the EAN-13 Helvetica and Times fonts of the export's header settings first, then
// gUsedFontNames in table order. 0 when the font is not listed.
int PdfFontResourceNumber(const char *fontName);
// Where WriteTextOrigin (output/pathwriters.h) puts the next PDF text object.
void SetPdfTextOrigin(double x, double y);

// The four-decimal form of a size in hundred-thousandths of a point: 1000000 gives "10.0000",
// 85000 "0.8500". `text` holds at least 24 bytes. Returns the length.
int FormatFourDecimals(int32_t size, char *text);

// Puts the fonts that the label's texts are written in into gUsedFontNames (each name once, in
// item order): text items their font ("-Bold" appended when bold), barcode items their
// human-readable font when one other than the symbol font is chosen or when they are written as
// font text, and the caption font of the families that print a caption. Remembers the header
// settings' EAN-13 fonts for PdfFontResourceNumber.
void CollectUsedFonts();
// Sets gHumanFontChosen and gHumanTextNotBarcodeFont to 1 and takes the human-readable font of
// each barcode item into gHumanFontName; at the first barcode item whose font is the symbol font
// both flags are cleared and the search stops.
void PickHumanFontFromItems();

// Writers of the same family that nothing calls.
// The symbol font selection: "/_Vintrel" and the sizes as whole numbers.
int WriteSymbolFontSelection(int size1, int size2);
// As WriteFontSelection with whole-number sizes, the text object opened at (0, 0).
int WriteFontSelectionPoints(int size1, int size2, ConstStringPtr fontName, int itemIndex);
// Replaces every blank of the counted string by '-'.
void ReplaceBlanksWithHyphens(Str255 name);

// Start-up values of the text writers' state.
void ResetTextObjectGlobals();
