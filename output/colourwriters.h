// Colours of the vector exports: the conversions between CMYK percentages and the 16-bit RGB of
// the screen, and the writers that put the symbol colour or a given colour into the export file,
// as a process colour or as the named spot colour of the Illustrator dialects.
#pragma once

#include <cstdint>

// The ways WriteSymbolColour writes the symbol colour.
enum SymbolColourMode : int {
    kColourObjectStart = 0,  // group start, fill colour and line settings of a drawn object
    kColourCustomHeader = 1, // the custom-colour comments of the header
    kColourStroke = 2,       // stroke colour
    kColourFill = 3,         // fill colour alone
};

// The ways WriteCmykColour writes a given colour.
enum CmykColourMode : int {
    kCmykSpotFill = 0,    // fill; the spot name with its tint when a spot colour is set
    kCmykSpotName = 1,    // fill; the spot name alone when a spot colour is set
    kCmykStroke = 2,      // stroke, always process
    kCmykProcessFill = 3, // fill, always process
};

// 16-bit screen channels of a CMYK colour (percentages); note the order cyan, yellow, magenta.
// Sets the pen and text modes of the current drawing state to 1.
void CMYKToRGB(int cyan, int yellow, int magenta, int black, uint16_t *red, uint16_t *green, uint16_t *blue);
// CMYK percentages of 16-bit screen channels: no black, except that a grey (equal, non-zero
// cyan, magenta and yellow) becomes black alone. Sets the pen and text modes to 1.
void RGBToCMYK(int *cyan, int *yellow, int *magenta, int *black, int red, int green, int blue);

// The text of one colour component in a vector file: "0 ", "1 " (100 or more), or "." and two
// digits and a blank (5 gives ".05 "). `text` holds at least 5 bytes.
void FormatColourComponent(int percent, char *text);

// Writes the symbol colour (gColourCyan ...) in the given SymbolColourMode. Nothing in the Type 3
// PostScript dialect. Returns 0.
int WriteSymbolColour(int mode);
// Writes a given colour in the given CmykColourMode. Nothing in the Type 3 PostScript dialect.
// Returns 0.
int WriteCmykColour(int mode, int cyan, int magenta, int yellow, int black);
// The custom-colour header comments of the symbol's spot colour (WriteSymbolColour mode 1), the
// form the export header calls through gOutputWriters.
int WriteSpotColourComments();
