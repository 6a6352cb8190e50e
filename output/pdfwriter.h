// The PDF 1.3 file of the vector export (output format 1115): the objects before the page's
// content stream (catalog, pages, page with its resources, the TrueType font objects and their
// descriptors), and after it the stream's end, its length object, the cross-reference table and
// the trailer. The content stream itself is written by the body writers.
#pragma once

#include <cstdint>
#include <string>

// The bookkeeping of one PDF file, reset by each header.
constexpr int kMaxPdfFontObjects = 48;
extern int gPdfObjectCount;                         // the number of the next object (4 after the page object)
extern int gPdfFontCount;                           // font objects written into the font block (two per font)
extern int32_t gPdfFontOffsets[kMaxPdfFontObjects]; // their offsets inside the block
extern int32_t gPdfPagesPos;                        // file offsets of objects 2 and 3
extern int32_t gPdfPagePos;
extern int32_t gPdfFontBlockPos; // of the first font object
extern int32_t gPdfContentPos;   // of the content object
extern int32_t gPdfStreamEnd;
extern int32_t gPdfStreamLength; // bytes of the content stream

// Objects 1 to 3, the font objects and the start of the content stream ("stream" CR LF), after
// the "%PDF-1.3" the frame has written. Returns 0.
int WritePdfHeader();
// The content stream's start and end offsets, once the body is written.
void SetPdfStreamPositions(int32_t start, int32_t end);
// "endstream", the length object, the cross-reference table and the trailer up to the offset of
// the table (the frame writes "%%EOF"). Returns 0.
int WritePdfTrailer();

// The page's font resources when a human-readable font is chosen ("/Font << /F1 4 0 R ... >>"
// into the file) and their objects into `block`; without a chosen font the block stays empty and
// the font count is 0.
void WritePdfFontDictionary(std::string *block);
// One font: its resource entry into the file, its font object (with the widths of its 256
// characters) and descriptor object appended to `block`.
void WritePdfTrueTypeFont(const char *font, std::string *block);
// The descriptor object `number` of the font (its metrics at `size` x 10 units) appended to
// `block`; default metrics when the font cannot be measured.
void WritePdfFontDescriptor(const char *postScriptName, double size, int number, std::string *block);

// Start-up values of the PDF bookkeeping.
void ResetPdfWriterGlobals();
