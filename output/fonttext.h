// Font-text output: the element buffer handed over as characters of the barcode font, as single
// bytes, as big-endian UTF-16 (each byte read as Mac OS Roman) or as UTF-8, and the text file of
// a code or of a batch of codes (one line each).
#pragma once

#include <cstdint>

#include "output/outputfile.h"

// 1 while the codes of a serial or import batch go to the text file already chosen; the frame
// clears it when the palette page changes.
extern int gTextOutputAppend;
// The path of that file (a path of the program, Windows-1252).
extern char gTextOutputPath[1024];

// Converts the element buffer to big-endian UTF-16 behind the mark FE FF, each byte read as Mac
// OS Roman and the carriage return written as CR LF. The text is made in a buffer of its own;
// when it fits the element buffer it replaces the elements and gElementCount becomes its length,
// else the elements are left and TextOutputBytes hands out the converted text. Returns 0.
int WriteElementsAsUnicodeText();
// The same with UTF-8 behind the mark EF BB BF, each byte read as Latin-1.
int WriteElementsAsUtf8Text();
// The bytes of the text output: the converted text while one is held, else the element buffer
// (gElementCount bytes, held inside the buffer).
const uint8_t *TextOutputBytes(int32_t *count);
// Forgets the converted text (after every Save Output).
void ReleaseConvertedText();

// The text-file output of one code: the first code of a batch (palette page not 0) or a single
// code is named and written as a new file; the later codes of a batch are appended to it. 1 when
// a new file was written, 0 otherwise (appended, cancelled, or alert 33 when it cannot be made).
int SaveTextOutput(int page);
// The symbol's text and CR LF: with a bar height below 5 mm only the letters and digits of the
// last row (the human-readable characters), else the whole buffer. Returns 0.
int WriteSymbolText(OutputFile *file);

// Start-up values of the font-text globals.
void ResetFontTextGlobals();
