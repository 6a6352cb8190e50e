// Text written into the vector exports as the filled outlines of a font's glyphs, built by the
// GDI+ path service: a line of text (WriteTextOutline), its width (MeasureTextOutlineWidth) and
// the path writer under both.
#pragma once

// The outline of the first count characters (at most 255) of text in the font family at em size
// em (points), flipped upright within its own height and written at (x, y) points as one filled
// compound path. colourFlag 0 writes the fill colour first.
void MakeTextPath(const char *family, double em, const char *text, double x, double y, int count, int colourFlag);
// A line of outline text: size in tenths of a point (the em size is a tenth of it, in points),
// starting 5 points left of x and standing above y. Sets the glyph scales to the size; writes no
// colour.
void WriteTextOutline(const char *family, double size, const char *text, int count, double x, double y);
// The width in points of the outline WriteTextOutline writes for the same arguments; 0 when the
// family does not exist. Sets the glyph scales to the size.
double MeasureTextOutlineWidth(const char *family, double size, const char *text, int count);
// The height in points above y of the base line of the text WriteTextOutline writes at y for the
// same arguments (the text stands on its own ink, so this depends on the text); 0 when the family
// does not exist. Sets no glyph scale.
double TextOutlineBaseline(const char *family, double size, const char *text, int count);
// The outline of the first character of text at em size `size`, fill colour first.
void WriteCharOutline(const char *family, int size, const char *text, double x, double y);
// Writes the outline of "T" in Arial at 100 points, fill colour first, into the file "testeps.txt"
// of the program's data folder. Returns 0 when the file was written.
int WriteTestTextOutline();
// Forgets the outlines kept of the texts written so far (start-up state).
void ResetTextOutlineCache();
