// Drawing linear symbols on the current port: captions above the bars, the bars of the element
// rows with guard-bar drops and add-on tops, the add-on digits, the human-readable line and the
// light-margin marks; and the character routines the label renderer installs in the hooks.
#pragma once

enum UnitFlag : int {
    kUnitsPoints = 0,      // label layouts: one port unit is a point
    kUnitsHundredthsMm = 1 // single-code mode: one port unit is a hundredth of a millimetre
};

// Human-readable text size in tens of points at the current magnification (points / 10 x m).
extern double gHumanTextScale;
// Base line of the human-readable line when it stands above the bars.
extern int gTextAboveBaseline;

// Draws the linear symbol of the element buffer: S the line size (port units), T the top of the
// symbol area, H not used, W its width (in hundredths its right edge), L its left edge, item not
// used, O the inset plus bearer width, flag a UnitFlag. Bars go to gBarRectProc, characters to
// gGlyphProc and gGlyphStringProc.
void DrawLinearSymbol(int S, int T, int H, int W, int L, int item, int O, int flag);

// One bar of a linear symbol: x and w from the symbol's left, L the left edge, Y the running top,
// drop and top the guard drop and top offset, textH the room of the text, O the offset, BH the
// bar height, F port units per point. 0.
int DrawLinearBar(int x, int w, int S, int L, int Y, int drop, int top, int textH, int O, int BH, double F);
// One bar of a postal symbol: the band from tracker to bottom below Y. 0.
int DrawPostalBar(int x, int w, int S, int L, int Y, int tracker, int bottom, int textH, int O, int BH);

// The character hook: draws *c with its base line at (h, v) in the font its family takes (the
// symbol font, the human-readable font or "Zedozuvar"), bold while gBoldGlyph is 1; the
// light-margin marks '<' and '>' of DrawLinearSymbol as the barcode font's chevrons, painted from
// the outlines of the vector files (output/glyphs.h). Returns 3122 for "M", 1320 for "(" and ")",
// else 0 (the caller's default advance).
int DrawGlyph(const char *c, int h, int v);
// The text hook: draws count characters with the base line at (h, v). 0.
int DrawGlyphString(const char *text, int h, int v, int count);

// Sets gHumanTextScale = points / 10 x gMagnification / 100 and the text size to size. 0.
int SetScaledTextSize(int size, int points);

// Selects a counted font name (its length byte is not relied on) in plain or bold face.
void SelectFontName(const unsigned char *name);
// Sets a counted name's length byte to the length of the text after it.
void FixFontNameLength(unsigned char *name);
// True when the two counted names hold the same text.
bool SameFontName(const unsigned char *a, const unsigned char *b);
// The width of exactly count bytes of text in the current font and size (logical units).
int MeasureTextBytes(const char *text, int count);
// The start of the last element row when it holds the human-readable characters, else -1 (a
// buffer of bar rows only).
int HumanRowStart();
// The caption characters of the symbol font stand for letters ("[_]^" is "ISBN", '%' the check
// character X, '`' an M); the fonts of this platform draw them as the letters.
char CaptionLetter(char c);
