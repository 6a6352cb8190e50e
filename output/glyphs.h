// The outline glyphs the program carries itself, written into the vector export as filled paths:
// the human-readable glyphs of the barcode font "VintrelAB" (or, for a text font, the character's
// outline in that font), the H-gauge mark, the serif caption capitals and the OCR-A characters.
// Origins are in hundred-thousandths of a point; the glyph scales of pathwriters.h turn glyph
// units into points.
#pragma once

#include <cstdint>

#include "output/glyphtables.h"
#include "toolbox/types.h"

// The human-readable character ch[0]: from the built-in set, or as the outline of the
// human-readable font when that font is not the barcode font (or was chosen). Returns 3122 for
// "M", 1320 for "(" and ")" drawn through a font other than OCR-B, else 0 (the caller's advance).
int DrawOutlineGlyph(const char *ch, int x, int y);
// `count` characters of text in the human-readable font's own outlines, from (x, y) in export
// units as DrawOutlineGlyph places one character: for text the built-in outlines cannot show.
void DrawFontOutlineText(const char *text, int count, int x, int y);
// The H-shaped gauge mark whose gap tells the digit (0..9). Returns 0.
int DrawGaugeMarkGlyph(int digit, int x, int y);
// The serif caption capital "P" or "S" at the origin. Returns 2910.
int DrawSerifCaptionGlyph(const char *ch, int x, int y);
// The OCR-A character ch[0] on the human-readable baseline. Returns 2910.
int DrawOcrAGlyph(const char *ch, int x, int y);

// The built-in glyph of a character code (the regular or bold digit by gBoldGlyph), null when the
// set has none; the OCR-A glyph likewise.
const OutlineGlyph *BuiltInGlyph(int code);
const OutlineGlyph *OcrAGlyph(int code);
// Writes a glyph at the origin: fill colour, its contours and their fills in the form of the
// dialect (a compound path from Illustrator 3 on, white counters before, one path in PDF).
void WriteOutlineGlyph(const OutlineGlyph &glyph, int x, int y);

// Paints the glyph on the current port (the raster outputs and the screen) as the vector files
// write it: its origin at (h, v) in logical units, `em` device pixels to the glyph set's size,
// shifted left by the lead DrawOutlineGlyph gives the built-in glyphs; each contour filled in the
// fore colour. Only glyphs of straight
// contours without counters are drawn (the light-margin chevrons); any other draws nothing.
void PaintOutlineGlyph(const OutlineGlyph &glyph, int h, int v, double em);

// The advance of the first `length` characters of text in fontName, measured at 720 points:
// trunc(width / 254 x 1.35 x scale x 1000).
int MeasureFontTextWidth(const char *text, int length, double scale, ConstStringPtr fontName);
